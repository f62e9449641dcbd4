#pragma once
// The will drafter's traits: its instance of the shared template machinery
// records (templates and generated documents, with a document kind and the
// customisation fields) and of the drafted document's records, named in the
// will drafter's words.
#include <string_view>

#include "modules/will_drafter/records/enums.hpp"
#include "records/drafting/draft_detail.hpp"
#include "records/templates/library_records.hpp"
#include "records/templates/template_records.hpp"

namespace tb::wills {

struct WdTool {
    using Category = WdTemplateCategory;
    using Kind = WdDocKind;
    static constexpr std::string_view kind_key = "doc_kind";
    static constexpr bool customisable = true;
    static constexpr std::string_view template_name = "WdTemplate";
    static constexpr std::string_view generated_name = "GeneratedDocument";
    static constexpr std::string_view generate_input_name = "GenerateDocumentInput";
    static constexpr std::string_view custom_blank_name = "CustomBlankInput";
    static constexpr std::string_view draft_detail_name = "WillDraftDetail";
    static constexpr std::string_view warning_name = "WillWarning";
    static constexpr std::string_view archive_hit_name = "WdArchiveEntry";
};

using WdTemplate = templates::ToolTemplate<WdTool>;
using GeneratedDocument = templates::ToolGeneratedDocument<WdTool>;
using GenerateDocumentInput = templates::ToolGenerateInput<WdTool>;
using CustomBlankInput = templates::ToolCustomBlankInput<WdTool>;
using WillDraftDetail = drafting::ToolDraftDetail<WdTool>;
using WillWarning = drafting::ToolDraftWarning<WdTool>;
using WdDocumentSuggestion = drafting::DraftSuggestion;

}  // namespace tb::wills
