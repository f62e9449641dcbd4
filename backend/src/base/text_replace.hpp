#pragma once
// In-place replacement of every occurrence of a piece of text, for the
// placeholder fills of documents, letterheads and time-entry descriptions.
#include <string>
#include <string_view>

namespace tb::text {

// Replaces every occurrence of `from` in `s`, left to right; replaced text is
// never searched again. An empty `from` changes nothing.
void replace_all(std::string& s, std::string_view from, std::string_view to);

}  // namespace tb::text
