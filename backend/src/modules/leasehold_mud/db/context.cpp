// The merge-field values of a matter for the leasehold documents: the firm,
// today, the matter, its leasehold file, and what the contract, requisitions,
// closing statement and searches tools publish for it. Each source that
// cannot be read is skipped; building the values never fails.
#include "base/text_replace.hpp"
#include "base/text_trim.hpp"
#include "db/row_readers.hpp"
#include "modules/leasehold_mud/db/store.hpp"
#include "modules/leasehold_mud/engine/calculations.hpp"
#include "modules/leasehold_mud/engine/catalogue.hpp"
#include "modules/leasehold_mud/tool_id.hpp"
#include "repositories/sqlite/branding.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/docgen/merge_values.hpp"
#include "services/docgen/summary_lists.hpp"
#include "services/firm_templates_fields.hpp"
#include "services/letters_context.hpp"
#include "services/published/context.hpp"

namespace tb::leasehold {

namespace {

using letters_context::insert_field_if_present;

std::string money(double euros) { return docgen::money_eur(euros); }

void from_leasehold(db::Connection& c, const std::string& matter_id, FieldValues& v) {
    auto loaded = load_lmud_payload(c, matter_id);
    if (!loaded.ok()) return;
    const LmudStoredPayload& p = loaded.value();
    const auto& pr = p.property;
    insert_field_if_present(v, "property_address", pr.property_address);
    insert_field_if_present(v, "folio_number", pr.folio_number);
    insert_field_if_present(v, "unit_number", pr.unit_number);
    insert_field_if_present(v, "development_name", pr.development_name);
    insert_field_if_present(v, "management_company", pr.management_company);
    insert_field_if_present(v, "owners_management_company", pr.owners_management_company);
    insert_field_if_present(v, "tenure", pr.tenure);
    insert_field_if_present(v, "lease_term", pr.lease_term);
    insert_field_if_present(v, "ground_rent", pr.ground_rent);
    insert_field_if_present(v, "parking_space", pr.parking_space);
    insert_field_if_present(v, "storage_unit", pr.storage_unit);
    const auto& lr = p.lease_review;
    insert_field_if_present(v, "lease_date", lr.lease_date);
    insert_field_if_present(v, "lessor_name", lr.lessor_name);
    insert_field_if_present(v, "unexpired_term", lr.unexpired_term);
    insert_field_if_present(v, "ground_rent_amount", lr.ground_rent_amount);
    insert_field_if_present(v, "ground_rent_frequency", lr.ground_rent_frequency);
    const auto& ap = p.apportionment;
    insert_field_if_present(v, "completion_date", ap.completion_date);
    insert_field_if_present(v, "service_charge_year_end", ap.service_charge_year_end);
    if (ap.service_charge_annual) v["service_charge_annual"] = money(*ap.service_charge_annual);
    if (ap.insurance_annual) {
        v["insurance_annual"] = money(*ap.insurance_annual);
        v["insurance_premium"] = money(*ap.insurance_annual);
    }
    if (ap.management_fee_annual) v["management_fee_annual"] = money(*ap.management_fee_annual);
    insert_field_if_present(v, "apportionment_notes", ap.notes);
    // The schedule's figures come from the apportionment of the stored
    // inputs, so a document never shows shares older than the amounts beside
    // them; lines stored without inputs are used as they are.
    const ApportionmentState computed = calculate_apportionment(ap);
    const ApportionmentState& shown = computed.lines.empty() ? ap : computed;
    if (shown.net_adjustment) {
        const double net = *shown.net_adjustment;
        v["net_apportionment"] = money(net);
        v["apportionment_payable_by"] = net > 0 ? "Purchaser" : net < 0 ? "Vendor" : "Neither party";
    }
    for (const auto& line : shown.lines) {
        v[line.key + "_vendor"] = money(line.vendor_share);
        v[line.key + "_purchaser"] = money(line.purchaser_share);
    }
    if (!shown.lines.empty() && shown.lines[0].vendor_days + shown.lines[0].purchaser_days > 0) {
        const auto& first = shown.lines[0];
        v["vendor_days"] = std::to_string(first.vendor_days);
        v["purchaser_days"] = std::to_string(first.purchaser_days);
        v["apportionment_days"] = std::to_string(first.vendor_days + first.purchaser_days);
    }
}

void from_contract(db::Connection& c, const std::string& matter_id, FieldValues& v) {
    auto offer = published::offered(published::contract(c, matter_id));
    if (!offer) return;
    const published::ContractFacts& k = offer->facts;
    // A party row with nothing typed in it names nobody: joined, it would
    // leave a stray ", " in the letter.
    v["seller_names"] = text::join(text::named_texts(k.sellers), ", ");
    v["buyer_names"] = text::join(text::named_texts(k.buyers), ", ");
    v["assignor_name"] = v["seller_names"];
    v["assignee_name"] = v["buyer_names"];
    if (k.property_address && !k.property_address->empty()) v["property_address"] = *k.property_address;
    if (k.purchase_price) v["purchase_price"] = money(*k.purchase_price);
    if (k.deposit) v["deposit"] = money(*k.deposit);
    if (k.balance_due) v["balance_due"] = money(*k.balance_due);
}

// The checklist as the requisitions tool loads it: a live matter with no
// stored document has the new one; only a document that does not read (or
// no matter) leaves the lists out.
void from_requisitions(db::Connection& c, const std::string& matter_id, FieldValues& v) {
    auto items = letters_context::read_requisition_items(c, matter_id);
    if (!items) return;
    v["outstanding_replies"] = docgen::format_outstanding_replies(*items);
    // The summary names each status as a word: "pending" reads "Pending".
    for (auto& i : *items) i.status = docgen::requisition_status_word(i.status);
    v["requisitions_summary"] = docgen::format_requisitions_summary(*items);
    if (!v["requisitions_summary"].empty()) v["requisitions_body"] = v["requisitions_summary"];
}

void from_closing_statement(db::Connection& c, const std::string& matter_id, FieldValues& v) {
    auto offer = published::offered(published::closing(c, matter_id));
    if (!offer) return;
    const published::StatementFacts& f = offer->facts;
    if (f.balance_due) v["balance_due"] = money(*f.balance_due);
    if (f.deposit_paid && *f.deposit_paid > 0) v["deposit"] = money(*f.deposit_paid);
    if (!f.mortgages.empty()) {
        v["mortgage_lender"] = f.mortgages.front().lender.value_or("");
        v["loan_amount"] = money(f.mortgages.front().redemption_figure.value_or(0.0));
    }
}

void from_searches(db::Connection& c, const std::string& matter_id, FieldValues& v) {
    if (auto searches = letters_context::read_searches(c, matter_id))
        v["outstanding_searches"] = docgen::format_outstanding_searches(*searches);
}

}  // namespace

FieldValues lmud_render_context(db::Connection& c, const std::string& matter_id, const settings::AppSettings& s,
                                const settings::BrandingSettings& b) {
    FieldValues v;
    const auto& f = s.firm;
    letters_context::firm_and_day_fields(v, s, b);
    v["signature_block"] = v["signature"];
    // The firm's city, a comma and its county, each as stored, so a blank
    // one still prints the comma, as the firm fields themselves print blank.
    v["place"] = docgen::city_and_county(f.city, f.county);
    for (const char* key : {"authorised_signatory", "letter_body", "special_conditions_body", "requisitions_body",
                            "mud_act_notes", "insurance_notes", "house_rules_notes", "apportionment_notes"})
        v[key] = "";

    const auto m = repo::read_matter(c, matter_id);
    if (m.ok()) {
        const auto& mt = m.value();
        const auto& cp = mt.case_profile;
        v["matter_title"] = mt.title;
        v["matter_reference"] = mt.reference.value_or("");
        v["client_name"] = mt.client_name.value_or("");
        v["assignee_name"] = mt.client_name.value_or("");
        v["assignee_address"] = "";
        v["assignor_name"] = "";
        v["assignor_address"] = "";
        v["matter_type"] = docgen::variant_name(json::enum_name(mt.matter_type));
        v["stage"] = docgen::variant_name(json::enum_name(mt.stage));
        if (cp.property_address) v["property_address"] = *cp.property_address;
        if (cp.purchase_price) v["purchase_price"] = money(*cp.purchase_price);
        if (cp.fee_estimate_eur) v["fee_estimate"] = money(*cp.fee_estimate_eur);
        letters_context::key_date_fields(v, mt.key_dates);
    }
    from_leasehold(c, matter_id, v);
    from_contract(c, matter_id, v);
    // The other tools' documents are of a live matter only.
    if (m.ok()) from_requisitions(c, matter_id, v);
    from_closing_statement(c, matter_id, v);
    if (m.ok()) from_searches(c, matter_id, v);
    return v;
}

Result<std::vector<LmudFieldEntry>> list_lmud_available_fields(db::Connection& c, const std::string& matter_id) {
    TB_TRY(auto s, repo::read_settings(c));
    TB_TRY(auto b, repo::read_branding(c));
    return firm_templates::merge_available_fields(lmud_placeholder_catalog(), lmud_render_context(c, matter_id, s, b));
}

}  // namespace tb::leasehold
