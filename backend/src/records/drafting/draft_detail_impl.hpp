#pragma once
// Field descriptors of the drafted document's per-tool records. Include only
// in the one .cpp of a tool that instantiates them with
// TB_DRAFT_DETAIL_RECORDS(Traits) at file scope; that file also instantiates
// the tool's template machinery records (the document's generated documents).
#include <string_view>
#include <vector>

#include "json/describe.hpp"
#include "records/drafting/draft_detail.hpp"

namespace tb::drafting::desc {

using ::tb::json::detail::FieldSpec;
using ::tb::json::detail::RecordTable;

// The fields of one record as table rows, in the record's order. A member of
// a base record is taken as a member of the record itself.
template <class T>
struct Rows {
    std::vector<FieldSpec> specs;
    template <class C, class M>
    void add(std::string_view key, M C::*member) {
        M T::*own = member;
        specs.push_back(FieldSpec{key, nullptr, 0, ::tb::json::detail::member_offset(own),
                                  &::tb::json::OpsOf<M>::ops, 0, nullptr, nullptr});
    }
};

template <class D>
const RecordTable& table_of() {
    static const RecordTable& t = []() -> const RecordTable& {
        Rows<typename D::T> r;
        D::rows(r);
        return ::tb::json::detail::build_table(D::name, ::tb::json::RecordOptions{}, r.specs.data(), r.specs.size());
    }();
    return t;
}

template <class Tool>
struct WarningDesc {
    using T = ToolDraftWarning<Tool>;
    static constexpr std::string_view name = Tool::warning_name;
    static void rows(Rows<T>& r) {
        r.add("key", &T::key);
        r.add("label", &T::label);
        r.add("severity", &T::severity);
        r.add("description", &T::description);
        r.add("mitigated", &T::mitigated);
        r.add("notes", &T::notes);
    }
};

template <class Tool>
struct SuggestionDesc {
    using T = ToolDocumentSuggestion<Tool>;
    static constexpr std::string_view name = "WdDocumentSuggestion";
    static void rows(Rows<T>& r) {
        r.add("template_id", &T::template_id);
        r.add("template_key", &T::template_key);
        r.add("title", &T::title);
        r.add("category", &T::category);
        r.add("reason", &T::reason);
        r.add("priority", &T::priority);
    }
};

template <class Tool>
struct DetailDesc {
    using T = ToolDraftDetail<Tool>;
    static constexpr std::string_view name = Tool::draft_detail_name;
    static void rows(Rows<T>& r) {
        r.add("schema_version", &T::schema_version);
        r.add("matter_id", &T::matter_id);
        r.add("meta", &T::meta);
        r.add("testator", &T::testator);
        r.add("mirror_testator", &T::mirror_testator);
        r.add("marital_status", &T::marital_status);
        r.add("executors", &T::executors);
        r.add("guardians", &T::guardians);
        r.add("specific_gifts", &T::specific_gifts);
        r.add("residuary", &T::residuary);
        r.add("funeral_wishes", &T::funeral_wishes);
        r.add("additional_clauses", &T::additional_clauses);
        r.add("assets", &T::assets);
        r.add("lifetime_gifts", &T::lifetime_gifts);
        r.add("trusts", &T::trusts);
        r.add("planning_notes", &T::planning_notes);
        r.add("intestacy_comparison", &T::intestacy_comparison);
        r.add("cat_estimate", &T::cat_estimate);
        r.add("warnings", &T::warnings);
        r.add("execution_checklist", &T::execution_checklist);
        r.add("wizard_state", &T::wizard_state);
        r.add("draft_versions", &T::draft_versions);
        r.add("recent_documents", &T::recent_documents);
        r.add("suggestions", &T::suggestions);
        r.add("created_at", &T::created_at);
        r.add("updated_at", &T::updated_at);
    }
};

}  // namespace tb::drafting::desc

namespace tb::drafting {

#define TB_DRAFT_RECORD_DEF(R, D)                                                                    \
    template <class Tool>                                                                            \
    bool tb_json_read_value(const ::nlohmann::json& v, R<Tool>& out, ::tb::json::ValueCtx& ctx) {    \
        return ::tb::json::detail::read_record_value(desc::table_of<desc::D<Tool>>(), v, &out, ctx); \
    }                                                                                                \
    template <class Tool>                                                                            \
    bool tb_json_read_text(::tb::json::TextReader& r, R<Tool>& out) {                                \
        return ::tb::json::detail::read_record_text(desc::table_of<desc::D<Tool>>(), r, &out);       \
    }                                                                                                \
    template <class Tool>                                                                            \
    void tb_json_write(std::string& out, const R<Tool>& v) {                                         \
        ::tb::json::detail::write_record(desc::table_of<desc::D<Tool>>(), out, &v);                  \
    }                                                                                                \
    template <class Tool>                                                                            \
    void tb_json_to_value(::nlohmann::json& out, const R<Tool>& v) {                                 \
        ::tb::json::detail::record_to_value(desc::table_of<desc::D<Tool>>(), out, &v);               \
    }                                                                                                \
    template <class Tool>                                                                            \
    const ::tb::json::RecordMeta& tb_json_record_meta(const R<Tool>*) {                              \
        static const ::tb::json::RecordMeta m{desc::D<Tool>::name};                                  \
        return m;                                                                                    \
    }
TB_DRAFT_RECORD_DEF(ToolDraftWarning, WarningDesc)
TB_DRAFT_RECORD_DEF(ToolDocumentSuggestion, SuggestionDesc)
TB_DRAFT_RECORD_DEF(ToolDraftDetail, DetailDesc)
#undef TB_DRAFT_RECORD_DEF

}  // namespace tb::drafting

#define TB_DRAFT_INSTANTIATE_ONE(R, Tool)                                                                   \
    template bool tb::drafting::tb_json_read_value<Tool>(const ::nlohmann::json&, tb::drafting::R<Tool>&,   \
                                                         ::tb::json::ValueCtx&);                            \
    template bool tb::drafting::tb_json_read_text<Tool>(::tb::json::TextReader&, tb::drafting::R<Tool>&);   \
    template void tb::drafting::tb_json_write<Tool>(std::string&, const tb::drafting::R<Tool>&);            \
    template void tb::drafting::tb_json_to_value<Tool>(::nlohmann::json&, const tb::drafting::R<Tool>&);    \
    template const ::tb::json::RecordMeta& tb::drafting::tb_json_record_meta<Tool>(const tb::drafting::R<Tool>*);

// At file scope, outside any namespace, in exactly one .cpp per tool.
#define TB_DRAFT_DETAIL_RECORDS(Tool)                    \
    TB_DRAFT_INSTANTIATE_ONE(ToolDraftWarning, Tool)     \
    TB_DRAFT_INSTANTIATE_ONE(ToolDocumentSuggestion, Tool) \
    TB_DRAFT_INSTANTIATE_ONE(ToolDraftDetail, Tool)
