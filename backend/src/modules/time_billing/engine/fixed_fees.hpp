#pragma once
// The four ready-made fixed-fee arrangements and applying one to a matter.
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/time_billing/records/arrangement.hpp"

namespace tb::billing {

// Conveyancing purchase and sale, probate grant, remortgage; a fresh list each call.
std::vector<FixedFeeTemplate> fixed_fee_templates();
// By its exact key (letter case counts).
std::optional<FixedFeeTemplate> find_fixed_fee_template(const std::string& key);
// The same, with "Not found: Fixed-fee template: <key>" for an unknown key.
Result<FixedFeeTemplate> fixed_fee_template(const std::string& key);

// Sets the matter's fee, model, narrative, milestones (arrangement_json),
// notes and data_json from the template, keeps its cap, blended rate and VAT
// override, and saves.
Result<MatterBillingConfig> apply_fixed_fee_template(db::Connection& c, const std::string& matter_id,
                                                     const FixedFeeTemplate& t);

}  // namespace tb::billing
