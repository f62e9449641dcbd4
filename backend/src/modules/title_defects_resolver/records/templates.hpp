#pragma once
// The title defects resolver's traits: its instance of the shared template
// machinery records (its template and its generated document, with the
// register's category) and of the defect register's records, under the
// tool's own names.
#include <string_view>

#include "modules/title_defects_resolver/records/enums.hpp"
#include "records/templates/template_records.hpp"
#include "services/defect_register/records.hpp"

namespace tb::title {

struct TdrTool : defect_register::ToolTraits {
    static constexpr std::string_view template_name = "TdrTemplate";
    static constexpr std::string_view generated_name = "GeneratedDocument";
    static constexpr std::string_view generate_input_name = "GenerateDocumentInput";
    static constexpr std::string_view upload_result_name = "TemplateUploadResult";
    static constexpr std::string_view custom_blank_name = "CustomBlankInput";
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
