#pragma once
// White space trimming for names, titles and stored texts: every Unicode
// White_Space character at either end goes, the text is kept as UTF-8, and a
// malformed byte counts as a character (never as white space).
#include <string>
#include <string_view>
#include <vector>

namespace tb::text {

// Whether a code point is Unicode White_Space (ASCII blanks and line ends,
// no-break and the typographic spaces, the line and paragraph separators).
bool is_unicode_space(char32_t c);

std::string_view trim_unicode_space(std::string_view s);

// The words of a text: the runs between Unicode white space, in order.
std::vector<std::string> split_words(std::string_view s);
inline bool is_blank_text(std::string_view s) { return trim_unicode_space(s).empty(); }

// The texts that say something, in order: the blank ones left out. A
// contract just started holds a party and a folio row with nothing typed in
// them; they name nobody and no folio, so what another tool takes, shows or
// joins from such a list is its named entries only.
std::vector<std::string> named_texts(const std::vector<std::string>& texts);

}  // namespace tb::text
