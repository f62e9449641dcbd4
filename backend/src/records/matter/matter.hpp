#pragma once
// The matter record and its parts: case profile, key dates, the three matter
// enumerations, the matter document record, the matter update input, the
// detected-placeholder list and the tool identifiers with each matter type's
// default tools. JSON reading and writing comes from the record layer.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.hpp"

namespace tb::matter {

enum class MatterType {
    residential_purchase,
    residential_sale,
    purchase_and_sale,
    remortgage_transfer,
    probate_estate_sale,
    probate_administration,
    will_estate_planning,
    litigation_general,
    commercial_property,
    family_law,
    other,
};
TB_JSON_ENUM(MatterType)

enum class MatterStage { instruction, contract, requisitions, completion, post_completion, closed };
TB_JSON_ENUM(MatterStage)

enum class MatterStatus { active, archived, completed };
TB_JSON_ENUM(MatterStatus)

struct KeyDates {
    std::optional<std::string> instruction_date;
    std::optional<std::string> contract_signed;
    std::optional<std::string> receipt_of_title;
    std::optional<std::string> requisitions_due;
    std::optional<std::string> requisitions_replied;
    std::optional<std::string> completion;
    std::optional<std::string> registration_lodged;
    std::optional<std::string> stamp_duty_due;
    bool operator==(const KeyDates&) const = default;
};
TB_JSON_RECORD(KeyDates)

struct CaseProfile {
    std::optional<std::string> case_subject;
    std::optional<std::string> case_summary;
    std::optional<std::string> opposing_party;
    std::optional<std::string> other_party_contact;
    std::optional<std::string> property_address;
    std::vector<std::string> folios;
    std::optional<double> purchase_price;
    std::optional<std::string> vendor_name;
    std::optional<std::string> vendor_solicitor;
    std::optional<std::string> vendor_solicitor_email;
    std::optional<std::string> purchaser_name;
    std::optional<std::string> estate_agent;
    std::optional<std::string> lender;
    std::optional<std::string> transaction_role;
    std::optional<std::string> client_email;
    std::optional<std::string> client_phone;
    std::optional<std::string> client_address;
    std::optional<std::string> client_type;
    std::optional<double> fee_estimate_eur;
    std::optional<std::string> aml_risk_level;
    std::optional<std::string> conflict_check_status;
    std::optional<std::string> intake_risk_score;
    std::optional<std::string> fee_earner_profile_id;
    bool vulnerable_client = false;
    bool operator==(const CaseProfile&) const = default;
};
TB_JSON_RECORD(CaseProfile)

struct Matter {
    std::string id;
    std::string title;
    std::optional<std::string> reference;
    std::optional<std::string> client_name;
    std::optional<std::string> client_id;
    std::string primary_tool_id;
    std::optional<std::string> profile_id;
    std::optional<std::string> profile_display_name;
    MatterType matter_type = MatterType::residential_purchase;
    MatterStage stage = MatterStage::instruction;
    CaseProfile case_profile;
    KeyDates key_dates;
    std::string internal_notes;
    std::vector<std::string> attached_tool_ids;
    MatterStatus status = MatterStatus::active;
    std::string created_at;
    std::string updated_at;
    std::optional<std::string> deleted_at;
    std::int64_t sync_version = 1;
    bool operator==(const Matter&) const = default;
};
TB_JSON_RECORD(Matter)

// One document filed with a matter, as the front end receives it.
struct MatterFile {
    std::string id;
    std::string matter_id;
    std::string file_name;
    std::string file_path;
    std::optional<std::string> mime_type;
    std::optional<std::int64_t> file_size;
    std::string category;
    std::optional<std::string> document_date;
    std::string direction;
    std::int32_t version = 1;
    std::string version_group_id;
    bool is_current = true;
    std::optional<std::string> source_tool;
    std::optional<std::string> source_export_id;
    std::string notes;
    std::optional<std::string> profile_id;
    std::string created_at;
    std::string updated_at;
    bool operator==(const MatterFile&) const = default;
};
TB_JSON_RECORD(MatterFile)

// The argument of `update_matter`: what is not given keeps its value.
struct UpdateMatterInput {
    std::string id;
    std::optional<std::string> title;
    std::optional<std::string> reference;
    std::optional<std::string> client_name;
    std::optional<std::string> client_id;
    std::optional<MatterStatus> status;
    std::optional<MatterStage> stage;
    std::optional<MatterType> matter_type;
    std::optional<CaseProfile> case_profile;
    std::optional<KeyDates> key_dates;
    std::optional<std::string> internal_notes;
    std::optional<std::string> profile_id;
    bool operator==(const UpdateMatterInput&) const = default;
};
TB_JSON_RECORD(UpdateMatterInput)

// One placeholder found in a document template.
struct DetectedPlaceholder {
    std::string raw_token;
    std::string normalised_key;
    std::optional<std::string> mapped_field_key;
    std::int32_t confidence = 0;
    bool operator==(const DetectedPlaceholder&) const = default;
};
TB_JSON_RECORD(DetectedPlaceholder)

// The identifiers of every registered tool, in registry order (see
// records/tools/tools.hpp).
std::vector<std::string> all_tool_ids();
// The tools a new matter of this type receives when nobody chose them.
std::vector<std::string> default_tools_for_matter_type(MatterType t);
// The six conveyancing types: the pipeline board shows only these, and the
// client account attaches itself only to these.
bool is_conveyancing_matter_type(MatterType t);
// The name a person reads for a matter type ("Residential purchase",
// "General"): every screen (through the page's matter types file) and every
// document that shows the type prints this, never the stored code.
std::string_view matter_type_label(MatterType t);
// The name a person reads for a stage ("Post-completion"), kept beside the
// stage for the same reason: the page's stage labels are generated from it.
std::string_view matter_stage_label(MatterStage s);

// ---- named helpers (all pure; errors are the reader's texts) ------------------

Result<MatterType> parse_matter_type_name(std::string_view name);
Result<MatterStage> parse_matter_stage_name(std::string_view name);
Result<MatterStatus> parse_matter_status_name(std::string_view name);
// From JSON text, where the value stands alone (errors end with the place).
Result<MatterType> parse_matter_type(std::string_view text);
Result<MatterStage> parse_matter_stage(std::string_view text);
Result<MatterStatus> parse_matter_status(std::string_view text);
Result<MatterType> parse_matter_type_from_value(const nlohmann::json& v);
Result<MatterStage> parse_matter_stage_from_value(const nlohmann::json& v);
Result<MatterStatus> parse_matter_status_from_value(const nlohmann::json& v);
Result<std::optional<MatterType>> parse_optional_matter_type(const nlohmann::json& v);
Result<std::optional<MatterStage>> parse_optional_matter_stage(const nlohmann::json& v);
Result<std::optional<MatterStatus>> parse_optional_matter_status(const nlohmann::json& v);

Result<KeyDates> parse_key_dates_value(const nlohmann::json& v);
Result<std::optional<KeyDates>> parse_optional_key_dates(const nlohmann::json& v);
Result<KeyDates> deserialize_key_dates(std::string_view text);
void write_key_dates(const KeyDates& d, std::string& out);
nlohmann::json write_key_dates_value(const KeyDates& d);

Result<CaseProfile> parse_case_profile_from_value(const nlohmann::json& v);
Result<std::optional<CaseProfile>> parse_optional_case_profile(const nlohmann::json& v);
Result<CaseProfile> deserialize_case_profile(std::string_view text);
void write_case_profile(const CaseProfile& p, std::string& out);
nlohmann::json write_case_profile_value(const CaseProfile& p);

// Stored columns: text that does not read gives the default record.
CaseProfile case_profile_from_column(std::string_view text);
KeyDates key_dates_from_column(std::string_view text);

Result<Matter> deserialize_matter(std::string_view text);
Result<Matter> parse_matter_value(const nlohmann::json& v);
std::string write_matter(const Matter& m);
nlohmann::json write_matter_value(const Matter& m);

std::string write_matter_file(const MatterFile& f);

// A template row's detected-placeholder column.
Result<std::vector<DetectedPlaceholder>> parse_detected_placeholders(std::string_view text);

}  // namespace tb::matter
