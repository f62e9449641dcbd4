#include "modules/leasehold_mud/docgen/documents.hpp"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>

#include "base/file_names.hpp"
#include "base/text_trim.hpp"
#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "modules/leasehold_mud/db/library.hpp"
#include "modules/leasehold_mud/engine/catalogue.hpp"
#include "modules/leasehold_mud/engine/clock.hpp"
#include "modules/leasehold_mud/tool_id.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/docgen/docx_build.hpp"
#include "services/docgen/docx_fill.hpp"
#include "services/docgen/text_pdf.hpp"
#include "services/tool_exports.hpp"
#include "services/docgen/merge_values.hpp"
#include "services/docgen/word_fill.hpp"
#include "services/export_places.hpp"
#include "services/long_work/batch_outside_writer.hpp"
#include "services/long_work/prepared_document.hpp"
#include "services/tool_templates/generation.hpp"

namespace tb::leasehold {

namespace fs = std::filesystem;

namespace {

// Generated files carry the day in their names; the tool's own clock, so
// that a fixed day gives the same names in any year.
std::string today_stamp() {
    const std::chrono::year_month_day d{lmud_today()};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02u%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                  static_cast<unsigned>(d.day()));
    return buf;
}

using MergeInputs = tool_templates::MergeInputs<FieldValues>;

Result<MergeInputs> merge_inputs(db::Connection& c, const std::string& matter_id) {
    return tool_templates::read_merge_inputs(
        c, [&](const auto& s, const auto& b) { return lmud_render_context(c, matter_id, s, b); });
}

docgen::DocLetterhead letterhead(const LmudDocSettings& d) {
    return docgen::letterhead_of(d, d.settings.disclaimer_text);
}

// The writers' own messages are the whole error text.
Result<std::string> writer_output(Result<std::string> r) {
    if (!r.ok()) return AppError::other(r.error().detail());
    return r;
}

struct WrittenFiles {
    std::string docx_path;
    std::string pdf_path;
};

// Word first, then the PDF; a failed PDF write leaves the Word file written.
Result<WrittenFiles> write_pair(const fs::path& folder, const std::string& stem, std::string_view docx,
                                std::string_view pdf) {
    const fs::path docx_path = folder / (stem + ".docx");
    const fs::path pdf_path = folder / (stem + ".pdf");
    TB_TRY_VOID(files::write_file_replacing(docx_path, docx));
    TB_TRY_VOID(files::write_file_replacing(pdf_path, pdf));
    return WrittenFiles{files::path_text(docx_path), files::path_text(pdf_path)};
}

Result<void> stamp_last_generated(db::Connection& c, const std::string& matter_id, const std::string& at) {
    TB_TRY_VOID(c.execute("UPDATE lmud_matter_meta SET last_generated_at = ?1, updated_at = ?1 WHERE matter_id = ?2",
                          at, matter_id));
    return {};
}

}  // namespace

Result<LmudDocSettings> load_lmud_doc_settings(db::Connection& c) {
    return tool_templates::read_doc_settings(c, get_lmud_settings);
}

std::string lmud_template_body_text(const fs::path& data_dir, const LmudTemplate& t) {
    return lmud_library().body_text(data_dir, t);
}

std::string lmud_field_snapshot_hash(const FieldValues& values) { return docgen::compute_field_snapshot_hash(values); }

docgen::RenderResult render_lmud_template(std::string_view body, const FieldValues& values,
                                          const templates::PlaceholderMap& map,
                                          const std::optional<std::string>& draft) {
    static const docgen::Tokeniser tokeniser = [](std::string_view text) {
        return docgen::placeholder_patterns(text, [](const std::string& k) { return lmud_known_field_key(k); });
    };
    // The editor's HTML is read as text before it is filled, its entities decoded once.
    std::optional<std::string> draft_text;
    if (draft) draft_text = docgen::html_to_text(*draft);
    // A field without a value prints as the empty text in its place; the
    // line around it stays as the template writes it.
    auto r = docgen::render_placeholders(body, docgen::printed_place_fields(values), map, draft_text, tokeniser);
    if (draft) r.text = docgen::trim_line_ends(r.text);
    return r;
}

