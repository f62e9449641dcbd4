/*
 * Decides, field by field, whether a hub value may be written into a tool's document, and counts
 * what was written. Every write of text first passes has_text, so the hub cannot blank out a
 * field; the fill rules then look for an empty target, the replace rules for a differing one. The
 * list rules apply the same tests to the first item, and running a text rule again with the same
 * values counts nothing.
 */
#include "services/matter_autofill/fill_rules.hpp"

#include "base/text_trim.hpp"
#include "services/matter_autofill/hub_facts.hpp"

namespace tb::autofill {

namespace {

// Bytes outside A to Z pass unchanged, so the parts of a multi-byte UTF-8 letter are left intact
// and É still differs from é.
char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool same_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    return true;
}

bool is_blank(std::string_view s) { return text::is_blank_text(s); }
bool absent_or_blank(const std::optional<std::string>& s) { return !s || is_blank(*s); }
bool has_text(const std::optional<std::string>& s) { return !absent_or_blank(s); }

std::optional<std::string> else_if_absent(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    // With a present but empty and b "Murphy" the result is the empty text, which the fill rules
    // then ignore.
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
    // A tool's "john murphy " against the hub's "John Murphy" is left with its own spelling; a
    // blank target differs and is filled.
    if (same_ignoring_ascii_case(text::trim_unicode_space(target), text::trim_unicode_space(*value))) return 0;
    target = *value;
    return 1;
}

int replace_optional_if_different(std::optional<std::string>& target, const std::optional<std::string>& value) {
    if (!has_text(value)) return 0;
    // Case counts here: "john murphy" is replaced by "John Murphy". An absent target skips the
    // comparison and takes the value.
    if (target && text::trim_unicode_space(*target) == text::trim_unicode_space(*value)) return 0;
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

int fill_first_item_if_blank(std::vector<std::string>& list, const std::optional<std::string>& value) {
    if (list.empty()) return push_first_if_empty(list, value, std::nullopt);
    return fill_text_if_blank(list.front(), value);
}

// An amount the document already holds is no change: a hub amount of zero
// or less would otherwise be written again, and the document saved, at every
// opening.
int fill_amount(double& target, const std::optional<double>& hub) {
    if (!hub || target > 0 || target == *hub) return 0;
    target = *hub;
    return 1;
}

int fill_amount(std::optional<double>& target, const std::optional<double>& hub) {
    // An absent target takes even a hub amount of 0 and counts once; the next run finds 0 equal to
    // 0 and counts nothing.
    if (!hub || (target && (*target > 0 || *target == *hub))) return 0;
    target = hub;
    return 1;
}

int fill_party_names(std::vector<std::string>& vendors, std::vector<std::string>& purchasers,
                     const matter::Matter& m) {
    // Acting for the purchaser a blank hub purchaser name still lets the
    // client in; on a sale the client is the seller and never the buyer.
    const std::optional<std::string> client_as_buyer =
        acts_for_vendor(m) ? std::nullopt : m.client_name;
    // The sum is 0, 1 or 2, one for each list that took a name.
    return push_first_if_empty(vendors, hub_vendor_name(m), std::nullopt) +
           push_first_if_empty(purchasers, hub_purchaser_name(m), client_as_buyer);
}

}  // namespace tb::autofill
