#pragma once
// The records of the template machinery that eight tools share, each in its
// own copy under its own prefix (wd, fls, lmud, lng, sda, tdr, aft, trb): the
// template record, the generated-document record, the generate and
// custom-blank inputs and the batch result are declared here once as class
// templates over a tool's traits; the shared answers (preview, export, batch
// input) are plain records.
//
// A tool supplies its traits and instantiates the records once, in one .cpp,
// at file scope:
//     struct WdTool {
//         using Category = WdCategory;     // the tool's category enumeration
//         using Kind = WdDocKind;          // or NoKind
//         static constexpr std::string_view kind_key = "doc_kind";  // "declaration_kind", "" with NoKind
//         static constexpr bool customisable = true;  // letterhead, customisation and signature fields
//         static constexpr std::string_view template_name = "WdTemplate";
//         static constexpr std::string_view generated_name = "GeneratedDocument";
//         static constexpr std::string_view generate_input_name = "GenerateDocumentInput";
//         static constexpr std::string_view custom_blank_name = "CustomBlankInput";
//     };
//     #include "records/templates/template_records_impl.hpp"
//     TB_TEMPLATE_MACHINERY_RECORDS(WdTool)
// and names them: using WdTemplate = tb::templates::ToolTemplate<WdTool>; ...
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.hpp"
#include "records/matter/matter.hpp"
#include "records/settings/branding.hpp"
#include "records/settings/settings.hpp"
#include "records/templates/placeholder_mapping.hpp"

