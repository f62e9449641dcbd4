#pragma once
// What every tool's generator reads before it merges: the firm's settings
// and branding with the tool's merge fields of the matter, the document
// settings (firm part, output folder and the tool's own settings). The text
// a template is merged from is its library's (`TemplateLibrary::body_text`).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "records/settings/branding.hpp"
#include "records/settings/settings.hpp"
#include "records/templates/template_records.hpp"

namespace tb {
class SyncEventSink;
}

namespace tb::tool_templates {

Result<settings::AppSettings> read_firm_settings(db::Connection& c);
Result<settings::BrandingSettings> read_firm_branding(db::Connection& c);

template <class Fields>
struct MergeInputs {
    settings::AppSettings settings;
    settings::BrandingSettings branding;
    Fields fields;
};

template <class T>
struct FieldsValue {
    using type = T;
};
template <class T>
struct FieldsValue<Result<T>> {
    using type = T;
};
template <class FieldsOf>
using FieldsOfResult = typename FieldsValue<decltype(std::declval<FieldsOf&>()(
    std::declval<const settings::AppSettings&>(), std::declval<const settings::BrandingSettings&>()))>::type;

// Settings, then branding (the first failing read is answered), then the
// tool's fields: `fields(settings, branding)`, whose error, when it answers
// a Result, is answered too.
template <class FieldsOf>
auto read_merge_inputs(db::Connection& c, FieldsOf fields) -> Result<MergeInputs<FieldsOfResult<FieldsOf>>> {
    TB_TRY(auto s, read_firm_settings(c));
    TB_TRY(auto b, read_firm_branding(c));
    TB_TRY(FieldsOfResult<FieldsOf> f, Result<FieldsOfResult<FieldsOf>>(fields(s, b)));
    return MergeInputs<FieldsOfResult<FieldsOf>>{std::move(s), std::move(b), std::move(f)};
}

// Settings, branding and the tool's settings (`tool_settings(c)`); the first
// failing read is answered.
template <class ReadToolSettings>
auto read_doc_settings(db::Connection& c, ReadToolSettings tool_settings)
    -> Result<templates::DocSettings<std::decay_t<decltype(tool_settings(c).value())>>> {
    TB_TRY(auto s, read_firm_settings(c));
    TB_TRY(auto b, read_firm_branding(c));
    TB_TRY(auto tool, tool_settings(c));
    return templates::build_doc_settings(s, b, std::move(tool));
}

// Removes the Word file and the PDF of a generated document whose row is
// not kept (a failed record or batch), so no file is left that nothing names.
template <class Generated>
void remove_document_files(const Generated& g) {
    for (const auto* p : {&g.output_docx_path, &g.output_pdf_path}) {
        std::error_code ignore;
        if (*p && !(*p)->empty()) std::filesystem::remove(**p, ignore);
    }
}

// Files a tool's single export (its first file) among the matter's documents
// under the matter's owner, named without the " (2)", " (3)", ... its folder
// added (docgen::unnumbered_file_name), its change recorded to `sink`. A
// failure is undone on its own, reported under `log_area` on standard error,
// and never fails the export.
void file_export(db::Connection& c, const std::filesystem::path& data_dir, std::string_view log_area,
                 const std::string& tool_id, const std::string& matter_id, const std::string& export_type,
                 const templates::ExportResult& r, SyncEventSink& sink);

}  // namespace tb::tool_templates
