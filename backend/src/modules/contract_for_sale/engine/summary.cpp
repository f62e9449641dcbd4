#include "modules/contract_for_sale/engine/summary.hpp"

#include "modules/contract_for_sale/engine/contract_text.hpp"
#include "modules/contract_for_sale/engine/validation.hpp"

namespace tb::cfs {

std::string derive_contract_title(const MatterPayload& data, const std::optional<std::string>& fallback) {
    if (!is_blank(data.property.address)) return data.property.address;
    if (fallback) return *fallback;
    return "Untitled Matter";
}

std::string join_firm_address(const settings::FirmSettings& firm) {
    std::vector<std::string> parts;
    for (const std::string* p : {&firm.address_line1, &firm.address_line2, &firm.city, &firm.county, &firm.eircode})
        if (!is_blank(*p)) parts.push_back(*p);
    return join(parts, ", ");
}

MatterPayload default_contract_payload(const settings::FirmSettings& firm, bool firm_acts_for_vendor) {
    MatterPayload p = default_matter_payload();
    auto& ours = firm_acts_for_vendor ? p.solicitors.vendor : p.solicitors.purchaser;
    ours.firm_name = firm.firm_name;
    ours.address = join_firm_address(firm);
    ours.phone = firm.phone;
    ours.email = firm.email;
    return p;
}

namespace {
std::optional<std::string> joined_names(const std::vector<Party>& parties) {
    std::string names = join(party_full_names(parties), ", ");
    if (names.empty()) return std::nullopt;
    return names;
}
}  // namespace

CfsMatterSummary build_contract_summary(const std::string& matter_id, const std::optional<std::string>& reference,
                                        const std::string& workflow_status, const MatterPayload& data) {
    CfsMatterSummary s;
    s.id = matter_id;
    s.reference_number = reference;
    s.status = workflow_status;
    s.title = derive_contract_title(data);
    s.completion_pct = compute_completion(data);
    s.seller_names = joined_names(data.sellers);
    s.buyer_names = joined_names(data.buyers);
    if (!data.property.address.empty()) s.property_address = data.property.address;
    s.purchase_price = data.transaction.purchase_price;
    s.completion_date = data.transaction.proposed_completion_date;
    return s;
}

std::string matter_status_for_workflow(const std::string& workflow_status) {
    if (workflow_status == "completed" || workflow_status == "archived") return workflow_status;
    return "active";
}

}  // namespace tb::cfs
