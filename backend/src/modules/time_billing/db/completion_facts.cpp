#include "modules/time_billing/db/completion_facts.hpp"

#include "modules/time_billing/db/arrangement_store.hpp"

namespace tb::billing {

// The fixed fee against the hub's fee estimate; the purchase price stands in
// only when no estimate was given at all, so an estimate of 0 reports nothing.
Result<void> compare_with_hub(db::Connection& c, const matter::Matter& m, autofill::DriftSink& out) {
    // An arrangement that does not read has no fixed fee, so it reports no
    // difference rather than refusing the matter's whole report.
    const MatterBillingConfig billing = load_matter_billing(c, m.id);
    const auto hub = m.case_profile.fee_estimate_eur ? m.case_profile.fee_estimate_eur : m.case_profile.purchase_price;
    out.compare_price_fact(hub, static_cast<double>(billing.fixed_fee_cents.value_or(0)) / 100.0);
    return {};
}

}  // namespace tb::billing
