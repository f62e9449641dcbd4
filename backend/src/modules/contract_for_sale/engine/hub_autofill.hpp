#pragma once
// The matter hub's shared facts carried into a contract: the address, the
// first folio, the first party names and owners while they are blank,
// the price and the completion date. Pure; answers the fields it changed.
#include "modules/contract_for_sale/records/contract_document.hpp"
#include "records/matter/matter.hpp"

namespace tb::cfs {

int apply_hub_to_contract_for_sale(MatterPayload& data, const matter::Matter& m);

}  // namespace tb::cfs
