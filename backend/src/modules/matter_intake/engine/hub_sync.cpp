/*
 * Fills the blanks of a matter's hub record from its stored intake. The first function works on
 * copies of the matter's case profile, key dates and client name and notes a key for each field it
 * fills. The second loads the intake, reads the matter inside a transaction and writes only when
 * that list of keys is not empty. The list is therefore both the report to the caller and the sign
 * that there is something to store.
 */
#include "modules/matter_intake/engine/hub_sync.hpp"

#include "json/json.hpp"
#include "modules/matter_intake/db/store.hpp"
#include "modules/matter_intake/engine/evaluate.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/data_safety/record_change.hpp"
#include "services/matter_autofill/fill_rules.hpp"

namespace tb::intake {

namespace {

using autofill::fill_optional_if_blank;

// Zero and negative amounts count as no amount, just as none does.
bool above_zero(const std::optional<double>& v) { return v && *v > 0; }

}  // namespace

HubFill hub_fill_from_intake(const matter::Matter& m, const IntakeDetail& d) {
    HubFill out;
    out.update.id = m.id;
    matter::CaseProfile cp = m.case_profile;
    matter::KeyDates dates = m.key_dates;
    std::optional<std::string> client_name = m.client_name;
    // The facts the firm took down at intake, through the profile finalising
    // derives. Only those travel: the derived risk, conflict and fee-earner
    // fields, the other side's contact, the role, the client type and the
    // later key dates stay the hub's own to set.
    const matter::CaseProfile from = case_profile_from_intake(d, intake_evaluate(d));

    auto fill = [&](std::optional<std::string>& field, const std::optional<std::string>& value, const char* key) {
        if (fill_optional_if_blank(field, value)) out.keys.push_back(key);
    };
    // A hub price of 0 gives way to an intake price of 350000, while a hub price of 200000 stays.
    // An intake amount of 0 is not taken.
    auto fill_amount = [&](std::optional<double>& field, const std::optional<double>& value, const char* key) {
        if (!above_zero(field) && above_zero(value)) {
            field = value;
            out.keys.push_back(key);
        }
    };

    fill(cp.case_subject, from.case_subject, "case_subject");
    fill(cp.case_summary, from.case_summary, "case_summary");
    fill(cp.property_address, from.property_address, "property_address");
    // Folios go across as a whole list or not at all: a hub with one folio keeps just that one,
    // even when the intake lists three.
    if (cp.folios.empty() && !from.folios.empty()) {
        cp.folios = from.folios;
        out.keys.push_back("folio_number");
    }
    fill_amount(cp.purchase_price, from.purchase_price, "purchase_price");
    fill(cp.vendor_name, from.vendor_name, "vendor_name");
    fill(cp.purchaser_name, from.purchaser_name, "purchaser_name");
    fill(cp.lender, from.lender, "lender");
    fill(cp.client_email, from.client_email, "client_email");
    fill(cp.client_phone, from.client_phone, "client_phone");
    fill(cp.client_address, from.client_address, "client_address");
    fill(cp.vendor_solicitor, from.vendor_solicitor, "vendor_solicitor");
    fill_amount(cp.fee_estimate_eur, from.fee_estimate_eur, "fee_estimate");
    // A date taken is noted apart: only what the intake gives is checked, never
    // a text the matter already held.
    auto fill_date = [&](std::optional<std::string> matter::KeyDates::*date, const char* key) {
        // The member pointer picks the same date in the working copy, the intake and the taken
        // dates, so the three cannot get out of step.
        if (fill_optional_if_blank(dates.*date, d.dates.*date)) {
            out.taken_dates.*date = d.dates.*date;
            out.keys.push_back(key);
        }
    };
    fill_date(&matter::KeyDates::instruction_date, "instruction_date");
    fill_date(&matter::KeyDates::completion, "completion_date");
    fill_date(&matter::KeyDates::contract_signed, "contract_date");
    fill_date(&matter::KeyDates::requisitions_due, "requisitions_due");
    // Only the first client names the matter. The check comes first because front() on an empty
    // vector is undefined.
    if (!d.clients.empty()) fill(client_name, d.clients.front().display_name, "client_name");

    // The whole records go back, so nothing else of the matter moves.
    out.update.client_name = client_name;
    out.update.case_profile = cp;
    out.update.key_dates = dates;
    return out;
}

Result<IntakeHubSyncResult> propagate_intake_to_hub(db::Connection& c, const std::string& matter_id,
                                                    SyncEventSink& sink) {
    // A failed load is answered as a plain result with `synced` false, not as an error, and no
    // transaction is opened.
    auto intake = load_intake_matter_data(c, matter_id);
    if (!intake.ok()) return IntakeHubSyncResult{matter_id, false, {}, 0};
    return db::in_transaction(c, [&](db::Connection& conn) -> Result<IntakeHubSyncResult> {
        TB_TRY(matter::Matter m, repo::read_matter(conn, matter_id));
        HubFill fill = hub_fill_from_intake(m, intake.value());
        // With nothing filled, the answer is still `synced` true, with no keys and a count of 0.
        if (!fill.keys.empty()) {
            // Checked before the update, so a bad date ends the transaction with nothing written.
            TB_TRY_VOID(repo::check_key_dates(fill.taken_dates));
            TB_TRY(matter::Matter updated, repo::update_matter_record(conn, fill.update));
            TB_TRY_VOID(record_change(
                conn, ChangeRecord{"matter", updated.id, "update", json::to_text_sorted(updated)}, sink));
        }
        // Counted before the keys are moved out, as a moved-from vector's size cannot be relied
        // on.
        const auto n = static_cast<std::int32_t>(fill.keys.size());
        return IntakeHubSyncResult{matter_id, true, std::move(fill.keys), n};
    });
}

}  // namespace tb::intake
