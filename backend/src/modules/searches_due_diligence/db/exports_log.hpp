#pragma once
// The log of the tool's exports (`sdd_exports`): one row per written file.
#include <string>

#include "db/sqlite.hpp"
#include "base/error.hpp"

namespace tb::sdd {

Result<void> insert_sdd_export(db::Connection& c, const std::string& matter_id, const std::string& export_type,
                               const std::string& file_path, const std::string& manifest_json);

}  // namespace tb::sdd
