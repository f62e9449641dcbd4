#pragma once
// The farm tool's records: settings, the holding's land parcels and payment
// entitlements with their validation, checklist items, defects with their
// events, resolutions and library entries, scenarios, the matter document
// and the answers of its commands. Each is read and written by its
// descriptor (records.cpp); times are UTC instants written as RFC 3339.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "json/date_time.hpp"
#include "json/json.hpp"
#include "modules/agricultural_farm/records/enums.hpp"
#include "records/templates/tool_record_utils.hpp"

namespace tb::farm {

using json::UtcDateTime;

struct AftSettings {
    AftMode default_mode = AftMode::quick;
    bool auto_attach_to_new_matters = true;
    bool auto_detect_enabled = true;
    bool restrict_archive_by_profile = true;
    std::optional<std::string> default_exports_path;
    std::string disclaimer_text;
    std::string permissions_json;
    UtcDateTime updated_at;
    bool operator==(const AftSettings&) const = default;
};
TB_JSON_RECORD(AftSettings)

struct LpisParcel {
    std::string parcel_id;
    double hectares = 0;
    std::optional<std::string> land_use;
    bool operator==(const LpisParcel&) const = default;
};
TB_JSON_RECORD(LpisParcel)

struct BpsEntitlement {
    std::string payment_id;
    std::string scheme_year;
    double hectares_claimed = 0;
    bool operator==(const BpsEntitlement&) const = default;
};
TB_JSON_RECORD(BpsEntitlement)

struct EntitlementsInfo {
    double total_hectares_declared = 0;
    std::optional<double> total_hectares_folio;
    std::vector<LpisParcel> lpis_parcels;
    std::vector<BpsEntitlement> bps_entitlements;
    std::optional<std::string> single_farm_payment_ref;
    std::optional<std::string> nitrates_zone;
    bool forestry_present = false;
    std::optional<std::string> forestry_licence_ref;
    std::optional<std::string> notes;
    bool operator==(const EntitlementsInfo&) const = default;
};
TB_JSON_RECORD(EntitlementsInfo)

struct EntitlementIssue {
    std::string code;
    std::string message;
    std::string severity;  // "error", "warning" or "info"
    std::optional<std::string> field;
    bool operator==(const EntitlementIssue&) const = default;
};
TB_JSON_RECORD(EntitlementIssue)

struct EntitlementValidation {
    bool valid = true;
    std::vector<EntitlementIssue> issues;
    double lpis_total_ha = 0;
    double bps_total_ha = 0;
    double hectare_variance = 0;
    bool operator==(const EntitlementValidation&) const = default;
};
TB_JSON_RECORD(EntitlementValidation)

struct InvestigationItem {
    std::string id;
    std::string matter_id;
    std::string item_key;
    std::string section;
    std::string title;
    InvestigationItemStatus status = InvestigationItemStatus::pending;
    DefectRiskLevel risk_level = DefectRiskLevel::medium;
    std::optional<std::string> notes;
    std::vector<std::string> linked_defect_ids;
    std::int32_t sort_order = 0;
    UtcDateTime created_at;
    UtcDateTime updated_at;
    bool operator==(const InvestigationItem&) const = default;
};
TB_JSON_RECORD(InvestigationItem)

// A defect of the farm's register.
struct FarmTrans {
    std::string id;
    std::string matter_id;
    std::string defect_key;
    std::string title;
    std::string description;
    DefectRiskLevel risk_level = DefectRiskLevel::medium;
    DefectStatus status = DefectStatus::open;
    DefectSource source = DefectSource::manual;
    std::optional<std::string> investigation_item_key;
    std::optional<std::string> sdd_finding_id;
    std::optional<std::string> rot_item_key;
    std::map<std::string, std::string> links;
    std::optional<std::string> notes;
    std::int32_t sort_order = 0;
    UtcDateTime created_at;
    UtcDateTime updated_at;
    bool operator==(const FarmTrans&) const = default;
};
TB_JSON_RECORD(FarmTrans)

struct DefectEvent {
    std::string id;
    std::string defect_id;
    std::string matter_id;
    std::string event_type;
    std::optional<std::string> actor_profile_id;
    std::string details_json;
    UtcDateTime created_at;
    bool operator==(const DefectEvent&) const = default;
};
TB_JSON_RECORD(DefectEvent)

struct Resolution {
    std::string id;
    std::string defect_id;
    std::string matter_id;
    ResolutionType resolution_type = ResolutionType::requisition;
    std::string title;
    std::string body_text;
    std::optional<std::string> library_entry_id;
    std::string status;  // free text: "draft", "pushed", or whatever a caller stored
    std::optional<std::string> pushed_to_tool;
    std::optional<std::string> pushed_ref;
    UtcDateTime created_at;
    UtcDateTime updated_at;
    bool operator==(const Resolution&) const = default;
};
TB_JSON_RECORD(Resolution)

struct CommonLibraryEntry {
    std::string id;
    std::string library_key;
    std::string category;
    std::string title;
    std::string description;
    ResolutionType resolution_type = ResolutionType::requisition;
    std::string body_template;
    std::vector<std::string> defect_keys;
    std::int32_t sort_order = 0;
    bool is_system = false;
    UtcDateTime created_at;
    UtcDateTime updated_at;
    bool operator==(const CommonLibraryEntry&) const = default;
};
TB_JSON_RECORD(CommonLibraryEntry)

struct ResolutionPack {
    FarmTrans defect;
    std::vector<Resolution> resolutions;
    std::vector<CommonLibraryEntry> suggested_library_entries;
    bool operator==(const ResolutionPack&) const = default;
};
TB_JSON_RECORD(ResolutionPack)

struct AftMeta {
    AftMode mode = AftMode::quick;
    InvestigationStatus investigation_status = InvestigationStatus::not_started;
    std::optional<std::string> notes;
    std::optional<std::string> last_generated_at;
    std::string catalog_version;
    bool operator==(const AftMeta&) const = default;
};
TB_JSON_RECORD(AftMeta)

struct WipSummary {
    std::int32_t total_investigation_items = 0;
    std::int32_t items_clear = 0;
    std::int32_t items_with_issues = 0;
    std::int32_t total_defects = 0;
    std::int32_t open_defects = 0;
    std::int32_t critical_defects = 0;
    std::int32_t resolutions_draft = 0;
    std::int32_t resolutions_pushed = 0;
    bool operator==(const WipSummary&) const = default;
};
TB_JSON_RECORD(WipSummary)

struct DocumentSuggestion {
    std::string template_id;
    std::string template_key;
    std::string title;
    TemplateCategory category = TemplateCategory::investigation;
    std::string reason;
    std::int32_t priority = 0;
    bool operator==(const DocumentSuggestion&) const = default;
};
TB_JSON_RECORD(DocumentSuggestion)

// A generated document as the matter detail lists it.
struct AftRecentDocument {
    std::string id;
    std::string matter_id;
    std::string template_id;
    std::string template_key;
    std::string title;
    std::optional<std::string> file_path;
    UtcDateTime created_at;
    bool operator==(const AftRecentDocument&) const = default;
};
TB_JSON_RECORD(AftRecentDocument)

// All eleven keys are required when the workspace sends it; of them the
// save uses the matter, the meta, the entitlements and the checklist.
struct AftMatterDetail {
    std::int32_t schema_version = 1;
    std::string matter_id;
    AftMeta meta;
    EntitlementsInfo entitlements;
    std::vector<InvestigationItem> investigation_items;
    std::vector<FarmTrans> defects;
    WipSummary wip;
    std::vector<AftRecentDocument> recent_documents;
    std::vector<DocumentSuggestion> suggestions;
    UtcDateTime created_at;
    UtcDateTime updated_at;
    bool operator==(const AftMatterDetail&) const = default;
};
TB_JSON_RECORD(AftMatterDetail)

struct AftVersion {
    std::string id;
    std::string matter_id;
    std::string label;
    std::string snapshot_json;
    UtcDateTime created_at;
    bool operator==(const AftVersion&) const = default;
};
TB_JSON_RECORD(AftVersion)

struct AftScenario {
    std::string id;
    std::string matter_id;
    std::string label;
    std::string input_json;
    std::string result_json;
    UtcDateTime created_at;
    UtcDateTime updated_at;
    bool operator==(const AftScenario&) const = default;
};
TB_JSON_RECORD(AftScenario)

struct ScenarioResult {
    std::string scenario_id;
    std::string label;
    std::string input_summary;
    std::vector<std::string> recommended_actions;
    std::string risk_summary;
    DefectRiskLevel estimated_completion_risk = DefectRiskLevel::low;
    std::int32_t defect_count = 0;
    std::int32_t open_defect_count = 0;
    std::int32_t critical_defect_count = 0;
    bool operator==(const ScenarioResult&) const = default;
};
TB_JSON_RECORD(ScenarioResult)

struct DetectionResult {
    std::vector<FarmTrans> new_defects;
    std::vector<InvestigationItem> updated_items;
    std::vector<std::string> warnings;
    bool operator==(const DetectionResult&) const = default;
};
TB_JSON_RECORD(DetectionResult)

// A searches finding as a context candidate carries it.
struct ImportedFinding {
    std::optional<std::string> finding_id;
    std::string search_key;
    std::string title;
    std::string description;
    std::string risk;
    std::string status;
    bool operator==(const ImportedFinding&) const = default;
};
TB_JSON_RECORD(ImportedFinding)

// What one source (the case hub, the searches, the requisitions, the
// contract, or the matter alone as "core") offers the farm record.
struct MatterContextImport {
    std::string source_tool;
    std::optional<std::string> client_name;
    std::optional<std::string> reference;
    std::optional<std::string> property_address;
    std::optional<std::string> property_type;
    std::optional<std::string> tenure;
    std::optional<std::string> county;
    std::vector<std::string> folios;
    std::vector<std::string> buyers;
    std::vector<std::string> sellers;
    std::optional<std::string> completion_date;
    std::vector<ImportedFinding> findings;
    std::vector<templates::ImportedChecklistItem> checklist_items;
    bool operator==(const MatterContextImport&) const = default;
};
TB_JSON_RECORD(MatterContextImport)

}  // namespace tb::farm
