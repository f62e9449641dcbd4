#pragma once
// The vendor's version of a contract set beside the firm's working copy.
// The vendor's version is derived from the firm's by a fixed set of changes
// (completion two weeks earlier, a 5 % deposit, the last special condition
// dropped, the fixtures reworded), so the same data always compares the same.
#include <vector>

#include "modules/contract_for_sale/records/command_results.hpp"

namespace tb::cfs {

MatterPayload derive_vendor_version(const MatterPayload& firm);

// The items that differ, in their fixed order: completion date, deposit,
// balance, fixtures, special conditions, free text.
std::vector<CfsDiffRow> compare_versions(const MatterPayload& vendor, const MatterPayload& firm);

}  // namespace tb::cfs
