#pragma once
// The records of a defect register, declared once for every tool that keeps
// one. The records whose JSON is the same in every register (checklist
// items, events, resolutions, library entries, counts, suggestions, scenario
// outcomes, context imports) are plain records; the ones a tool names in its
// own words (its settings, its defect, its meta, its matter detail, ...)
// are class templates over the tool's traits, which give each its record
// name and the tool's own parts. The traits derive from ToolTraits (below)
// and add:
//     struct XyzTool : defect_register::ToolTraits {
//         // ... the template machinery's record names (template_records.hpp) ...
//         static constexpr defect_register::RecordNames names{"XyzSettings", "XyzDefect", "XyzMeta",
//             "XyzMatterDetail", "XyzVersion", "XyzScenario", "XyzAuditEntry", "XyzArchiveFilter",
//             "XyzArchiveHit"};
//         using RecentDocument = ...;  // what the detail lists as its recent documents
//         // and, where the tool has them, its own detail members (DetailExtra with
//         // describe_detail_extra) and detail_summaries_optional = true
//     };
// The tool instantiates them once, in one .cpp, at file scope, with
// TB_DEFECT_REGISTER_RECORDS(XyzTool) (records_impl.hpp), and names them:
// using XyzDefect = tb::defect_register::Defect<XyzTool>; ...
// Times are UTC instants written as RFC 3339.
#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/date_time.hpp"
#include "json/json.hpp"
#include "records/templates/library_records.hpp"
#include "records/templates/template_records.hpp"
#include "records/templates/tool_record_utils.hpp"
#include "services/defect_register/enums.hpp"

