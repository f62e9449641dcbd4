#include "modules/time_billing/db/hub_fill.hpp"

#include <cmath>
#include <limits>

#include "modules/time_billing/db/arrangement_store.hpp"

namespace tb::billing {

Result<bool> apply_hub_fee_estimate(db::Connection& c, const matter::Matter& m, MatterBillingConfig& billing) {
    const auto estimate = m.case_profile.fee_estimate_eur;
    if (!estimate || !(*estimate > 0.0)) return false;
    const double v = std::round(*estimate * 100.0);
    const std::int64_t cents = v >= 9223372036854775808.0 ? std::numeric_limits<std::int64_t>::max()
                                                           : static_cast<std::int64_t>(v);
    if (billing.fixed_fee_cents == cents) return false;
    MatterBillingConfig changed = billing;
    changed.matter_id = m.id;
    changed.fixed_fee_cents = cents;
    TB_TRY(billing, save_matter_billing(c, changed));
    return true;
}

}  // namespace tb::billing
