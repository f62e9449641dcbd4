/*
 * Fills a matter's stamp duty document from its case profile, with a sample value for each fact
 * the profile lacks. The settings are seeded before the check for an existing consideration, so
 * that happens on both paths. The caller's flag is cleared at the start and set only after the
 * save has succeeded, so a failure leaves it false.
 */
#include "modules/stamp_duty/db/sample.hpp"

#include "db/app_meta.hpp"
#include "modules/stamp_duty/db/store.hpp"
#include "modules/stamp_duty/db/seeds.hpp"
#include "modules/stamp_duty/engine/calculate.hpp"
#include "repositories/sqlite/matters.hpp"

namespace tb::stamp_duty {

Result<StampDutyDetail> build_sd_sample_data(db::Connection& c, const std::string& matter_id, bool* changed) {
    if (changed) *changed = false;
    TB_TRY_VOID(seed_sd_settings(c));
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    TB_TRY(StampDutyDetail d, load_sd_matter_data(c, matter_id));
    if (const Scenario* p = primary_scenario(d); p && p->input.consideration > 0) return d;

    const auto& cp = m.case_profile;
    // Each fact falls back on its own: a matter with a price of 300000 and no address gets 300000
    // at the sample address.
    const double consideration = cp.purchase_price.value_or(kSampleConsideration);
    const std::string address = cp.property_address.value_or(kSampleAddress);
    const std::string purchaser = cp.purchaser_name ? *cp.purchaser_name : m.client_name.value_or(kSamplePurchaser);
    const std::string date = m.key_dates.completion.value_or(kSampleDate);

    PropertyInfo property;
    property.id = db::new_uuid_v4();
    property.address = address;
    property.county = "Dublin";
    if (!cp.folios.empty()) property.folio_number = cp.folios.front();
    // Both lists are replaced whole, not added to.
    d.properties = {property};
    d.parties = {Party{db::new_uuid_v4(), "transferee", purchaser, std::nullopt, address, "purchaser"}};
    d.meta.instrument_date = date;
    d.meta.execution_date = date;
    d.meta.notes = "Sample residential purchase calculation \xE2\x80\x94 DEMO matter (standard 2026 rates).";
    // If no primary scenario is found, the property, party and dates are still stored, without a
    // sample calculation.
    if (Scenario* s = primary_scenario(d)) {
        s->name = "Primary purchase";
        s->input = default_calculation_input();
        s->input.consideration = consideration;
        s->result = calculate_stamp_duty(s->input, date);
    }
    TB_TRY(StampDutyDetail stored, save_sd_matter_data(c, std::move(d)));
    if (changed) *changed = true;
    return stored;
}

}  // namespace tb::stamp_duty
