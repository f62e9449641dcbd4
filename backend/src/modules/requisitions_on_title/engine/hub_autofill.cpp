#include "modules/requisitions_on_title/engine/hub_autofill.hpp"

#include "services/matter_autofill/fill_rules.hpp"
#include "services/matter_autofill/hub_facts.hpp"

namespace tb::rot {

int apply_hub_to_requisitions_on_title(RotMatterDetail& doc, const matter::Matter& m) {
    const auto& cp = m.case_profile;
    int touched = autofill::fill_text_if_blank(doc.property.address, autofill::property_text(m));
    touched += autofill::fill_optional_if_blank(doc.meta.mortgage_lender, cp.lender);
    touched += autofill::fill_optional_if_blank(doc.meta.deadlines.completion_date, m.key_dates.completion);
    touched += autofill::fill_party_names(doc.parties.vendor_names, doc.parties.purchaser_names, m);
    touched += autofill::fill_folios(doc.property.folios, m,
                                     [&](const std::string& f) { return RotFolio{f, doc.property.county}; });
    // A panel lender's own requisitions are added by the requisitions tool's
    // lender panel, which works on the checklist it keeps; the lender's name
    // above is what the panel is chosen by.
    return touched;
}

}  // namespace tb::rot