namespace {
// A draft's bold paragraph comes out of the editor's markup as a "**line**"
// and prints bold in the Word file and the PDF, so its preview shows it bold
// too, without the marks. A template's own body is shown as it is written.
docgen::MarkedLines draft_lines_marked(const std::optional<std::string>& draft_html) {
    return draft_html ? docgen::MarkedLines::shown_bold : docgen::MarkedLines::as_written;
}
}  // namespace

Result<PreviewResult> preview_lmud_document(db::Connection& c, const fs::path& data_dir, const std::string& matter_id,
                                            const std::string& template_id,
                                            const std::optional<std::string>& draft_html) {
    TB_TRY(LmudTemplate t, lmud_library().get(c, template_id));
    TB_TRY(MergeInputs m, merge_inputs(c, matter_id));
    auto merged = render_lmud_template(lmud_template_body_text(data_dir, t), m.fields, t.placeholder_map, draft_html);
    const std::string text = std::move(merged.text);
    TB_TRY(LmudSettings tool, get_lmud_settings(c));
    return PreviewResult{docgen::build_preview_page(text, m.settings.firm.firm_name, tool.disclaimer_text,
                                                    draft_lines_marked(draft_html)),
                         text, std::move(merged.unresolved)};
}

Result<PreviewResult> preview_lmud_custom_blank(db::Connection& c, const std::string& matter_id,
                                                const std::string& draft_html) {
    TB_TRY(MergeInputs m, merge_inputs(c, matter_id));
    auto merged = render_lmud_template({}, m.fields, {}, draft_html);
    const std::string text = std::move(merged.text);
    TB_TRY(LmudSettings tool, get_lmud_settings(c));
    return PreviewResult{docgen::build_preview_page(text, m.settings.firm.firm_name, tool.disclaimer_text,
                                                    docgen::MarkedLines::shown_bold),
                         text, std::move(merged.unresolved)};
}

Result<fs::path> ensure_lmud_output_folder(db::Connection& c, const fs::path& data_dir, const LmudDocSettings& d,
                                           const std::string& matter_id) {
    TB_TRY(auto matter, repo::read_matter(c, matter_id));
    return exports::document_exports_dir(d, data_dir, matter_id, matter.title, kToolId);
}

Result<LmudPrepared> prepare_lmud_document(db::Connection& c, const fs::path& data_dir, const LmudDocSettings& d,
                                           const GenerateDocumentInput& input) {
    TB_TRY(LmudTemplate t, lmud_library().get(c, input.template_id));
    TB_TRY(MergeInputs m, merge_inputs(c, input.matter_id));
    auto merged = render_lmud_template(lmud_template_body_text(data_dir, t), m.fields, t.placeholder_map, input.draft_html);
    const std::string merged_text = std::move(merged.text);
    TB_TRY(fs::path folder, ensure_lmud_output_folder(c, data_dir, d, input.matter_id));
    // A second document of the same title on the same day takes the next
    // free name: every archive row keeps the files it names.
    TB_TRY(long_work::ClaimedStem claimed, long_work::claim_stem(folder, "Letter", t.title, today_stamp()));
    const std::string& stem = claimed.stem;

    std::string docx;
    std::string doc_text = merged_text;
    if (t.source_type == templates::TemplateSourceType::uploaded_docx && t.file_path) {
        auto bytes = lmud_library().read_file(data_dir, *t.file_path);
        if (!bytes.ok()) return AppError::io(bytes.error().detail());
        const auto map_field = [](const std::string& k) { return lmud_known_field_key(k); };
        auto tokens = docgen::word_fill_tokens(bytes.value(), t.placeholder_map,
                                               docgen::printed_place_fields(m.fields), map_field);
        // A firm file that will not fill is refused in the filler's whole
        // words ("Archive error: ..."), as every template tool refuses it.
        auto filled = docgen::fill_docx_template(bytes.value(), tokens);
        if (!filled.ok()) return docgen::app_error_from_error(filled.error());
        docx = std::move(filled).value();
        if (auto extracted = docgen::extract_docx_text(docx); extracted.ok()) doc_text = extracted.value();
    } else {
        TB_TRY(docx, writer_output(docgen::build_text_docx(t.title, merged_text, letterhead(d))));
    }
    TB_TRY(std::string pdf, writer_output(docgen::write_text_pdf(t.title, doc_text, letterhead(d))));
    TB_TRY(WrittenFiles written, write_pair(folder, stem, docx, pdf));

    LmudPrepared p;
    p.row = lmud_documents().new_row(input, t);
    GeneratedDocument& g = p.row;
    g.merged_text = doc_text;
    g.output_docx_path = written.docx_path;
    g.output_pdf_path = written.pdf_path;
    g.field_snapshot_hash = lmud_field_snapshot_hash(m.fields);
    p.files = std::move(claimed.files);
    TB_TRY_VOID(long_work::note_made_from(c, p, "lmud_templates"));
    return p;
}

