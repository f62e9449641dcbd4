#pragma once
// A value a caller sent, as an error repeats it. A caller may send megabytes
// where an id or a name was wanted, and the answer would carry it all back
// (into the page's toast, a script's log): an error repeats at most the first
// 64 bytes of a bad value, never cutting a UTF-8 sequence, and then its
// length. The record layer's refusals ("invalid type: string \"...\"") and
// every "not found" text quote a value through here.
#include <cstddef>
#include <string>
#include <string_view>

namespace tb::text {

// The most of a value an error repeats.
inline constexpr std::size_t kShownBytes = 64;

// The start of `value` an error repeats: all of it up to kShownBytes, else
// its first kShownBytes bytes or fewer (a character is never cut). `clipped`
// tells whether anything was left out.
std::string_view shown_start(std::string_view value, bool& clipped);

// What follows a clipped start: "... (5000 bytes)".
std::string clipped_note(std::size_t size);

// `value` as an error repeats it: whole up to 64 bytes, else its start and
// its length ("4d1c2b7e...... (5000 bytes)").
std::string shown_value(std::string_view value);

// An id as a "not found" text names it: as `shown_value`, and "(no id)" for
// an empty one, so the text never ends on a bare colon.
std::string shown_id(std::string_view id);

// A path or a key as a refusal names it: as `shown_value`, and "(no path)"
// or "(no key)" for an empty one, for the same reason.
std::string shown_path(std::string_view path);
std::string shown_key(std::string_view key);

}  // namespace tb::text
