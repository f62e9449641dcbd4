#include "modules/matter_intake/engine/hub_sync.hpp"

#include "base/text_fold.hpp"
#include "json/json.hpp"
#include "modules/matter_intake/db/store.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/data_safety/record_change.hpp"
#include "services/matter_autofill/fill_rules.hpp"

namespace tb::intake {

namespace {

using autofill::fill_optional_if_blank;

// The first opposing party whose role, lower-cased, mentions `word`.
const PartyBlock* party_with_role(const IntakeDetail& d, std::string_view word) {
    for (const auto& p : d.opposing_parties) {
        if (text::lower_ascii(p.role).find(word) != std::string::npos) return &p;
    }
    return nullptr;
}

std::optional<std::string> all_client_names(const IntakeDetail& d) {
    if (d.clients.empty()) return std::nullopt;
    std::string names;
    for (const auto& client : d.clients) {
        if (!names.empty()) names += ", ";
        names += client.display_name;
    }
    return names;
}

bool above_zero(const std::optional<double>& v) { return v && *v > 0; }

}  // namespace

HubFill hub_fill_from_intake(const matter::Matter& m, const IntakeDetail& d) {
    HubFill out;
    out.update.id = m.id;
    matter::CaseProfile cp = m.case_profile;
    matter::KeyDates dates = m.key_dates;
    std::optional<std::string> client_name = m.client_name;
    const ClientBlock* first_client = d.clients.empty() ? nullptr : &d.clients.front();
    const PropertyBlock* property = d.property ? &*d.property : nullptr;

    auto fill = [&](std::optional<std::string>& field, const std::optional<std::string>& value, const char* key) {
        if (fill_optional_if_blank(field, value)) out.keys.push_back(key);
    };
    auto fill_amount = [&](std::optional<double>& field, const std::optional<double>& value, const char* key) {
        if (!above_zero(field) && above_zero(value)) {
            field = value;
            out.keys.push_back(key);
        }
    };

    fill(cp.case_subject, d.matter_scope.category_label, "case_subject");
    fill(cp.case_summary, d.matter_scope.description, "case_summary");
    if (property) fill(cp.property_address, property->address, "property_address");
    if (property && cp.folios.empty() && !property->folios.empty()) {
        cp.folios = property->folios;
        out.keys.push_back("folio_number");
    }
    if (property) fill_amount(cp.purchase_price, property->purchase_price_eur, "purchase_price");
    if (const auto* vendor = party_with_role(d, "vendor")) fill(cp.vendor_name, vendor->name, "vendor_name");
    fill(cp.purchaser_name, all_client_names(d), "purchaser_name");
    fill(cp.lender, d.funding.lender, "lender");
    if (first_client) {
        fill(cp.client_email, first_client->email, "client_email");
        fill(cp.client_phone, first_client->phone, "client_phone");
        fill(cp.client_address, first_client->address, "client_address");
    }
    if (const auto* solicitor = party_with_role(d, "solicitor"))
        fill(cp.vendor_solicitor, solicitor->solicitor_firm, "vendor_solicitor");
    fill_amount(cp.fee_estimate_eur, d.fees.fee_estimate_eur, "fee_estimate");
    fill(dates.instruction_date, d.dates.instruction_date, "instruction_date");
    fill(dates.completion, d.dates.completion, "completion_date");
    fill(dates.contract_signed, d.dates.contract_signed, "contract_date");
    fill(dates.requisitions_due, d.dates.requisitions_due, "requisitions_due");
    fill(dates.receipt_of_title, d.dates.receipt_of_title, "receipt_of_title");
    fill(dates.requisitions_replied, d.dates.requisitions_replied, "requisitions_replied");
    fill(dates.registration_lodged, d.dates.registration_lodged, "registration_lodged");
    fill(dates.stamp_duty_due, d.dates.stamp_duty_due, "stamp_duty_due");
    if (first_client) fill(client_name, first_client->display_name, "client_name");

    // The whole records go back, so nothing else of the matter moves.
    out.update.client_name = client_name;
    out.update.case_profile = cp;
    out.update.key_dates = dates;
    return out;
}

Result<IntakeHubSyncResult> propagate_intake_to_hub(db::Connection& c, const std::string& matter_id,
                                                    SyncEventSink& sink) {
    auto intake = load_intake_matter_data(c, matter_id);
    if (!intake.ok()) return IntakeHubSyncResult{matter_id, false, {}, 0};
    return db::in_transaction(c, [&](db::Connection& conn) -> Result<IntakeHubSyncResult> {
        TB_TRY(matter::Matter m, repo::read_matter(conn, matter_id));
        HubFill fill = hub_fill_from_intake(m, intake.value());
        if (!fill.keys.empty()) {
            TB_TRY(matter::Matter updated, repo::update_matter_record(conn, fill.update));
            TB_TRY_VOID(record_change(
                conn, ChangeRecord{"matter", updated.id, "update", json::to_text_sorted(updated)}, sink));
        }
        const auto n = static_cast<std::int32_t>(fill.keys.size());
        return IntakeHubSyncResult{matter_id, true, std::move(fill.keys), n};
    });
}

}  // namespace tb::intake