Result<GeneratedDocument> store_lmud_rows(db::Connection& c, const GeneratedDocument& g) {
    TB_TRY_VOID(lmud_documents().record(c, g, true, "generate"));
    TB_TRY_VOID(stamp_last_generated(c, g.matter_id, g.created_at));
    return load_lmud_generated(c, g.id);
}

Result<GeneratedDocument> generate_lmud_document(db::Connection& c, const fs::path& data_dir,
                                                 const LmudDocSettings& d, const GenerateDocumentInput& input) {
    TB_TRY(LmudPrepared p, prepare_lmud_document(c, data_dir, d, input));
    TB_TRY(GeneratedDocument g, store_lmud_rows(c, p.row));
    p.files->keep();
    return g;
}

Result<GeneratedDocument> generate_lmud_custom_blank(db::Connection& c, const fs::path& data_dir,
                                                     const LmudDocSettings& d, const CustomBlankInput& input) {
    TB_TRY(std::string slot,
           db::read_single(c, "SELECT id FROM lmud_templates WHERE template_key = ?1 AND deleted_at IS NULL",
                           db::col_text, std::string(kCustomBlankKey)));
    TB_TRY(MergeInputs m, merge_inputs(c, input.matter_id));
    auto merged = render_lmud_template({}, m.fields, {}, input.draft_html);
    const std::string text = std::move(merged.text);
    // A title of no-break or other Unicode spaces is as blank as one of plain spaces.
    std::string title(tb::text::trim_unicode_space(input.title));
    if (title.empty()) title = "Custom document";
    TB_TRY(fs::path folder, ensure_lmud_output_folder(c, data_dir, d, input.matter_id));
    // Claimed as a template's document claims its name, and its files go
    // unless its rows commit: no file is left that no row names.
    TB_TRY(long_work::ClaimedStem claimed, long_work::claim_stem(folder, "Letter", title, today_stamp()));
    TB_TRY(std::string docx, writer_output(docgen::build_text_docx(title, text, letterhead(d))));
    TB_TRY(std::string pdf, writer_output(docgen::write_text_pdf(title, text, letterhead(d))));
    TB_TRY(WrittenFiles written, write_pair(folder, claimed.stem, docx, pdf));

    GeneratedDocument g = lmud_documents().new_row(input, slot, LmudTemplateCategory::custom_blank, title);
    g.merged_text = text;
    g.output_docx_path = written.docx_path;
    g.output_pdf_path = written.pdf_path;
    g.field_snapshot_hash = lmud_field_snapshot_hash(m.fields);
    TB_TRY_VOID(lmud_documents().record(c, g, false, "generate_custom_blank", nlohmann::json{{"title", title}}.dump()));
    TB_TRY_VOID(stamp_last_generated(c, input.matter_id, g.created_at));
    TB_TRY(GeneratedDocument stored, load_lmud_generated(c, g.id));
    long_work::keep_once_committed(c, claimed.files);
    return stored;
}

Result<LmudBatchResult> run_lmud_batch(AppState& state, const BatchGenerateInput& input) {
    return lmud_documents().run_batch(
        state, input,
        long_work::batch_documents<GeneratedDocument>(
            state.data_dir(), load_lmud_doc_settings, prepare_lmud_document,
            [](db::Connection& c, const LmudPrepared& made) { return store_lmud_rows(c, made.row); }));
}

}  // namespace tb::leasehold
