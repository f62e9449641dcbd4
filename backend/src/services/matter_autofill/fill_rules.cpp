#include "services/matter_autofill/fill_rules.hpp"

#include "repositories/sqlite/matters_text.hpp"

namespace tb::autofill {

namespace {

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool same_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    return true;
}

bool is_blank(std::string_view s) { return repo::is_blank_text(s); }
bool absent_or_blank(const std::optional<std::string>& s) { return !s || is_blank(*s); }
bool has_text(const std::optional<std::string>& s) { return !absent_or_blank(s); }

std::optional<std::string> else_if_absent(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    return a ? a : b;
}

int fill_text_if_blank(std::string& target, const std::optional<std::string>& value) {
    if (!is_blank(target) || !has_text(value)) return 0;
    target = *value;
    return 1;
}

int fill_optional_if_blank(std::optional<std::string>& target, const std::optional<std::string>& value) {
    if (!absent_or_blank(target) || !has_text(value)) return 0;
    target = value;
    return 1;
}

int replace_text_if_different(std::string& target, const std::optional<std::string>& value) {
    if (!has_text(value)) return 0;
    if (same_ignoring_ascii_case(repo::trim_unicode_ws(target), repo::trim_unicode_ws(*value))) return 0;
    target = *value;
    return 1;
}

int replace_optional_if_different(std::optional<std::string>& target, const std::optional<std::string>& value) {
    if (!has_text(value)) return 0;
    if (target && repo::trim_unicode_ws(*target) == repo::trim_unicode_ws(*value)) return 0;
    target = value;
    return 1;
}

int push_first_if_empty(std::vector<std::string>& list, const std::optional<std::string>& a,
                        const std::optional<std::string>& b) {
    if (!list.empty()) return 0;
    if (has_text(a)) {
        list.push_back(*a);
        return 1;
    }
    if (has_text(b)) {
        list.push_back(*b);
        return 1;
    }
    return 0;
}

int replace_first_item_if_different(std::vector<std::string>& list, const std::optional<std::string>& value) {
    if (!has_text(value)) return 0;
    if (list.empty()) {
        list.push_back(*value);
        return 1;
    }
    return replace_text_if_different(list.front(), value);
}

int fill_amount(double& target, const std::optional<double>& hub) {
    if (!hub || target > 0) return 0;
    target = *hub;
    return 1;
}

int fill_amount(std::optional<double>& target, const std::optional<double>& hub) {
    if (!hub || (target && *target > 0)) return 0;
    target = hub;
    return 1;
}

}  // namespace tb::autofill
