#pragma once
// The tool's one settings row ('default' of `sdd_settings`) and the built-in
// values a new installation starts with. Callers hold the lock.
#include "db/sqlite.hpp"
#include "base/error.hpp"
#include "modules/searches_due_diligence/records/settings.hpp"

namespace tb::sdd {

// The three letter texts a new installation starts with.
extern const char* const kDefaultStatusCertificateTemplate;
extern const char* const kDefaultCoverNoteTemplate;
extern const char* const kDefaultChaseLetterTemplate;

// Quick mode, 14 reminder days, no folder, the built-in letters, stamped now.
SddSettings default_sdd_settings();
// The load's row reader: a mode other than exactly "full" is quick, a time
// that does not read is now, a lead time that is no 32-bit whole number fails.
Result<SddSettings> map_sdd_settings_row(const db::Row& r);
// The stored row, or the built-in values (not stored) when there is none.
Result<SddSettings> load_sdd_settings(db::Connection& c);
// Inserts or replaces the row (its `updated_at` is the time of saving,
// whatever the record carries) and answers it as read back.
Result<SddSettings> save_sdd_settings(db::Connection& c, const SddSettings& s);

}  // namespace tb::sdd
