#pragma once
// The title defects resolver's traits: its instance of the shared template
// machinery records (its template and its generated document, with the
// register's category) and of the defect register's records, under the
// tool's own names.
#include "modules/title_defects_resolver/records/enums.hpp"
#include "services/defect_register/document_records.hpp"

namespace tb::title {

inline constexpr defect_register::DocumentRecordNames kTdrDocumentRecords{
    "TdrTemplate", "GeneratedDocument", "GenerateDocumentInput", "CustomBlankInput", "TemplateUploadResult"};

struct TdrTool : defect_register::NamedDocuments<kTdrDocumentRecords> {
    static constexpr defect_register::RecordNames names{
        "TdrSettings", "TitleDefect",   "TdrMeta",       "TdrMatterDetail", "TdrVersion",
        "TdrScenario", "TdrAuditEntry", "ArchiveFilter", "ArchiveEntry"};
    // The detail lists the generated documents themselves.
    using RecentDocument = templates::ToolGeneratedDocument<TdrTool>;
    // The workspace saves the detail without `wip`, `recent_documents` and
    // `suggestions`.
    static constexpr bool detail_summaries_optional = true;
};

using TdrTemplate = templates::ToolTemplate<TdrTool>;
using GeneratedDocument = templates::ToolGeneratedDocument<TdrTool>;
using GenerateDocumentInput = templates::ToolGenerateInput<TdrTool>;

}  // namespace tb::title
