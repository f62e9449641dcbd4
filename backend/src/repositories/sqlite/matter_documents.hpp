#pragma once
// The one-document-per-matter tables that the tools keep their per-matter
// document in (`<tool>_matter_data`: matter_id, data_json, times,
// sync_version, deleted_at). Each tool's store calls these with its own table
// name; callers hold the lock and own the transaction.
#include <optional>
#include <string>
#include <string_view>

#include "db/sqlite.hpp"
#include "lib/error.hpp"

namespace tb::repo {

// The live document text of the matter in that table, or none.
Result<std::optional<std::string>> load_matter_document(db::Connection& c, std::string_view table,
                                                        const std::string& matter_id);
// Inserts the matter's row or updates it (raising sync_version).
Result<void> save_matter_document(db::Connection& c, std::string_view table, const std::string& matter_id,
                                  const std::string& data_json);

}  // namespace tb::repo
