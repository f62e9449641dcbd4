#pragma once
// Facts the rest of the matter already holds (its case profile, and what the
// contract for sale and the stamp duty tool publish), offered as import
// candidates, and a chosen candidate taken into the statement without
// overwriting it.
#include <optional>
#include <string>

#include "modules/closing_statement/records/answers.hpp"
#include "records/matter/matter.hpp"
#include "services/published/context.hpp"

namespace tb::closing {

// From the case profile, when it holds a price, an address, a purchaser or a vendor.
std::optional<MatterContextImport> case_hub_candidate(const matter::Matter& m);
// From the contract for sale's facts, under the publishing tool's id.
MatterContextImport contract_candidate(const std::string& tool_id, const published::ContractFacts& k);
// From the stamp duty facts, when the main scenario carries a total duty.
std::optional<MatterContextImport> stamp_duty_candidate(const std::string& tool_id, const published::DutyFacts& f);
// The matter's client name and reference alone.
MatterContextImport core_candidate(const matter::Matter& m);

// Fills only what the statement lacks; changes nothing else.
void apply_context(CsDetail& d, const MatterContextImport& c);

}  // namespace tb::closing
