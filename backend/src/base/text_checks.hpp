#pragma once
// What a name or title may hold. A control character (any below U+0020 but
// tab, line feed and carriage return, and DEL) has no meaning in one and
// breaks the documents it reaches: XML admits none of them, and a NUL ends
// a text early wherever it is handed on as a C string. Names and titles
// refuse them where they are stored; the document writers drop any that an
// older build stored.
#include <optional>
#include <string>
#include <string_view>

#include "base/error.hpp"

namespace tb::text {

inline bool is_control_char(char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b < 0x20 && c != '\t' && c != '\n' && c != '\r') || b == 0x7F;
}

bool has_control_chars(std::string_view s);
std::string drop_control_chars(std::string_view s);

// The longest title a record keeps, in characters.
inline constexpr std::size_t kMaxTitleChars = 1000;

// Validation "<label> must not contain control characters" for a name.
Result<void> check_name_text(std::string_view label, std::string_view value);
// The same for a title, and "<label> must be at most 1,000 characters".
// Version labels, keys and other short texts a caller stores are held to it.
Result<void> check_title_text(std::string_view label, std::string_view value);
// The same for an id a caller sends, which may hold no tab or line break
// either: "<label> must not contain control characters", "<label> must be
// at most 1,000 characters".
Result<void> check_id_text(std::string_view label, std::string_view value);
// Validation "Invalid path: it contains a control character" for a path with
// a NUL (the system would take the text before it) or any other control
// character, tabs and line breaks included.
Result<void> check_path_text(std::string_view path);

}  // namespace tb::text