namespace tb::templates {

// What a template is made of. Read from its name, or from a one-entry object
// whose key names it; written as its name.
enum class TemplateSourceType { builtin_text, uploaded_docx, builtin_docx };
TB_JSON_ENUM(TemplateSourceType)

using docgen::PlaceholderMapping;
using PlaceholderMap = std::map<std::string, PlaceholderMapping>;  // raw token -> mapping
using matter::DetectedPlaceholder;

// The kind member of a tool whose template record has no kind field.
struct NoKind {
    bool operator==(const NoKind&) const = default;
};

// One template row. Tools without a kind leave `kind` unused (no JSON key);
// tools that are not customisable have no letterhead_override_json,
// is_customised or customisation_status keys.
template <class Tool>
struct ToolTemplate {
    std::string id;
    std::string template_key;
    typename Tool::Category category{};
    typename Tool::Kind kind{};  // key Tool::kind_key
    std::string title;
    TemplateSourceType source_type = TemplateSourceType::builtin_text;
    std::string body_template;
    std::optional<std::string> file_path;
    std::optional<std::string> file_hash;
    PlaceholderMap placeholder_map;
    std::vector<DetectedPlaceholder> detected_placeholders;
    std::vector<std::string> matter_types;
    std::string letterhead_override_json;
    bool is_system = false;
    bool is_active = true;
    std::int32_t version_number = 1;
    std::optional<std::string> parent_template_id;
    std::int32_t sort_order = 0;
    std::int32_t usage_count = 0;
    bool is_favourite = false;
    bool is_customised = false;
    std::string customisation_status;
    std::string created_at;
    std::string updated_at;
    bool operator==(const ToolTemplate&) const = default;
};

// One row of the tool's generated-documents table.
template <class Tool>
struct ToolGeneratedDocument {
    std::string id;
    std::string matter_id;
    std::string template_id;
    std::int32_t template_version = 1;
    typename Tool::Category category{};
    std::string title;
    std::string status;
    std::optional<std::string> draft_html;
    std::string merged_text;
    std::optional<std::string> output_docx_path;
    std::optional<std::string> output_pdf_path;
    std::optional<std::string> field_snapshot_hash;
    bool signature_placeholder = false;  // customisable tools only
    std::optional<std::string> actor_profile_id;
    std::string review_status;
    std::optional<std::string> reviewed_by_profile_id;
    std::string created_at;
    std::string updated_at;
    bool operator==(const ToolGeneratedDocument&) const = default;
};

template <class Tool>
struct ToolGenerateInput {
    std::string matter_id;
    std::string template_id;
    std::optional<std::string> draft_html;  // an edited draft used instead of the template
    std::optional<std::string> actor_profile_id;
    bool operator==(const ToolGenerateInput&) const = default;
};

// A one-off document without a stored template.
template <class Tool>
struct ToolCustomBlankInput {
    std::string matter_id;
    std::string title;
    std::string draft_html;
    std::optional<std::string> actor_profile_id;
    bool operator==(const ToolCustomBlankInput&) const = default;
};

// What a batch says of one of its documents beside the list of those
// stored: one it did not store (`stored` false), or one stored whose PDF the
// office suite did not make, and why, in words.
struct BatchDocumentNote {
    std::string template_id;
    std::string title;  // the template's
    bool stored = false;
    std::string note;
    bool operator==(const BatchDocumentNote&) const = default;
};
TB_JSON_RECORD(BatchDocumentNote)

template <class Tool>
struct ToolBatchGenerateResult {
    std::string job_id;
    std::vector<ToolGeneratedDocument<Tool>> items;
    std::optional<std::string> zip_path;
    // In the order of the batch's templates; written only when there are any.
    std::vector<BatchDocumentNote> notes;
    bool operator==(const ToolBatchGenerateResult&) const = default;
};

// The record functions of the per-tool records; defined and instantiated by
// TB_TEMPLATE_MACHINERY_RECORDS (template_records_impl.hpp).
#define TB_TEMPLATE_RECORD_DECL(R)                                                                      \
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
TB_TEMPLATE_RECORD_DECL(ToolTemplate)
TB_TEMPLATE_RECORD_DECL(ToolGeneratedDocument)
TB_TEMPLATE_RECORD_DECL(ToolGenerateInput)
TB_TEMPLATE_RECORD_DECL(ToolCustomBlankInput)
TB_TEMPLATE_RECORD_DECL(ToolBatchGenerateResult)

struct BatchGenerateInput {
    std::string matter_id;
    std::vector<std::string> template_ids;
    std::optional<std::string> actor_profile_id;
    bool operator==(const BatchGenerateInput&) const = default;
};
TB_JSON_RECORD(BatchGenerateInput)

struct PreviewResult {
    std::string html;
    std::string merged_text;
    std::vector<std::string> unresolved_placeholders;  // tokens left without a value
    bool operator==(const PreviewResult&) const = default;
};
TB_JSON_RECORD(PreviewResult)

// The preview page alone, for a caller that shows only the page.
struct HtmlResult {
    std::string html;
    bool operator==(const HtmlResult&) const = default;
};
TB_JSON_RECORD(HtmlResult)

struct ExportResult {
    std::string path;                // the main output
    std::vector<std::string> files;  // every file written
    bool operator==(const ExportResult&) const = default;
};
TB_JSON_RECORD(ExportResult)

// The per-tool document settings every generation, preview and export builds
// once per command; never stored.
struct DocSettingsBase {
    std::string firm_name;
    std::string address_line1;
    std::optional<std::string> address_line2;  // absent when the firm's line is empty
    std::string city;
    std::string county;
    std::string eircode;
    std::string phone;
    std::string email;
    std::string primary_color;
    std::string letterhead_footer;
    std::string output_folder;  // not made until a document is written there
    // What chose the output folder, for the check made before anything is
    // written into it (services/export_places.hpp): the firm's export and
    // data-safety settings (nothing else of the settings is kept) and the
    // tool's own folder.
    settings::AppSettings folder_settings;
    std::optional<std::string> own_folder;
};

template <class ToolSettings>
struct DocSettings : DocSettingsBase {
    ToolSettings settings;  // the tool's own settings record, whole
};

// The firm part and the output folder: the settings' export folder, else the
// tool's own folder when set and not blank, else the default documents folder.
DocSettingsBase build_doc_settings_base(const settings::AppSettings& app, const settings::BrandingSettings& branding,
                                        const std::optional<std::string>& tool_default_exports_path);

// The tool settings record must carry `default_exports_path` (optional text).
template <class ToolSettings>
DocSettings<ToolSettings> build_doc_settings(const settings::AppSettings& app,
                                             const settings::BrandingSettings& branding, ToolSettings tool) {
    DocSettings<ToolSettings> out;
    static_cast<DocSettingsBase&>(out) = build_doc_settings_base(app, branding, tool.default_exports_path);
    out.settings = std::move(tool);
    return out;
}

}  // namespace tb::templates
