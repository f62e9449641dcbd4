/*
 * Plain value records that own their data, each followed by the macro that declares its JSON
 * codec; results.cpp defines those codecs. They build on the types of detail.hpp, so a mode,
 * status or client block has the same form here as in the intake document. Smaller records come
 * before the ones that hold them: factors go into an evaluation, an evaluation into a preview,
 * manifest entries into a finalise result. Nothing here checks that members agree with each other;
 * the code that fills a record must see to that.
 */
#pragma once
// The records the intake commands answer with (evaluation, duplicates,
// templates, finalising, preview, exports, drafts, versions, the client
// directory, hub sync) and the intake settings, which are also an argument.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/json.hpp"
#include "modules/matter_intake/records/detail.hpp"

namespace tb::intake {

// Declared from least to most severe, so comparing two scores with < follows the risk.
enum class RiskScore { low, medium, high };
TB_JSON_ENUM(RiskScore)
std::string_view risk_score_display(RiskScore s);

struct RiskFactor {
    std::string code;
    std::string label;
    std::int32_t weight = 0;
    std::string explanation;
    bool operator==(const RiskFactor&) const = default;
};
TB_JSON_RECORD(RiskFactor)

struct IntakeEvaluation {
    // A default-made evaluation reads low with a total of 0 and no blockers, which looks the same
    // as a matter found to be low risk; can_finalize is what tells them apart, if at all.
    RiskScore score = RiskScore::low;
    std::int32_t numeric_score = 0;
    std::vector<RiskFactor> factors;
    std::vector<std::string> aml_blockers;
    std::vector<std::string> conflict_blockers;
    std::vector<std::string> missing_required_fields;
    // Starts false, so an evaluation nobody has filled in does not allow finalising. It is stored
    // beside the blocker lists, not worked out from them.
    bool can_finalize = false;
    std::string cdd_recommendation;
    bool operator==(const IntakeEvaluation&) const = default;
};
TB_JSON_RECORD(IntakeEvaluation)

struct DuplicateMatch {
    std::string matter_id;
    std::string title;
    // None and an empty text are different values here, and the defaulted comparison treats them
    // as unequal.
    std::optional<std::string> reference;
    std::optional<std::string> client_name;
    std::string match_reason;
    std::int32_t similarity_score = 0;
    bool operator==(const DuplicateMatch&) const = default;
};
TB_JSON_RECORD(DuplicateMatch)

struct IntakeTemplate {
    std::string id;
    std::string label;
    MatterType matter_type = MatterType::other;
    std::string primary_tool_id;
    std::vector<std::string> default_tool_ids;
    IntakeMode mode_default = IntakeMode::quick;
    std::vector<std::string> conditional_packs;
    std::int32_t sort_order = 0;
    bool operator==(const IntakeTemplate&) const = default;
};
TB_JSON_RECORD(IntakeTemplate)

// One entry of the finalise manifest. `status` is "ok", "hub_only",
// "skipped" or "error".
struct ToolPropagation {
    std::string tool_id;
    std::vector<std::string> fields_prefilled;
    // A plain string and not an enumeration, so reading does not hold it to the four words above.
    std::string status;
    bool operator==(const ToolPropagation&) const = default;
};
TB_JSON_RECORD(ToolPropagation)
using PropagationManifestEntry = ToolPropagation;

struct IntakeFinalizeResult {
    std::string matter_id;
    std::optional<std::string> reference;
    // The element type is an alias of ToolPropagation, so entries use that record's codec and need
    // none of their own.
    std::vector<PropagationManifestEntry> propagation_manifest;
    bool operator==(const IntakeFinalizeResult&) const = default;
};
TB_JSON_RECORD(IntakeFinalizeResult)

struct IntakePreviewResult {
    std::string html;
    IntakeEvaluation evaluation;
};
TB_JSON_RECORD(IntakePreviewResult)

struct IntakeExportResult {
    std::string path;
    std::vector<std::string> files;
};
TB_JSON_RECORD(IntakeExportResult)

// {"template": ...}: the detail of the "intake_completed" activity and the
// manifest logged with a single exported document.
struct TemplateRef {
    // The key is a C++ keyword and cannot name a member, hence the rename in results.cpp.
    std::string template_name;  // key "template"
};
TB_JSON_RECORD(TemplateRef)

// "manifest.json" of the intake's export package.
struct IntakeBundleManifest {
    std::string export_type;
    std::vector<std::string> files;
    std::string template_id;
};
TB_JSON_RECORD(IntakeBundleManifest)

struct IntakeDraftSummary {
    std::string id;
    std::string profile_id;
    IntakeMode mode = IntakeMode::quick;
    std::string template_id;
    std::string current_step;
    IntakeStatus status = IntakeStatus::in_progress;
    std::optional<std::string> client_name;
    std::optional<std::string> matter_description;
    json::UtcDateTime created_at;
    json::UtcDateTime updated_at;
};
TB_JSON_RECORD(IntakeDraftSummary)

struct IntakeVersion {
    std::string id;
    // The type lets either id, both or neither be set, so code that reads a version must test each
    // before use.
    std::optional<std::string> draft_id;
    std::optional<std::string> matter_id;
    std::string label;
    // Being a string, it is escaped inside the answer: {"a":1} goes out as "{\"a\":1}", and a
    // reader has to parse it a second time to get the document.
    std::string snapshot_json;  // the document's text, answered as a string
    json::UtcDateTime created_at;
};
TB_JSON_RECORD(IntakeVersion)

struct IntakeClientRecord {
    std::string id;
    std::string display_name;
    ClientType client_type = ClientType::individual;
    std::optional<std::string> email;
    std::optional<std::string> phone;
    std::optional<std::string> address;
    std::optional<std::string> company_number;
    std::optional<std::string> last_matter_id;
    json::UtcDateTime last_intake_at;
    // The whole client block, which also carries the name, type, contact details and company
    // number held above. Code that changes one of the two copies must change the other.
    ClientBlock snapshot;
};
TB_JSON_RECORD(IntakeClientRecord)

struct IntakeHubSyncResult {
    std::string matter_id;
    bool synced = false;
    std::vector<std::string> keys_updated;
    std::int32_t fields_touched = 0;
};
TB_JSON_RECORD(IntakeHubSyncResult)

struct IntakeSettings {
    IntakeMode default_mode = IntakeMode::quick;
    std::string engagement_letter_template;
    std::string terms_of_business_template;
    std::string client_info_sheet_template;
    std::string file_opening_checklist_template;
    std::string disclaimer_text;
    std::optional<std::string> export_folder_path;
    // Takes part in the comparison below, so settings that differ only in this time are unequal.
    json::UtcDateTime updated_at;
    bool operator==(const IntakeSettings&) const = default;
};
TB_JSON_RECORD(IntakeSettings)

// The settings a fresh installation starts with (updated_at now).
IntakeSettings default_intake_settings();

}  // namespace tb::intake
