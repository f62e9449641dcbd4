/*
 * Each function derives one fact from the matter it is given and stores nothing. Both name
 * functions branch on the same vendor test, so the client's name can stand in for the purchaser or
 * for the vendor, but not for both on one matter.
 */
#include "services/matter_autofill/hub_facts.hpp"

#include "services/matter_autofill/fill_rules.hpp"

namespace tb::autofill {

std::optional<std::string> property_text(const matter::Matter& m) {
    const auto& cp = m.case_profile;
    if (has_text(cp.property_address)) return cp.property_address;
    if (has_text(cp.case_subject)) return cp.case_subject;
    return std::nullopt;
}

std::optional<std::string> first_folio(const matter::Matter& m) {
    const auto& folios = m.case_profile.folios;
    if (folios.empty() || is_blank(folios.front())) return std::nullopt;
    return folios.front();
}

bool acts_for_vendor(const matter::Matter& m) {
    // The matter type decides before the role is read: a residential sale whose role says
    // "purchaser" still counts as acting for the vendor.
    if (m.matter_type == matter::MatterType::residential_sale) return true;
    const auto& role = m.case_profile.transaction_role;
    return role && same_ignoring_ascii_case(*role, "vendor");
}

std::optional<std::string> hub_purchaser_name(const matter::Matter& m) {
    const auto& purchaser = m.case_profile.purchaser_name;
    return acts_for_vendor(m) ? purchaser : else_if_absent(purchaser, m.client_name);
}

std::optional<std::string> hub_vendor_name(const matter::Matter& m) {
    const auto& vendor = m.case_profile.vendor_name;
    return acts_for_vendor(m) ? else_if_absent(vendor, m.client_name) : vendor;
}

}  // namespace tb::autofill
