#pragma once
// The title defects resolver's records: the defect register's (settings,
// checklist items, defects, resolutions, library entries, scenarios, the
// matter detail and the answers of its commands) under the tool's own
// names, and its pushes. Times are UTC instants written as RFC 3339.
#include <optional>
#include <string>

#include "json/json.hpp"
#include "modules/title_defects_resolver/records/enums.hpp"
#include "modules/title_defects_resolver/records/templates.hpp"
#include "records/templates/tool_record_utils.hpp"
#include "services/defect_register/records.hpp"

namespace tb::title {

using json::UtcDateTime;
using templates::ImportedChecklistItem;

using defect_register::CommonLibraryEntry;
using defect_register::DefectEvent;
using defect_register::DocumentSuggestion;
using defect_register::ImportedFinding;
using defect_register::InvestigationItem;
using defect_register::MatterContextImport;
using defect_register::PushResult;
using defect_register::Resolution;
using defect_register::ScenarioResult;
using defect_register::WipSummary;

using TdrSettings = defect_register::Settings<TdrTool>;
using TdrAuditEntry = defect_register::AuditEntry<TdrTool>;
using TitleDefect = defect_register::Defect<TdrTool>;
using ResolutionPack = defect_register::ResolutionPack<TdrTool>;
using TdrMeta = defect_register::Meta<TdrTool>;
// The workspace saves without `wip`, `recent_documents` and `suggestions`;
// the reader takes all three as optional (the store fills them on every read).
using TdrMatterDetail = defect_register::MatterDetail<TdrTool>;
using TdrSummary = defect_register::Summary<TdrTool>;
using TdrVersion = defect_register::Version<TdrTool>;
using TdrScenario = defect_register::Scenario<TdrTool>;
using DetectionResult = defect_register::DetectionResult<TdrTool>;
using ArchiveFilter = defect_register::ArchiveFilter<TdrTool>;
using ArchiveEntry = defect_register::ArchiveHit<TdrTool>;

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

}  // namespace tb::title
