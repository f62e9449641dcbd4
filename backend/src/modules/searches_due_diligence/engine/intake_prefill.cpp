/*
 * Loads the matter's document, merges the intake's facts into it, saves it and returns the merged
 * document as JSON text.
 */
#include "modules/searches_due_diligence/engine/intake_prefill.hpp"

#include "modules/searches_due_diligence/db/store.hpp"

namespace tb::sdd {

Result<std::string> prefill_from_intake(db::Connection& c, const prefill::IntakeFacts& d, const std::string& matter_id) {
    TB_TRY(SddDetail doc, load_sdd_detail(c, matter_id));
    if (d.property) {
        const auto& p = *d.property;
        if (doc.property.address.empty()) doc.property.address = p.address;
        if (!doc.property.county) doc.property.county = p.county;
        if (doc.property.folios.empty()) doc.property.folios = p.folios;
        // Unlike the address, county and folios, which fill only a gap, both flags are overwritten
        // whenever the intake has a property, and the completion date below whenever it has one.
        doc.property.is_leasehold = p.is_leasehold;
        doc.property.is_commercial = p.is_commercial;
    }
    if (!d.client_names.empty() && doc.parties.purchaser_names.empty()) doc.parties.purchaser_names = d.client_names;
    if (d.completion_date) doc.meta.deadlines.completion_date = d.completion_date;
    TB_TRY_VOID(save_sdd_detail(c, doc));
    return json::to_text(doc);
}

}  // namespace tb::sdd