namespace tb::defect_register {

using json::UtcDateTime;

// ---- the plain records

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
// contract, or the matter alone as "core") offers the register.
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

// What a push of a cure to another tool did.
struct PushResult {
    bool success = true;
    std::string target_tool;
    std::optional<std::string> reference;
    std::string message;
    bool operator==(const PushResult&) const = default;
};
TB_JSON_RECORD(PushResult)

// ---- the records a tool names in its own words

// The record names of a tool's register, as its error texts give them.
struct RecordNames {
    std::string_view settings, defect, meta, detail, version, scenario, audit, archive_filter, archive_hit;
};

// The detail of a tool without members of its own.
struct NoDetailExtra {
    bool operator==(const NoDetailExtra&) const = default;
};

// What every register's traits share: its templates are sorted by the
// register's category, have no kind and are not customised; its detail has
// no members of its own and carries every key when sent.
struct ToolTraits {
    using Category = TemplateCategory;
    using Kind = templates::NoKind;
    static constexpr std::string_view kind_key = "";
    static constexpr bool customisable = false;
    using DetailExtra = NoDetailExtra;
    // The keys of DetailExtra's members, written after `meta`.
    template <class Rows>
    static void describe_detail_extra(Rows&) {}
    // true: a detail read from a command may leave out wip, recent_documents
    // and suggestions (the store fills them on every read).
    static constexpr bool detail_summaries_optional = false;
    static constexpr std::string_view suggestion_name = "DocumentSuggestion";
};

// A template suggested for the matter: one record for every register.
using DocumentSuggestion = templates::ToolDocumentSuggestion<ToolTraits>;

template <class Tool>
struct Settings {
    Mode default_mode = Mode::quick;
    bool auto_attach_to_new_matters = true;
    bool auto_detect_enabled = true;
    bool restrict_archive_by_profile = true;
    std::optional<std::string> default_exports_path;
    std::string disclaimer_text;
    std::string permissions_json;
    UtcDateTime updated_at;
    bool operator==(const Settings&) const = default;
};

// One defect of the register.
template <class Tool>
struct Defect {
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
    bool operator==(const Defect&) const = default;
};

template <class Tool>
struct ResolutionPack {
    Defect<Tool> defect;
    std::vector<Resolution> resolutions;
    std::vector<CommonLibraryEntry> suggested_library_entries;
    bool operator==(const ResolutionPack&) const = default;
};

template <class Tool>
struct Meta {
    Mode mode = Mode::quick;
    InvestigationStatus investigation_status = InvestigationStatus::not_started;
    std::optional<std::string> notes;
    std::optional<std::string> last_generated_at;
    std::string catalog_version;
    bool operator==(const Meta&) const = default;
};

// The matter's register as the workspace shows and saves it. The tool's own
// members come from its DetailExtra and are written after `meta`.
template <class Tool>
struct MatterDetail : Tool::DetailExtra {
    std::int32_t schema_version = 1;
    std::string matter_id;
    Meta<Tool> meta;
    std::vector<InvestigationItem> investigation_items;
    std::vector<Defect<Tool>> defects;
    WipSummary wip;
    std::vector<typename Tool::RecentDocument> recent_documents;
    std::vector<DocumentSuggestion> suggestions;
    UtcDateTime created_at;
    UtcDateTime updated_at;
    bool operator==(const MatterDetail&) const = default;
};

// What the shared per-matter store holds of the register: keys in byte
// order, as that store has always been written.
template <class Tool>
struct Summary {
    std::int64_t defect_count = 0;
    std::int64_t investigation_count = 0;
    Meta<Tool> meta;
    std::int32_t schema_version = 1;
    WipSummary wip;
    bool operator==(const Summary&) const = default;
};

template <class Tool>
struct Version {
    std::string id;
    std::string matter_id;
    std::string label;
    std::string snapshot_json;
    UtcDateTime created_at;
    bool operator==(const Version&) const = default;
};

template <class Tool>
struct Scenario {
    std::string id;
    std::string matter_id;
    std::string label;
    std::string input_json;
    std::string result_json;
    UtcDateTime created_at;
    UtcDateTime updated_at;
    bool operator==(const Scenario&) const = default;
};

template <class Tool>
struct DetectionResult {
    std::vector<Defect<Tool>> new_defects;
    std::vector<InvestigationItem> updated_items;
    std::vector<std::string> warnings;
    bool operator==(const DetectionResult&) const = default;
};

template <class Tool>
struct AuditEntry {
    std::string id;
    std::optional<std::string> matter_id;
    std::optional<std::string> generated_document_id;
    std::optional<std::string> defect_id;
    std::optional<std::string> template_id;
    std::string action;
    std::optional<std::string> actor_profile_id;
    std::optional<std::string> details_json;
    UtcDateTime created_at;
    bool operator==(const AuditEntry&) const = default;
};

template <class Tool>
struct ArchiveFilter {
    std::optional<std::string> matter_id;
    std::optional<std::string> category;
    std::optional<std::string> search;
    std::optional<std::string> date_from;
    std::optional<std::string> date_to;
    bool operator==(const ArchiveFilter&) const = default;
};

template <class Tool>
using ArchiveHit = templates::ToolArchiveHit<Tool>;

// The record functions of the per-tool records; defined and instantiated by
// TB_DEFECT_REGISTER_RECORDS (records_impl.hpp).
TB_TEMPLATE_RECORD_DECL(Settings)
TB_TEMPLATE_RECORD_DECL(Defect)
TB_TEMPLATE_RECORD_DECL(ResolutionPack)
TB_TEMPLATE_RECORD_DECL(Meta)
TB_TEMPLATE_RECORD_DECL(MatterDetail)
TB_TEMPLATE_RECORD_DECL(Summary)
TB_TEMPLATE_RECORD_DECL(Version)
TB_TEMPLATE_RECORD_DECL(Scenario)
TB_TEMPLATE_RECORD_DECL(DetectionResult)
TB_TEMPLATE_RECORD_DECL(AuditEntry)
TB_TEMPLATE_RECORD_DECL(ArchiveFilter)

}  // namespace tb::defect_register

namespace tb::templates {

// A register's traits give its record names in `names`.
template <class Tool>
    requires std::derived_from<Tool, defect_register::ToolTraits>
struct LibraryRecordNames<Tool> {
    static constexpr std::string_view suggestion() { return Tool::suggestion_name; }
    static constexpr std::string_view archive_hit() { return Tool::names.archive_hit; }
};

}  // namespace tb::templates
