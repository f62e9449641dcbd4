/*
 * Gives a matter's document the intake's address and folios where it has none, and saves it even
 * when the intake names no property.
 */
#include "modules/requisitions_on_title/engine/intake_prefill.hpp"

#include "modules/requisitions_on_title/db/store.hpp"

namespace tb::rot {

Result<std::string> prefill_from_intake(db::Connection& c, const prefill::IntakeFacts& d, const std::string& matter_id) {
    TB_TRY(RotMatterDetail doc, load_rot_detail(c, matter_id));
    if (d.property) {
        const auto& p = *d.property;
        if (doc.property.address.empty()) doc.property.address = p.address;
        // Each folio takes the county of the intake's property.
        if (doc.property.folios.empty())
            for (const auto& f : p.folios) doc.property.folios.push_back(RotFolio{f, p.county});
    }
    TB_TRY_VOID(save_rot_detail(c, doc));
    return json::to_text(doc);
}

}  // namespace tb::rot
