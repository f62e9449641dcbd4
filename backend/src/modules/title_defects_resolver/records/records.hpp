#pragma once
// The title defects resolver's records: settings, checklist items, defects,
// resolutions, library entries, scenarios, the matter document and the
// answers of its commands. Each is read and written by its descriptor in
// tdr_records.cpp; times are UTC instants written as RFC 3339.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "json/date_time.hpp"
#include "json/json.hpp"
#include "modules/title_defects_resolver/records/enums.hpp"
#include "modules/title_defects_resolver/records/templates.hpp"
#include "records/templates/tool_record_utils.hpp"

namespace tb::title {

using json::UtcDateTime;
using templates::ImportedChecklistItem;

struct TdrSettings {
    TdrMode default_mode = TdrMode::quick;
    bool auto_attach_to_new_matters = true;
    bool auto_detect_enabled = true;
    bool restrict_archive_by_profile = true;
    std::optional<std::string> default_exports_path;
    std::string disclaimer_text;
    std::string permissions_json;
    UtcDateTime updated_at;
    bool operator==(const TdrSettings&) const = default;
};
TB_JSON_RECORD(TdrSettings)

struct TdrAuditEntry {
    std::string id;
    std::optional<std::string> matter_id;
    std::optional<std::string> generated_document_id;
    std::optional<std::string> defect_id;
    std::optional<std::string> template_id;
    std::string action;
    std::optional<std::string> actor_profile_id;
    std::optional<std::string> details_json;
    UtcDateTime created_at;
    bool operator==(const TdrAuditEntry&) const = default;
};
TB_JSON_RECORD(TdrAuditEntry)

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

struct TitleDefect {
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
    bool operator==(const TitleDefect&) const = default;
};
TB_JSON_RECORD(TitleDefect)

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
    TitleDefect defect;
    std::vector<Resolution> resolutions;
    std::vector<CommonLibraryEntry> suggested_library_entries;
    bool operator==(const ResolutionPack&) const = default;
};
TB_JSON_RECORD(ResolutionPack)

struct TdrMeta {
    TdrMode mode = TdrMode::quick;
    InvestigationStatus investigation_status = InvestigationStatus::not_started;
    std::optional<std::string> notes;
    std::optional<std::string> last_generated_at;
    std::string catalog_version;
    bool operator==(const TdrMeta&) const = default;
};
TB_JSON_RECORD(TdrMeta)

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

// The workspace saves without `wip`, `recent_documents` and `suggestions`;
// the reader takes all three as optional (the store fills them on every read).
struct TdrMatterDetail {
    std::int32_t schema_version = 1;
    std::string matter_id;
    TdrMeta meta;
    std::vector<InvestigationItem> investigation_items;
    std::vector<TitleDefect> defects;
    WipSummary wip;
    std::vector<GeneratedDocument> recent_documents;
    std::vector<DocumentSuggestion> suggestions;
    UtcDateTime created_at;
    UtcDateTime updated_at;
    bool operator==(const TdrMatterDetail&) const = default;
};
TB_JSON_RECORD(TdrMatterDetail)

struct TdrVersion {
    std::string id;
    std::string matter_id;
    std::string label;
    std::string snapshot_json;
    UtcDateTime created_at;
    bool operator==(const TdrVersion&) const = default;
};
TB_JSON_RECORD(TdrVersion)

struct TdrScenario {
    std::string id;
    std::string matter_id;
    std::string label;
    std::string input_json;
    std::string result_json;
    UtcDateTime created_at;
    UtcDateTime updated_at;
    bool operator==(const TdrScenario&) const = default;
};
TB_JSON_RECORD(TdrScenario)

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

struct PushAction {
    std::string id;
    std::string target_tool;
    std::string action_type;
    std::string label;
    std::string description;
    std::optional<std::string> defect_id;
    bool enabled = false;
    bool operator==(const PushAction&) const = default;
};
TB_JSON_RECORD(PushAction)

struct PushResult {
    bool success = true;
    std::string target_tool;
    std::optional<std::string> reference;
    std::string message;
    bool operator==(const PushResult&) const = default;
};
TB_JSON_RECORD(PushResult)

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
    std::vector<ImportedChecklistItem> checklist_items;
    bool operator==(const MatterContextImport&) const = default;
};
TB_JSON_RECORD(MatterContextImport)

struct DetectionResult {
    std::vector<TitleDefect> new_defects;
    std::vector<InvestigationItem> updated_items;
    std::vector<std::string> warnings;
    bool operator==(const DetectionResult&) const = default;
};
TB_JSON_RECORD(DetectionResult)

struct ArchiveFilter {
    std::optional<std::string> matter_id;
    std::optional<std::string> category;
    std::optional<std::string> search;
    std::optional<std::string> date_from;
    std::optional<std::string> date_to;
    bool operator==(const ArchiveFilter&) const = default;
};
TB_JSON_RECORD(ArchiveFilter)

struct ArchiveEntry {
    GeneratedDocument document;
    std::string matter_title;
    std::optional<std::string> matter_reference;
    std::optional<std::string> client_name;
    std::optional<std::string> profile_id;
    bool operator==(const ArchiveEntry&) const = default;
};
TB_JSON_RECORD(ArchiveEntry)

}  // namespace tb::title
