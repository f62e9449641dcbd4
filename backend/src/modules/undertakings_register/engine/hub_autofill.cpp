/*
 * Copies facts from the matter hub into the register's document and counts the fields it changed.
 * One function does the copying in memory; two callers wrap it with storage, one for a document
 * already loaded by its caller, the other for a hub pass that loads the document itself. Both use
 * the count to decide whether to save, so a document that already agrees with the hub causes no
 * write.
 */
#include "modules/undertakings_register/engine/hub_autofill.hpp"

#include "modules/undertakings_register/db/store.hpp"
#include "services/matter_autofill/fill_rules.hpp"
#include "services/matter_autofill/hub_facts.hpp"

namespace tb::undertakings {

// Each helper's result is added to touched, which the callers compare with zero; a new field must
// be added to the sum too, or its change alone would not be saved.
int apply_hub_to_undertakings_register(UrMatterDetail& doc, const matter::Matter& m) {
    const auto& cp = m.case_profile;
    int touched = autofill::replace_text_if_different(doc.property.address, autofill::property_text(m));
    touched += autofill::replace_optional_if_different(doc.meta.deadlines.completion_date, m.key_dates.completion);
    touched += autofill::fill_folios(doc.property.folios, m, [](const std::string& f) { return f; });
    // The party names go in only while a list is empty: names the user typed,
    // or that the sample brought, are the register's own and an open never
    // takes them back to the hub's.
    if (autofill::acts_for_vendor(m)) {
        // The client is the vendor here, so the client's name comes first and the case profile's
        // vendor name stands in when it is absent. The purchaser list is left alone in this
        // branch.
        touched += autofill::push_first_if_empty(doc.parties.vendor_names,
                                                 autofill::else_if_absent(m.client_name, cp.vendor_name), std::nullopt);
    } else {
        touched += autofill::push_first_if_empty(doc.parties.vendor_names, cp.vendor_name, std::nullopt);
        touched += autofill::push_first_if_empty(doc.parties.purchaser_names, autofill::hub_purchaser_name(m),
                                                 std::nullopt);
    }
    return touched;
}

Result<int> autofill_undertakings_register_detail(db::Connection& c, const std::string& matter_id,
                                                  UrMatterDetail& doc) {
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    const int touched = apply_hub_to_undertakings_register(doc, m);
    if (touched == 0) return 0;
    TB_TRY(doc, save_ur_detail(c, doc));
    return touched;
}

// The returned function captures nothing, so it can be kept and run for many matters; each run
// works on the document of the matter it is given.
autofill::ToolFill ur_fill_from_hub() {
    return [](db::Connection& c, const matter::Matter& m) -> Result<autofill::ToolFillResult> {
        TB_TRY(UrMatterDetail doc, load_ur_detail(c, m.id));
        const int touched = apply_hub_to_undertakings_register(doc, m);
        if (touched == 0) return autofill::ToolFillResult{};
        TB_TRY(UrMatterDetail stored, save_ur_detail(c, doc));
        // The count travels with the document as the save answered it, in JSON text.
        return autofill::ToolFillResult{touched, json::to_text(stored)};
    };
}

}  // namespace tb::undertakings
