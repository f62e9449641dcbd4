// The separation tool's documents: merge fields, previews, generation
// (single, custom blank, batch), the generated documents and their archive,
// the audit log, the suggestions, the court documents and the exports.
#include <nlohmann/json.hpp>

#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/family_law_separation/commands/commit.hpp"
#include "modules/family_law_separation/db/library.hpp"
#include "modules/family_law_separation/db/store.hpp"
#include "modules/family_law_separation/docgen/documents.hpp"
#include "services/caller_file.hpp"
#include "services/tool_exports.hpp"
#include "services/drafting/archive_commands.hpp"
#include "services/long_work/prepared_document.hpp"
#include "services/read_db.hpp"
#include "services/session.hpp"
#include "services/tool_templates/generation.hpp"

namespace tb::family_law {

namespace {

using templates::BatchGenerateInput;
using templates::ExportResult;
using templates::PreviewResult;
using FlsBatchResult = templates::ToolBatchGenerateResult<FlsTool>;

// Settings, branding and merge fields are read through one connection, and the first failure ends
// the command. The filled context is answered as plain JSON, with no record type, because its keys
// are the merge fields.
Result<nlohmann::json> fls_get_matter_fields(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    auto& c = db.conn();
    TB_TRY(auto s, tool_templates::read_firm_settings(c));
    TB_TRY(auto b, tool_templates::read_firm_branding(c));
    TB_TRY(auto fields, fls_docs().fill_context(c, matter_id, s, b));
    return nlohmann::json(std::move(fields));
}

Result<std::vector<FlsAvailableField>> fls_list_available_fields(AppState& state,
                                                                 std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    return fls_docs().available_fields(db.conn(), matter_id);
}

// Needs neither a matter nor the database, so it is registered without state and cannot fail with
// a Result.
std::vector<firm_templates::FieldCatalogEntry> fls_list_placeholder_catalog() { return fls_docs().catalogue(); }

Result<PreviewResult> fls_preview_document(AppState& state, std::string matter_id, std::string template_id,
                                           std::optional<std::string> draft_html) {
    // The reader is held in db for the whole call, since conn() is only borrowed from it. The
    // page's draft_html is optional here: without it the template is previewed with no draft, as
    // fls_get_preview_html does.
    TB_TRY(auto db, read_db(state));
    return preview_fls_template(db.conn(), state.data_dir(), matter_id, template_id, draft_html);
}

Result<PreviewResult> fls_preview_custom_blank(AppState& state, std::string matter_id, std::string draft_html) {
    TB_TRY(auto db, read_db(state));
    // A blank has no template, so the draft is required and no data folder is passed.
    return preview_fls_custom_blank(db.conn(), matter_id, draft_html);
}

Result<templates::HtmlResult> fls_get_preview_html(AppState& state, std::string matter_id, std::string template_id) {
    TB_TRY(auto db, read_db(state));
    // The same preview as fls_preview_document with no draft, reduced to its HTML; whatever else
    // the preview result holds is dropped.
    TB_TRY(PreviewResult p, preview_fls_template(db.conn(), state.data_dir(), matter_id, template_id, std::nullopt));
    return templates::HtmlResult{std::move(p.html)};
}

// The document, its audit line and its time entry are put down to the
// signed-in profile: a request naming a colleague is refused.
// Filing among the matter's documents and the time entry never fail a
// document that was written. The document is made with the writer free; the
// writer is taken only to store it.
Result<GeneratedDocument> fls_generate_document(AppState& state, GenerateDocumentInput input) {
    // The resolved profile overwrites the one sent before any work starts. Both stages below then
    // see the recorded actor, because input is captured by reference.
    TB_TRY(input.actor_profile_id, session::recorded_actor(state, input.actor_profile_id));
    // The first lambda gets a reading connection and makes the document; the second gets the
    // writing one and stores what the first prepared. Slow work belongs in the first, since
    // anything added to the second holds up other writers.
    return long_work::generate_outside_writer(
        state, [&](db::Connection& reader) { return prepare_fls_document(reader, state, input); },
        [&](db::Connection& c, const FlsDocuments::Prepared& p) { return store_fls_document(c, state, p); });
}

Result<GeneratedDocument> fls_generate_custom_blank(AppState& state, CustomBlankInput input) {
    TB_TRY(input.actor_profile_id, session::recorded_actor(state, input.actor_profile_id));
    // Unlike fls_generate_document, a blank is made and stored in one write, so the writer is held
    // throughout. The document settings are loaded in that same transaction.
    return in_write(state, [&](db::Connection& c) -> Result<GeneratedDocument> {
        TB_TRY(FlsDocSettings d, load_fls_doc_settings(c));
        return fls_docs().generate_custom_blank(c, state.data_dir(), d, input);
    });
}

// Made with the writer free; the writer is taken only to store the batch.
Result<FlsBatchResult> fls_batch_generate(AppState& state, BatchGenerateInput input) {
    // Resolved once for the whole batch, so every document in it is put down to the same profile.
    // run_batch is given the state and not a connection, and no lock is taken here.
    TB_TRY(input.actor_profile_id, session::recorded_actor(state, input.actor_profile_id));
    return fls_docs().run_batch(state, input);
}

Result<ExportResult> fls_export_document_file(AppState& state, std::string letter_id, std::string format,
                                              std::optional<std::string> output_path) {
    TB_TRY(auto db, read_db(state));
    // The document is looked up first, so an id that is not found ends the command before the
    // folders are worked out or a file is touched.
    TB_TRY(GeneratedDocument g, fls_documents().get(db.conn(), letter_id));
    TB_TRY(const files::ProgramFolders folders, files::program_folders(db.conn(), state.data_dir()));
    // Both stored paths, DOCX and PDF, are handed over together with the wanted format.
    // output_path stays optional and is passed on as sent.
    return docgen::export_single_file(folders, g.output_docx_path,
                                      g.output_pdf_path, format, output_path);
}

Result<ExportResult> fls_export_bundle(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    // The bundle is asked for by matter alone: the page names neither documents nor a destination.
    return fls_docs().export_bundle(db.conn(), state.data_dir(), matter_id);
}

Result<ExportResult> fls_export_court_document(AppState& state, std::string matter_id, std::string export_type) {
    // Passes the whole state on and opens no connection of its own, unlike the exports above.
    return export_court_document(state, matter_id, export_type);
}

Result<std::vector<GeneratedDocument>> fls_list_generated(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    // Only a reader is needed: listing adds no audit line and changes nothing in the matter's
    // record.
    return list_family_law_generated_documents(db.conn(), matter_id);
}

Result<std::vector<FlsDocumentSuggestion>> fls_suggest_documents(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    // Worked out from the stored matter, so edits the page has not saved yet do not count.
    return suggest_family_law_documents(db.conn(), matter_id);
}

}  // namespace

// Argument names are matched to handler parameters by position after the state. The generation
// commands take a single "input" object, so a new option for them goes into the input record and
// not into this list.
TB_COMMANDS(family_law_separation_documents) {
    reg.command("fls_get_matter_fields", fls_get_matter_fields, "matterId");
    reg.command("fls_list_available_fields", fls_list_available_fields, "matterId");
    reg.command_without_state("fls_list_placeholder_catalog", fls_list_placeholder_catalog);
    reg.command("fls_preview_document", fls_preview_document, "matterId", "templateId", "draftHtml");
    reg.command("fls_preview_custom_blank", fls_preview_custom_blank, "matterId", "draftHtml");
    reg.command("fls_get_preview_html", fls_get_preview_html, "matterId", "templateId");
    reg.command("fls_generate_document", fls_generate_document, "input");
    reg.command("fls_generate_custom_blank", fls_generate_custom_blank, "input");
    reg.command("fls_batch_generate", fls_batch_generate, "input");
    reg.command("fls_export_document_file", fls_export_document_file, "letterId", "format", "outputPath");
    reg.command("fls_export_bundle", fls_export_bundle, "matterId");
    reg.command("fls_export_court_document", fls_export_court_document, "matterId", "exportType");
    using Archive = drafting::ArchiveCommands<&fls_documents>;
    reg.command("fls_list_generated", fls_list_generated, "matterId");
    // The shared archive handlers are bound to fls_documents, the same store that
    // fls_export_document_file reads, so a letterId from one works in the other. Pointing Archive
    // at another store would part them.
    reg.command("fls_get_generated_document", Archive::get_generated_document, "letterId");
    reg.command("fls_search_archive", Archive::search_archive, "filter", "viewerProfileId", "viewerIsMaster");
    reg.command("fls_list_audit_log", Archive::list_audit_log, "matterId");
    reg.command("fls_suggest_documents", fls_suggest_documents, "matterId");
}

}  // namespace tb::family_law
