/*
 * Offers five statement fields to the shared fill helpers and adds up what they return, so the
 * total covers the parties, the address, the completion date and the price.
 */
#include "modules/closing_statement/engine/hub_autofill.hpp"

#include "services/matter_autofill/fill_rules.hpp"
#include "services/matter_autofill/hub_facts.hpp"

namespace tb::closing {

int apply_hub_to_closing_statement(CsDetail& doc, const matter::Matter& m) {
    const auto& cp = m.case_profile;
    int touched = autofill::fill_optional_if_blank(doc.parties.purchaser, autofill::hub_purchaser_name(m));
    touched += autofill::fill_optional_if_blank(doc.parties.vendor, autofill::hub_vendor_name(m));
    touched += autofill::fill_optional_if_blank(doc.meta.property_address, autofill::property_text(m));
    touched += autofill::fill_optional_if_blank(doc.meta.completion_date, m.key_dates.completion);
    // The price takes the amount helper, since it is a number and not an optional text.
    touched += autofill::fill_amount(doc.purchase.price, cp.purchase_price);
    return touched;
}

}  // namespace tb::closing
