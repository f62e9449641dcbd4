#pragma once
// Field descriptors of the per-tool template machinery records. Include only
// in the one .cpp of a tool that instantiates its records with
// TB_TEMPLATE_MACHINERY_RECORDS(Traits) at file scope.
#include <tuple>

#include "json/describe.hpp"
#include "records/templates/template_records.hpp"

namespace tb::templates::desc {

using ::tb::json::dsl::field;

template <class Tool>
auto template_fields() {
    using T = ToolTemplate<Tool>;
    auto kind = [] {
        if constexpr (Tool::kind_key.empty()) return std::tuple<>();
        else return std::make_tuple(field(Tool::kind_key, &T::kind));
    }();
    auto letterhead = [] {
        if constexpr (Tool::customisable) return std::make_tuple(field("letterhead_override_json", &T::letterhead_override_json));
        else return std::tuple<>();
    }();
    auto customised = [] {
        if constexpr (Tool::customisable)
            return std::make_tuple(field("is_customised", &T::is_customised),
                                   field("customisation_status", &T::customisation_status));
        else return std::tuple<>();
    }();
    return std::tuple_cat(
        std::make_tuple(field("id", &T::id), field("template_key", &T::template_key), field("category", &T::category)),
        kind,
        std::make_tuple(field("title", &T::title), field("source_type", &T::source_type),
                        field("body_template", &T::body_template), field("file_path", &T::file_path),
                        field("file_hash", &T::file_hash), field("placeholder_map", &T::placeholder_map),
                        field("detected_placeholders", &T::detected_placeholders),
                        field("matter_types", &T::matter_types)),
        letterhead,
        std::make_tuple(field("is_system", &T::is_system), field("is_active", &T::is_active),
                        field("version_number", &T::version_number),
                        field("parent_template_id", &T::parent_template_id), field("sort_order", &T::sort_order),
                        field("usage_count", &T::usage_count), field("is_favourite", &T::is_favourite)),
        customised, std::make_tuple(field("created_at", &T::created_at), field("updated_at", &T::updated_at)));
}

template <class Tool>
auto generated_fields() {
    using T = ToolGeneratedDocument<Tool>;
    auto signature = [] {
        if constexpr (Tool::customisable) return std::make_tuple(field("signature_placeholder", &T::signature_placeholder));
        else return std::tuple<>();
    }();
    return std::tuple_cat(
        std::make_tuple(field("id", &T::id), field("matter_id", &T::matter_id), field("template_id", &T::template_id),
                        field("template_version", &T::template_version), field("category", &T::category),
                        field("title", &T::title), field("status", &T::status), field("draft_html", &T::draft_html),
                        field("merged_text", &T::merged_text), field("output_docx_path", &T::output_docx_path),
                        field("output_pdf_path", &T::output_pdf_path),
                        field("field_snapshot_hash", &T::field_snapshot_hash)),
        signature,
        std::make_tuple(field("actor_profile_id", &T::actor_profile_id), field("review_status", &T::review_status),
                        field("reviewed_by_profile_id", &T::reviewed_by_profile_id),
                        field("created_at", &T::created_at), field("updated_at", &T::updated_at)));
}

#define TB_TEMPLATE_DESC(DescName, R, NAME, FIELDS)                   \
    template <class Tool>                                             \
    struct DescName {                                                 \
        using type = R<Tool>;                                         \
        static constexpr std::string_view name = NAME;                \
        static constexpr ::tb::json::RecordOptions options{};         \
        static const auto& fields() {                                 \
            static const auto f = FIELDS;                             \
            return f;                                                 \
        }                                                             \
    };

TB_TEMPLATE_DESC(TemplateDesc, ToolTemplate, Tool::template_name, template_fields<Tool>())
TB_TEMPLATE_DESC(GeneratedDesc, ToolGeneratedDocument, Tool::generated_name, generated_fields<Tool>())
TB_TEMPLATE_DESC(GenerateInputDesc, ToolGenerateInput, Tool::generate_input_name,
                 std::make_tuple(field("matter_id", &type::matter_id), field("template_id", &type::template_id),
                                 field("draft_html", &type::draft_html),
                                 field("actor_profile_id", &type::actor_profile_id)))
TB_TEMPLATE_DESC(CustomBlankDesc, ToolCustomBlankInput, Tool::custom_blank_name,
                 std::make_tuple(field("matter_id", &type::matter_id), field("title", &type::title),
                                 field("draft_html", &type::draft_html),
                                 field("actor_profile_id", &type::actor_profile_id)))
TB_TEMPLATE_DESC(BatchResultDesc, ToolBatchGenerateResult, std::string_view("BatchGenerateResult"),
                 std::make_tuple(field("job_id", &type::job_id), field("items", &type::items),
                                 field("zip_path", &type::zip_path)))
#undef TB_TEMPLATE_DESC

}  // namespace tb::templates::desc

