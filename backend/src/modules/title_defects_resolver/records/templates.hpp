#pragma once
// The title defects resolver's instance of the shared template machinery
// records: its template and its generated document, with its own category.
#include <string_view>

#include "modules/title_defects_resolver/records/enums.hpp"
#include "records/templates/template_records.hpp"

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
};

using TdrTemplate = templates::ToolTemplate<TdrTool>;
using GeneratedDocument = templates::ToolGeneratedDocument<TdrTool>;
using GenerateDocumentInput = templates::ToolGenerateInput<TdrTool>;

}  // namespace tb::title
