#include "modules/statutory_declarations/docgen/generate.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "base/file_names.hpp"
#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "modules/statutory_declarations/db/store.hpp"
#include "modules/statutory_declarations/engine/blocks.hpp"
#include "modules/statutory_declarations/engine/field_catalogue.hpp"
#include "modules/statutory_declarations/engine/placeholders.hpp"
#include "modules/statutory_declarations/tool_id.hpp"
#include "repositories/sqlite/branding.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/docgen/docx_build.hpp"
#include "services/docgen/docx_fill.hpp"
#include "services/docgen/merge_fields.hpp"
#include "services/docgen/text_pdf.hpp"
#include "services/docgen/text_render.hpp"
#include "services/tool_exports.hpp"
#include "services/docgen/word_fill.hpp"
#include "services/export_places.hpp"
#include "services/letters_context.hpp"
#include "services/long_work/batch_outside_writer.hpp"
#include "services/long_work/prepared_document.hpp"
#include "services/tool_templates/generation.hpp"

namespace tb::declarations {

namespace fs = std::filesystem;

namespace {

using MergeInputs = tool_templates::MergeInputs<RenderContext>;

Result<MergeInputs> merge_inputs(db::Connection& c, const std::string& matter_id,
                                 DeclarationKind kind = DeclarationKind::statutory) {
    return tool_templates::read_merge_inputs(
        c, [&](const auto& s, const auto& b) { return sda_render_context(c, matter_id, s, b, kind); });
}

// The editor sends HTML ("<br>" for each line break); a template's draft is
// merged as the text it shows, the same way a custom blank's is, so that no
// markup reaches the Word file or the PDF.
std::optional<std::string> draft_text(const std::optional<std::string>& draft_html) {
    if (!draft_html) return std::nullopt;
    return sda_draft_text(*draft_html);
}

docgen::DocLetterhead letterhead(const SdaDocSettings& d) {
    return docgen::letterhead_of(d, d.settings.disclaimer_text);
}

struct WrittenFiles {
    std::string docx_path;
    std::string pdf_path;
};

// The Word file, then the PDF, under the name claimed for them.
Result<WrittenFiles> write_declaration_files(const fs::path& folder, const std::string& stem, std::string_view docx,
                                             std::string_view pdf) {
    const fs::path docx_path = folder / (stem + ".docx");
    const fs::path pdf_path = folder / (stem + ".pdf");
    TB_TRY_VOID(files::write_file_replacing(docx_path, docx));
    TB_TRY_VOID(files::write_file_replacing(pdf_path, pdf));
    return WrittenFiles{files::path_text(docx_path), files::path_text(pdf_path)};
}

}  // namespace

Result<fs::path> sda_output_folder(db::Connection& c, const fs::path& data_dir, const SdaDocSettings& d,
                                   const std::string& matter_id) {
    TB_TRY(auto matter, repo::read_matter(c, matter_id));
    return exports::document_exports_dir(d, data_dir, matter_id, matter.title, kToolId);
}

namespace {

Result<std::string> text_docx(std::string_view title, std::string_view text, const SdaDocSettings& d) {
    auto r = docgen::build_text_docx(title, text, letterhead(d));
    if (!r.ok()) return AppError::other(r.error().detail());
    return r;
}

// A declaration is sworn on the paper the firm prints: in its own face or
// not at all, so with the faces missing it is refused in the loader's words
// rather than printed in a look-alike.
Result<std::string> text_pdf(std::string_view title, std::string_view text, const SdaDocSettings& d) {
    auto r = docgen::write_text_pdf(title, text, letterhead(d), 10, docgen::BodyMarks::bold_lines,
                                    /*fonts_required=*/true);
    if (!r.ok()) return AppError::other(r.error().detail());
    return r;
}

Result<void> stamp_meta(db::Connection& c, const std::string& matter_id, const std::string& at) {
    TB_TRY_VOID(c.execute("UPDATE sda_matter_meta SET last_generated_at = ?1, updated_at = ?1 WHERE matter_id = ?2",
                          at, matter_id));
    return {};
}

// A file's bytes, a failure to read them told as a file error in its own words.
Result<std::string> read_whole(Result<std::string> r) {
    if (!r.ok()) return AppError::io(r.error().detail());
    return std::move(r).value();
}

}  // namespace

// ---- merge fields ----

RenderContext sda_render_context(db::Connection& c, const std::string& matter_id, const settings::AppSettings& s,
                                 const settings::BrandingSettings& b, DeclarationKind kind) {
    RenderContext v = letters_context::lng_render_context(c, matter_id, s, b);
    // The letters' context carries fields of their own (the solicitor's name,
    // the case profile's lender, vendor and purchaser, the folio and county):
    // a declaration offers only the fields its catalogue documents, and the
    // workspace's field list shows no field a template author cannot find there.
    std::erase_if(v, [](const auto& entry) {
        const auto& catalogue = sda_placeholder_catalog();
        return std::none_of(catalogue.begin(), catalogue.end(), [&](const FieldEntry& e) { return e.key == entry.first; });
    });
    const auto& f = s.firm;
    v["commissioner_block"] = sda_commissioner_block(f.solicitor_name, f.practising_certificate, f.firm_name);
    v["commissioner_name"] = f.solicitor_name;
    v["place"] = sda_place(f.city, f.county);
    for (const char* blank : {"declarant_address", "declarant_occupation", "declaration_body", "witness_name",
                              "witness_address", "witness_occupation", "folio_numbers", "deceased_name",
                              "passport_number", "company_name", "director_name"})
        v[blank] = "";
    // The declarant is the client, when the matter could be read, and signs
    // the declaration (the letters' signature is the firm's, so both keys).
    if (auto it = v.find("client_name"); it != v.end()) v["declarant_name"] = it->second;
    const auto declarant = v.find("declarant_name");
    v["signature_block"] = sda_signature_block(declarant != v.end() ? declarant->second : std::string(), kind);
    v["signature"] = v["signature_block"];
    // Only the jurat's own column is read: a settings row of which some other
    // column no longer reads still gives the firm's jurat, and anything that
    // cannot be read gives the standard sentence.
    auto stored = db::read_single(c, "SELECT default_jurat_text FROM sda_settings WHERE id = 'default'", db::col_text);
    v["jurat"] = sda_jurat(stored.ok() ? stored.value() : std::string(), kind);
    return v;
}

Result<std::vector<FieldEntry>> sda_field_groups(db::Connection& c, const std::string& matter_id) {
    TB_TRY(auto s, repo::read_settings(c));
    TB_TRY(auto b, repo::read_branding(c));
    const RenderContext ctx = sda_render_context(c, matter_id, s, b);
    const std::vector<std::pair<std::string, std::string>> pairs(ctx.begin(), ctx.end());
    std::vector<FieldEntry> out;
    for (auto& f : docgen::classify_merge_fields(pairs))
        out.push_back({std::move(f.key), std::move(f.label), std::move(f.value), std::move(f.source), std::move(f.group)});
    return out;
}

// ---- documents ----

Result<SdaDocSettings> load_sda_doc_settings(db::Connection& c) {
    return tool_templates::read_doc_settings(c, get_sda_settings);
}

std::string sda_template_body_text(const fs::path& data_dir, const SdaTemplate& t) {
    return sda_library().body_text(data_dir, t);
}

Result<PreviewResult> preview_sda_declaration(db::Connection& c, const fs::path& data_dir, const std::string& matter_id,
                                              const std::string& template_id,
                                              const std::optional<std::string>& draft_html) {
    TB_TRY(SdaTemplate t, load_sda_template(c, template_id));
    TB_TRY(MergeInputs m, merge_inputs(c, matter_id, t.kind));
    auto merged = render_sda_text(sda_template_body_text(data_dir, t), m.fields, t.placeholder_map, draft_text(draft_html));
    TB_TRY(SdaSettings sda, get_sda_settings(c));
    return PreviewResult{docgen::build_preview_page(merged.merged, m.settings.firm.firm_name, sda.disclaimer_text),
                         merged.merged, std::move(merged.unresolved)};
}

Result<PreviewResult> preview_sda_custom_blank(db::Connection& c, const std::string& matter_id,
                                               const std::string& draft_html) {
    TB_TRY(MergeInputs m, merge_inputs(c, matter_id));
    auto merged = render_sda_text("", m.fields, {}, draft_html);
    const std::string text = sda_draft_text(merged.merged);
    TB_TRY(SdaSettings sda, get_sda_settings(c));
    return PreviewResult{docgen::build_preview_page(text, m.settings.firm.firm_name, sda.disclaimer_text), text,
                         std::move(merged.unresolved)};
}

Result<SdaPrepared> prepare_sda_declaration(db::Connection& c, const fs::path& data_dir, const SdaDocSettings& d,
                                            const GenerateDeclarationInput& input) {
    TB_TRY(SdaTemplate t, load_sda_template(c, input.template_id));
    TB_TRY(MergeInputs m, merge_inputs(c, input.matter_id, t.kind));
    auto merged = render_sda_text(sda_template_body_text(data_dir, t), m.fields, t.placeholder_map,
                                  draft_text(input.draft_html));
    TB_TRY(fs::path folder, sda_output_folder(c, data_dir, d, input.matter_id));

    std::string docx;
    std::string text = merged.merged;
    // An empty stored path names no file, as for the preview's body text.
    if (t.source_type == templates::TemplateSourceType::uploaded_docx && t.file_path && !t.file_path->empty()) {
        // The firm's own Word file with only its tokens replaced; the PDF is
        // laid out from what the filled file says.
        TB_TRY(std::string bytes, read_whole(sda_library().read_file(data_dir, *t.file_path)));
        auto tokens = docgen::word_fill_tokens(bytes, t.placeholder_map, sda_printed_fields(m.fields), [](const std::string& k) {
            return resolve_sda_placeholder_alias(k);
        });
        // The firm's own wording loses its empty parts as the built-in
        // text does ("I, <name> of , MAKE OATH" never reaches the client).
        docgen::add_empty_part_tokens(
            tokens, bytes, [](const std::string& k) { return resolve_sda_placeholder_alias(k); },
            docgen::EmptySentences::left_out);
        auto filled = docgen::fill_docx_template(bytes, tokens);
        if (!filled.ok()) return docgen::app_error_from_error(filled.error());
        docx = std::move(filled).value();
        auto extracted = docgen::extract_docx_text(docx);
        if (extracted.ok()) text = extracted.value();
    } else {
        TB_TRY(docx, text_docx(t.title, text, d));
    }
    TB_TRY(std::string pdf, text_pdf(t.title, text, d));
    // The name is claimed as it is chosen: the files are written with the
    // writer free, so another document may be choosing at the same moment.
    TB_TRY(long_work::ClaimedStem claimed,
           long_work::claim_stem(folder, "Letter", t.title, docgen::utc_day_stamp()));
    const fs::path docx_path = folder / (claimed.stem + ".docx");
    const fs::path pdf_path = folder / (claimed.stem + ".pdf");
    TB_TRY_VOID(files::write_file_replacing(docx_path, docx));
    TB_TRY_VOID(files::write_file_replacing(pdf_path, pdf));

    SdaPrepared p;
    p.row = sda_documents().new_row(input, t);
    GeneratedDeclaration& g = p.row;
    g.field_snapshot_hash = field_snapshot_hash(m.fields);
    g.merged_text = text;
    g.output_docx_path = files::path_text(docx_path);
    g.output_pdf_path = files::path_text(pdf_path);
    g.signature_placeholder = sda_signature_placeholder(text);
    p.context = std::move(m.fields);
    p.files = std::move(claimed.files);
    TB_TRY_VOID(long_work::note_made_from(c, p, "sda_templates"));
    return p;
}

Result<GeneratedDeclaration> store_sda_rows(db::Connection& c, const GeneratedDeclaration& g,
                                            const RenderContext& context) {
    TB_TRY_VOID(sda_documents().record(c, g, true, "generate"));
    TB_TRY_VOID(stamp_meta(c, g.matter_id, g.created_at));
    TB_TRY_VOID(ensure_pending_execution(c, g.id, context));
    return get_sda_generated(c, g.id);
}

Result<GeneratedDeclaration> generate_sda_declaration(db::Connection& c, const fs::path& data_dir, const SdaDocSettings& d,
                                                      const GenerateDeclarationInput& input) {
    TB_TRY(SdaPrepared p, prepare_sda_declaration(c, data_dir, d, input));
    TB_TRY(GeneratedDeclaration g, store_sda_rows(c, p.row, p.context));
    p.files->keep();
    return g;
}

Result<GeneratedDeclaration> generate_sda_custom_blank(db::Connection& c, const fs::path& data_dir, const SdaDocSettings& d,
                                                       const CustomBlankInput& input) {
    TB_TRY(std::string slot, db::read_single(c,
                                             "SELECT id FROM sda_templates WHERE template_key = 'custom_blank' AND "
                                             "deleted_at IS NULL LIMIT 1",
                                             db::col_text));
    TB_TRY(MergeInputs m, merge_inputs(c, input.matter_id));
    auto merged = render_sda_text("", m.fields, {}, input.draft_html);
    const std::string text = sda_draft_text(merged.merged);
    const std::string title = sda_custom_title(input.title);
    TB_TRY(fs::path folder, sda_output_folder(c, data_dir, d, input.matter_id));
    TB_TRY(std::string docx, text_docx(title, text, d));
    TB_TRY(std::string pdf, text_pdf(title, text, d));
    // Claimed as a template's declaration claims its name, and its files go
    // unless its rows commit: no file is left that no row names.
    TB_TRY(long_work::ClaimedStem claimed,
           long_work::claim_stem(folder, "Letter", title, docgen::utc_day_stamp()));
    TB_TRY(WrittenFiles written, write_declaration_files(folder, claimed.stem, docx, pdf));

    GeneratedDeclaration g = sda_documents().new_row(input, slot, DeclarationCategory::general_stat_dec, title);
    g.field_snapshot_hash = field_snapshot_hash(m.fields);
    g.merged_text = text;
    g.output_docx_path = written.docx_path;
    g.output_pdf_path = written.pdf_path;
    g.signature_placeholder = sda_signature_placeholder(text);
    TB_TRY_VOID(
        sda_documents().record(c, g, false, "generate_custom_blank", nlohmann::json{{"title", title}}.dump()));
    TB_TRY_VOID(stamp_meta(c, input.matter_id, g.created_at));
    TB_TRY_VOID(ensure_pending_execution(c, g.id, m.fields));
    TB_TRY(GeneratedDeclaration stored, get_sda_generated(c, g.id));
    long_work::keep_once_committed(c, claimed.files);
    return stored;
}

Result<BatchGenerateResult> run_sda_batch(AppState& state, const BatchGenerateInput& input) {
    return sda_documents().run_batch(
        state, input,
        long_work::batch_documents<GeneratedDeclaration>(
            state.data_dir(), load_sda_doc_settings, prepare_sda_declaration,
            [](db::Connection& c, const SdaPrepared& made) { return store_sda_rows(c, made.row, made.context); }));
}

}  // namespace tb::declarations
