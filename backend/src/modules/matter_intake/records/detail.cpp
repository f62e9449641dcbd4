/*
 * Gives the intake document its JSON form, its starting values and its display names. The macros
 * list the names and fields each type is read and written with, while conflict status has
 * hand-written readers because it accepts one name more than it has values. A new document is put
 * together from the template's scope, the default AML checklist and the current time. The parse
 * and write functions at the end go through these same codecs.
 */
#include "modules/matter_intake/records/detail.hpp"

#include "db/app_meta.hpp"
#include "json/describe.hpp"
#include "modules/matter_intake/engine/templates.hpp"
#include "modules/matter_intake/records/record_options.hpp"

namespace tb::intake {

TB_JSON_ENUM_IMPL(IntakeMode, "quick", "full")
TB_JSON_ENUM_IMPL(IntakeStatus, "in_progress", "ready_for_review", "finalized", "abandoned")
TB_JSON_ENUM_IMPL(ClientType, "individual", "company", "joint")
TB_JSON_ENUM_IMPL(ConflictStatus, "pending", "clear", "flagged", "confirmed")
}  // namespace tb::intake

namespace tb::json {
namespace {
// The names a stored status may carry, in the order the refusal lists them.
const EnumMeta& conflict_status_reading() {
    // Five names for four values. The order must match the table in conflict_status_at, and the
    // count given below must match the number of names.
    static constexpr std::string_view names[] = {"pending", "clear", "flagged", "potential", "confirmed"};
    static const EnumMeta m{"ConflictStatus", names, 5};
    return m;
}
// Index 3, "potential", becomes flagged, so once read it cannot be told from a status stored as
// "flagged". The index is not checked here and must be below 5; the readers below call this only
// after a name has been matched.
intake::ConflictStatus conflict_status_at(std::size_t idx) {
    using S = intake::ConflictStatus;
    static constexpr S by_index[] = {S::pending, S::clear, S::flagged, S::flagged, S::confirmed};
    return by_index[idx];
}
}  // namespace

// Reads from an already parsed JSON value. On failure `out` keeps what it held.
bool Codec<intake::ConflictStatus>::read_value(const nlohmann::json& v, intake::ConflictStatus& out, ValueCtx& c) {
    std::size_t idx = 0;
    if (!read_enum_value(v, conflict_status_reading(), idx, c)) return false;
    out = conflict_status_at(idx);
    return true;
}

// The same reading straight from text. Both readers share one name list and one table, so a status
// means the same whichever way a document is read.
bool Codec<intake::ConflictStatus>::read_text(TextReader& r, intake::ConflictStatus& out) {
    std::size_t idx = 0;
    if (!read_enum_text(r, conflict_status_reading(), idx)) return false;
    out = conflict_status_at(idx);
    return true;
}
}  // namespace tb::json

