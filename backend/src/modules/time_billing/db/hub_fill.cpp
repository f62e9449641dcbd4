/*
 * Carries a matter's fee estimate into its billing arrangement as the fixed fee, with the decision
 * kept apart from the write.
 */
#include "modules/time_billing/db/hub_fill.hpp"

#include "base/euro_text.hpp"
#include "modules/time_billing/db/arrangement_store.hpp"

namespace tb::billing {

std::optional<std::int64_t> hub_fee_estimate_change(const matter::Matter& m, const MatterBillingConfig& billing) {
    const auto estimate = m.case_profile.fee_estimate_eur;
    // Written as !(x > 0.0) so that NaN is turned away along with zero and negatives.
    if (!estimate || !(*estimate > 0.0)) return std::nullopt;
    const std::int64_t cents = money::cents_of(*estimate);
    // An unset fixed fee equals no amount, so it counts as a change.
    if (billing.fixed_fee_cents == cents) return std::nullopt;
    return cents;
}

Result<bool> apply_hub_fee_estimate(db::Connection& c, const matter::Matter& m, MatterBillingConfig& billing) {
    const auto cents = hub_fee_estimate_change(m, billing);
    if (!cents) return false;
    MatterBillingConfig changed = billing;
    changed.matter_id = m.id;
    changed.fixed_fee_cents = *cents;
    TB_TRY(billing, save_matter_billing(c, changed));
    return true;
}

}  // namespace tb::billing
