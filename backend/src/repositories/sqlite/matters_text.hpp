#pragma once
// White space trimming as the matter and client stores need it: every
// Unicode White_Space character at either end, the text kept as UTF-8.
#include <string_view>

namespace tb::repo {

std::string_view trim_unicode_ws(std::string_view s);
inline bool is_blank_text(std::string_view s) { return trim_unicode_ws(s).empty(); }

}  // namespace tb::repo
