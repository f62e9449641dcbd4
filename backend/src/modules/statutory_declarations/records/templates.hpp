#pragma once
// The declarations tool's instance of the shared template machinery records:
// its template (with the declaration kind and the customisation fields) and
// its generated declaration.
#include <string_view>

#include "modules/statutory_declarations/records/enums.hpp"
#include "records/templates/template_records.hpp"
#include "records/templates/template_version.hpp"

namespace tb::declarations {

struct SdaTool {
    using Category = DeclarationCategory;
    using Kind = DeclarationKind;
    static constexpr std::string_view kind_key = "declaration_kind";
    static constexpr bool customisable = true;
    static constexpr std::string_view template_name = "SdaTemplate";
    static constexpr std::string_view generated_name = "GeneratedDeclaration";
    static constexpr std::string_view generate_input_name = "GenerateDeclarationInput";
    static constexpr std::string_view custom_blank_name = "CustomBlankInput";
};

using SdaTemplate = templates::ToolTemplate<SdaTool>;
using GeneratedDeclaration = templates::ToolGeneratedDocument<SdaTool>;
using GenerateDeclarationInput = templates::ToolGenerateInput<SdaTool>;
using CustomBlankInput = templates::ToolCustomBlankInput<SdaTool>;
using templates::DetectedPlaceholder;
using templates::PlaceholderMap;
using templates::PlaceholderMapping;
using SdaTemplateVersion = templates::TemplateVersion;

}  // namespace tb::declarations
