#pragma once
// The firm's own Word contract template on disk: always the one file
// "kesterby_contract_template.docx" in the data folder's "templates", its
// path registered (`app_meta` "cfs_contract_template_path"). Callers hold
// the database lock.
#include <filesystem>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "db/sqlite.hpp"

namespace tb::cfs {

std::filesystem::path contract_templates_folder(const std::filesystem::path& data_dir);

// Writes the bytes in place of the stored copy and registers it; answers its path.
Result<std::string> store_contract_template(db::Connection& c, const std::filesystem::path& data_dir,
                                            std::string_view docx);

}  // namespace tb::cfs
