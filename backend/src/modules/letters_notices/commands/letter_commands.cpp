// Letter production, previews, the archive, the audit trail and the exports.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/letters_notices/commands/commit.hpp"
#include "modules/letters_notices/db/store.hpp"
#include "modules/letters_notices/docgen/generate.hpp"
#include "modules/letters_notices/engine/catalogue.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/caller_file.hpp"
#include "services/docgen/text_render.hpp"
#include "services/tool_exports.hpp"
#include "services/document_events.hpp"
#include "modules/letters_notices/commands/generation.hpp"
#include "services/export_places.hpp"
#include "services/read_db.hpp"
#include "services/session.hpp"

namespace tb::letters {
namespace {

// Filing among the matter's documents and the time entry never fail a letter
// that was written.
void file_letter(db::Connection& c, AppState& state, const GeneratedLetter& g) { lng_documents().file(c, state, g); }

// Only a letter from the library counts as billable work: a once-off letter
// is the user's own typing, and a batch is neither filed nor billed: its
// letters travel together in their ZIP.
void log_letter_time(db::Connection& c, const GeneratedLetter& g) {
    documents::document_generated(c, {g.matter_id, std::string(kToolId), "generate", g.actor_profile_id});
}

}  // namespace

namespace {

// What follows a stored letter in the same transaction.
Result<void> after_stored(db::Connection& c, AppState& state, const GeneratedLetter& g) {
    file_letter(c, state, g);
    log_letter_time(c, g);
    return announce_letters_change(c, g.matter_id, json::to_text(g), state.sync_events());
}

}  // namespace

Result<GeneratedLetter> produce_letter(db::Connection& c, AppState& state, const GenerateLetterInput& input) {
    TB_TRY(LngDocSettings d, load_lng_doc_settings(c));
    TB_TRY(GeneratedLetter g, generate_lng_letter(c, state.data_dir(), d, input));
    TB_TRY_VOID(after_stored(c, state, g));
    return g;
}

Result<PreparedLetter> prepare_letter(db::Connection& reader, AppState& state, const GenerateLetterInput& input) {
    return long_work::prepare_ahead(
        reader, state.data_dir(), input, load_lng_doc_settings,
        [](db::Connection& c, const std::filesystem::path& dir, const LngDocSettings& d,
           const GenerateLetterInput& in) { return prepare_lng_letter(c, dir, d, in); });
}

Result<GeneratedLetter> store_letter(db::Connection& c, AppState& state, const PreparedLetter& p) {
    return long_work::store_prepared(c, p, [&](db::Connection& conn, const GeneratedLetter& row) -> Result<GeneratedLetter> {
        TB_TRY(GeneratedLetter g, store_lng_letter_rows(conn, row));
        TB_TRY_VOID(after_stored(conn, state, g));
        return g;
    });
}

namespace {

// The document, its audit line and its time entry are put down to the
// signed-in profile: a request naming a colleague is refused.
// The letter is merged, converted and written with the writer free; the
// writer is taken only to store it.
Result<GeneratedLetter> lng_generate_letter(AppState& state, GenerateLetterInput input) {
    TB_TRY(input.actor_profile_id, session::recorded_actor(state, input.actor_profile_id));
    return long_work::generate_outside_writer(
        state, [&](db::Connection& reader) { return prepare_letter(reader, state, input); },
        [&](db::Connection& c, const PreparedLetter& p) { return store_letter(c, state, p); });
}

Result<GeneratedLetter> lng_generate_once_off(AppState& state, OnceOffInput input) {
    TB_TRY(input.actor_profile_id, session::recorded_actor(state, input.actor_profile_id));
    return in_write(state, [&](db::Connection& c) -> Result<GeneratedLetter> {
        TB_TRY(LngDocSettings d, load_lng_doc_settings(c));
        TB_TRY(GeneratedLetter g, generate_lng_once_off(c, state.data_dir(), d, input));
        file_letter(c, state, g);
        TB_TRY_VOID(announce_letters_change(c, g.matter_id, json::to_text(g), state.sync_events()));
        return g;
    });
}

// The letters are made with the writer free; the writer is taken only to
// store them, all together.
Result<BatchResult> lng_batch_generate(AppState& state, BatchGenerateInput input) {
    TB_TRY(input.actor_profile_id, session::recorded_actor(state, input.actor_profile_id));
    {
        // What every letter needs is read before the job is begun: settings
        // that cannot be read refuse the batch, an empty one included.
        TB_TRY(auto db, read_db(state));
        TB_TRY_VOID(load_lng_doc_settings(db.conn()));
    }
    return batch_generate_lng_letters(state, input);
}

Result<PreviewResult> lng_preview_letter(AppState& state, std::string matter_id, std::string template_id,
                                         std::optional<std::string> draft_html) {
    TB_TRY(auto db, read_db(state));
    return preview_lng_letter(db.conn(), state.data_dir(), matter_id, template_id, draft_html);
}

Result<PreviewResult> lng_preview_once_off(AppState& state, std::string matter_id, std::string draft_html) {
    TB_TRY(auto db, read_db(state));
    return preview_lng_once_off(db.conn(), matter_id, draft_html);
}

Result<HtmlResult> lng_get_preview_html(AppState& state, std::string matter_id, std::string template_id) {
    TB_TRY(auto db, read_db(state));
    auto& c = db.conn();
    TB_TRY(PreviewResult p, preview_lng_letter(c, state.data_dir(), matter_id, template_id, std::nullopt));
    TB_TRY(LngSettings lng, get_lng_settings(c));
    TB_TRY(LngDocSettings d, load_lng_doc_settings(c));
    TB_TRY_VOID(get_lng_template(c, template_id));
    return HtmlResult{docgen::build_preview_page(p.merged_text, d.firm_name, lng.disclaimer_text)};
}

Result<std::vector<GeneratedLetter>> lng_list_generated(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    return lng_documents().list(db.conn(), matter_id);
}

Result<GeneratedLetter> lng_get_generated_letter(AppState& state, std::string id) {
    TB_TRY(auto db, read_db(state));
    return read_lng_generated_letter(db.conn(), id);
}

// Who views the archive is the signed-in profile: the viewer arguments the
// page sends are read but not trusted.
Result<std::vector<ArchiveHit>> lng_search_archive(AppState& state, ArchiveFilter filter,
                                                   std::optional<std::string> viewer_profile_id, bool viewer_is_master) {
    (void)viewer_profile_id;
    (void)viewer_is_master;
    const Session session = state.session();
    TB_TRY(auto db, read_db(state));
    return lng_documents().search(db.conn(), filter, session.profile_id, session.is_master && session.profile_id);
}

Result<std::vector<LngAuditEntry>> lng_list_audit_log(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    return lng_documents().list_audit(db.conn(), matter_id);
}

Result<ExportResult> lng_export_letter_file(AppState& state, std::string letter_id, std::string format,
                                            std::optional<std::string> output_path) {
    TB_TRY(auto db, read_db(state));
    TB_TRY(GeneratedLetter g, read_lng_generated_letter(db.conn(), letter_id));
    TB_TRY(const files::ProgramFolders folders, files::program_folders(db.conn(), state.data_dir()));
    return docgen::export_single_file(folders, g.output_docx_path,
                                      g.output_pdf_path, format, output_path);
}

Result<ExportResult> lng_export_bundle(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    auto& c = db.conn();
    TB_TRY(LngDocSettings d, load_lng_doc_settings(c));
    TB_TRY(auto letters, lng_documents().list(c, matter_id));
    TB_TRY(auto matter, repo::read_matter(c, matter_id));
    TB_TRY(auto folder, exports::document_exports_dir(d, state.data_dir(), matter_id, matter.title, kToolId));
    std::vector<docgen::StoredDocumentFiles> docs;
    for (const auto& g : letters) docs.push_back({g.output_docx_path, g.output_pdf_path});
    TB_TRY(const files::ProgramFolders places, files::program_folders(c, state.data_dir()));
    return docgen::export_bundle(places, docs, matter_id, kToolId, kCatalogVersion, folder, "Letters_Export.zip");
}

}  // namespace

TB_COMMANDS(letters_notices_letters) {
    reg.command("lng_generate_letter", lng_generate_letter, "input");
    reg.command("lng_generate_once_off", lng_generate_once_off, "input");
    reg.command("lng_batch_generate", lng_batch_generate, "input");
    reg.command("lng_preview_letter", lng_preview_letter, "matterId", "templateId", "draftHtml");
    reg.command("lng_preview_once_off", lng_preview_once_off, "matterId", "draftHtml");
    reg.command("lng_get_preview_html", lng_get_preview_html, "matterId", "templateId");
    reg.command("lng_list_generated", lng_list_generated, "matterId");
    reg.command("lng_get_generated_letter", lng_get_generated_letter, "letterId");
    reg.command("lng_search_archive", lng_search_archive, "filter", "viewerProfileId", "viewerIsMaster");
    reg.command("lng_list_audit_log", lng_list_audit_log, "matterId");
    reg.command("lng_export_letter_file", lng_export_letter_file, "letterId", "format", "outputPath");
    reg.command("lng_export_bundle", lng_export_bundle, "matterId");
}

}  // namespace tb::letters
