#pragma once
// The intake document: everything the intake wizard gathers about a new
// instruction, from the clients to the review flags. It is one JSON document
// (drafts, a matter's intake, version snapshots and command arguments all use
// the same form); every field without a default is required, optional fields
// read as none when missing or null, and the writer emits every key.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/date_time.hpp"
#include "json/json.hpp"
#include "records/matter/matter.hpp"

namespace tb::intake {

using matter::KeyDates;
using matter::MatterType;

enum class IntakeMode { quick, full };
TB_JSON_ENUM(IntakeMode)

enum class IntakeStatus { in_progress, ready_for_review, finalized, abandoned };
TB_JSON_ENUM(IntakeStatus)

enum class ClientType { individual, company, joint };
TB_JSON_ENUM(ClientType)

enum class ConflictStatus { pending, clear, flagged, confirmed };
TB_JSON_ENUM(ConflictStatus)

}  // namespace tb::intake

namespace tb::json {
// The conflict status also reads the older name "potential" for flagged; it
// is never written.
template <>
struct Codec<intake::ConflictStatus> {
    static bool read_value(const nlohmann::json& v, intake::ConflictStatus& out, ValueCtx& c);
    static bool read_text(TextReader& r, intake::ConflictStatus& out);
    static void write(std::string& out, intake::ConflictStatus v) { write_string(out, enum_name(v)); }
    static void to_value(nlohmann::json& out, intake::ConflictStatus v) { detail::set_string(out, enum_name(v)); }
};
}  // namespace tb::json

