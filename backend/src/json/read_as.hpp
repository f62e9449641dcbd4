#pragma once
// Reading a stored text as its record: with an error that names what the
// text is, for the one who reads it, or as empty when it does not read.
#include <string>
#include <string_view>

#include "json/json.hpp"

namespace tb::json {

// As from_text, the error saying in words what did not read: "<what> does
// not read: <reader message>" ("The saved version does not read: missing
// field `meta` at line 1 column 2"), shown as it is.
template <class T>
Result<T> from_text_as(std::string_view text, std::string_view what) {
    auto read = from_text<T>(text);
    if (!read.ok()) return AppError::other(std::string(what) + " does not read: " + read.error().detail());
    return read;
}

// A stored JSON column read as its value, or the empty value when the text
// does not read: one damaged column does not fail the list it is in.
template <class T>
T from_text_or_empty(std::string_view text) {
    auto read = from_text<T>(text);
    return read.ok() ? std::move(read).value() : T{};
}

}  // namespace tb::json
