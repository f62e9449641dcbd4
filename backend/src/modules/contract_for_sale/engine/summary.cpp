#include "modules/contract_for_sale/engine/summary.hpp"

#include <algorithm>

#include "modules/contract_for_sale/engine/contract_text.hpp"
#include "modules/contract_for_sale/engine/validation.hpp"

namespace tb::cfs {

namespace {
// A matter's title is one line: the case's Details tab edits it in a
// one-line field, which drops line feeds ("1 Main St\nCork" shows, and is
// saved back, as "1 Main StCork"). An address typed over several lines so
// titles the matter with its lines joined by ", "; one typed on one line is
// kept exactly as typed.
std::string one_line_title(const std::string& address) {
    if (address.find_first_of("\r\n") == std::string::npos) return address;
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= address.size()) {
        const std::size_t end = std::min(address.find_first_of("\r\n", start), address.size());
        std::string_view line = trim(std::string_view(address).substr(start, end - start));
        // A line ending in its own comma takes no second one.
        while (!line.empty() && line.back() == ',') line = trim(line.substr(0, line.size() - 1));
        if (!line.empty()) lines.emplace_back(line);
        start = end + 1;
    }
    return join(lines, ", ");
}
}  // namespace

std::string derive_contract_title(const MatterPayload& data, const std::optional<std::string>& fallback) {
    if (!is_blank(data.property.address)) {
        std::string title = one_line_title(data.property.address);
        if (!title.empty()) return title;
    }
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
