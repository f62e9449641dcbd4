#pragma once
// Field descriptors of the per-tool template machinery records. Include only
// in the one .cpp of a tool that instantiates its records with
// TB_TEMPLATE_MACHINERY_RECORDS(Traits) at file scope.
#include <string_view>
#include <vector>

#include "json/describe.hpp"
#include "json/time_text.hpp"
#include "records/templates/template_records.hpp"

namespace tb::templates::desc {

using ::tb::json::detail::FieldSpec;
using ::tb::json::detail::RecordTable;

// The fields of one record as table rows, added in the record's order. The
// rows go straight into the record layer's table: building them as a tuple
// of typed field descriptors first cost each tool's records file seconds of
// template instantiation.
template <class T>
struct Rows {
    std::vector<FieldSpec> specs;
    // A member of T or of one of its bases.
    template <class M, class C>
    void add(std::string_view key, M C::*member) {
        M T::*own = member;
        specs.push_back(FieldSpec{key, nullptr, 0, ::tb::json::detail::member_offset(own),
                                  &::tb::json::OpsOf<M>::ops, 0, nullptr, nullptr});
    }
    // A member an absent key (or a short array's tail) leaves at its
    // value-initialised default.
    template <class M, class C>
    void add_defaulted(std::string_view key, M C::*member, M (*make)() = &::tb::json::detail::value_initialised<M>) {
        add(key, member);
        FieldSpec& f = specs.back();
        f.flags |= ::tb::json::dsl::kDefault;
        f.make_default = reinterpret_cast<void (*)()>(make);
        f.assign_default = &::tb::json::detail::assign_default<M>;
    }
    // A text member that holds a time: refused unless it reads as one, kept
    // as its UTC text.
    template <class C>
    void add_time(std::string_view key, std::string C::*member) {
        add(key, member);
        specs.back().ops = &::tb::json::kTimeTextOps;
    }
};

// The customisation state a template read without one starts in.
inline std::string default_customisation_status() { return "default"; }

// The table of the record a descriptor D describes (D::T, D::name, D::rows),
// built on first use and kept.
template <class D>
const RecordTable& table_of() {
    static const RecordTable& t = []() -> const RecordTable& {
        Rows<typename D::T> r;
        D::rows(r);
        ::tb::json::RecordOptions options{};
        if constexpr (requires { D::options(); }) options = D::options();
        return ::tb::json::detail::build_table(D::name, options, r.specs.data(), r.specs.size());
    }();
    return t;
}

template <class Tool>
struct TemplateDesc {
    using T = ToolTemplate<Tool>;
    static constexpr std::string_view name = Tool::template_name;
    // A tool whose templates' short arrays are reported by the number of
    // values they hold (Tool::short_array_counts_values) rather than by the
    // place of the first value they lack that has no default.
    static constexpr ::tb::json::RecordOptions options() {
        if constexpr (requires { Tool::short_array_counts_values; })
            if (Tool::short_array_counts_values) return ::tb::json::RecordOptions().length_counts_given();
        return {};
    }
    static void rows(Rows<T>& r) {
        r.add("id", &T::id);
        r.add("template_key", &T::template_key);
        r.add("category", &T::category);
        // The kind, and the customisation state the library works out on
        // every read, may be left out by a caller (or by a short array): a
        // template without them is a plain one of the first kind.
        if constexpr (!Tool::kind_key.empty()) r.add_defaulted(Tool::kind_key, &T::kind);
        r.add("title", &T::title);
        r.add("source_type", &T::source_type);
        r.add("body_template", &T::body_template);
        r.add("file_path", &T::file_path);
        r.add("file_hash", &T::file_hash);
        r.add("placeholder_map", &T::placeholder_map);
        r.add("detected_placeholders", &T::detected_placeholders);
        r.add("matter_types", &T::matter_types);
        if constexpr (Tool::customisable) r.add("letterhead_override_json", &T::letterhead_override_json);
        r.add("is_system", &T::is_system);
        r.add("is_active", &T::is_active);
        r.add("version_number", &T::version_number);
        r.add("parent_template_id", &T::parent_template_id);
        r.add("sort_order", &T::sort_order);
        r.add("usage_count", &T::usage_count);
        r.add("is_favourite", &T::is_favourite);
        if constexpr (Tool::customisable) {
            r.add_defaulted("is_customised", &T::is_customised);
            r.add_defaulted("customisation_status", &T::customisation_status, &default_customisation_status);
        }
        r.add_time("created_at", &T::created_at);
        r.add_time("updated_at", &T::updated_at);
    }
};

template <class Tool>
struct GeneratedDesc {
    using T = ToolGeneratedDocument<Tool>;
    static constexpr std::string_view name = Tool::generated_name;
    static void rows(Rows<T>& r) {
        r.add("id", &T::id);
        r.add("matter_id", &T::matter_id);
        r.add("template_id", &T::template_id);
        r.add("template_version", &T::template_version);
        r.add("category", &T::category);
        r.add("title", &T::title);
        r.add("status", &T::status);
        r.add("draft_html", &T::draft_html);
        r.add("merged_text", &T::merged_text);
        r.add("output_docx_path", &T::output_docx_path);
        r.add("output_pdf_path", &T::output_pdf_path);
        r.add("field_snapshot_hash", &T::field_snapshot_hash);
        if constexpr (Tool::customisable) r.add("signature_placeholder", &T::signature_placeholder);
        r.add("actor_profile_id", &T::actor_profile_id);
        r.add("review_status", &T::review_status);
        r.add("reviewed_by_profile_id", &T::reviewed_by_profile_id);
        r.add_time("created_at", &T::created_at);
        r.add_time("updated_at", &T::updated_at);
    }
};

template <class Tool>
struct GenerateInputDesc {
    using T = ToolGenerateInput<Tool>;
    static constexpr std::string_view name = Tool::generate_input_name;
    static void rows(Rows<T>& r) {
        r.add("matter_id", &T::matter_id);
        r.add("template_id", &T::template_id);
        r.add("draft_html", &T::draft_html);
        r.add("actor_profile_id", &T::actor_profile_id);
    }
};

template <class Tool>
struct CustomBlankDesc {
    using T = ToolCustomBlankInput<Tool>;
    static constexpr std::string_view name = Tool::custom_blank_name;
    static void rows(Rows<T>& r) {
        r.add("matter_id", &T::matter_id);
        r.add("title", &T::title);
        r.add("draft_html", &T::draft_html);
        r.add("actor_profile_id", &T::actor_profile_id);
    }
};

template <class Tool>
struct BatchResultDesc {
    using T = ToolBatchGenerateResult<Tool>;
    static constexpr std::string_view name = "BatchGenerateResult";
    static void rows(Rows<T>& r) {
        r.add("job_id", &T::job_id);
        r.add("items", &T::items);
        r.add("zip_path", &T::zip_path);
        r.add_defaulted("notes", &T::notes);
        r.specs.back().flags |= ::tb::json::dsl::kSkipIfNone;
    }
};

}  // namespace tb::templates::desc

