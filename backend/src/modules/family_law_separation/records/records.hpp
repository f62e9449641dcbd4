#pragma once
// The separation tool's records besides its templates and drafted document:
// its settings, the archive's filter and hits, the audit log's lines, the matter-type
// default and the answer of a Word upload. Each is read and written by its
// descriptor in records.cpp; times are UTC instants written as RFC 3339.
#include <optional>
#include <string>
#include <vector>

#include "json/date_time.hpp"
#include "json/json.hpp"
#include "modules/family_law_separation/records/templates.hpp"
#include "records/drafting/draft_records.hpp"
#include "records/templates/template_version.hpp"

namespace tb::family_law {

using json::UtcDateTime;

struct FlsSettings : drafting::DraftSettings {};
TB_JSON_RECORD(FlsSettings)

using FlsAuditLogEntry = drafting::LibraryAuditEntry;

using drafting::ArchiveFilter;

using FlsArchiveSearchHit = templates::ToolArchiveHit<FlsTool>;
using FlsArchiveEntry = FlsArchiveSearchHit;

// The drafting tools' shared answers under the tool's own names.
using FlsDraftVersion = drafting::DraftVersion;
using FlsGiftCalculationResult = drafting::GiftCalculation;
using SmallGiftCalculation = FlsGiftCalculationResult;
using FlsPlanningSummary = drafting::PlanningSummary;
using FlsTemplateVersion = templates::TemplateVersion;
using FlsBatchGenerateResult = templates::ToolBatchGenerateResult<FlsTool>;

using FlsMatterTypeDefault = drafting::MatterTypeDefault;

struct FlsTemplateUploadResult {
    FlsTemplate template_;  // key "template"
    std::vector<templates::DetectedPlaceholder> detected;
    bool operator==(const FlsTemplateUploadResult&) const = default;
};
TB_JSON_RECORD(FlsTemplateUploadResult)

}  // namespace tb::family_law
