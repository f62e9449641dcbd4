#pragma once
// The diary's settings row ('default' of `dd_settings`): read (the default
// record while the row is missing) and written.
#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/deadline_diary/records/diary_settings.hpp"

namespace tb::diary {

Result<DdSettings> load_diary_settings(db::Connection& c);
// Stores the record with `updated_at` now and answers it read back.
Result<DdSettings> save_diary_settings(db::Connection& c, const DdSettings& s);
// The same with `updated_at` the time given: the start's seeding writes the
// settings row and its library rows under the one time it took.
Result<DdSettings> save_diary_settings(db::Connection& c, const DdSettings& s, const std::string& now);

}  // namespace tb::diary