namespace tb::templates {

// The five record functions of class template R over a tool's traits, read
// and written by the table of descriptor D (a `desc::` of the namespace it is
// used in). Use in R's namespace.
#define TB_TEMPLATE_RECORD_DEF(R, D)                                                                 \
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
TB_TEMPLATE_RECORD_DEF(ToolTemplate, TemplateDesc)
TB_TEMPLATE_RECORD_DEF(ToolGeneratedDocument, GeneratedDesc)
TB_TEMPLATE_RECORD_DEF(ToolGenerateInput, GenerateInputDesc)
TB_TEMPLATE_RECORD_DEF(ToolCustomBlankInput, CustomBlankDesc)
TB_TEMPLATE_RECORD_DEF(ToolBatchGenerateResult, BatchResultDesc)

}  // namespace tb::templates

// A name of its own for each instance's place in the list of described
// records (one file may instantiate several records of several tools).
#define TB_RECORD_TEMPLATE_LISTED_JOIN(a, b) a##b
#define TB_RECORD_TEMPLATE_LISTED_NAME(n) TB_RECORD_TEMPLATE_LISTED_JOIN(tb_json_listed_template_record_, n)

// The five record functions of NS::R<Tool>, instantiated, and the instance
// listed among the described records. At file scope.
#define TB_RECORD_TEMPLATE_INSTANTIATE(NS, R, Tool)                                                           \
    template bool NS::tb_json_read_value<Tool>(const ::nlohmann::json&, NS::R<Tool>&, ::tb::json::ValueCtx&); \
    template bool NS::tb_json_read_text<Tool>(::tb::json::TextReader&, NS::R<Tool>&);                         \
    template void NS::tb_json_write<Tool>(std::string&, const NS::R<Tool>&);                                  \
    template void NS::tb_json_to_value<Tool>(::nlohmann::json&, const NS::R<Tool>&);                          \
    template const ::tb::json::RecordMeta& NS::tb_json_record_meta<Tool>(const NS::R<Tool>*);                 \
    namespace {                                                                                               \
    const ::tb::json::detail::DescribedType TB_RECORD_TEMPLATE_LISTED_NAME(__COUNTER__){                      \
        &::tb::json::detail::record_meta_of<NS::R<Tool>>, nullptr};                                           \
    }

#define TB_TEMPLATE_INSTANTIATE_ONE(R, Tool) TB_RECORD_TEMPLATE_INSTANTIATE(tb::templates, R, Tool)

// At file scope, outside any namespace, in exactly one .cpp per tool.
#define TB_TEMPLATE_MACHINERY_RECORDS(Tool)                  \
    TB_TEMPLATE_INSTANTIATE_ONE(ToolTemplate, Tool)          \
    TB_TEMPLATE_INSTANTIATE_ONE(ToolGeneratedDocument, Tool) \
    TB_TEMPLATE_INSTANTIATE_ONE(ToolGenerateInput, Tool)     \
    TB_TEMPLATE_INSTANTIATE_ONE(ToolCustomBlankInput, Tool)  \
    TB_TEMPLATE_INSTANTIATE_ONE(ToolBatchGenerateResult, Tool)
