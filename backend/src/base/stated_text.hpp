#pragma once
// A stored text taken as a fact: one of white space alone (a client name of
// "   ", an address of no-break spaces) states nothing, so whoever falls back
// to a default for a missing fact falls back for it too, and every tool
// reads "no client name" and "no address" alike.
#include <optional>
#include <string>

#include "base/text_trim.hpp"

namespace tb::text {

// The text as stored when it holds more than white space, else none.
inline std::optional<std::string> unless_blank(const std::optional<std::string>& v) {
    if (!v || is_blank_text(*v)) return std::nullopt;
    return v;
}

}  // namespace tb::text
