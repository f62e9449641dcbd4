#include "services/matter_autofill/conveyancing_fillers.hpp"

#include "db/app_meta.hpp"
#include "services/matter_autofill/fill_rules.hpp"
#include "services/matter_autofill/hub_facts.hpp"

namespace tb::autofill {

namespace {

// The name lists of the searches and requisitions documents: the vendor,
// and the purchaser, else (also when that is blank) the client.
int fill_party_names(std::vector<std::string>& vendors, std::vector<std::string>& purchasers,
                     const matter::Matter& m) {
    return push_first_if_empty(vendors, m.case_profile.vendor_name, std::nullopt) +
           push_first_if_empty(purchasers, m.case_profile.purchaser_name, m.client_name);
}

// An empty folio list takes every hub folio that is not blank, each counted.
template <class Folio, class Make>
int fill_folios(std::vector<Folio>& list, const matter::Matter& m, Make make) {
    if (!list.empty()) return 0;
    for (const auto& folio : m.case_profile.folios)
        if (!is_blank(folio)) list.push_back(make(folio));
    return static_cast<int>(list.size());
}

}  // namespace

int apply_hub_to_searches_due_diligence(sdd::SddDetail& doc, const matter::Matter& m) {
    int touched = fill_text_if_blank(doc.property.address, property_text(m));
    touched += fill_optional_if_blank(doc.meta.deadlines.completion_date, m.key_dates.completion);
    touched += fill_party_names(doc.parties.vendor_names, doc.parties.purchaser_names, m);
    touched += fill_folios(doc.property.folios, m, [](const std::string& f) { return f; });
    return touched;
}

int apply_hub_to_requisitions_on_title(rot::RotMatterDetail& doc, const matter::Matter& m) {
    const auto& cp = m.case_profile;
    int touched = fill_text_if_blank(doc.property.address, property_text(m));
    touched += fill_optional_if_blank(doc.meta.mortgage_lender, cp.lender);
    touched += fill_optional_if_blank(doc.meta.deadlines.completion_date, m.key_dates.completion);
    touched += fill_party_names(doc.parties.vendor_names, doc.parties.purchaser_names, m);
    touched += fill_folios(doc.property.folios, m,
                           [&](const std::string& f) { return rot::RotFolio{f, doc.property.county}; });
    // A panel lender's own requisitions are added by the requisitions tool's
    // lender panel, which works on the checklist it keeps; the lender's name
    // above is what the panel is chosen by.
    return touched;
}

int apply_hub_to_stamp_duty(stamp_duty::StampDutyDetail& doc, const matter::Matter& m) {
    const auto& cp = m.case_profile;
    if (doc.properties.empty()) {
        // Giving the form a property to show is not itself a change worth a save.
        stamp_duty::PropertyInfo p;
        p.id = db::new_uuid_v4();
        if (!cp.folios.empty()) p.folio_number = cp.folios.front();
        doc.properties.push_back(std::move(p));
    }
    auto& property = doc.properties.front();
    int touched = fill_text_if_blank(property.address, property_text(m));
    if (!property.folio_number) {
        if (auto folio = first_folio(m)) {
            property.folio_number = std::move(folio);
            ++touched;
        }
    }
    if (auto* scenario = stamp_duty::primary_scenario(doc))
        touched += fill_amount(scenario->input.consideration, cp.purchase_price);
    touched += fill_optional_if_blank(doc.meta.execution_date, m.key_dates.completion);
    return touched;
}

int apply_hub_to_closing_statement(closing::CsDetail& doc, const matter::Matter& m) {
    const auto& cp = m.case_profile;
    int touched = fill_optional_if_blank(doc.parties.purchaser, else_if_absent(cp.purchaser_name, m.client_name));
    const auto vendor = acts_for_vendor(m) ? else_if_absent(cp.vendor_name, m.client_name) : cp.vendor_name;
    touched += fill_optional_if_blank(doc.parties.vendor, vendor);
    touched += fill_optional_if_blank(doc.meta.property_address, property_text(m));
    touched += fill_optional_if_blank(doc.meta.completion_date, m.key_dates.completion);
    touched += fill_amount(doc.purchase.price, cp.purchase_price);
    return touched;
}

}  // namespace tb::autofill
