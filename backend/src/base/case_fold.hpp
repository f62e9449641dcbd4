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

// The key names are put in order by: the case fold above, then the five
// fadas (á é í ó ú, either case, precomposed or as a vowel with a combining
// acute) taken to their plain letters, so "Órla" sits with "Orla" among the
// O's rather than after "Zoe". Only for ordering: a search keeps the accents,
// and other accented letters keep theirs here too.
Result<std::string> fold_for_name_order(std::string_view s);

}  // namespace tb::text
