#pragma once
// The separation tool's traits: its instance of the shared template machinery
// records and of the drafted document's records, under its own names; the
// categories and kinds are the will texts' own, which it shares.
#include <string_view>

#include "records/drafting/draft_detail.hpp"
#include "records/drafting/library_enums.hpp"
#include "records/templates/library_records.hpp"
#include "records/templates/template_records.hpp"

namespace tb::family_law {

struct FlsTool {
    using Category = drafting::WdTemplateCategory;
    using Kind = drafting::WdDocKind;
    static constexpr std::string_view kind_key = "doc_kind";
    static constexpr bool customisable = true;
    // A template array that stops short is reported by how many values it
    // holds, the defaulted kind and customisation state included.
    static constexpr bool short_array_counts_values = true;
    static constexpr std::string_view template_name = "FlsTemplate";
    static constexpr std::string_view generated_name = "GeneratedDocument";
    static constexpr std::string_view generate_input_name = "GenerateDocumentInput";
    static constexpr std::string_view custom_blank_name = "CustomBlankInput";
    static constexpr std::string_view draft_detail_name = "FlsMatterDetail";
    static constexpr std::string_view warning_name = "FlsWarning";
    static constexpr std::string_view archive_hit_name = "FlsArchiveSearchHit";
};

using FlsTemplate = templates::ToolTemplate<FlsTool>;
using GeneratedDocument = templates::ToolGeneratedDocument<FlsTool>;
using GenerateDocumentInput = templates::ToolGenerateInput<FlsTool>;
using CustomBlankInput = templates::ToolCustomBlankInput<FlsTool>;
using FlsMatterDetail = drafting::ToolDraftDetail<FlsTool>;
using FlsWarning = drafting::ToolDraftWarning<FlsTool>;
using FlsDocumentSuggestion = drafting::DraftSuggestion;

}  // namespace tb::family_law
