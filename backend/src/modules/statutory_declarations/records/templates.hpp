#pragma once
// The declarations tool's instance of the shared template machinery records:
// its template (with the declaration kind and the customisation fields), its
// generated declaration, and the library's suggestions, matter-type
// defaults and archive entries.
#include <string_view>

#include "modules/statutory_declarations/records/enums.hpp"
#include "records/templates/library_records.hpp"
#include "records/templates/template_records.hpp"
#include "records/templates/template_version.hpp"

namespace tb::declarations {

struct SdaTool {
    using Category = DeclarationCategory;
    static constexpr Category default_category = DeclarationCategory::general_stat_dec;
    using Kind = DeclarationKind;
    static constexpr std::string_view kind_key = "declaration_kind";
    static constexpr bool customisable = true;
    static constexpr std::string_view template_name = "SdaTemplate";
    static constexpr std::string_view generated_name = "GeneratedDeclaration";
    static constexpr std::string_view generate_input_name = "GenerateDeclarationInput";
    static constexpr std::string_view custom_blank_name = "CustomBlankInput";
    static constexpr std::string_view suggestion_name = "DeclarationSuggestion";
    static constexpr std::string_view matter_type_default_name = "SdaMatterTypeDefault";
    static constexpr std::string_view archive_hit_name = "ArchiveEntry";
    static constexpr std::string_view archive_document_key = "letter";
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
