#pragma once
// The title defects resolver's traits: its instance of the shared template
// machinery records (its template and its generated document, with its own
// category) and of the defect register's records, under the tool's own
// names.
#include <string_view>

#include "modules/title_defects_resolver/records/enums.hpp"
#include "records/templates/template_records.hpp"
#include "services/defect_register/records.hpp"

namespace tb::title {

struct TdrTool {
    using Category = TemplateCategory;
    using Kind = templates::NoKind;
    static constexpr std::string_view kind_key = "";
    static constexpr bool customisable = false;
    static constexpr std::string_view template_name = "TdrTemplate";
    static constexpr std::string_view generated_name = "GeneratedDocument";
    static constexpr std::string_view generate_input_name = "GenerateDocumentInput";
    static constexpr std::string_view custom_blank_name = "CustomBlankInput";

    static constexpr std::string_view settings_name = "TdrSettings";
    static constexpr std::string_view defect_name = "TitleDefect";
    static constexpr std::string_view meta_name = "TdrMeta";
    static constexpr std::string_view detail_name = "TdrMatterDetail";
    static constexpr std::string_view version_name = "TdrVersion";
    static constexpr std::string_view scenario_name = "TdrScenario";
    static constexpr std::string_view audit_name = "TdrAuditEntry";
    static constexpr std::string_view archive_filter_name = "ArchiveFilter";
    static constexpr std::string_view archive_hit_name = "ArchiveEntry";
    using RecentDocument = templates::ToolGeneratedDocument<TdrTool>;
    using DetailExtra = defect_register::NoDetailExtra;
    template <class Rows>
    static void describe_detail_extra(Rows&) {}
    // The workspace saves without `wip`, `recent_documents` and
    // `suggestions`; the store fills them on every read.
    static constexpr bool detail_summaries_optional = true;
};

using TdrTemplate = templates::ToolTemplate<TdrTool>;
using GeneratedDocument = templates::ToolGeneratedDocument<TdrTool>;
using GenerateDocumentInput = templates::ToolGenerateInput<TdrTool>;

}  // namespace tb::title
