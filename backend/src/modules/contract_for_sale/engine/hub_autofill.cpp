#include "modules/contract_for_sale/engine/hub_autofill.hpp"

#include "db/app_meta.hpp"
#include "services/matter_autofill/fill_rules.hpp"
#include "services/matter_autofill/hub_facts.hpp"

namespace tb::cfs {

int apply_hub_to_contract_for_sale(MatterPayload& d, const matter::Matter& m) {
    using namespace autofill;
    const auto& cp = m.case_profile;
    const bool vendor_side = acts_for_vendor(m);

    int touched = fill_text_if_blank(d.property.address, property_text(m));
    // A folio row to put the hub's folio in is structure, not a change of its own.
    if (d.property.folios.empty()) d.property.folios.push_back(Folio{db::new_uuid_v4(), ""});
    touched += fill_text_if_blank(d.property.folios.front().folio_number, first_folio(m));

    // Existing first parties only: the hub never adds a seller or a buyer.
    // The names go in only while blank: a name the user typed (a couple
    // buying, a company selling) or the sample brought is the contract's own,
    // and an open never takes it back to the hub's.
    if (!d.sellers.empty()) {
        const auto seller = vendor_side ? else_if_absent(m.client_name, cp.vendor_name) : cp.vendor_name;
        touched += fill_text_if_blank(d.sellers.front().full_name, seller);
    }
    if (!vendor_side && !d.buyers.empty())
        touched += fill_text_if_blank(d.buyers.front().full_name, hub_purchaser_name(m));
    if (vendor_side)
        touched += fill_first_item_if_blank(d.property.registered_owners, else_if_absent(m.client_name, cp.vendor_name));

    touched += fill_amount(d.transaction.purchase_price, cp.purchase_price);
    touched += fill_optional_if_blank(d.transaction.proposed_completion_date, m.key_dates.completion);
    return touched;
}

}  // namespace tb::cfs
