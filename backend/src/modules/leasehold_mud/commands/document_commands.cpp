// Leasehold document production: previews, generation (single, custom
// blank, batch) and the exports of what was generated.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/leasehold_mud/commands/commit.hpp"
#include "modules/leasehold_mud/commands/generation.hpp"
#include "modules/leasehold_mud/db/library.hpp"
#include "modules/leasehold_mud/db/store.hpp"
#include "modules/leasehold_mud/docgen/documents.hpp"
#include "modules/leasehold_mud/tool_id.hpp"
#include "services/caller_file.hpp"
#include "services/docgen/text_render.hpp"
#include "services/tool_exports.hpp"
#include "services/document_events.hpp"
#include "services/read_db.hpp"
#include "services/session.hpp"

namespace tb::leasehold {

namespace {

// What follows a stored document in the same transaction.
Result<void> file_and_time(db::Connection& c, AppState& state, const GeneratedDocument& g) {
    // No outcome of the filing is passed on, and the function ends in success, so a caller's
    // TB_TRY_VOID goes on to return the stored document.
    lmud_documents().file(c, state, g);
    documents::document_generated(c, {g.matter_id, kToolId, "generate", g.actor_profile_id});
    return {};
}

}  // namespace

// The one-step form: settings, generation and filing all run on the caller's connection, so the
// caller's write transaction stays open for as long as the document takes to make. prepare_lmud
// and store_lmud split the same work.
Result<GeneratedDocument> produce_lmud_document(db::Connection& c, AppState& state,
                                                const GenerateDocumentInput& input) {
    TB_TRY(LmudDocSettings d, load_lmud_doc_settings(c));
    TB_TRY(GeneratedDocument g, generate_lmud_document(c, state.data_dir(), d, input));
    TB_TRY_VOID(file_and_time(c, state, g));
    return g;
}

Result<LmudPrepared> prepare_lmud(db::Connection& reader, AppState& state, const GenerateDocumentInput& input) {
    // The settings loader and the document maker are passed as functions for prepare_ahead to
    // call. Filing and the time entry are left to store_lmud.
    return long_work::prepare_ahead(reader, state.data_dir(), input, load_lmud_doc_settings,
                                         prepare_lmud_document);
}

Result<GeneratedDocument> store_lmud(db::Connection& c, AppState& state, const LmudPrepared& p) {
    return long_work::store_prepared(c, p, [&](db::Connection& conn, const GeneratedDocument& row) -> Result<GeneratedDocument> {
        // The rows come first, then the filing: file_and_time gets g, the document as
        // store_lmud_rows returned it, not the prepared row. Both use conn, the connection handed
        // to the callback, so they belong to the same store.
        TB_TRY(GeneratedDocument g, store_lmud_rows(conn, row));
        TB_TRY_VOID(file_and_time(conn, state, g));
        return g;
    });
}

namespace {

// The draft comes with the request and goes straight to the preview on a read connection, so
// wording can be tried out before it is saved.
Result<PreviewResult> lmud_preview_document(AppState& state, std::string matter_id, std::string template_id,
                                            std::optional<std::string> draft_html) {
    TB_TRY(auto db, read_db(state));
    return preview_lmud_document(db.conn(), state.data_dir(), matter_id, template_id, draft_html);
}

Result<PreviewResult> lmud_preview_custom_blank(AppState& state, std::string matter_id, std::string draft_html) {
    TB_TRY(auto db, read_db(state));
    return preview_lmud_custom_blank(db.conn(), matter_id, draft_html);
}

// Two settings records are needed: the firm's name comes from LmudDocSettings, the disclaimer from
// LmudSettings. No draft is passed, so unlike lmud_preview_document this command cannot show
// unsaved wording.
Result<templates::HtmlResult> lmud_get_preview_html(AppState& state, std::string matter_id,
                                                     std::string template_id) {
    TB_TRY(auto db, read_db(state));
    auto& c = db.conn();
    TB_TRY(PreviewResult p, preview_lmud_document(c, state.data_dir(), matter_id, template_id, std::nullopt));
    TB_TRY(LmudSettings tool, get_lmud_settings(c));
    TB_TRY(LmudDocSettings d, load_lmud_doc_settings(c));
    // The template itself is dropped; the call matters only for its failure, which is returned in
    // place of a page.
    TB_TRY_VOID(lmud_library().get(c, template_id));
    return templates::HtmlResult{docgen::build_preview_page(p.merged_text, d.firm_name, tool.disclaimer_text)};
}

// The document, its audit line and its time entry are put down to the
// signed-in profile: a request naming a colleague is refused.
// Filing among the matter's documents and the time entry never fail a
// document that was written. The document is made with the writer free; the
// writer is taken only to store it.
Result<GeneratedDocument> lmud_generate_document(AppState& state, GenerateDocumentInput input) {
    // Overwrites the profile id in this function's own copy of the input. It has to come before
    // the lambdas run, since the first reads input by reference and must see the resolved profile.
    TB_TRY(input.actor_profile_id, session::recorded_actor(state, input.actor_profile_id));
    return long_work::generate_outside_writer(
        state, [&](db::Connection& reader) { return prepare_lmud(reader, state, input); },
        [&](db::Connection& c, const LmudPrepared& p) { return store_lmud(c, state, p); });
}

Result<GeneratedDocument> lmud_generate_custom_blank(AppState& state, CustomBlankInput input) {
    TB_TRY(input.actor_profile_id, session::recorded_actor(state, input.actor_profile_id));
    // Unlike lmud_generate_document, the blank is made inside in_write, so the writer is held
    // until it is finished.
    return in_write(state, [&](db::Connection& c) -> Result<GeneratedDocument> {
        TB_TRY(LmudDocSettings d, load_lmud_doc_settings(c));
        return generate_lmud_custom_blank(c, state.data_dir(), d, input);
    });
}

// Made with the writer free; the writer is taken only to store the batch.
Result<LmudBatchResult> lmud_batch_generate(AppState& state, BatchGenerateInput input) {
    // The profile is settled before run_lmud_batch sees the input, so a refused request starts no
    // batch.
    TB_TRY(input.actor_profile_id, session::recorded_actor(state, input.actor_profile_id));
    return run_lmud_batch(state, input);
}

Result<ExportResult> lmud_export_document_file(AppState& state, std::string letter_id, std::string format,
                                               std::optional<std::string> output_path) {
    TB_TRY(auto db, read_db(state));
    // The stored paths come from the document's own record; the caller gives only its id, a format
    // and perhaps a target path.
    TB_TRY(GeneratedDocument g, load_lmud_generated(db.conn(), letter_id));
    TB_TRY(const files::ProgramFolders folders, files::program_folders(db.conn(), state.data_dir()));
    return docgen::export_single_file(folders, g.output_docx_path,
                                      g.output_pdf_path, format, output_path);
}

Result<ExportResult> lmud_export_bundle(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    auto& c = db.conn();
    TB_TRY(LmudDocSettings d, load_lmud_doc_settings(c));
    TB_TRY(auto documents, list_lmud_generated(c, matter_id));
    std::vector<docgen::StoredDocumentFiles> files;
    // Both paths of a document go in as a pair, in the order of the list. A matter with no
    // generated documents leaves files empty, and export_bundle is still called.
    for (const auto& g : documents) files.push_back({g.output_docx_path, g.output_pdf_path});
    // The bundle goes into the matter's output folder, not one the caller names, so the folder has
    // to be settled before the export.
    TB_TRY(auto folder, ensure_lmud_output_folder(c, state.data_dir(), d, matter_id));
    TB_TRY(const files::ProgramFolders places, files::program_folders(c, state.data_dir()));
    return docgen::export_bundle(places, files, matter_id, kToolId, kCatalogVersion, folder, "LeaseholdMud_Export.zip");
}

}  // namespace

// The names after a handler stand in the order of its parameters, with AppState left out:
// matterId, templateId and draftHtml fill matter_id, template_id and draft_html. Two text names
// swapped here would still compile and fill the wrong parameters.
TB_COMMANDS(leasehold_documents) {
    reg.command("lmud_preview_document", lmud_preview_document, "matterId", "templateId", "draftHtml");
    reg.command("lmud_preview_custom_blank", lmud_preview_custom_blank, "matterId", "draftHtml");
    reg.command("lmud_get_preview_html", lmud_get_preview_html, "matterId", "templateId");
    reg.command("lmud_generate_document", lmud_generate_document, "input");
    reg.command("lmud_generate_custom_blank", lmud_generate_custom_blank, "input");
    reg.command("lmud_batch_generate", lmud_batch_generate, "input");
    reg.command("lmud_export_document_file", lmud_export_document_file, "letterId", "format", "outputPath");
    reg.command("lmud_export_bundle", lmud_export_bundle, "matterId");
}

}  // namespace tb::leasehold
