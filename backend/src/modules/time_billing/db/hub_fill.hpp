#pragma once
// The matter hub's fee estimate as the arrangement's fixed fee.
#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/time_billing/records/arrangement.hpp"
#include "records/matter/matter.hpp"

namespace tb::billing {

// A positive estimate in euro, to the cent with halves away from zero
// (1234.567 is 123457, 0.125 is 13), becomes `fixed_fee_cents` when it
// differs; the arrangement is then saved and `billing` becomes the stored one.
// Answers whether it wrote.
Result<bool> apply_hub_fee_estimate(db::Connection& c, const matter::Matter& m, MatterBillingConfig& billing);

}  // namespace tb::billing
