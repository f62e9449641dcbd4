#pragma once
// The matter hub's fee estimate as the arrangement's fixed fee.
#include <cstdint>
#include <optional>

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

// The fee in cents apply_hub_fee_estimate would store, or none when it
// would write nothing; nothing is written.
std::optional<std::int64_t> hub_fee_estimate_change(const matter::Matter& m, const MatterBillingConfig& billing);

}  // namespace tb::billing
