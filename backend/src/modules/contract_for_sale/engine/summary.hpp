#pragma once
// The contract's headline facts and the values derived from the firm: the
// matter title a contract gives, the firm's one-line address, the first
// document of a matter and the summary answered with every load and save.
#include <optional>
#include <string>

#include "modules/contract_for_sale/records/command_results.hpp"
#include "records/settings/settings.hpp"

namespace tb::cfs {

// The property address when it holds anything (an address over several
// lines as one, its lines joined by ", "); else the fallback; else
// "Untitled Matter".
std::string derive_contract_title(const MatterPayload& data, const std::optional<std::string>& fallback = std::nullopt);

// Address lines, city, county and Eircode that are not blank, as stored, joined with ", ".
std::string join_firm_address(const settings::FirmSettings& firm);

// The default payload with the firm as the solicitors of the side it acts
// for: the vendor's on a sale (`firm_acts_for_vendor`), else the
// purchaser's; the other side's solicitors are left for the user.
MatterPayload default_contract_payload(const settings::FirmSettings& firm, bool firm_acts_for_vendor);

CfsMatterSummary build_contract_summary(const std::string& matter_id, const std::optional<std::string>& reference,
                                        const std::string& workflow_status, const MatterPayload& data);

// The status a matter takes from its contract's workflow status: "completed"
// and "archived" as such, anything else (exactly compared) "active".
std::string matter_status_for_workflow(const std::string& workflow_status);

}  // namespace tb::cfs
