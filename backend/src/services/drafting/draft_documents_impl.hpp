/*
 * Turns a matter's stored draft into finished documents: the merge fields are read, the template
 * text or a typed draft is rendered with them, and the result is written as a Word file and a PDF
 * before its row is recorded. `prepare` does the reading and the file writing and `store_rows` the
 * database part; `generate`, `store` and `run_batch` join those two in different ways, while the
 * once-off document runs a similar sequence of its own. The object holds only its configuration,
 * so the state that matters lies in the database and the matter's folder. A file name is claimed
 * before anything is written under it, and the claim is kept only after the rows are stored.
 */
#pragma once
// DraftDocuments' definitions. Include only in the one .cpp of a tool that
// instantiates it for its traits.
#include <algorithm>

#include <nlohmann/json.hpp>

#include "base/file_names.hpp"
#include "base/text_trim.hpp"
#include "db/row_readers.hpp"
#include "repositories/sqlite/branding.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/caller_file.hpp"
#include "services/docgen/docx_build.hpp"
#include "services/docgen/docx_fill.hpp"
#include "services/docgen/merge_values.hpp"
#include "services/docgen/text_pdf.hpp"
#include "services/tool_exports.hpp"
#include "services/docgen/word_fill.hpp"
#include "services/drafting/checks.hpp"
#include "services/drafting/draft_documents.hpp"
#include "services/drafting/field_names.hpp"
#include "services/drafting/fill_context.hpp"
#include "services/drafting/settings.hpp"
#include "services/export_places.hpp"
#include "services/letters_context.hpp"
#include "services/long_work/batch_outside_writer.hpp"
#include "services/long_work/prepared_document.hpp"
#include "services/tool_templates/generation.hpp"

