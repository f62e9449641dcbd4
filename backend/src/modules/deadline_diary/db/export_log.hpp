#pragma once
// The log of a matter's diary exports (`dd_exports`): rows are only added;
// and the matter's folder the exports are written in.
#include <filesystem>
#include <optional>
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"

namespace tb::diary {

Result<void> log_diary_export(db::Connection& c, const std::string& matter_id, const std::string& export_type,
                              const std::string& file_path, const std::string& manifest_json);

// "deadline-diary_<title>_<matter id>" (the title's first 40 characters,
// letters and digits of any script kept, every other character "_") in the
// export folder, or in "exports" under the data folder when none or an empty
// one is given; made with its parents, an existing one used as it is.
Result<std::filesystem::path> diary_export_path(const std::filesystem::path& data_dir,
                                                const std::optional<std::string>& export_folder,
                                                const std::string& matter_id, const std::string& title);

}  // namespace tb::diary
