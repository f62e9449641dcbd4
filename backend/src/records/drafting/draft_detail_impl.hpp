/*
 * Binds the two per-tool records, the warning and the whole document, to the JSON machinery. A
 * descriptor struct supplies the record's name and its rows of key and member pointer; table_of
 * turns that descriptor into the table which all the read and write functions share. The function
 * templates are defined once by macro for any traits type, and TB_DRAFT_DETAIL_RECORDS then
 * instantiates them for one tool. A new JSON key therefore needs a row in the descriptor, not a
 * change to the functions.
 */
#pragma once
// Field descriptors of the drafted document's per-tool records. Include only
// in the one .cpp of a tool that instantiates them with
// TB_DRAFT_DETAIL_RECORDS(Traits) at file scope; that file also instantiates
// the tool's template machinery records (the document's generated documents).
#include <string_view>
#include <vector>

#include "json/describe.hpp"
#include "records/drafting/draft_detail.hpp"
#include "records/templates/template_records_impl.hpp"

namespace tb::drafting::desc {

// The template machinery's rows and tables serve these records too.
using ::tb::templates::desc::Rows;
using ::tb::templates::desc::table_of;

// A member of the document's shared base, as a member of the record itself.
template <class T, class C, class M>
M T::*own(M C::*member) {
    // The implicit conversion from pointer-to-base-member to pointer-to-derived-member does the
    // work. Naming an inherited member through T still yields the declaring class's type: &T::key
    // is a std::string WarningBody::*, and own<T> turns it into a std::string T::*. T has to be
    // given explicitly, while C and M are deduced from the argument.
    return member;
}

// All six fields live in WarningBody, so each row goes through own. ToolDraftWarning adds no data;
// it exists so that each tool gets a distinct type, and with it its own record name.
template <class Tool>
struct WarningDesc {
    using T = ToolDraftWarning<Tool>;
    // Read from the traits, so the same fields are reported under each tool's own name, such as
    // "WillWarning".
    static constexpr std::string_view name = Tool::warning_name;
    static void rows(Rows<T>& r) {
        r.add("key", own<T>(&T::key));
        r.add("label", own<T>(&T::label));
        r.add("severity", own<T>(&T::severity));
        r.add("description", own<T>(&T::description));
        r.add("mitigated", own<T>(&T::mitigated));
        r.add("notes", own<T>(&T::notes));
    }
};

// Rows for the 26 keys of the document, drawn from three levels of inheritance: StoredPayload,
// DraftBody and ToolDraftDetail itself. The order here is the written order and differs from the
// declaration order, so moving a row changes the JSON text.
template <class Tool>
struct DetailDesc {
    using T = ToolDraftDetail<Tool>;
    static constexpr std::string_view name = Tool::draft_detail_name;
    static void rows(Rows<T>& r) {
        r.add("schema_version", own<T>(&T::schema_version));
        r.add("matter_id", own<T>(&T::matter_id));
        r.add("meta", own<T>(&T::meta));
        // Thirteen of the fourteen stored fields run from here to planning_notes. They are
        // declared two levels up, in StoredPayload, and own converts across both levels in one
        // step.
        r.add("testator", own<T>(&T::testator));
        r.add("mirror_testator", own<T>(&T::mirror_testator));
        r.add("marital_status", own<T>(&T::marital_status));
        r.add("executors", own<T>(&T::executors));
        r.add("guardians", own<T>(&T::guardians));
        r.add("specific_gifts", own<T>(&T::specific_gifts));
        r.add("residuary", own<T>(&T::residuary));
        r.add("funeral_wishes", own<T>(&T::funeral_wishes));
        r.add("additional_clauses", own<T>(&T::additional_clauses));
        r.add("assets", own<T>(&T::assets));
        r.add("lifetime_gifts", own<T>(&T::lifetime_gifts));
        r.add("trusts", own<T>(&T::trusts));
        r.add("planning_notes", own<T>(&T::planning_notes));
        r.add("intestacy_comparison", own<T>(&T::intestacy_comparison));
        r.add("cat_estimate", own<T>(&T::cat_estimate));
        // Declared in ToolDraftDetail itself, so the pointer already has the type M T::* and needs
        // no own; the same holds for recent_documents and suggestions.
        r.add("warnings", &T::warnings);
        // The fourteenth stored field stands apart from the others, after the computed warnings.
        r.add("execution_checklist", own<T>(&T::execution_checklist));
        r.add("wizard_state", own<T>(&T::wizard_state));
        r.add("draft_versions", own<T>(&T::draft_versions));
        r.add("recent_documents", &T::recent_documents);
        r.add("suggestions", &T::suggestions);
        r.add("created_at", own<T>(&T::created_at));
        r.add("updated_at", own<T>(&T::updated_at));
    }
};

}  // namespace tb::drafting::desc

namespace tb::drafting {

// R is the record template and D its descriptor in desc; the unqualified desc:: means the macro
// has to be expanded inside tb::drafting. The signatures must match those declared in
// draft_detail.hpp, or they would become separate overloads. The metadata is a function-local
// static, so there is one per record and tool, built on first use. It holds the address of
// table_of rather than its result, and the unnamed pointer parameter only selects the overload and
// is never read.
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
        static const ::tb::json::RecordMeta m{desc::D<Tool>::name, &desc::table_of<desc::D<Tool>>,   \
                                              ::tb::json::cpp_type_name<R<Tool>>()};                 \
        return m;                                                                                    \
    }
// Each record is paired with its own descriptor here; the detail's `warnings` row holds
// ToolDraftWarning elements, so both records need their functions for the same tool.
TB_DRAFT_RECORD_DEF(ToolDraftWarning, WarningDesc)
TB_DRAFT_RECORD_DEF(ToolDraftDetail, DetailDesc)
#undef TB_DRAFT_RECORD_DEF

}  // namespace tb::drafting

// Left defined, unlike the helper above, because TB_DRAFT_DETAIL_RECORDS expands to it later, in
// the tool's .cpp. The namespace is passed as its own argument since that expansion happens at
// file scope.
#define TB_DRAFT_INSTANTIATE_ONE(R, Tool) TB_RECORD_TEMPLATE_INSTANTIATE(tb::drafting, R, Tool)

// At file scope, outside any namespace, in exactly one .cpp per tool.
#define TB_DRAFT_DETAIL_RECORDS(Tool)                      \
    TB_DRAFT_INSTANTIATE_ONE(ToolDraftWarning, Tool)       \
    TB_DRAFT_INSTANTIATE_ONE(ToolDraftDetail, Tool)
