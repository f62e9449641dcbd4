#pragma once
// A time that comes from elsewhere (a hand-off package, a sync file) as its
// sender wrote it: "Z" or another offset, a fraction or none, a space for the
// "T". Lists and checks compare stored times as text, which is time order
// only while every row has this program's one form (db::format_rfc3339).
#include <string>
#include <string_view>

namespace tb::db {

// The text rewritten in the stored form when it reads as a time
// (db::parse_rfc3339), the moment it names kept; any other text as it came.
std::string in_stored_form(std::string_view text);

}  // namespace tb::db
