#include "modules/stamp_duty/engine/hub_autofill.hpp"

#include "db/app_meta.hpp"
#include "services/matter_autofill/fill_rules.hpp"
#include "services/matter_autofill/hub_facts.hpp"

namespace tb::stamp_duty {

int apply_hub_to_stamp_duty(StampDutyDetail& doc, const matter::Matter& m) {
    const auto& cp = m.case_profile;
    if (doc.properties.empty()) {
        // Giving the form a property to show is not itself a change worth a
        // save; until a save keeps it, each read gives it a new id.
        PropertyInfo p;
        p.id = db::new_uuid_v4();
        if (!cp.folios.empty()) p.folio_number = cp.folios.front();
        doc.properties.push_back(std::move(p));
    }
    auto& property = doc.properties.front();
    int touched = autofill::fill_text_if_blank(property.address, autofill::property_text(m));
    if (!property.folio_number) {
        if (auto folio = autofill::first_folio(m)) {
            property.folio_number = std::move(folio);
            ++touched;
        }
    }
    if (auto* scenario = primary_or_first_scenario(doc))
        touched += autofill::fill_amount(scenario->input.consideration, cp.purchase_price);
    touched += autofill::fill_optional_if_blank(doc.meta.execution_date, m.key_dates.completion);
    return touched;
}

}  // namespace tb::stamp_duty
