#pragma once
// The register's settings (one firm-wide row) and its template library, and
// the undertaking a template makes. Callers hold the lock and the transaction.
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/undertakings_register/records/settings.hpp"

namespace tb::undertakings {

// The built-in settings: the schema's default texts, the firm disclaimer,
// quick mode, the register restricted by profile, no folder, updated now.
Result<UrSettings> ur_settings_defaults(db::Connection& c);
// The stored row, or the defaults (not stored) when there is none.
Result<UrSettings> read_ur_settings(db::Connection& c);
// Stores all ten values (updated_at is the store's own time) and reads back.
Result<UrSettings> write_ur_settings(db::Connection& c, const UrSettings& s);

// Live templates by sort order, then title (byte order).
Result<std::vector<UrTemplate>> list_ur_templates(db::Connection& c);
// Inserts, or updates the row of the id (live or deleted); answers the live
// template read back. A template in the bin is refused before anything is
// written ("Template not found after save"), so its row keeps its sync mark.
// The built-in flag is the record's: a template marked system cannot be
// deleted, whoever saved it.
Result<UrTemplate> save_ur_template(db::Connection& c, const UrTemplate& t);
// Soft delete of a template that is not built in; anything else is no change.
Result<void> delete_ur_template(db::Connection& c, const std::string& template_id);
// An active undertaking of the matter from the live template (NotFound
// "Template not found"); with due days n, due today + n and reminded three
// days before. Due days beyond the calendar are a Validation error.
Result<Undertaking> create_undertaking_from_template(db::Connection& c, const std::string& matter_id,
                                                     const std::string& template_id,
                                                     const std::optional<std::string>& actor);

}  // namespace tb::undertakings
