/*
 * Passes the hub's address, completion date, party names and folios through the shared fill rules
 * and adds up the counts they return.
 */
#include "modules/searches_due_diligence/engine/hub_autofill.hpp"

#include "services/matter_autofill/fill_rules.hpp"
#include "services/matter_autofill/hub_facts.hpp"

namespace tb::sdd {

int apply_hub_to_searches_due_diligence(SddDetail& doc, const matter::Matter& m) {
    int touched = autofill::fill_text_if_blank(doc.property.address, autofill::property_text(m));
    touched += autofill::fill_optional_if_blank(doc.meta.deadlines.completion_date, m.key_dates.completion);
    touched += autofill::fill_party_names(doc.parties.vendor_names, doc.parties.purchaser_names, m);
    // The callback hands each folio back unchanged, since the document keeps folios as plain text.
    touched += autofill::fill_folios(doc.property.folios, m, [](const std::string& f) { return f; });
    return touched;
}

}  // namespace tb::sdd
