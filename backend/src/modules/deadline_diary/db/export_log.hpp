#pragma once
// The log of a matter's diary exports (`dd_exports`): rows are only added.
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"

namespace tb::diary {

Result<void> insert_dd_export(db::Connection& c, const std::string& matter_id, const std::string& export_type,
                              const std::string& file_path, const std::string& manifest_json);

}  // namespace tb::diary