namespace tb::intake {

enum class AmlItemStatus { not_started, in_progress, complete, waived, not_applicable };
TB_JSON_ENUM(AmlItemStatus)

struct IntakeMeta {
    IntakeMode mode = IntakeMode::quick;
    std::string template_id;
    IntakeStatus status = IntakeStatus::in_progress;
    std::string catalog_version;
    std::string current_step;
    std::vector<std::string> completed_steps;
    std::optional<std::string> fee_earner_profile_id;
    std::optional<std::string> related_matter_id;
    bool vulnerable_client = false;
    std::optional<std::string> accessibility_needs;
    bool finalize_acknowledged = false;
    std::optional<std::string> conflict_override_note;
    bool conflict_override_confirmed = false;
    bool operator==(const IntakeMeta&) const = default;
};
TB_JSON_RECORD(IntakeMeta)

struct ClientBlock {
    std::string id;
    ClientType client_type = ClientType::individual;
    std::string display_name;
    std::optional<std::string> email;
    std::optional<std::string> phone;
    std::optional<std::string> address;
    std::optional<std::string> company_name;
    std::optional<std::string> company_number;
    std::optional<std::string> capacity;
    bool is_repeat_client = false;
    bool operator==(const ClientBlock&) const = default;
};
TB_JSON_RECORD(ClientBlock)

struct PartyBlock {
    std::string name;
    std::string role;
    std::optional<std::string> solicitor_firm;
    std::optional<std::string> contact_email;
    std::optional<std::string> contact_phone;
    bool operator==(const PartyBlock&) const = default;
};
TB_JSON_RECORD(PartyBlock)

struct MatterScope {
    std::string category_label;
    std::string description;
    std::optional<std::string> urgency;
    MatterType matter_type = MatterType::other;
    bool operator==(const MatterScope&) const = default;
};
TB_JSON_RECORD(MatterScope)

struct PropertyBlock {
    std::string address;
    std::optional<std::string> county;
    std::optional<std::string> eircode;
    std::vector<std::string> folios;
    std::optional<std::string> tenure;
    std::optional<std::string> property_type;
    std::optional<double> purchase_price_eur;
    bool is_leasehold = false;
    bool is_commercial = false;
    bool operator==(const PropertyBlock&) const = default;
};
TB_JSON_RECORD(PropertyBlock)

struct FundingBlock {
    bool has_mortgage = false;
    std::optional<std::string> lender;
    std::optional<std::string> broker;
    std::optional<std::string> source_of_funds;
    bool third_party_payer = false;
    std::optional<std::string> third_party_details;
    std::optional<double> cash_component_eur;
    bool gift_component = false;
    bool operator==(const FundingBlock&) const = default;
};
TB_JSON_RECORD(FundingBlock)

struct ConflictsBlock {
    bool existing_client = false;
    bool acting_both_sides = false;
    bool prior_matter_opposing = false;
    bool personal_connection = false;
    std::optional<std::string> notes;
    ConflictStatus status = ConflictStatus::pending;
    bool operator==(const ConflictsBlock&) const = default;
};
TB_JSON_RECORD(ConflictsBlock)

struct FeesBlock {
    std::optional<double> fee_estimate_eur;  // euro, not cents: the wizard's number box
    std::optional<std::string> fee_basis;
    std::optional<std::string> payment_terms;
    bool terms_of_business_issued = false;
    bool cooling_off_applicable = false;
    bool operator==(const FeesBlock&) const = default;
};
TB_JSON_RECORD(FeesBlock)

struct AmlItem {
    std::string key;
    std::string label;
    AmlItemStatus status = AmlItemStatus::not_started;
    std::optional<std::string> notes;
    bool operator==(const AmlItem&) const = default;
};
TB_JSON_RECORD(AmlItem)

struct AmlBlock {
    std::vector<AmlItem> items;
    bool pep_screening = false;
    bool sanctions_screening = false;
    std::optional<std::string> cdd_pathway;
    bool operator==(const AmlBlock&) const = default;
};
TB_JSON_RECORD(AmlBlock)

struct SignaturePlaceholder {
    std::string id;
    std::string label;
    std::string party_name;
    bool operator==(const SignaturePlaceholder&) const = default;
};
TB_JSON_RECORD(SignaturePlaceholder)

struct IntakeDetail {
    std::int32_t schema_version = 1;
    std::optional<std::string> draft_id;
    std::optional<std::string> matter_id;
    std::string profile_id;
    IntakeMeta meta;
    std::vector<ClientBlock> clients;
    MatterScope matter_scope;
    std::optional<PropertyBlock> property;
    std::vector<PartyBlock> opposing_parties;
    FundingBlock funding;
    ConflictsBlock conflicts;
    FeesBlock fees;
    KeyDates dates;
    AmlBlock aml;
    std::string notes;
    std::vector<SignaturePlaceholder> signatures;
    json::UtcDateTime created_at;
    json::UtcDateTime updated_at;
    bool operator==(const IntakeDetail&) const = default;
};
TB_JSON_RECORD(IntakeDetail)

// ---- the fixed vocabulary of a new intake ---------------------------------------

inline constexpr const char* kCatalogVersion = "2026.1";

// "Risk"/"Pending"-style display texts of the enumerations.
std::string_view conflict_status_display(ConflictStatus s);

AmlItem new_aml_item(std::string key, std::string label);
std::vector<AmlItem> default_aml_checklist();

// A template id's category label and matter type, those of the built-in
// template of that exact id; anything else is "Other Matter" / other.
struct TemplateScope {
    std::string_view label;
    MatterType matter_type;
};
TemplateScope scope_for_template(std::string_view template_id);

// The blank document every draft starts from (quick mode; the caller sets
// the mode). Never fails.
IntakeDetail new_intake_document(const std::string& draft_id, const std::string& profile_id,
                                 const std::string& template_id);

json::UtcDateTime utc_now();

// "full" exactly is full; any other text (other case included) is quick.
IntakeMode intake_mode_from_text(std::string_view text);

// Stored text and the one writer.
Result<IntakeDetail> parse_intake_detail(std::string_view text);
std::string write_intake_detail(const IntakeDetail& d);
Result<ClientBlock> parse_client_block(std::string_view text);
std::string write_client_block(const ClientBlock& c);

}  // namespace tb::intake
