#pragma once
// The will drafter's records besides its templates and drafted document: its
// settings, the archive's filter and hits, the audit log's lines, the
// matter-type default and the answer of a Word upload. Each is read and
// written by its descriptor in records.cpp; times are UTC instants written
// as RFC 3339.
#include <optional>
#include <string>
#include <vector>

#include "json/date_time.hpp"
#include "json/json.hpp"
#include "modules/will_drafter/records/templates.hpp"
#include "records/templates/template_version.hpp"

namespace tb::wills {

using json::UtcDateTime;

struct WdSettings : drafting::DraftSettings {};
TB_JSON_RECORD(WdSettings)

using WdAuditEntry = drafting::LibraryAuditEntry;
using WdAuditLogEntry = WdAuditEntry;

using drafting::ArchiveFilter;

using WdArchiveEntry = templates::ToolArchiveHit<WdTool>;
using WdArchiveHit = WdArchiveEntry;
using WdTemplateVersion = templates::TemplateVersion;

using WdMatterTypeDefault = drafting::MatterTypeDefault;

struct WdTemplateUploadResult {
    WdTemplate template_;  // key "template"
    std::vector<templates::DetectedPlaceholder> detected;
    bool operator==(const WdTemplateUploadResult&) const = default;
};
TB_JSON_RECORD(WdTemplateUploadResult)

}  // namespace tb::wills
