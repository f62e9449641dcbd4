#pragma once
// The contract exports of a matter, and where the firm's own Word contract
// template is registered (`app_meta` "cfs_contract_template_path"). Callers
// hold the database lock.
#include <optional>
#include <string>
#include <vector>

#include "db/sqlite.hpp"
#include "base/error.hpp"
#include "modules/contract_for_sale/records/command_results.hpp"

namespace tb::cfs {

inline constexpr std::string_view kTemplatePathKey = "cfs_contract_template_path";

Result<void> insert_cfs_export(db::Connection& c, const std::string& matter_id, const std::string& export_type,
                               const std::string& file_path);
// The matter's 20 newest exports, newest first.
Result<std::vector<CfsExportRecord>> list_cfs_exports(db::Connection& c, const std::string& matter_id);

// The registered template path, answered unchanged (the file may be gone).
Result<std::optional<std::string>> contract_template_path(db::Connection& c);
Result<void> register_contract_template(db::Connection& c, const std::string& path);
Result<void> forget_contract_template(db::Connection& c);

}  // namespace tb::cfs
