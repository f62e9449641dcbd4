#pragma once
// The installation's key/value store (`app_meta`), stored times and record ids.
//
// Times the application writes are RFC 3339 UTC with "+00:00" and a fraction of
// 0, 3, 6 or 9 digits, as many as the value needs. Migration scripts that use
// datetime('now') leave "YYYY-MM-DD HH:MM:SS" instead; readers must accept both
// kinds of row, which is why `parse_timestamp_or_now` never fails.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "json/date_time.hpp"

namespace tb::db {

using Timestamp = std::chrono::sys_time<std::chrono::nanoseconds>;

// The current UTC time in the stored form, e.g. "2025-03-01T09:15:42.123+00:00".
std::string now_rfc3339();
// Any UTC point in the stored form.
std::string format_rfc3339(Timestamp t);
// The current UTC year as four digits ("%Y").
std::string current_utc_year();
// A stored time parsed as RFC 3339 ("T", "t" or one space between date and
// time, optional fraction, "Z"/"z" or +hh:mm/-hh:mm with the colon optional,
// as the argument reader takes it, nothing after it) and moved
// to UTC. Anything else (no offset, a date alone, trailing text, an impossible
// date) gives the current time.
Timestamp parse_timestamp_or_now(std::string_view text);
// A stored time column as the records carry it, with the same fallback; any
// four-digit year is kept as written.
json::UtcDateTime stored_utc(std::string_view text);
// The parse without the fallback: nothing when the text is not RFC 3339, or
// names a moment the nanosecond clock cannot hold (before 1678, after 2261).
std::optional<Timestamp> parse_rfc3339(std::string_view text);

// A random UUID, version 4, lower-case and hyphenated.
std::string new_uuid_v4();
// A UUID named by `name`: the same text always gives the same UUID, two texts
// practically never one (version 8, the first sixteen bytes of the SHA-256
// of a fixed prefix and the name), lower-case and hyphenated.
std::string name_based_uuid(std::string_view name);

// Reads one key; a missing key and any failure of the read both give nothing.
std::optional<std::string> get_app_meta(Connection& c, std::string_view key);
// Inserts the key or replaces its value.
Result<void> set_app_meta(Connection& c, std::string_view key, std::string_view value);
// Creates the key with "0" only when it is absent; an existing value is kept.
Result<void> ensure_app_meta_zero(Connection& c, std::string_view key);

}  // namespace tb::db
