#include "base/text_checks.hpp"

#include <algorithm>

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

Result<void> check_title_text(std::string_view label, std::string_view value) {
    TB_TRY_VOID(check_name_text(label, value));
    // Characters, not bytes: every byte but a UTF-8 continuation starts one.
    std::size_t chars = 0;
    for (char c : value)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++chars;
    if (chars > kMaxTitleChars) return AppError::validation(std::string(label) + " must be at most 1,000 characters");
    return {};
}

namespace {
bool has_any_control_char(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}
}  // namespace

Result<void> check_id_text(std::string_view label, std::string_view value) {
    if (has_any_control_char(value))
        return AppError::validation(std::string(label) + " must not contain control characters");
    return check_title_text(label, value);
}

Result<void> check_path_text(std::string_view path) {
    if (has_any_control_char(path)) return AppError::validation("Invalid path: it contains a control character");
    return {};
}

}  // namespace tb::text