namespace tb::drafting {

namespace draft_documents_detail {

// The writers' own messages are the whole error text.
inline Result<std::string> writer_output(Result<std::string> r) {
    // Makes a new `other` error from the detail alone, so the kind the writer gave its failure is
    // not passed on. A success goes through untouched.
    if (!r.ok()) return AppError::other(r.error().detail());
    return r;
}

// Both paths as text, the form the document's row holds them in. `write_pair` returns one only
// when both files are written.
struct WrittenFiles {
    std::string docx_path;
    std::string pdf_path;
};

// Word first, then the PDF.
inline Result<WrittenFiles> write_pair(const std::filesystem::path& folder, const std::string& stem,
                                       std::string_view docx, std::string_view pdf) {
    // The extension is appended as text. Setting it with `replace_extension` would cut a stem at
    // its last dot: "a.b" would become "a.docx" instead of "a.b.docx".
    const std::filesystem::path docx_path = folder / (stem + ".docx");
    const std::filesystem::path pdf_path = folder / (stem + ".pdf");
    // A failed Word write returns before the PDF is tried. A failed PDF write leaves the Word file
    // already in place; nothing is removed here, as that belongs to the claim the caller holds on
    // the stem.
    TB_TRY_VOID(files::write_file_replacing(docx_path, docx));
    TB_TRY_VOID(files::write_file_replacing(pdf_path, pdf));
    return WrittenFiles{files::path_text(docx_path), files::path_text(pdf_path)};
}

// A matter whose draft was never opened has no row: nothing to stamp.
inline Result<void> stamp_last_generated(db::Connection& c, const DraftTables& t, const std::string& matter_id,
                                         const std::string& at) {
    // `?1` is bound once and used twice, so both columns get the same instant. An UPDATE that
    // matches no row still succeeds, so a missing draft row does not fail the generation. The
    // table name is joined into the text because SQL cannot bind one; the values are bound.
    TB_TRY_VOID(c.execute("UPDATE " + t.table("_matter_meta") +
                              " SET last_generated_at = ?1, updated_at = ?1 WHERE matter_id = ?2",
                          at, matter_id));
    return {};
}

}  // namespace draft_documents_detail

// Binds the tool's own tables to the shared reader. Preview, generation and the field list all get
// their values through here, so a field added to the draft's context reaches each of them.
template <class Tool, class Hit, class Audit>
auto DraftDocuments<Tool, Hit, Audit>::fill_context(db::Connection& c, const std::string& matter_id,
                                                    const settings::AppSettings& s,
                                                    const settings::BrandingSettings& b) const
    -> Result<FieldValues> {
    return draft_fill_context(c, cfg_.tables, matter_id, s, b);
}

template <class Tool, class Hit, class Audit>
std::vector<firm_templates::FieldCatalogEntry> DraftDocuments<Tool, Hit, Audit>::catalogue() const {
    return draft_placeholder_catalog(cfg_.catalogue_source);
}

template <class Tool, class Hit, class Audit>
Result<std::vector<firm_templates::FieldCatalogEntry>> DraftDocuments<Tool, Hit, Audit>::available_fields(
    db::Connection& c, const std::string& matter_id) const {
    TB_TRY(auto s, repo::read_settings(c));
    TB_TRY(auto b, repo::read_branding(c));
    TB_TRY(auto fields, fill_context(c, matter_id, s, b));
    return firm_templates::merge_available_fields(catalogue(), fields);
}

template <class Tool, class Hit, class Audit>
auto DraftDocuments<Tool, Hit, Audit>::doc_settings(db::Connection& c) const -> Result<Settings> {
    // The shared reader calls back for the tool's own part, which ends up as `settings` inside the
    // result. Generation takes the disclaimer for its letterhead from there.
    return tool_templates::read_doc_settings(c, [&](db::Connection& cc) { return tool_settings(cc); });
}

template <class Tool, class Hit, class Audit>
Result<DraftSettings> DraftDocuments<Tool, Hit, Audit>::tool_settings(db::Connection& c) const {
    // The defaults are held by pointer, and the tables, library and document store by reference,
    // so all of them must outlive this object. Without defaults a missing row comes back as an
    // error.
    if (cfg_.settings_defaults) return get_draft_settings_or(c, cfg_.tables.prefix, *cfg_.settings_defaults);
    return get_draft_settings(c, cfg_.tables.prefix);
}

template <class Tool, class Hit, class Audit>
docgen::RenderResult DraftDocuments<Tool, Hit, Audit>::render(std::string_view body, const FieldValues& values,
                                                              const templates::PlaceholderMap& map,
                                                              const std::optional<std::string>& draft) {
    // Built once for each tool and shared by all later calls. It captures nothing, so no value of
    // one matter can carry over into the next.
    static const docgen::Tokeniser tokeniser = [](std::string_view text) {
        return docgen::placeholder_patterns(text, [](const std::string& k) { return draft_field_for_placeholder(k); });
    };
    // The editor's HTML is read as text before anything is filled, so that
    // its entities are decoded once and a value is never taken for markup.
    const std::string source = draft ? docgen::html_to_text(*draft) : std::string(body);
    // The same values and map serve the template's own text and a typed draft, so a placeholder
    // left standing in the draft is still filled.
    auto r = docgen::render_placeholders(source, docgen::printed_place_fields(values), map, std::nullopt, tokeniser);
    // Trimmed after the merge, not before, so that a space left hanging at a line's end by a field
    // without a value goes too. A template's own text is left as it is.
    if (draft) r.text = docgen::trim_line_ends(r.text);
    return r;
}

// Returns the first refusal it meets, in this order: the life interest, shares without a name,
// names without a share, then what a will must name. The first three read the stored draft and
// apply only when the text prints the clause concerned; the last reads the merge fields.
template <class Tool, class Hit, class Audit>
Result<void> DraftDocuments<Tool, Hit, Audit>::check_generation(db::Connection& c,
                                                                const std::filesystem::path& data_dir,
                                                                const Template& t, const std::string& matter_id,
                                                                const FieldValues& fields,
                                                                const std::optional<std::string>& draft) const {
    TB_TRY(auto row, read_meta_row(c, cfg_.tables, matter_id));
    // Without a stored draft there are no shares or trusts to judge, so these checks are passed
    // over; the one after this block still runs.
    if (row) {
        const StoredPayload p = read_stored_payload(row->data_json);
        // Chosen the way `render` chooses its source, so the text judged is the text rendered. If
        // the residue placeholder was deleted from a typed draft, incomplete shares do not hold
        // that draft up.
        const std::string source = draft ? docgen::html_to_text(*draft) : cfg_.library.body_text(data_dir, t);
        bool prints_residue = false;
        bool prints_trusts = false;
        for (const auto& found : docgen::placeholder_patterns(
                 source, [](const std::string& k) { return draft_field_for_placeholder(k); })) {
            // The template's own map wins over the shared vocabulary, and a token that neither
            // knows falls back to its normalised key. A firm's own token that the map points at
            // `residuary_clause` therefore counts as printing the residue, whatever the token is
            // called.
            auto it = t.placeholder_map.find(found.raw_token);
            const std::string field = it != t.placeholder_map.end() ? it->second.field_key
                                      : found.mapped_field_key    ? *found.mapped_field_key
                                                                  : found.normalised_key;
            // Once set, a flag stays set, so a single occurrence anywhere in the text is enough to
            // bring its checks in.
            prints_residue = prints_residue || field == "residuary_clause";
            prints_trusts = prints_trusts || field == "trust_clauses_body";
        }
        // A life interest naming nobody to take the capital after it would
        // print "to hold the capital for ." and leave the capital undisposed
        // of: like a residue left unshared, it is named before anything is
        // written, never drafted silently around.
        const auto& remainder = p.trusts.remainder_beneficiaries;
        // `all_of` is true for an empty list, so no names at all and only blank names are both
        // refused. With "" and "Mary" the check passes, since one real name is enough.
        if (prints_trusts && p.trusts.life_interest_enabled &&
            std::all_of(remainder.begin(), remainder.end(), [](const std::string& n) { return text::is_blank_text(n); }))
            return AppError::validation(
                "Life interest trust incomplete: no remainder beneficiary is named to take the capital when the life "
                "interest ends. Name the remainder beneficiaries, or switch the life interest trust off, before "
                "generating.");
        // A share with a blank name before it would be signed away to nobody.
        if (const auto unnamed = unnamed_residuary_shares(p.residuary); prints_residue && !unnamed.empty())
            return AppError::validation("Residuary beneficiary not named: " + unnamed_residuary_shares_text(unnamed) +
                                        ". Name the beneficiary who takes each share, or remove the share, before "
                                        "generating.");
        // With Mary at 50% and John and Ann blank, the list is John and Ann, and the message reads
        // "John, Ann have no share of the residue"; with John alone it reads "has". If all three
        // are blank the list is empty and the will goes ahead with equal shares.
        if (const auto unshared = unshared_residuary_beneficiaries(p.residuary); prints_residue && !unshared.empty()) {
            std::string names;
            for (const auto& n : unshared) names += (names.empty() ? "" : ", ") + n;
            return AppError::validation("Residuary shares incomplete: " + names +
                                        (unshared.size() == 1 ? " has" : " have") +
                                        " no share of the residue. Give each residuary beneficiary a share, or "
                                        "give none for equal shares, before generating.");
        }
    }
    // Stands outside the block above so that a matter with no stored draft is checked too. It
    // judges the category and the field values, not the text, so a typed draft that leaves out a
    // placeholder does not avoid it.
    if (auto why = unfinished_will(t.category, fields)) return AppError::validation(*why);
    return {};
}

// Writes no document file and does not call `check_generation`, so a draft that is still
// incomplete can be previewed although generating it would be refused.
template <class Tool, class Hit, class Audit>
Result<templates::PreviewResult> DraftDocuments<Tool, Hit, Audit>::preview(
    db::Connection& c, const std::filesystem::path& data_dir, const std::string& matter_id,
    const std::string& template_id, const std::optional<std::string>& draft_html) const {
    TB_TRY(Template t, cfg_.library.get(c, template_id));
    // The callback receives the settings and branding just read and builds the fields from them,
    // so the firm name on the page and the merged values rest on the same read.
    TB_TRY(auto m, tool_templates::read_merge_inputs(
                       c, [&](const auto& s, const auto& b) { return fill_context(c, matter_id, s, b); }));
    auto merged = render(cfg_.library.body_text(data_dir, t), m.fields, t.placeholder_map, draft_html);
    // The footer is the tool's disclaimer as its settings hold it now.
    TB_TRY(DraftSettings tool, tool_settings(c));
    // The order inside these braces matters. Braced initialisers are evaluated left to right, so
    // the page is built from `merged.text` before the next member moves that text away. A call
    // with parentheses would not promise this.
    return templates::PreviewResult{
        docgen::build_preview_page(merged.text, m.settings.firm.firm_name, tool.disclaimer_text,
                                   docgen::MarkedLines::shown_bold),
        std::move(merged.text), std::move(merged.unresolved)};
}

template <class Tool, class Hit, class Audit>
Result<templates::PreviewResult> DraftDocuments<Tool, Hit, Audit>::preview_custom_blank(
    db::Connection& c, const std::string& matter_id, const std::string& draft_html) const {
    TB_TRY(auto m, tool_templates::read_merge_inputs(
                       c, [&](const auto& s, const auto& b) { return fill_context(c, matter_id, s, b); }));
    // There is no template here, so the body and the map are empty: the draft supplies all the
    // text, and its tokens are resolved through the shared vocabulary alone.
    auto merged = render({}, m.fields, {}, draft_html);
    // Only the text is moved out; `merged.unresolved` stays intact for the result below.
    std::string text = std::move(merged.text);
    TB_TRY(DraftSettings tool, tool_settings(c));
    return templates::PreviewResult{docgen::build_preview_page(text, m.settings.firm.firm_name, tool.disclaimer_text,
                                                               docgen::MarkedLines::shown_bold),
                                    std::move(text), std::move(merged.unresolved)};
}

template <class Tool, class Hit, class Audit>
Result<std::filesystem::path> DraftDocuments<Tool, Hit, Audit>::output_folder(db::Connection& c,
                                                                              const std::filesystem::path& data_dir,
                                                                              const Settings& d,
                                                                              const std::string& matter_id) const {
    // The matter is read for its title, which is part of the folder's name, so an unknown matter
    // fails here. The title is read afresh on each call: after a renaming, new documents may go to
    // a new folder, while recorded ones are still found by the paths in their rows.
    TB_TRY(auto matter, repo::read_matter(c, matter_id));
    return exports::document_exports_dir(d, data_dir, matter_id, matter.title, cfg_.tables.tool_id);
}

template <class Tool, class Hit, class Audit>
Result<std::string> DraftDocuments<Tool, Hit, Audit>::custom_blank_slot_id(db::Connection& c) const {
    // A slot marked deleted counts as missing, which stops a once-off document before any file is
    // made.
    return db::read_single(c,
                           "SELECT id FROM " + cfg_.tables.table("_templates") +
                               " WHERE template_key = 'custom_blank' AND deleted_at IS NULL",
                           db::col_text);
}

// Refusals and rendering come before the folder and the file name are settled, so a refused will
// leaves no document behind. The result carries a row that is not yet in the database together
// with the claim on its files; the caller must store the row and see that the files are kept.
template <class Tool, class Hit, class Audit>
auto DraftDocuments<Tool, Hit, Audit>::prepare(db::Connection& c, const std::filesystem::path& data_dir,
                                               const Settings& d, const GenerateInput& input) const
    -> Result<Prepared> {
    using namespace draft_documents_detail;
    TB_TRY(Template t, cfg_.library.get(c, input.template_id));
    TB_TRY(auto m, tool_templates::read_merge_inputs(
                       c, [&](const auto& s, const auto& b) { return fill_context(c, input.matter_id, s, b); }));
    // A matter that is not there is said so before the will's own checks,
    // which would otherwise list every field of a matter that has none.
    TB_TRY_VOID(repo::read_matter(c, input.matter_id));
    TB_TRY_VOID(check_generation(c, data_dir, t, input.matter_id, m.fields, input.draft_html));
    auto merged = render(cfg_.library.body_text(data_dir, t), m.fields, t.placeholder_map, input.draft_html);
    TB_TRY(std::filesystem::path folder, output_folder(c, data_dir, d, input.matter_id));
    // A second document of the same title on the same day takes the next
    // free name: every archive row keeps the files it names.
    TB_TRY(long_work::ClaimedStem claimed,
           long_work::claim_stem(folder, "Letter", t.title, docgen::utc_day_stamp()));
    // A reference into `claimed`, which therefore has to live on to the end of the method. Only
    // `files` is moved out of it later, so the stem stays valid.
    const std::string& stem = claimed.stem;
    const auto head = docgen::letterhead_of(d, d.settings.disclaimer_text);

    std::string docx;
    // The PDF and the row's `merged_text` both use this text. It starts as the rendered text and
    // gives way below to the words of a filled firm file, so that the row agrees with what was
    // written.
    std::string doc_text = merged.text;
    // Both conditions are needed: an uploaded template with no file path recorded takes the other
    // branch and is built from its text. In this branch the Word file is filled from the stored
    // bytes, not from the rendered text.
    if (t.source_type == templates::TemplateSourceType::uploaded_docx && t.file_path) {
        auto bytes = cfg_.library.read_file(data_dir, *t.file_path);
        if (!bytes.ok()) return AppError::io(bytes.error().detail());
        const auto map_field = [](const std::string& k) { return draft_field_for_placeholder(k); };
        // The tokens are found in the file's own bytes, but use the same map, values and
        // vocabulary as `render`, so a field fills alike in either kind of template.
        auto tokens = docgen::word_fill_tokens(bytes.value(), t.placeholder_map,
                                               docgen::printed_place_fields(m.fields), map_field);
        // A firm file that will not fill is refused in the filler's whole
        // words ("Archive error: ..."), as every template tool refuses it.
        auto filled = docgen::fill_docx_template(bytes.value(), tokens);
        if (!filled.ok()) return docgen::app_error_from_error(filled.error());
        docx = std::move(filled).value();
        // The PDF reads what the Word file reads, even nothing: a typed draft
        // never stands in for a firm file that holds no text.
        if (auto extracted = docgen::extract_docx_text(docx); extracted.ok()) doc_text = extracted.value();
    } else {
        // Assigns to the `docx` declared above. A new variable declared here would end with this
        // branch and leave the outer one empty.
        TB_TRY(docx, writer_output(docgen::build_text_docx(t.title, merged.text, head)));
    }
    // Has to follow the Word step, which may have replaced `doc_text`.
    TB_TRY(std::string pdf, writer_output(docgen::write_text_pdf(t.title, doc_text, head)));
    // Both documents are complete in memory before either is written, so a PDF that cannot be
    // built leaves no lone Word file.
    TB_TRY(WrittenFiles written, write_pair(folder, stem, docx, pdf));

    Prepared p;
    p.row = cfg_.documents.new_row(input, t);
    Generated& g = p.row;
    g.merged_text = doc_text;
    g.output_docx_path = written.docx_path;
    g.output_pdf_path = written.pdf_path;
    // Given the fields as read, not their printed form, and all of them, whether or not the
    // template prints them. A change in an unprinted field can therefore alter the hash while the
    // text stays the same.
    g.field_snapshot_hash = docgen::compute_field_snapshot_hash(m.fields);
    // From here the claim belongs to `p`, and whoever holds `p` decides whether the files stay.
    p.files = std::move(claimed.files);
    TB_TRY_VOID(long_work::note_made_from(c, p, cfg_.tables.table("_templates")));
    return p;
}

// Opens no transaction of its own, so whether the row and the stamp stand or fall together depends
// on the caller's. The stamp reuses the document's `created_at`, so the draft's last generation
// time equals that of its newest row. The row is read back last, so the caller gets it as stored.
template <class Tool, class Hit, class Audit>
auto DraftDocuments<Tool, Hit, Audit>::store_rows(db::Connection& c, const Generated& g) const -> Result<Generated> {
    TB_TRY_VOID(cfg_.documents.record(c, g, true, "generate"));
    TB_TRY_VOID(draft_documents_detail::stamp_last_generated(c, cfg_.tables, g.matter_id, g.created_at));
    return cfg_.documents.get(c, g.id);
}

template <class Tool, class Hit, class Audit>
auto DraftDocuments<Tool, Hit, Audit>::generate(db::Connection& c, const std::filesystem::path& data_dir,
                                                const Settings& d, const GenerateInput& input) const
    -> Result<Generated> {
    TB_TRY(Prepared p, prepare(c, data_dir, d, input));
    TB_TRY(Generated g, store_rows(c, p.row));
    // Reached only once the rows are stored. If either step above returns early, `p` is dropped
    // with its files not kept.
    p.files->keep();
    return g;
}

template <class Tool, class Hit, class Audit>
auto DraftDocuments<Tool, Hit, Audit>::prepare_ahead(db::Connection& reader, const std::filesystem::path& data_dir,
                                                     const GenerateInput& input) const -> Result<Prepared> {
    // The shared routine gets two callbacks: one reads the document settings, the other receives
    // them as `d` and makes the document. Both run on the connection they are handed.
    return long_work::prepare_ahead(
        reader, data_dir, input, [&](db::Connection& c) { return doc_settings(c); },
        [&](db::Connection& c, const std::filesystem::path& dir, const Settings& d, const GenerateInput& in) {
            return prepare(c, dir, d, in);
        });
}

template <class Tool, class Hit, class Audit>
auto DraftDocuments<Tool, Hit, Audit>::store(db::Connection& c, const Prepared& p,
                                             const std::function<Result<void>(db::Connection&, const Generated&)>&
                                                 after) const -> Result<Generated> {
    // `after` runs on the stored row, once the row and the stamp are in, and its error becomes the
    // result of the whole step. It is called unconditionally, and an empty `std::function` throws
    // when called, so a caller with nothing to add must pass one that returns success.
    return long_work::store_prepared(c, p, [&](db::Connection& conn, const Generated& row) -> Result<Generated> {
            TB_TRY(Generated g, store_rows(conn, row));
            TB_TRY_VOID(after(conn, g));
            return g;
        });
}

template <class Tool, class Hit, class Audit>
auto DraftDocuments<Tool, Hit, Audit>::generate_custom_blank(db::Connection& c, const std::filesystem::path& data_dir,
                                                             const Settings& d, const BlankInput& input) const
    -> Result<Generated> {
    using namespace draft_documents_detail;
    // Read first, so a missing slot is reported before anything is rendered or claimed. Its id
    // fills the place of a template's id in the row.
    TB_TRY(std::string slot, custom_blank_slot_id(c));
    TB_TRY(auto m, tool_templates::read_merge_inputs(
                       c, [&](const auto& s, const auto& b) { return fill_context(c, input.matter_id, s, b); }));
    auto merged = render({}, m.fields, {}, input.draft_html);
    const std::string text = std::move(merged.text);
    // A title of no-break or other Unicode spaces is as blank as one of plain spaces.
    std::string title(tb::text::trim_unicode_space(input.title));
    // A title of three spaces becomes "Custom document", while " Deed " becomes "Deed". The same
    // title then goes into the file name, both documents, the row and the audit detail, so it must
    // be settled before the name is claimed.
    if (title.empty()) title = "Custom document";
    TB_TRY(std::filesystem::path folder, output_folder(c, data_dir, d, input.matter_id));
    // Claimed as a template's document claims its name, and its files go
    // unless its row commits: no file is left that no row names.
    TB_TRY(long_work::ClaimedStem claimed,
           long_work::claim_stem(folder, "Letter", title, docgen::utc_day_stamp()));
    const std::string& stem = claimed.stem;
    const auto head = docgen::letterhead_of(d, d.settings.disclaimer_text);
    TB_TRY(std::string docx, writer_output(docgen::build_text_docx(title, text, head)));
    TB_TRY(std::string pdf, writer_output(docgen::write_text_pdf(title, text, head)));
    // As in `prepare`, nothing is written until both documents have been built.
    TB_TRY(WrittenFiles written, write_pair(folder, stem, docx, pdf));

    Generated g = cfg_.documents.new_row(input, slot, Tool::Category::custom_blank, title);
    g.merged_text = text;
    g.output_docx_path = written.docx_path;
    g.output_pdf_path = written.pdf_path;
    g.field_snapshot_hash = docgen::compute_field_snapshot_hash(m.fields);
    // The title is put into JSON by the library, so quotes and backslashes in it are escaped.
    // Joining the text by hand would break on a title such as: The "Old" House.
    TB_TRY_VOID(cfg_.documents.record(c, g, false, "generate_custom_blank", nlohmann::json{{"title", title}}.dump()));
    TB_TRY_VOID(stamp_last_generated(c, cfg_.tables, input.matter_id, g.created_at));
    TB_TRY(Generated stored, cfg_.documents.get(c, g.id));
    // Comes after the last step that can fail. The commit belongs to the caller, so the files are
    // tied to it and not kept at once; an earlier return leaves them unkept.
    long_work::keep_once_committed(c, claimed.files);
    return stored;
}

template <class Tool, class Hit, class Audit>
auto DraftDocuments<Tool, Hit, Audit>::run_batch(AppState& state, const templates::BatchGenerateInput& input) const
    -> Result<BatchResult> {
    // Each document goes through the same `prepare` and `store_rows` as a single one, so the same
    // refusals apply. The callbacks capture this object, which must outlive the run. The last one
    // stores rows only and does not itself keep the files.
    return cfg_.documents.run_batch(
        state, input,
        long_work::batch_documents<Generated>(
            state.data_dir(), [this](db::Connection& reader) { return doc_settings(reader); },
            [this](db::Connection& reader, const std::filesystem::path& dir, const Settings& d,
                   const GenerateInput& one) { return prepare(reader, dir, d, one); },
            [this](db::Connection& c, const Prepared& made) { return store_rows(c, made.row); }));
}

template <class Tool, class Hit, class Audit>
Result<templates::ExportResult> DraftDocuments<Tool, Hit, Audit>::export_bundle(db::Connection& c,
                                                                               const std::filesystem::path& data_dir,
                                                                               const std::string& matter_id) const {
    TB_TRY(Settings d, doc_settings(c));
    TB_TRY(auto documents, cfg_.documents.list(c, matter_id));
    std::vector<docgen::StoredDocumentFiles> files;
    // The paths come from the recorded rows, not from a listing of the folder, so a file that no
    // row names is not packed. Word stands before PDF in each pair.
    for (const auto& g : documents) files.push_back({g.output_docx_path, g.output_pdf_path});
    // The same method that places generated documents, so the package lies beside those made under
    // the matter's present title.
    TB_TRY(auto folder, output_folder(c, data_dir, d, matter_id));
    TB_TRY(const files::ProgramFolders places, files::program_folders(c, data_dir));
    return docgen::export_bundle(places, files, matter_id, cfg_.tables.tool_id, cfg_.tables.catalog_version, folder,
                                 cfg_.package_name);
}

}  // namespace tb::drafting
