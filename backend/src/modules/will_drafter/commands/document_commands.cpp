// Will document production: the merge fields, previews, generation (single,
// custom blank, batch) and the exports of what was generated.
#include <nlohmann/json.hpp>

#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/will_drafter/commands/commit.hpp"
#include "modules/will_drafter/commands/generation.hpp"
#include "modules/will_drafter/docgen/documents.hpp"
#include "modules/will_drafter/engine/fields.hpp"
#include "modules/will_drafter/tool_id.hpp"
#include "services/caller_file.hpp"
#include "services/tool_exports.hpp"
#include "services/document_events.hpp"
#include "services/long_work/prepared_document.hpp"
#include "services/read_db.hpp"
#include "services/session.hpp"
#include "services/tool_templates/generation.hpp"

namespace tb::wills {

// Filing among the matter's documents and the time entry never fail a
// document that was written.
namespace {

// What follows a stored document in the same transaction.
Result<void> file_and_time(db::Connection& c, AppState& state, const GeneratedDocument& g) {
    // Neither line's outcome is examined, so this step answers success whatever becomes of the
    // filing or the time entry. It returns a Result only so that it can stand in the TB_TRY_VOID
    // chain of produce_will_document and as the callback of store_will.
    wd_documents().file(c, state, g);
    // Matter and actor are taken from the stored record, not from the request, so the event names
    // the same profile as the document does.
    documents::document_generated(c, {g.matter_id, kToolId, "generate", g.actor_profile_id});
    return {};
}

}  // namespace

// The one-step form: settings, generation, filing and timing all run on the caller's connection,
// which must therefore be one that may write. The caller's writer is held while the document is
// made, which the prepare_will and store_will pair avoids. Each TB_TRY returns at the first error,
// so a document that failed is neither filed nor timed.
Result<GeneratedDocument> produce_will_document(db::Connection& c, AppState& state,
                                                const GenerateDocumentInput& input) {
    TB_TRY(WdDocSettings d, load_wd_doc_settings(c));
    TB_TRY(GeneratedDocument g, generate_will_document(c, state.data_dir(), d, input));
    TB_TRY_VOID(file_and_time(c, state, g));
    return g;
}

// Runs on a reader, so nothing may be written to the database here. Whatever the storing step
// needs has to travel in the WillPrepared, because store_will is given neither the input nor the
// reader.
Result<WillPrepared> prepare_will(db::Connection& reader, AppState& state, const GenerateDocumentInput& input) {
    return prepare_will_document(reader, state.data_dir(), input);
}

Result<GeneratedDocument> store_will(db::Connection& c, AppState& state, const WillPrepared& p) {
    // Filing is passed as a callback because the stored record it needs exists only once
    // store_will_document has made it. The callback uses the connection it is handed, which keeps
    // the filing in the same transaction as the row.
    return store_will_document(c, p, [&](db::Connection& conn, const GeneratedDocument& g) {
        return file_and_time(conn, state, g);
    });
}

namespace {

// Firm settings, branding and the matter's fields are read in turn on one reader. The reference c
// is borrowed from db, so db has to stay in scope until the fields are built.
Result<nlohmann::json> wd_get_matter_fields(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    auto& c = db.conn();
    TB_TRY(auto s, tool_templates::read_firm_settings(c));
    TB_TRY(auto b, tool_templates::read_firm_branding(c));
    TB_TRY(auto fields, build_will_fill_context(c, matter_id, s, b));
    return nlohmann::json(std::move(fields));
}

Result<std::vector<AvailableField>> wd_list_available_fields(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    return will_available_fields(db.conn(), matter_id);
}

std::vector<AvailableField> wd_list_placeholder_catalog() { return will_placeholder_catalog(); }

// An absent draft_html is passed on as absent, not as empty text, so the builder can tell a
// template with no edits in progress from a draft that was cleared.
Result<PreviewResult> wd_preview_document(AppState& state, std::string matter_id, std::string template_id,
                                          std::optional<std::string> draft_html) {
    TB_TRY(auto db, read_db(state));
    return build_will_preview_html(db.conn(), state.data_dir(), matter_id, template_id, draft_html);
}

Result<PreviewResult> wd_preview_custom_blank(AppState& state, std::string matter_id, std::string draft_html) {
    TB_TRY(auto db, read_db(state));
    return build_custom_blank_preview(db.conn(), matter_id, draft_html);
}

// The same builder as wd_preview_document with no draft given, so the two cannot drift apart. Only
// the html of the result is kept; the rest of the PreviewResult is dropped.
Result<templates::HtmlResult> wd_get_preview_html(AppState& state, std::string matter_id, std::string template_id) {
    TB_TRY(auto db, read_db(state));
    TB_TRY(PreviewResult p, build_will_preview_html(db.conn(), state.data_dir(), matter_id, template_id, std::nullopt));
    return templates::HtmlResult{std::move(p.html)};
}

// The document, its audit line and its time entry are put down to the
// signed-in profile: a request naming a colleague is refused.
// Made with the writer free; the writer is taken only to store it.
Result<GeneratedDocument> wd_generate_document(AppState& state, GenerateDocumentInput input) {
    // The checked actor is written back over the one in the input, so everything after this line
    // sees the settled profile. It must come before the lambdas below, which read input by
    // reference; a refusal here ends the command before any document is made.
    TB_TRY(input.actor_profile_id, session::recorded_actor(state, input.actor_profile_id));
    // The first lambda gets a reader and makes the document, the second gets the writer and stores
    // it. Both hold references to input or state, so they have to finish before this function
    // returns.
    return long_work::generate_outside_writer(
        state, [&](db::Connection& reader) { return prepare_will(reader, state, input); },
        [&](db::Connection& c, const WillPrepared& p) { return store_will(c, state, p); });
}

Result<GeneratedDocument> wd_generate_custom_blank(AppState& state, CustomBlankInput input) {
    TB_TRY(input.actor_profile_id, session::recorded_actor(state, input.actor_profile_id));
    // Settings, generation and storing share one write transaction here, so the writer is held
    // while the document is made, unlike in wd_generate_document.
    return in_write(state, [&](db::Connection& c) -> Result<GeneratedDocument> {
        TB_TRY(WdDocSettings d, load_wd_doc_settings(c));
        return generate_custom_blank_document(c, state.data_dir(), d, input);
    });
}

// Made with the writer free; the writer is taken only to store the batch.
Result<WdBatchResult> wd_batch_generate(AppState& state, BatchGenerateInput input) {
    // The actor is settled once, before the batch starts, so a refused profile stops the whole
    // batch and not single documents within it.
    TB_TRY(input.actor_profile_id, session::recorded_actor(state, input.actor_profile_id));
    return generate_will_batch(state, input);
}

// letter_id is looked up as the id of a generated document. If the lookup fails, the command ends
// before any file is touched.
Result<ExportResult> wd_export_document_file(AppState& state, std::string letter_id, std::string format,
                                             std::optional<std::string> output_path) {
    TB_TRY(auto db, read_db(state));
    TB_TRY(GeneratedDocument g, wd_documents().get(db.conn(), letter_id));
    TB_TRY(const files::ProgramFolders folders, files::program_folders(db.conn(), state.data_dir()));
    // Both source paths come from the stored record, so a request can choose the document, the
    // format and the output path, but not which file is read.
    return docgen::export_single_file(folders, g.output_docx_path,
                                      g.output_pdf_path, format, output_path);
}

Result<ExportResult> wd_export_bundle(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    return export_will_bundle(db.conn(), state.data_dir(), matter_id);
}

}  // namespace

// The strings after each handler are the request's keys, in the order of the handler's parameters
// after state. They pair by position, not by name: "letterId", "format", "outputPath" feed
// letter_id, format and output_path. Reordering a handler's parameters means reordering its keys
// here.
TB_COMMANDS(will_drafter_documents) {
    reg.command("wd_get_matter_fields", wd_get_matter_fields, "matterId");
    reg.command("wd_list_available_fields", wd_list_available_fields, "matterId");
    // This handler takes no AppState, hence the other registration call; the catalogue is the same
    // for every matter.
    reg.command_without_state("wd_list_placeholder_catalog", wd_list_placeholder_catalog);
    reg.command("wd_preview_document", wd_preview_document, "matterId", "templateId", "draftHtml");
    reg.command("wd_preview_custom_blank", wd_preview_custom_blank, "matterId", "draftHtml");
    reg.command("wd_get_preview_html", wd_get_preview_html, "matterId", "templateId");
    reg.command("wd_generate_document", wd_generate_document, "input");
    reg.command("wd_generate_custom_blank", wd_generate_custom_blank, "input");
    reg.command("wd_batch_generate", wd_batch_generate, "input");
    reg.command("wd_export_document_file", wd_export_document_file, "letterId", "format", "outputPath");
    reg.command("wd_export_bundle", wd_export_bundle, "matterId");
}

}  // namespace tb::wills
