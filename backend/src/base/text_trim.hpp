#pragma once
// White space trimming for names, titles and stored texts: every Unicode
// White_Space character at either end goes, the text is kept as UTF-8, and a
// malformed byte counts as a character (never as white space).
#include <string_view>

namespace tb::text {

std::string_view trim_unicode_space(std::string_view s);
inline bool is_blank_text(std::string_view s) { return trim_unicode_space(s).empty(); }

}  // namespace tb::text
