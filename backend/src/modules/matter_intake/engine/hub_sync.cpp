#include "modules/matter_intake/engine/hub_sync.hpp"

#include "modules/matter_intake/engine/evaluate.hpp"
#include "repositories/sqlite/matters_text.hpp"

namespace tb::intake {

namespace {
bool blank(const std::optional<std::string>& s) { return !s || repo::is_blank_text(*s); }
bool positive(const std::optional<double>& v) { return v && *v > 0; }
}  // namespace

HubFill hub_fill_from_intake(const matter::Matter& m, const IntakeDetail& d) {
    HubFill out;
    out.update.id = m.id;
    const matter::CaseProfile from = case_profile_from_intake(d, intake_evaluate(d));
    matter::CaseProfile cp = m.case_profile;
    matter::KeyDates dates = m.key_dates;

    if (blank(m.client_name) && !d.clients.empty() && !repo::is_blank_text(d.clients.front().display_name)) {
        out.update.client_name = d.clients.front().display_name;
        out.keys.push_back("client_name");
    }
    auto text = [&](std::optional<std::string> matter::CaseProfile::*f, const char* key) {
        if (blank(cp.*f) && !blank(from.*f)) {
            cp.*f = from.*f;
            out.keys.push_back(key);
        }
    };
    text(&matter::CaseProfile::case_subject, "case_subject");
    text(&matter::CaseProfile::case_summary, "case_summary");
    text(&matter::CaseProfile::client_email, "client_email");
    text(&matter::CaseProfile::client_phone, "client_phone");
    text(&matter::CaseProfile::client_address, "client_address");
    text(&matter::CaseProfile::purchaser_name, "purchaser_name");
    text(&matter::CaseProfile::vendor_name, "vendor_name");
    text(&matter::CaseProfile::vendor_solicitor, "vendor_solicitor");
    text(&matter::CaseProfile::property_address, "property_address");
    text(&matter::CaseProfile::lender, "lender");
    if (cp.folios.empty() && !from.folios.empty()) {
        cp.folios = from.folios;
        out.keys.push_back("folio_number");
    }
    if (!positive(cp.purchase_price) && positive(from.purchase_price)) {
        cp.purchase_price = from.purchase_price;
        out.keys.push_back("purchase_price");
    }
    if (!positive(cp.fee_estimate_eur) && positive(from.fee_estimate_eur)) {
        cp.fee_estimate_eur = from.fee_estimate_eur;
        out.keys.push_back("fee_estimate");
    }
    auto date = [&](std::optional<std::string> matter::KeyDates::*f, const char* key) {
        if (blank(dates.*f) && !blank(d.dates.*f)) {
            dates.*f = d.dates.*f;
            out.keys.push_back(key);
        }
    };
    date(&matter::KeyDates::instruction_date, "instruction_date");
    date(&matter::KeyDates::contract_signed, "contract_signed");
    date(&matter::KeyDates::receipt_of_title, "receipt_of_title");
    date(&matter::KeyDates::requisitions_due, "requisitions_due");
    date(&matter::KeyDates::requisitions_replied, "requisitions_replied");
    date(&matter::KeyDates::completion, "completion");
    date(&matter::KeyDates::registration_lodged, "registration_lodged");
    date(&matter::KeyDates::stamp_duty_due, "stamp_duty_due");
    if (!(cp == m.case_profile)) out.update.case_profile = cp;
    if (!(dates == m.key_dates)) out.update.key_dates = dates;
    return out;
}

}  // namespace tb::intake
