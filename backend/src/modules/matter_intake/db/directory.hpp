#pragma once
// The rest of the intake's tables: the settings row, the stored templates,
// the per-profile client directory that later intakes quick-fill from, and
// the export log. Callers hold the lock and own the transaction.
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/matter_intake/records/results.hpp"

namespace tb::intake {

Result<IntakeSettings> read_intake_settings(db::Connection& c);
// Writes every field; `updated_at` becomes now. Answers the row read back.
Result<IntakeSettings> save_intake_settings(db::Connection& c, const IntakeSettings& s);

// The stored templates in list order; a bad column reads leniently.
Result<std::vector<IntakeTemplate>> list_intake_templates(db::Connection& c);

// Adds the client to the profile's directory, or refreshes the entry with the
// same name (ASCII case ignored).
Result<void> upsert_intake_client(db::Connection& c, const std::string& profile_id, const ClientBlock& client,
                                  const std::string& matter_id);
// At most 20 entries whose name, e-mail or phone contains the query, most
// recently used first.
Result<std::vector<IntakeClientRecord>> search_intake_clients(db::Connection& c, const std::string& profile_id,
                                                              const std::string& query);
Result<std::optional<IntakeClientRecord>> find_intake_client(db::Connection& c, const std::string& profile_id,
                                                             const std::string& client_id);

Result<void> log_intake_export(db::Connection& c, const std::optional<std::string>& matter_id,
                               const std::optional<std::string>& draft_id, const std::string& export_type,
                               const std::string& file_path, const std::optional<std::string>& manifest_json);

}  // namespace tb::intake
