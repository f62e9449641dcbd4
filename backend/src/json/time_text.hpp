#pragma once
// A time that a record keeps as its text: read as a date and time is (any
// RFC 3339 text, moved to UTC; anything else refused in the date library's
// words, a value that is no string as "expected an RFC 3339 formatted date
// and time string"), kept as the UTC text the time writes ("...Z"), and
// written as the text it holds. For records whose members have always been
// texts, so that a caller's "garbage" is refused as a time would be.
#include "json/json.hpp"

namespace tb::json {

extern const detail::TypeOps kTimeTextOps;

}  // namespace tb::json
