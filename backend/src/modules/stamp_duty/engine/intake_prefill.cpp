/*
 * Copies an intake's property facts into the first primary scenario of a matter's stored document,
 * then saves it and returns the saved document as JSON text.
 */
#include "modules/stamp_duty/engine/intake_prefill.hpp"

#include "modules/stamp_duty/db/store.hpp"

namespace tb::stamp_duty {

Result<std::string> prefill_from_intake(db::Connection& c, const prefill::IntakeFacts& d, const std::string& matter_id) {
    TB_TRY(StampDutyDetail doc, load_sd_matter_data(c, matter_id));
    for (auto& s : doc.scenarios) {
        if (!s.is_primary) continue;
        if (d.property) {
            const auto& p = *d.property;
            // A price already above 0 is kept; the class is overwritten regardless.
            if (p.purchase_price_eur && s.input.consideration <= 0) s.input.consideration = *p.purchase_price_eur;
            if (p.is_commercial) s.input.property_class = PropertyClass::non_residential;
        }
        break;
    }
    TB_TRY(StampDutyDetail stored, save_sd_matter_data(c, doc));
    return json::to_text(stored);
}

}  // namespace tb::stamp_duty
