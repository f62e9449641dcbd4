#pragma once
// How ready a contract is: the findings that block or advise against an
// export, and a weighted score of how much of the form is filled in. Both
// read only the payload.
#include <cstdint>
#include <vector>

#include "modules/contract_for_sale/records/command_results.hpp"

namespace tb::cfs {

// The checks in their fixed order, at most one finding each.
std::vector<ContractValidationIssue> validate_contract(const MatterPayload& data);

// 0 to 100: sellers 10, buyers 10, property 25, transaction 20, solicitors 10,
// special conditions 10, searches 15; rounded half away from zero.
std::int32_t compute_completion(const MatterPayload& data);

}  // namespace tb::cfs
