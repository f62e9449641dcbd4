#pragma once
// What a name or title may hold. A control character (any below U+0020 but
// tab, line feed and carriage return, and DEL) has no meaning in one and
// breaks the documents it reaches: XML admits none of them, and a NUL ends
// a text early wherever it is handed on as a C string. Names and titles
// refuse them where they are stored; the document writers drop any that an
// older build stored.
#include <concepts>
#include <cstddef>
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

// "100,000" for a count or a limit in a message.
std::string with_thousands(std::size_t n);
// The same for an id a caller sends, which may hold no tab or line break
// either, nor a C1 control, a mark or override that turns the text around
// (U+200E, U+200F, U+061C, U+202A to U+202E, U+2066 to U+2069) or a line or
// paragraph separator: "<label> must not contain control characters",
// "<label> must be at most 1,000 characters".
Result<void> check_id_text(std::string_view label, std::string_view value);
// Whether a text holds a mark or override that turns it around where it is
// shown (U+200E, U+200F, U+061C, U+202A to U+202E, U+2066 to U+2069): a
// line holding one reads in another order than it was typed, on screen and
// on every page it prints on.
bool has_bidi_controls(std::string_view value);
// Validation "<label> must not contain characters that change the direction
// of the text" for such a text.
Result<void> check_no_bidi_controls(std::string_view label, std::string_view value);
// The rule for an id a caller gives a row it saves (db::id_for_save applies
// it): check_id_text, and plain text that could never be taken for a path,
// "<label> must not contain \"/\" or \"\\\"" and "<label> must not start
// with \".\"". It holds for what a caller sends; ids stored before it came in
// are still read as they are.
Result<void> check_plain_id(std::string_view label, std::string_view value);

// The shared limits of what a save stores, typed or imported, one call per
// field, each answering Validation naming the field by `label`:
//
// A one-line field (a name, label, code, description, type, addressee):
// check_title_text, here under the name its callers read it by.
inline Result<void> check_line_text(std::string_view label, std::string_view value) {
    return check_title_text(label, value);
}
// Each check below also takes a field a caller may leave out (none passes).
template <std::same_as<std::optional<std::string>> Opt>
Result<void> check_line_text(std::string_view label, const Opt& value) {
    return value ? check_line_text(label, std::string_view(*value)) : Result<void>{};
}

// A field a record is nothing without (a library entry's title, a clause's
// text): "<label> is required" when it is empty or only white space, which a
// list would show as a blank row and a document print as nothing.
Result<void> check_required_text(std::string_view label, std::string_view value);

// A note or a body, where tabs and line breaks are kept: "<label> must not
// contain control characters", "<label> must be at most N characters" with
// the tool's own limit (kMaxNoteChars unless the tool keeps a tighter one).
inline constexpr std::size_t kMaxNoteChars = 100000;
Result<void> check_note_text(std::string_view label, std::string_view value, std::size_t max_chars = kMaxNoteChars);
template <std::same_as<std::optional<std::string>> Opt>
Result<void> check_note_text(std::string_view label, const Opt& value, std::size_t max_chars = kMaxNoteChars) {
    return value ? check_note_text(label, std::string_view(*value), max_chars) : Result<void>{};
}

// A date: "2027-03-09", or that date with a time of day ("2027-03-09T10:30",
// seconds, a fraction and "Z" or an offset as a browser writes them):
// "<label> must be a date (YYYY-MM-DD)". None passes; "" does not (a caller
// with no date sends none).
bool is_date_text(std::string_view value);
Result<void> check_date_text(std::string_view label, std::string_view value);
template <std::same_as<std::optional<std::string>> Opt>
Result<void> check_date_text(std::string_view label, const Opt& value) {
    return value ? check_date_text(label, std::string_view(*value)) : Result<void>{};
}

// An amount or a count that cannot be below nothing: "<label> must not be
// negative" (a value that is no finite number the record layer refuses first).
Result<void> check_not_negative(std::string_view label, double value);
template <std::same_as<std::optional<double>> Opt>
Result<void> check_not_negative(std::string_view label, const Opt& value) {
    return value ? check_not_negative(label, *value) : Result<void>{};
}

// A rate kept as a percentage (VAT, interest): "<label> must be between 0
// and 100" for a value outside that range or no finite number (stored, every
// figure worked out from it would be wrong).
Result<void> check_percentage(std::string_view label, double value);
template <std::same_as<std::optional<double>> Opt>
Result<void> check_percentage(std::string_view label, const Opt& value) {
    return value ? check_percentage(label, *value) : Result<void>{};
}

// The number of characters of UTF-8 text (every byte but a continuation
// starts one).
std::size_t char_count(std::string_view value);

// Whether `value` is a colour as the firm's branding keeps one: "#" and
// three or six hex digits ("#1e3a5f", "#fff"), which every document and the
// page's styles take as they are.
bool is_hex_colour(std::string_view value);

// Validation "Invalid path: it contains a control character" for a path with
// a NUL (the system would take the text before it) or any other control
// character, tabs and line breaks included.
Result<void> check_path_text(std::string_view path);

}  // namespace tb::text
