#pragma once
// Lower-casing of UTF-8 text for comparisons that ignore case (names,
// addresses). ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic capitals
// are lowered by the program itself; every other capital as the system's
// Unicode tables give it (kept as it is where they are missing). Malformed
// bytes are kept unchanged. "İ" lowers as Unicode lowers it, to "i" and the
// combining dot above, never to a plain "i".
#include <string>
#include <string_view>

namespace tb::text {

std::string lower_unicode(std::string_view s);

// The words of the text (split at Unicode white space) joined by single
// spaces, each lower-cased with its first letter upper-cased: "CO. DÚN
// laoghaire" -> "Co. Dún Laoghaire", "éire" -> "Éire".
std::string title_case_words(std::string_view s);

// A to Z lowered, every other byte kept: for keys, extensions and fixed
// words, where the locale must not matter.
std::string lower_ascii(std::string_view s);

// The text without the ASCII white space (space, tab, line ends, form feed,
// vertical tab) around it: for folder and path settings typed by hand.
std::string trim_ascii_space(std::string_view s);

// Whether a code point is a letter or a digit of any script (Unicode
// classification of the C.UTF-8 locale; without it, every non-ASCII code
// point outside the common punctuation and symbol blocks counts).
bool is_alphanumeric(char32_t c);

// The text with every character that is not a letter or digit of any script
// replaced by `with`, cut after `max_chars` characters (code points). A
// malformed byte counts as one character that is no letter.
std::string replace_non_alphanumeric(std::string_view s, char with, std::size_t max_chars = std::string_view::npos);

}  // namespace tb::text
