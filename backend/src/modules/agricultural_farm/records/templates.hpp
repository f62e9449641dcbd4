#pragma once
// The farm tool's instance of the shared template machinery records: its
// template and its generated document, with its own category.
#include <string_view>

#include "modules/agricultural_farm/records/enums.hpp"
#include "records/templates/template_records.hpp"

namespace tb::farm {

struct AftTool {
    using Category = TemplateCategory;
    using Kind = templates::NoKind;
    static constexpr std::string_view kind_key = "";
    static constexpr bool customisable = false;
    static constexpr std::string_view template_name = "AftTemplate";
    static constexpr std::string_view generated_name = "AftGeneratedDocument";
    static constexpr std::string_view generate_input_name = "AftGenerateDocumentInput";
    static constexpr std::string_view custom_blank_name = "AftCustomBlankInput";
};

using AftTemplate = templates::ToolTemplate<AftTool>;
using AftGeneratedDocument = templates::ToolGeneratedDocument<AftTool>;
using AftGenerateDocumentInput = templates::ToolGenerateInput<AftTool>;

}  // namespace tb::farm
