#pragma once
// Character-level helpers for the fills: the rules count Unicode characters
// (a folio box takes one character, a label shows forty) and split names at
// Unicode white space, never at bytes.
#include <string>
#include <string_view>
#include <vector>

namespace tb::official_forms {

// The characters of a UTF-8 text, each as its own bytes; a malformed byte is
// one character.
std::vector<std::string_view> utf8_chars(std::string_view s);
// The first `n` characters.
std::string first_chars(std::string_view s, std::size_t n);
// White space at both ends removed (ASCII and the Unicode space characters).
std::string trim_unicode(std::string_view s);
// The words of a text, split at runs of white space.
std::vector<std::string> words_of(std::string_view s);

}  // namespace tb::official_forms
