#pragma once
// Facts the rest of the matter already holds (its case profile, the contract
// for sale and the stamp duty tool's documents), offered as import candidates,
// and a chosen candidate taken into the statement without overwriting it.
// The other tools' documents are read by their keys from plain JSON, so a
// change of their records' shape costs a candidate, never an error.
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "modules/closing_statement/records/answers.hpp"
#include "records/matter/matter.hpp"

namespace tb::closing {

// From the case profile, when it holds a price, an address, a purchaser or a vendor.
std::optional<MatterContextImport> case_hub_candidate(const matter::Matter& m);
// From the contract for sale document (its root, or its member "data").
MatterContextImport contract_candidate(const nlohmann::json& doc);
// From the stamp duty document, when its main scenario carries a result with a total duty.
std::optional<MatterContextImport> stamp_duty_candidate(const nlohmann::json& doc);
// The matter's client name and reference alone.
MatterContextImport core_candidate(const matter::Matter& m);

// Fills only what the statement lacks; changes nothing else.
void apply_context(CsDetail& d, const MatterContextImport& c);

}  // namespace tb::closing