namespace tb::templates {

#define TB_TEMPLATE_RECORD_DEF(R, D)                                                                    \
    template <class Tool>                                                                               \
    bool tb_json_read_value(const ::nlohmann::json& v, R<Tool>& out, ::tb::json::ValueCtx& ctx) {       \
        return ::tb::json::detail::read_record_value<desc::D<Tool>>(v, out, ctx);                       \
    }                                                                                                   \
    template <class Tool>                                                                               \
    bool tb_json_read_text(::tb::json::TextReader& r, R<Tool>& out) {                                   \
        return ::tb::json::detail::read_record_text<desc::D<Tool>>(r, out);                             \
    }                                                                                                   \
    template <class Tool>                                                                               \
    void tb_json_write(std::string& out, const R<Tool>& v) {                                            \
        ::tb::json::detail::write_record<desc::D<Tool>>(out, v);                                        \
    }                                                                                                   \
    template <class Tool>                                                                               \
    void tb_json_to_value(::nlohmann::json& out, const R<Tool>& v) {                                    \
        ::tb::json::detail::record_to_value<desc::D<Tool>>(out, v);                                     \
    }                                                                                                   \
    template <class Tool>                                                                               \
    const ::tb::json::RecordMeta& tb_json_record_meta(const R<Tool>*) {                                 \
        static const ::tb::json::RecordMeta m{desc::D<Tool>::name};                                     \
        return m;                                                                                       \
    }
TB_TEMPLATE_RECORD_DEF(ToolTemplate, TemplateDesc)
TB_TEMPLATE_RECORD_DEF(ToolGeneratedDocument, GeneratedDesc)
TB_TEMPLATE_RECORD_DEF(ToolGenerateInput, GenerateInputDesc)
TB_TEMPLATE_RECORD_DEF(ToolCustomBlankInput, CustomBlankDesc)
TB_TEMPLATE_RECORD_DEF(ToolBatchGenerateResult, BatchResultDesc)
#undef TB_TEMPLATE_RECORD_DEF

}  // namespace tb::templates

#define TB_TEMPLATE_INSTANTIATE_ONE(R, Tool)                                                                     \
    template bool tb::templates::tb_json_read_value<Tool>(const ::nlohmann::json&, tb::templates::R<Tool>&,     \
                                                          ::tb::json::ValueCtx&);                               \
    template bool tb::templates::tb_json_read_text<Tool>(::tb::json::TextReader&, tb::templates::R<Tool>&);     \
    template void tb::templates::tb_json_write<Tool>(std::string&, const tb::templates::R<Tool>&);              \
    template void tb::templates::tb_json_to_value<Tool>(::nlohmann::json&, const tb::templates::R<Tool>&);      \
    template const ::tb::json::RecordMeta& tb::templates::tb_json_record_meta<Tool>(const tb::templates::R<Tool>*);

// At file scope, outside any namespace, in exactly one .cpp per tool.
#define TB_TEMPLATE_MACHINERY_RECORDS(Tool)                  \
    TB_TEMPLATE_INSTANTIATE_ONE(ToolTemplate, Tool)          \
    TB_TEMPLATE_INSTANTIATE_ONE(ToolGeneratedDocument, Tool) \
    TB_TEMPLATE_INSTANTIATE_ONE(ToolGenerateInput, Tool)     \
    TB_TEMPLATE_INSTANTIATE_ONE(ToolCustomBlankInput, Tool)  \
    TB_TEMPLATE_INSTANTIATE_ONE(ToolBatchGenerateResult, Tool)