namespace tb::intake {

TB_JSON_ENUM_IMPL(AmlItemStatus, "not_started", "in_progress", "complete", "waived", "not_applicable")

TB_JSON_RECORD_IMPL(IntakeMeta, kIntakeRecord, TB_F(mode), TB_F(template_id),
                    TB_F(status), TB_F(catalog_version), TB_F(current_step), TB_F(completed_steps),
                    TB_F(fee_earner_profile_id), TB_F(related_matter_id), TB_F(vulnerable_client),
                    TB_F(accessibility_needs), TB_F(finalize_acknowledged), TB_F(conflict_override_note),
                    TB_F(conflict_override_confirmed))

TB_JSON_RECORD_IMPL(ClientBlock, kIntakeRecord, TB_F(id), TB_F(client_type),
                    TB_F(display_name), TB_F(email), TB_F(phone), TB_F(address), TB_F(company_name),
                    TB_F(company_number), TB_F(capacity), TB_F(is_repeat_client))

TB_JSON_RECORD_IMPL(PartyBlock, kIntakeRecord, TB_F(name), TB_F(role),
                    TB_F(solicitor_firm), TB_F(contact_email), TB_F(contact_phone))

TB_JSON_RECORD_IMPL(MatterScope, kIntakeRecord, TB_F(category_label), TB_F(description),
                    TB_F(urgency), TB_F(matter_type))

TB_JSON_RECORD_IMPL(PropertyBlock, kIntakeRecord, TB_F(address), TB_F(county),
                    TB_F(eircode), TB_F(folios), TB_F(tenure), TB_F(property_type), TB_F(purchase_price_eur),
                    TB_F(is_leasehold), TB_F(is_commercial))

TB_JSON_RECORD_IMPL(FundingBlock, kIntakeRecord, TB_F(has_mortgage), TB_F(lender),
                    TB_F(broker), TB_F(source_of_funds), TB_F(third_party_payer), TB_F(third_party_details),
                    TB_F(cash_component_eur), TB_F(gift_component))

TB_JSON_RECORD_IMPL(ConflictsBlock, kIntakeRecord, TB_F(existing_client),
                    TB_F(acting_both_sides), TB_F(prior_matter_opposing), TB_F(personal_connection), TB_F(notes),
                    TB_F(status))

TB_JSON_RECORD_IMPL(FeesBlock, kIntakeRecord, TB_F(fee_estimate_eur), TB_F(fee_basis),
                    TB_F(payment_terms), TB_F(terms_of_business_issued), TB_F(cooling_off_applicable))

TB_JSON_RECORD_IMPL(AmlItem, kIntakeRecord, TB_F(key), TB_F(label), TB_F(status),
                    TB_F(notes))

TB_JSON_RECORD_IMPL(AmlBlock, kIntakeRecord, TB_F(items), TB_F(pep_screening),
                    TB_F(sanctions_screening), TB_F(cdd_pathway))

TB_JSON_RECORD_IMPL(SignaturePlaceholder, kIntakeRecord, TB_F(id), TB_F(label),
                    TB_F(party_name))

TB_JSON_RECORD_IMPL(IntakeDetail, kIntakeRecord, TB_F(schema_version), TB_F(draft_id),
                    TB_F(matter_id), TB_F(profile_id), TB_F(meta), TB_F(clients), TB_F(matter_scope),
                    TB_F(property), TB_F(opposing_parties), TB_F(funding), TB_F(conflicts), TB_F(fees), TB_F(dates),
                    TB_F(aml), TB_F(notes), TB_F(signatures), TB_F(created_at), TB_F(updated_at))

std::string_view conflict_status_display(ConflictStatus s) {
    // There is no default case, so a compiler can warn when a new status is not handled. The
    // return after the switch covers a value outside the named ones.
    switch (s) {
        case ConflictStatus::pending: return "Pending";
        case ConflictStatus::clear: return "Clear";
        case ConflictStatus::flagged: return "Flagged";
        case ConflictStatus::confirmed: return "Confirmed";
    }
    return "Pending";
}

AmlItem new_aml_item(std::string key, std::string label) {
    return AmlItem{std::move(key), std::move(label), AmlItemStatus::not_started, std::nullopt};
}

// The list is the same for every template and client type, so an individual's intake also carries
// the company ownership item, which can be marked not applicable.
std::vector<AmlItem> default_aml_checklist() {
    return {new_aml_item("id_verified", "Client ID verified"),
            new_aml_item("proof_of_address", "Proof of address obtained"),
            new_aml_item("source_of_funds", "Source of funds documented"),
            new_aml_item("beneficial_ownership", "Beneficial ownership (if company)"),
            new_aml_item("third_party_payer", "Third-party payer checked")};
}

// The built-in templates' own labels and matter types, so a draft names its
// kind of matter as the start screen and finalising do; an id of none of
// them is an "other" matter.
TemplateScope scope_for_template(std::string_view id) {
    // One pass does both jobs: it returns on a matching id and remembers the "other" row on the
    // way. So "remortgage" gives "Remortgage / Transfer", while an unknown id gives "Other
    // Matter". The label returned is a view, which stays valid because the catalogue is static; a
    // view into a temporary copy of a template could dangle.
    const IntakeTemplate* other = nullptr;
    for (const auto& t : intake_template_catalogue()) {
        if (t.id == id) return {t.label, t.matter_type};
        if (t.matter_type == MatterType::other) other = &t;
    }
    // The literal is used only if the catalogue holds no "other" row.
    return {other ? std::string_view(other->label) : std::string_view("Other Matter"), MatterType::other};
}

IntakeDetail new_intake_document(const std::string& draft_id, const std::string& profile_id,
                                 const std::string& template_id) {
    IntakeDetail d;
    d.schema_version = 1;
    d.draft_id = draft_id;
    d.profile_id = profile_id;
    // Every new document starts in quick mode. The template's own mode is not looked at here, so a
    // caller wanting the full form sets it afterwards, as the sample does.
    d.meta.mode = IntakeMode::quick;
    // The id is stored as given, even when no template has it; only the label and matter type fall
    // back to "other".
    d.meta.template_id = template_id;
    d.meta.status = IntakeStatus::in_progress;
    d.meta.catalog_version = kCatalogVersion;
    d.meta.current_step = "clients";
    const auto scope = scope_for_template(template_id);
    d.matter_scope.category_label = std::string(scope.label);
    d.matter_scope.matter_type = scope.matter_type;
    d.conflicts.status = ConflictStatus::pending;
    d.aml.items = default_aml_checklist();
    d.signatures.push_back(SignaturePlaceholder{"client_sig", "Client signature", ""});
    d.created_at = utc_now();
    // Copied from the first stamp and not read from the clock again, so a new document has equal
    // created and updated times.
    d.updated_at = d.created_at;
    return d;
}

json::UtcDateTime utc_now() {
    // The system clock's tick differs between platforms, so the time is cast to nanoseconds to
    // give the same type everywhere.
    return json::UtcDateTime::from_sys(
        std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now()));
}

// Never fails: only the exact text "full" gives full mode, so "Full" and an empty text both give
// quick.
IntakeMode intake_mode_from_text(std::string_view text) {
    return text == "full" ? IntakeMode::full : IntakeMode::quick;
}

// A text that does not parse comes back as the JSON reader's own error, so callers must check the
// result before taking its value.
Result<IntakeDetail> parse_intake_detail(std::string_view text) { return json::from_text<IntakeDetail>(text); }
std::string write_intake_detail(const IntakeDetail& d) { return json::to_text(d); }
Result<ClientBlock> parse_client_block(std::string_view text) { return json::from_text<ClientBlock>(text); }
std::string write_client_block(const ClientBlock& c) { return json::to_text(c); }

}  // namespace tb::intake
