/*
 * Checks text and numbers against the rules for their field and answers a validation error that
 * begins with the caller's label, or with "Invalid path" for a path. The checks build on each
 * other: a plain id passes the id check, which passes the title check, which passes the name
 * check, and the first failure is the one reported. Empty text passes all of these, so a required
 * field needs check_required_text as well. Nothing here changes its input or keeps state.
 */
#include "base/text_checks.hpp"

#include <algorithm>
#include <cmath>

#include "base/iso_date.hpp"
#include "base/text_trim.hpp"
#include "base/utf8.hpp"

namespace tb::text {

bool has_control_chars(std::string_view s) { return std::any_of(s.begin(), s.end(), is_control_char); }

std::string drop_control_chars(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (!is_control_char(c)) out.push_back(c);
    return out;
}

Result<void> check_name_text(std::string_view label, std::string_view value) {
    if (has_control_chars(value)) return AppError::validation(std::string(label) + " must not contain control characters");
    return {};
}

std::size_t char_count(std::string_view value) {
    std::size_t chars = 0;
    // Skips UTF-8 continuation bytes (10xxxxxx), so a character counts once by its first byte: "é"
    // is two bytes and one character.
    for (char c : value)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++chars;
    return chars;
}

Result<void> check_title_text(std::string_view label, std::string_view value) {
    TB_TRY_VOID(check_name_text(label, value));
    if (char_count(value) > kMaxTitleChars) return AppError::validation(std::string(label) + " must be at most 1,000 characters");
    return {};
}

Result<void> check_required_text(std::string_view label, std::string_view value) {
    if (is_blank_text(value)) return AppError::validation(std::string(label) + " is required");
    return {};
}

std::string with_thousands(std::size_t n) {
    std::string digits = std::to_string(n), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes where a multiple of three digits remains: in 1234567 before the 2 and the
        // 5, giving 1,234,567. Testing `i` keeps 123456 from starting with one.
        if (i && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

namespace {

// Looks at the first `n` characters only; what follows them is for the caller to check.
bool all_digits(std::string_view s, std::size_t n) {
    if (s.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// "hh:mm", then ":ss" and a fraction, then "Z" or "+hh:mm"/"-hh:mm", each
// optional after the minutes.
bool is_time_of_day(std::string_view t) {
    // The length test stands before t[2] and substr(3), so neither reaches past a short text.
    if (!all_digits(t, 2) || t.size() < 5 || t[2] != ':' || !all_digits(t.substr(3), 2)) return false;
    // Both pairs are known to be digits by now, so stoi cannot throw.
    if (std::stoi(std::string(t.substr(0, 2))) > 23 || std::stoi(std::string(t.substr(3, 2))) > 59) return false;
    t.remove_prefix(5);
    if (!t.empty() && t.front() == ':') {
        // 60 is let through for a leap second, as in 23:59:60.
        if (!all_digits(t.substr(1), 2) || std::stoi(std::string(t.substr(1, 2))) > 60) return false;
        t.remove_prefix(3);
        if (!t.empty() && t.front() == '.') {
            t.remove_prefix(1);
            std::size_t n = 0;
            while (n < t.size() && t[n] >= '0' && t[n] <= '9') ++n;
            // A point must be followed by one to nine digits, so "09:30:00." fails.
            if (n == 0 || n > 9) return false;
            t.remove_prefix(n);
        }
    }
    if (t.empty() || t == "Z" || t == "z") return true;
    // The offset must be exactly six characters with its colon: "+05:30" passes, "+0530" does not.
    if ((t.front() == '+' || t.front() == '-') && t.size() == 6 && all_digits(t.substr(1), 2) && t[3] == ':' &&
        all_digits(t.substr(4), 2))
        return std::stoi(std::string(t.substr(1, 2))) <= 23 && std::stoi(std::string(t.substr(4, 2))) <= 59;
    return false;
}
}  // namespace

Result<void> check_note_text(std::string_view label, std::string_view value, std::size_t max_chars) {
    TB_TRY_VOID(check_name_text(label, value));
    if (char_count(value) > max_chars)
        return AppError::validation(std::string(label) + " must be at most " + with_thousands(max_chars) + " characters");
    return {};
}

bool is_date_text(std::string_view value) {
    // Four-digit years, two-digit months and days: what a date field sends.
    if (value.size() < 10 || !all_digits(value, 4) || value[4] != '-' || !all_digits(value.substr(5), 2) ||
        value[7] != '-' || !all_digits(value.substr(8), 2))
        return false;
    if (!dates::parse_iso_date(value.substr(0, 10))) return false;
    if (value.size() == 10) return true;
    const char sep = value[10];
    // For "2024-05-01T09:30Z" the time starts at position 11. A separator with nothing after it
    // fails, as an empty time lacks its digits.
    return (sep == 'T' || sep == 't' || sep == ' ') && is_time_of_day(value.substr(11));
}

Result<void> check_date_text(std::string_view label, std::string_view value) {
    if (!is_date_text(value)) return AppError::validation(std::string(label) + " must be a date (YYYY-MM-DD)");
    return {};
}

Result<void> check_percentage(std::string_view label, double value) {
    // Written as a negated range so that NaN, which fails every comparison, is refused too.
    if (!(value >= 0.0 && value <= 100.0)) return AppError::validation(std::string(label) + " must be between 0 and 100");
    return {};
}

Result<void> check_not_negative(std::string_view label, double value) {
    if (value < 0) return AppError::validation(std::string(label) + " must not be negative");
    return {};
}



namespace {
bool has_any_control_char(std::string_view s) {
    // The cast matters where char is signed: bytes from 0x80 up would be negative, hence below
    // 0x20, and any accented letter would count as a control character.
    return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// What an id may not hold: a control character of any kind (tabs and line
// breaks too), or one that turns the text around or breaks its line where
// it is shown. An id with a right-to-left override reads as another id on
// screen and in every log, and names a row nobody can tell from the one it
// seems to be.
bool is_bidi_control(char32_t cp) {
    return cp == 0x061C || cp == 0x200E || cp == 0x200F ||                     // direction marks
           (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);  // embeddings, overrides, isolates
}

bool is_id_control(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) ||  // C0, DEL and C1
           is_bidi_control(cp) ||
           cp == 0x2028 || cp == 0x2029;  // line and paragraph separators
}

bool has_id_control_chars(std::string_view value) {
    // Works on decoded characters, since a mark such as U+202E takes three bytes and no single
    // byte gives it away. The loop has no step of its own: utf8::next moves `pos` on.
    for (std::size_t pos = 0; pos < value.size();)
        if (is_id_control(utf8::next(value, pos))) return true;
    return false;
}

}  // namespace

bool has_bidi_controls(std::string_view value) {
    for (std::size_t pos = 0; pos < value.size();)
        if (is_bidi_control(utf8::next(value, pos))) return true;
    return false;
}

Result<void> check_no_bidi_controls(std::string_view label, std::string_view value) {
    if (has_bidi_controls(value))
        return AppError::validation(std::string(label) + " must not contain characters that change the direction of the text");
    return {};
}

Result<void> check_id_text(std::string_view label, std::string_view value) {
    // Runs before the title check, so a direction mark or line separator is reported here as a
    // control character.
    if (has_id_control_chars(value))
        return AppError::validation(std::string(label) + " must not contain control characters");
    return check_title_text(label, value);
}

Result<void> check_plain_id(std::string_view label, std::string_view value) {
    TB_TRY_VOID(check_id_text(label, value));
    // With no separator and no leading dot, an id can read neither as "..", nor as a hidden name,
    // nor as a path of several parts. A dot further in, as in "a.b", is allowed.
    if (value.find_first_of("/\\") != std::string_view::npos)
        return AppError::validation(std::string(label) + " must not contain \"/\" or \"\\\"");
    // Tests for empty first, because front() needs at least one character.
    if (!value.empty() && value.front() == '.') return AppError::validation(std::string(label) + " must not start with \".\"");
    return {};
}

bool is_hex_colour(std::string_view value) {
    // Accepts "#" with three or six digits; the size test also makes front() valid.
    if ((value.size() != 4 && value.size() != 7) || value.front() != '#') return false;
    return std::all_of(value.begin() + 1, value.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

Result<void> check_path_text(std::string_view path) {
    // Judges bytes only: separators, dots and direction marks pass, and the file system is not
    // consulted.
    if (has_any_control_char(path)) return AppError::validation("Invalid path: it contains a control character");
    return {};
}

}  // namespace tb::text
