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
#include "records/templates/template_version.hpp"
#include "services/defect_register/record_names.hpp"

namespace tb::title {

using templates::ImportedChecklistItem;

// The workspace saves the detail without `wip`, `recent_documents` and
// `suggestions`; the reader takes all three as optional (the store fills
// them on every read).
TB_DEFECT_REGISTER_RECORD_NAMES(TdrTool, Tdr, TitleDefect);
using TdrPushResult = defect_register::PushResult;
using TdrScenarioResult = ScenarioResult;
using TdrTemplateVersion = templates::TemplateVersion;
using TdrAuditEntry = defect_register::AuditEntry<TdrTool>;
using ArchiveFilter = defect_register::ArchiveFilter<TdrTool>;
using TdrArchiveEntry = defect_register::ArchiveHit<TdrTool>;

struct TdrPushAction {
    std::string id;
    std::string target_tool;
    std::string action_type;
    std::string label;
    std::string description;
    std::optional<std::string> defect_id;
    bool enabled = false;
    bool operator==(const TdrPushAction&) const = default;
};
TB_JSON_RECORD(TdrPushAction)

}  // namespace tb::title
