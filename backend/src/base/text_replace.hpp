#pragma once
// In-place replacement of every occurrence of a piece of text, for the
// placeholder fills of documents, letterheads and time-entry descriptions;
// and the joining of texts with a separator.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tb::text {

// Replaces every occurrence of `from` in `s`, left to right; replaced text is
// never searched again. An empty `from` changes nothing.
void replace_all(std::string& s, std::string_view from, std::string_view to);

// A text with its tokens filled in one pass: left to right, the longest
// token standing at a place takes its value, and what a value puts in is
// never read again (a firm name holding "{{city}}" prints as typed). An
// empty token is never matched.
using TokenFills = std::vector<std::pair<std::string_view, std::string_view>>;
std::string fill_tokens(std::string_view text, TokenFills tokens);

// The texts in order with `sep` between them ("" for none).
std::string join(const std::vector<std::string>& parts, std::string_view sep);

}  // namespace tb::text
