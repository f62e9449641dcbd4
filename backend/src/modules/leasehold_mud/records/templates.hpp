#pragma once
// The leasehold tool's instance of the shared template machinery records:
// its template (with a document kind, a letterhead override and the
// customisation state) and its generated document.
#include <string_view>

#include "modules/leasehold_mud/records/enums.hpp"
#include "records/templates/template_records.hpp"

namespace tb::leasehold {

struct LmudTool {
    using Category = LmudTemplateCategory;
    using Kind = LmudDocKind;
    static constexpr std::string_view kind_key = "doc_kind";
    static constexpr bool customisable = true;
    static constexpr std::string_view template_name = "LmudTemplate";
    static constexpr std::string_view generated_name = "GeneratedDocument";
    static constexpr std::string_view generate_input_name = "GenerateDocumentInput";
    static constexpr std::string_view custom_blank_name = "CustomBlankInput";
};

using LmudTemplate = templates::ToolTemplate<LmudTool>;
using GeneratedDocument = templates::ToolGeneratedDocument<LmudTool>;
using GenerateDocumentInput = templates::ToolGenerateInput<LmudTool>;
using CustomBlankInput = templates::ToolCustomBlankInput<LmudTool>;

}  // namespace tb::leasehold
