#include "modules/will_drafter/docgen/documents.hpp"

#include <nlohmann/json.hpp>

#include "base/file_names.hpp"
#include "db/row_readers.hpp"
#include "modules/will_drafter/db/store.hpp"
#include "modules/will_drafter/engine/fields.hpp"
#include "modules/will_drafter/tool_id.hpp"
#include "repositories/sqlite/branding.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/docgen/docx_build.hpp"
#include "services/docgen/docx_fill.hpp"
#include "services/docgen/text_pdf.hpp"
#include "services/docgen/tool_exports.hpp"
#include "services/drafting/fill_context.hpp"
#include "services/letters_context.hpp"
#include "services/tool_templates/generation.hpp"

namespace tb::wills {

namespace fs = std::filesystem;

namespace {

using MergeInputs = tool_templates::MergeInputs<FieldValues>;

Result<MergeInputs> merge_inputs(db::Connection& c, const std::string& matter_id) {
    return tool_templates::read_merge_inputs(
        c, [&](const auto& s, const auto& b) { return will_fill_context(c, matter_id, s, b); });
}

docgen::DocLetterhead letterhead(const WdDocSettings& d) { return docgen::letterhead_of(d, d.settings.disclaimer_text); }

// The writers' own messages are the whole error text.
Result<std::string> writer_output(Result<std::string> r) {
    if (!r.ok()) return AppError::other(r.error().detail());
    return r;
}

struct WrittenFiles {
    std::string docx_path;
    std::string pdf_path;
};

// Word first, then the PDF.
Result<WrittenFiles> write_pair(const fs::path& folder, const std::string& stem, std::string_view docx,
                                std::string_view pdf) {
    const fs::path docx_path = folder / (stem + ".docx");
    const fs::path pdf_path = folder / (stem + ".pdf");
    TB_TRY_VOID(files::write_file_replacing(docx_path, docx));
    TB_TRY_VOID(files::write_file_replacing(pdf_path, pdf));
    return WrittenFiles{files::path_text(docx_path), files::path_text(pdf_path)};
}

std::string trimmed(std::string_view s) {
    const auto* ws = " \t\r\n\f\v";
    const auto first = s.find_first_not_of(ws);
    if (first == std::string_view::npos) return {};
    return std::string(s.substr(first, s.find_last_not_of(ws) - first + 1));
}

// A matter whose will was never opened has no row: nothing to stamp.
Result<void> stamp_last_generated(db::Connection& c, const std::string& matter_id, const std::string& at) {
    TB_TRY_VOID(c.execute("UPDATE wd_matter_meta SET last_generated_at = ?1, updated_at = ?1 WHERE matter_id = ?2",
                          at, matter_id));
    return {};
}

Result<PreviewResult> preview_page(db::Connection& c, const MergeInputs& m, std::string text,
                                   std::vector<std::string> unresolved) {
    TB_TRY(WdSettings tool, get_wd_settings(c));
    return PreviewResult{docgen::build_preview_page(text, m.settings.firm.firm_name, tool.disclaimer_text),
                         std::move(text), std::move(unresolved)};
}

}  // namespace

FieldValues will_fill_context(db::Connection& c, const std::string& matter_id, const settings::AppSettings& s,
                              const settings::BrandingSettings& b) {
    return drafting::draft_fill_context(c, will_tables(), matter_id, s, b);
}

std::vector<firm_templates::FieldCatalogEntry> will_available_fields(db::Connection& c, const std::string& matter_id) {
    FieldValues values;
    auto s = repo::read_settings(c);
    auto b = repo::read_branding(c);
    if (s.ok() && b.ok()) values = will_fill_context(c, matter_id, s.value(), b.value());
    return firm_templates::catalogue_with_values(will_placeholder_catalog(), std::move(values));
}

Result<WdDocSettings> load_wd_doc_settings(db::Connection& c) {
    return tool_templates::read_doc_settings(c, get_wd_settings);
}

docgen::RenderResult render_will_text(std::string_view body, const FieldValues& values,
                                      const templates::PlaceholderMap& map, const std::optional<std::string>& draft) {
    static const docgen::Tokeniser tokeniser = [](std::string_view text) {
        return docgen::placeholder_patterns(text, [](const std::string& k) { return will_field_for_placeholder(k); });
    };
    return docgen::render_placeholders(body, values, map, draft, tokeniser);
}

// A template's preview renders the draft as typed: only the custom blank's
// editor sends markup.
Result<PreviewResult> preview_will_document(db::Connection& c, const std::string& matter_id,
                                            const std::string& template_id,
                                            const std::optional<std::string>& draft_html) {
    TB_TRY(WdTemplate t, wd_library().get(c, template_id));
    TB_TRY(MergeInputs m, merge_inputs(c, matter_id));
    auto merged = render_will_text(tool_templates::template_body_text(t), m.fields, t.placeholder_map, draft_html);
    return preview_page(c, m, std::move(merged.text), std::move(merged.unresolved));
}

Result<PreviewResult> preview_will_custom_blank(db::Connection& c, const std::string& matter_id,
                                                const std::string& draft_html) {
    TB_TRY(MergeInputs m, merge_inputs(c, matter_id));
    auto merged = render_will_text({}, m.fields, {}, draft_html);
    return preview_page(c, m, docgen::html_to_text(merged.text), std::move(merged.unresolved));
}

Result<fs::path> will_output_folder(db::Connection& c, const fs::path& data_dir, const WdDocSettings& d,
                                    const std::string& matter_id) {
    TB_TRY(auto matter, repo::read_matter(c, matter_id));
    return docgen::tool_exports_dir(data_dir, d.output_folder, matter_id, matter.title, kToolId);
}

Result<GeneratedDocument> generate_will_document(db::Connection& c, const fs::path& data_dir, const WdDocSettings& d,
                                                 const GenerateDocumentInput& input) {
    TB_TRY(WdTemplate t, wd_library().get(c, input.template_id));
    TB_TRY(MergeInputs m, merge_inputs(c, input.matter_id));
    auto merged =
        render_will_text(tool_templates::template_body_text(t), m.fields, t.placeholder_map, input.draft_html);
    TB_TRY(fs::path folder, will_output_folder(c, data_dir, d, input.matter_id));
    // A second document of the same title on the same day takes the next
    // free name: every archive row keeps the files it names.
    const std::string stem = docgen::unique_document_stem(folder, "Letter", t.title, docgen::utc_day_stamp());

    std::string docx;
    std::string doc_text = merged.text;
    if (t.source_type == templates::TemplateSourceType::uploaded_docx && t.file_path) {
        auto bytes = wd_library().read_file(data_dir, *t.file_path);
        if (!bytes.ok()) return AppError::io(bytes.error().detail());
        TB_TRY(docx, writer_output(docgen::fill_docx_template(
                         bytes.value(), letters_context::apply_field_overrides(t.placeholder_map, m.fields))));
        if (auto extracted = docgen::extract_docx_text(docx); extracted.ok() && !extracted.value().empty())
            doc_text = extracted.value();
    } else {
        TB_TRY(docx, writer_output(docgen::build_text_docx(t.title, merged.text, letterhead(d))));
    }
    TB_TRY(std::string pdf, writer_output(docgen::write_text_pdf(t.title, doc_text, letterhead(d))));
    TB_TRY(WrittenFiles written, write_pair(folder, stem, docx, pdf));

    GeneratedDocument g = wd_documents().new_row(input, t);
    g.merged_text = doc_text;
    g.output_docx_path = written.docx_path;
    g.output_pdf_path = written.pdf_path;
    g.field_snapshot_hash = docgen::compute_field_snapshot_hash(m.fields);
    TB_TRY_VOID(wd_documents().record(c, g, true, "generate"));
    TB_TRY_VOID(stamp_last_generated(c, input.matter_id, g.created_at));
    return wd_documents().get(c, g.id);
}

Result<GeneratedDocument> generate_will_custom_blank(db::Connection& c, const fs::path& data_dir,
                                                     const WdDocSettings& d, const CustomBlankInput& input) {
    TB_TRY(std::string slot, custom_blank_slot_id(c));
    TB_TRY(MergeInputs m, merge_inputs(c, input.matter_id));
    auto merged = render_will_text({}, m.fields, {}, input.draft_html);
    const std::string text = docgen::html_to_text(merged.text);
    std::string title = trimmed(input.title);
    if (title.empty()) title = "Custom document";
    TB_TRY(fs::path folder, will_output_folder(c, data_dir, d, input.matter_id));
    const std::string stem = docgen::unique_document_stem(folder, "Letter", title, docgen::utc_day_stamp());
    TB_TRY(std::string docx, writer_output(docgen::build_text_docx(title, text, letterhead(d))));
    TB_TRY(std::string pdf, writer_output(docgen::write_text_pdf(title, text, letterhead(d))));
    TB_TRY(WrittenFiles written, write_pair(folder, stem, docx, pdf));

    GeneratedDocument g = wd_documents().new_row(input, slot, WdTemplateCategory::custom_blank, title);
    g.merged_text = text;
    g.output_docx_path = written.docx_path;
    g.output_pdf_path = written.pdf_path;
    g.field_snapshot_hash = docgen::compute_field_snapshot_hash(m.fields);
    TB_TRY_VOID(wd_documents().record(c, g, false, "generate_custom_blank", nlohmann::json{{"title", title}}.dump()));
    TB_TRY_VOID(stamp_last_generated(c, input.matter_id, g.created_at));
    return wd_documents().get(c, g.id);
}

Result<WdBatchResult> run_will_batch(db::Connection& c, const fs::path& data_dir, const WdDocSettings& d,
                                     const BatchGenerateInput& input) {
    return wd_documents().run_batch(c, input, [&](db::Connection& tx, const GenerateDocumentInput& one) {
        return generate_will_document(tx, data_dir, d, one);
    });
}

Result<ExportResult> export_will_bundle(db::Connection& c, const fs::path& data_dir, const std::string& matter_id) {
    TB_TRY(WdDocSettings d, load_wd_doc_settings(c));
    TB_TRY(auto documents, wd_documents().list(c, matter_id));
    std::vector<docgen::StoredDocumentFiles> files;
    for (const auto& g : documents) files.push_back({g.output_docx_path, g.output_pdf_path});
    TB_TRY(auto folder, will_output_folder(c, data_dir, d, matter_id));
    return docgen::export_bundle(files, matter_id, kToolId, folder, "WillDrafter_Export.zip");
}

}  // namespace tb::wills
