#pragma once
// A time that comes from elsewhere (a hand-off package, a sync file) as its
// sender wrote it: "Z" or another offset, a fraction or none, a space for the
// "T". Lists and checks compare stored times as text, which is time order
// only while every row has this program's one form (db::format_rfc3339).
#include <string>
#include <string_view>

#include "json/date_time.hpp"

namespace tb::db {

// The text rewritten in the stored form when it reads as a time
// (db::parse_rfc3339), the moment it names kept; any other text as it came.
std::string in_stored_form(std::string_view text);

// A record's time as a row keeps it: the stored form, offset "+00:00" where
// the record's own text ends in "Z", so that rows a tool writes from its
// records sort and compare with the rows it stamps itself. Written from the
// record's seconds, so a far year is kept as sent.
std::string stored_form(const json::UtcDateTime& t);

}  // namespace tb::db
