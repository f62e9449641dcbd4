#pragma once
// The leasehold tool's instance of the shared template machinery records:
// its template (with a document kind, a letterhead override and the
// customisation state), its generated document, and the library's
// suggestions, matter-type defaults and archive hits.
#include <string_view>

#include "modules/leasehold_mud/records/enums.hpp"
#include "records/templates/library_records.hpp"
#include "records/templates/template_records.hpp"
#include "records/templates/template_version.hpp"

namespace tb::leasehold {

struct LmudTool {
    using Category = LmudTemplateCategory;
    static constexpr Category default_category = LmudTemplateCategory::general_leasehold;
    using Kind = LmudDocKind;
    static constexpr std::string_view kind_key = "doc_kind";
    static constexpr bool customisable = true;
    static constexpr std::string_view template_name = "LmudTemplate";
    static constexpr std::string_view generated_name = "GeneratedDocument";
    static constexpr std::string_view generate_input_name = "GenerateDocumentInput";
    static constexpr std::string_view custom_blank_name = "CustomBlankInput";
    static constexpr std::string_view suggestion_name = "LmudDocumentSuggestion";
    static constexpr std::string_view matter_type_default_name = "LmudMatterTypeDefault";
    static constexpr std::string_view archive_hit_name = "LmudArchiveHit";
};

using LmudTemplate = templates::ToolTemplate<LmudTool>;
using GeneratedDocument = templates::ToolGeneratedDocument<LmudTool>;
using GenerateDocumentInput = templates::ToolGenerateInput<LmudTool>;
using CustomBlankInput = templates::ToolCustomBlankInput<LmudTool>;
using LmudDocumentSuggestion = templates::ToolDocumentSuggestion<LmudTool>;
using LmudMatterTypeDefault = templates::ToolMatterTypeDefault<LmudTool>;
using LmudArchiveHit = templates::ToolArchiveHit<LmudTool>;
using LmudArchiveEntry = LmudArchiveHit;
using LmudTemplateVersion = templates::TemplateVersion;

}  // namespace tb::leasehold
