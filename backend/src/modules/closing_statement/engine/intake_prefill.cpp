/*
 * Loads the matter's statement, merges the intake's facts, saves it and answers the saved document
 * as JSON text; a failed load or save returns early.
 */
#include "modules/closing_statement/engine/intake_prefill.hpp"

#include "modules/closing_statement/db/store.hpp"

namespace tb::closing {

Result<std::string> prefill_from_intake(db::Connection& c, const prefill::IntakeFacts& d, const std::string& matter_id) {
    TB_TRY(CsDetail doc, load_cs_detail(c, matter_id));
    if (d.property) {
        const auto& p = *d.property;
        if (!doc.meta.property_address) doc.meta.property_address = p.address;
        if (p.purchase_price_eur && doc.purchase.price <= 0) doc.purchase.price = *p.purchase_price_eur;
    }
    // Replaces a stored date, while address and price only fill gaps.
    if (d.completion_date) doc.meta.completion_date = d.completion_date;
    TB_TRY_VOID(save_cs_detail(c, doc));
    return json::to_text(doc);
}

}  // namespace tb::closing
