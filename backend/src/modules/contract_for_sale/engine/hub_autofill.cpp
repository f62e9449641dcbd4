#include "modules/contract_for_sale/engine/hub_autofill.hpp"

#include "db/app_meta.hpp"
#include "services/matter_autofill/fill_rules.hpp"
#include "services/matter_autofill/hub_facts.hpp"

namespace tb::cfs {

namespace {

// A first party's name follows the hub's whenever they differ beyond letter
// case and the spaces around them.
int replace_party_name_if_different(Party& party, const std::optional<std::string>& value) {
    return autofill::replace_text_if_different(party.full_name, value);
}

}  // namespace

int apply_hub_to_contract_for_sale(MatterPayload& d, const matter::Matter& m) {
    using namespace autofill;
    const auto& cp = m.case_profile;
    const bool vendor_side = acts_for_vendor(m);

    int touched = fill_text_if_blank(d.property.address, property_text(m));
    // A folio row to put the hub's folio in is structure, not a change of its own.
    if (d.property.folios.empty()) d.property.folios.push_back(Folio{db::new_uuid_v4(), ""});
    touched += fill_text_if_blank(d.property.folios.front().folio_number, first_folio(m));

    // Existing first parties only: the hub never adds a seller or a buyer.
    if (!d.sellers.empty()) {
        const auto seller = vendor_side ? else_if_absent(m.client_name, cp.vendor_name) : cp.vendor_name;
        touched += replace_party_name_if_different(d.sellers.front(), seller);
    }
    if (!vendor_side && !d.buyers.empty())
        touched += replace_party_name_if_different(d.buyers.front(), else_if_absent(cp.purchaser_name, m.client_name));
    if (vendor_side)
        touched += replace_first_item_if_different(d.property.registered_owners,
                                                   else_if_absent(m.client_name, cp.vendor_name));

    touched += fill_amount(d.transaction.purchase_price, cp.purchase_price);
    touched += fill_optional_if_blank(d.transaction.proposed_completion_date, m.key_dates.completion);
    return touched;
}

}  // namespace tb::cfs
