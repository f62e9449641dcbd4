#pragma once
// The case fold every search compares by: a text and what is typed to find
// it are both folded, so "ó briain" finds "Ó Briain" and "ÉIREANN" finds
// "Éireann". SQLite's own lower() and LIKE fold A to Z only. The fold is
// Unicode's (glib's case folding), so it may change a text's length ("ß"
// folds to "ss"); accents are kept ("o" does not find "ó").
#include <string>
#include <string_view>

#include "base/error.hpp"

namespace tb::text {

// The folded text. ASCII text, and text that is not well-formed UTF-8, fold
// A to Z alone, byte by byte; other text goes through glib, opened the first
// time it is needed (an error only when it cannot be opened).
Result<std::string> fold_case(std::string_view s);

}  // namespace tb::text
