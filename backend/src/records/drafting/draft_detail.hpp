#pragma once
// The drafted document as a tool's commands carry it: the stored part, the
// parts kept in their own columns and tables, and what every read computes
// or collects afresh. It is one record in every tool that drafts such a
// document; only the names its readers' messages give it and its warnings,
// and the category of its generated documents, are the tool's own, so those
// records are class templates over the tool's traits:
//
//     struct WdTool {                 // the template machinery's traits, plus:
//         using Category = WdTemplateCategory;
//         ...
//         static constexpr std::string_view draft_detail_name = "WillDraftDetail";
//         static constexpr std::string_view warning_name = "WillWarning";
//     };
//     // in the one .cpp that also holds TB_TEMPLATE_MACHINERY_RECORDS(WdTool):
//     #include "records/drafting/draft_detail_impl.hpp"
//     TB_DRAFT_DETAIL_RECORDS(WdTool)
//
// Every field the checks read is in the non-template `DraftBody`, so the
// checks and the store's arithmetic are compiled once for every tool.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/date_time.hpp"
#include "json/json.hpp"
#include "records/drafting/draft_records.hpp"
#include "records/templates/template_records.hpp"

namespace tb::drafting {

// One warning on the document: the checks always make it unmitigated and
// without notes; the user may mark it on screen until the next read.
struct WarningBody {
    std::string key;
    std::string label;
    WarningSeverity severity = WarningSeverity::warning;
    std::string description;
    bool mitigated = false;
    std::optional<std::string> notes;
    bool operator==(const WarningBody&) const = default;
};

template <class Tool>
struct ToolDraftWarning : WarningBody {
    bool operator==(const ToolDraftWarning&) const = default;
};

// The fields of the document every tool has alike: the stored part (the
// fields the user enters) and what the row, the versions and the checks add.
// The written order interleaves them; the descriptor gives it.
struct DraftBody : StoredPayload {
    std::int32_t schema_version = 1;
    std::string matter_id;
    DraftMeta meta;
    std::vector<IntestacyShare> intestacy_comparison;  // computed on every read
    std::optional<CatEstimate> cat_estimate;           // computed on every read
    WizardState wizard_state;
    std::vector<DraftVersionSummary> draft_versions;  // collected on every read
    UtcDateTime created_at;
    UtcDateTime updated_at;
    bool operator==(const DraftBody&) const = default;
};

// The whole document: 26 keys, `warnings` after `cat_estimate` and the
// documents and suggestions after `draft_versions`.
template <class Tool>
struct ToolDraftDetail : DraftBody {
    std::vector<ToolDraftWarning<Tool>> warnings;                        // computed on every read
    std::vector<templates::ToolGeneratedDocument<Tool>> recent_documents;  // collected on every read
    std::vector<DraftSuggestion> suggestions;                            // computed on every read
    bool operator==(const ToolDraftDetail&) const = default;
};

// The stored part of a document, and the document's fields set from one.
inline const StoredPayload& payload_of(const DraftBody& d) { return d; }
inline void apply_payload(DraftBody& d, StoredPayload p) { static_cast<StoredPayload&>(d) = std::move(p); }

// Defined and instantiated by TB_DRAFT_DETAIL_RECORDS (draft_detail_impl.hpp).
#define TB_DRAFT_RECORD_DECL(R)                                                                         \
    template <class Tool>                                                                               \
    bool tb_json_read_value(const ::nlohmann::json& v, R<Tool>& out, ::tb::json::ValueCtx& ctx);        \
    template <class Tool>                                                                               \
    bool tb_json_read_text(::tb::json::TextReader& r, R<Tool>& out);                                    \
    template <class Tool>                                                                               \
    void tb_json_write(std::string& out, const R<Tool>& v);                                             \
    template <class Tool>                                                                               \
    void tb_json_to_value(::nlohmann::json& out, const R<Tool>& v);                                     \
    template <class Tool>                                                                               \
    const ::tb::json::RecordMeta& tb_json_record_meta(const R<Tool>*);
TB_DRAFT_RECORD_DECL(ToolDraftWarning)
TB_DRAFT_RECORD_DECL(ToolDraftDetail)
#undef TB_DRAFT_RECORD_DECL

}  // namespace tb::drafting
