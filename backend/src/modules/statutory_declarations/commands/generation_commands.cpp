// Declaration production and what leaves the tool: the matter's merge
// fields, previews, generation (one template, a custom blank, a batch), the
// preview page and the file and bundle exports.
#include <nlohmann/json.hpp>

#include <cstdio>

#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/statutory_declarations/commands/commit.hpp"
#include "modules/statutory_declarations/commands/generation.hpp"
#include "modules/statutory_declarations/db/store.hpp"
#include "modules/statutory_declarations/docgen/generate.hpp"
#include "modules/statutory_declarations/tool_id.hpp"
#include "repositories/sqlite/branding.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/caller_file.hpp"
#include "services/docgen/text_render.hpp"
#include "services/tool_exports.hpp"
#include "services/document_events.hpp"
#include "services/session.hpp"

namespace tb::declarations {

namespace {

using C = db::Connection;

// Filing among the matter's documents and the time entry never fail a
// declaration that was written.
void after_generation(C& c, AppState& state, const GeneratedDeclaration& g, bool file_it) {
    // The flag governs filing alone: a template's document passes true, a custom blank passes
    // false, and the event below is sent for both.
    if (file_it) {
        sda_documents().file(c, state, g);
    }
    // The event takes matter and actor from the stored row, not from the request, so it names the
    // same profile the declaration was recorded under.
    documents::document_generated(c, {g.matter_id, kToolId, "generate", g.actor_profile_id});
}

}  // namespace

// Does the whole job on the caller's one connection, so a caller holding the write lock keeps it
// while the document is made. The prepare and store pair below splits the work to avoid that.
// Settings are loaded first because generation needs them, and filing comes last because it needs
// the finished row.
Result<GeneratedDeclaration> produce_declaration(db::Connection& c, AppState& state,
                                                 const GenerateDeclarationInput& input) {
    TB_TRY(SdaDocSettings d, load_sda_doc_settings(c));
    TB_TRY(GeneratedDeclaration g, generate_sda_declaration(c, state.data_dir(), d, input));
    after_generation(c, state, g, true);
    return g;
}

// Nothing is filed or timed at this stage: the settings loader and the maker are only handed to
// prepare_ahead together with the reader. The result has to be passed on to store_declaration for
// the declaration to be recorded.
Result<SdaPrepared> prepare_declaration(db::Connection& reader, AppState& state, const GenerateDeclarationInput& input) {
    return long_work::prepare_ahead(reader, state.data_dir(), input, load_sda_doc_settings,
                                         prepare_sda_declaration);
}

Result<GeneratedDeclaration> store_declaration(db::Connection& c, AppState& state, const SdaPrepared& p) {
    // The row to store is the one handed to the callback, while p supplies just the context. Keep
    // using the argument here and not a row taken from p.
    return long_work::store_prepared(c, p, [&](C& conn, const GeneratedDeclaration& row) -> Result<GeneratedDeclaration> {
        TB_TRY(GeneratedDeclaration g, store_sda_rows(conn, row, p.context));
        // Follows the insert because it works from the row that store_sda_rows returned, and it
        // uses conn so that filing belongs to the same transaction.
        after_generation(conn, state, g, true);
        return g;
    });
}

namespace {

// Settings and branding are both read before the context is built, so a failure in either ends the
// command and no partly filled set of merge fields is returned.
Result<nlohmann::json> sda_get_matter_fields(AppState& state, std::string matter_id) {
    return in_read(state, [&](C& c) -> Result<nlohmann::json> {
        TB_TRY(auto s, repo::read_settings(c));
        TB_TRY(auto b, repo::read_branding(c));
        return nlohmann::json(sda_render_context(c, matter_id, s, b));
    });
}

Result<std::vector<FieldEntry>> sda_list_available_fields(AppState& state, std::string matter_id) {
    // The body names its Result type because in_read takes its own return type from the body and
    // must be able to return an error through it when no reader can be had.
    return in_read(state, [&](C& c) -> Result<std::vector<FieldEntry>> { return sda_field_groups(c, matter_id); });
}

// The draft is optional because the template id already gives the preview something to merge. The
// custom blank below has no template, so its draft text is required.
Result<PreviewResult> sda_preview_declaration(AppState& state, std::string matter_id, std::string template_id,
                                              std::optional<std::string> draft_html) {
    return in_read(state, [&](C& c) { return preview_sda_declaration(c, state.data_dir(), matter_id, template_id, draft_html); });
}

Result<PreviewResult> sda_preview_custom_blank(AppState& state, std::string matter_id, std::string draft_html) {
    return in_read(state, [&](C& c) { return preview_sda_custom_blank(c, matter_id, draft_html); });
}

// The document, its audit line and its time entry are put down to the
// signed-in profile: a request naming a colleague is refused.
// Made with the writer free; the writer is taken only to store it.
Result<GeneratedDeclaration> sda_generate_declaration(AppState& state, GenerateDeclarationInput input) {
    // The settled actor overwrites the request's field before either step runs. Both lambdas
    // capture input by reference, so no later step sees the profile as it was sent.
    TB_TRY(input.actor_profile_id, session::recorded_actor(state, input.actor_profile_id));
    // The first lambda gets a reader and the second the writer's connection; the SdaPrepared value
    // is what carries the work from one to the other.
    return long_work::generate_outside_writer(
        state, [&](C& reader) { return prepare_declaration(reader, state, input); },
        [&](C& c, const SdaPrepared& p) { return store_declaration(c, state, p); });
}

// A custom blank is not a template's document: it is not filed among the
// matter's documents, only timed.
Result<GeneratedDeclaration> sda_generate_custom_blank(AppState& state, CustomBlankInput input) {
    TB_TRY(input.actor_profile_id, session::recorded_actor(state, input.actor_profile_id));
    // Unlike the template command above, making and storing happen together inside one write
    // transaction, so the lock is held until the document is done.
    return in_write(state, [&](C& c) -> Result<GeneratedDeclaration> {
        TB_TRY(SdaDocSettings d, load_sda_doc_settings(c));
        TB_TRY(GeneratedDeclaration g, generate_sda_custom_blank(c, state.data_dir(), d, input));
        after_generation(c, state, g, false);
        return g;
    });
}

// Made with the writer free; the writer is taken only to store the batch.
Result<BatchGenerateResult> sda_batch_generate(AppState& state, BatchGenerateInput input) {
    // The actor is settled once for the whole batch. No connection is opened here: run_sda_batch
    // gets the state and arranges its own.
    TB_TRY(input.actor_profile_id, session::recorded_actor(state, input.actor_profile_id));
    return run_sda_batch(state, input);
}

Result<SdaPreviewPage> sda_get_preview_html(AppState& state, std::string matter_id, std::string template_id) {
    return in_read(state, [&](C& c) -> Result<SdaPreviewPage> {
        // No draft is passed, and of the preview result just the merged text is used. The page
        // around it takes the firm's name and the disclaimer from the document settings, which is
        // why they are loaded as well.
        TB_TRY(PreviewResult p, preview_sda_declaration(c, state.data_dir(), matter_id, template_id, std::nullopt));
        TB_TRY(SdaDocSettings d, load_sda_doc_settings(c));
        return SdaPreviewPage{docgen::build_preview_page(p.merged_text, d.firm_name, d.settings.disclaimer_text)};
    });
}

// The letter_id is the id of a generated declaration. Its row supplies the paths of the Word and
// PDF files, so the export works from what was stored and generates nothing anew. A reader is
// enough because no row is changed.
Result<ExportResult> sda_export_declaration_file(AppState& state, std::string letter_id, std::string format,
                                                 std::optional<std::string> output_path) {
    return in_read(state, [&](C& c) -> Result<ExportResult> {
        TB_TRY(GeneratedDeclaration g, get_sda_generated(c, letter_id));
        TB_TRY(const files::ProgramFolders folders, files::program_folders(c, state.data_dir()));
        return docgen::export_single_file(folders, g.output_docx_path,
                                          g.output_pdf_path, format, output_path);
    });
}

Result<ExportResult> sda_export_bundle(AppState& state, std::string matter_id) {
    return in_read(state, [&](C& c) -> Result<ExportResult> {
        TB_TRY(SdaDocSettings d, load_sda_doc_settings(c));
        TB_TRY(auto declarations, list_sda_generated(c, matter_id));
        TB_TRY(auto folder, sda_output_folder(c, state.data_dir(), d, matter_id));
        std::vector<docgen::StoredDocumentFiles> docs;
        // Each declaration contributes one pair of paths in list order, so three declarations give
        // three pairs. A matter without declarations still reaches export_bundle, with an empty
        // list.
        for (const auto& g : declarations) docs.push_back({g.output_docx_path, g.output_pdf_path});
        TB_TRY(const files::ProgramFolders places, files::program_folders(c, state.data_dir()));
        return docgen::export_bundle(places, docs, matter_id, kToolId, kCatalogVersion, folder, "Declarations_Export.zip");
    });
}

}  // namespace

// The strings after each function name the request's arguments and stand for its parameters by
// position, leaving out the state. For the file export, "letterId", "format" and "outputPath"
// stand for letter_id, format and output_path, so reordering a function's parameters means
// reordering its names here too.
TB_COMMANDS(statutory_declarations_generation) {
    reg.command("sda_get_matter_fields", sda_get_matter_fields, "matterId");
    reg.command("sda_list_available_fields", sda_list_available_fields, "matterId");
    reg.command("sda_preview_declaration", sda_preview_declaration, "matterId", "templateId", "draftHtml");
    reg.command("sda_preview_custom_blank", sda_preview_custom_blank, "matterId", "draftHtml");
    reg.command("sda_generate_declaration", sda_generate_declaration, "input");
    reg.command("sda_generate_custom_blank", sda_generate_custom_blank, "input");
    reg.command("sda_batch_generate", sda_batch_generate, "input");
    reg.command("sda_get_preview_html", sda_get_preview_html, "matterId", "templateId");
    reg.command("sda_export_declaration_file", sda_export_declaration_file, "letterId", "format", "outputPath");
    reg.command("sda_export_bundle", sda_export_bundle, "matterId");
}

}  // namespace tb::declarations
