// The template editor's placeholders and fields, previews and generation
// (single and batch), the typed exports, the bundle and the preview page.
#include "db/app_meta.hpp"
#include "json/describe.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/title_defects_resolver/commands/commit.hpp"
#include "modules/title_defects_resolver/commands/generation.hpp"
#include "modules/title_defects_resolver/db/documents_store.hpp"
#include "modules/title_defects_resolver/db/library.hpp"
#include "modules/title_defects_resolver/db/store.hpp"
#include "modules/title_defects_resolver/engine/catalogue.hpp"
#include "modules/title_defects_resolver/engine/render.hpp"
#include "modules/title_defects_resolver/tool_id.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/defect_register/generation_impl.hpp"
#include "services/document_events.hpp"
#include "services/matter_files.hpp"
#include "services/tool_templates/generation.hpp"
#include "services/tool_templates/prepared_document.hpp"

namespace tb::title {

struct TdrPreviewPage {
    std::string html;
};
TB_JSON_RECORD(TdrPreviewPage)
TB_JSON_RECORD_IMPL(TdrPreviewPage, ::tb::json::RecordOptions(), TB_F(html))

using TdrBatchResult = templates::ToolBatchGenerateResult<TdrTool>;

namespace {

Result<std::vector<templates::DetectedPlaceholder>> tdr_detect_placeholders(AppState& state,
                                                                            std::string template_id) {
    TB_TRY(auto db, state.lock_db());
    TB_TRY(TdrTemplate t, tdr_library().get(db.conn(), template_id));
    return tdr_library().detect_placeholders(state.data_dir(), t);
}

Result<TdrTemplate> tdr_save_placeholder_map(AppState& state, std::string template_id,
                                             templates::PlaceholderMap map) {
    return in_write(state, [&](db::Connection& c) -> Result<TdrTemplate> {
        TB_TRY(TdrTemplate t, tdr_library().get(c, template_id));
        t.placeholder_map = std::move(map);
        return tdr_library().store(c, std::move(t));
    });
}

// Touches no data: the list is fixed.
Result<std::vector<firm_templates::FieldCatalogEntry>> tdr_list_available_fields(AppState&) {
    return tdr_available_fields();
}

Result<PreviewResult> tdr_preview_document(AppState& state, std::string matter_id, std::string template_id,
                                           std::optional<std::string> draft_html) {
    // A first look at a matter sets up its record, which is kept.
    return in_write(state, [&](db::Connection& c) {
        return preview_tdr_document(c, state.data_dir(), matter_id, template_id, draft_html);
    });
}

// Both files go among the matter's documents; a failed filing is undone on
// its own and never fails the generation.
void file_generated(db::Connection& c, AppState& state, const GeneratedDocument& g) { tdr_documents().file(c, state, g); }

}  // namespace

namespace {

// What follows a stored document in the same transaction.
Result<void> after_stored(db::Connection& c, AppState& state, const GeneratedDocument& g) {
    file_generated(c, state, g);
    // Time billing's automatic entry listens here.
    documents::document_generated(c, {g.matter_id, kToolId, "generate", g.actor_profile_id});
    return announce_tdr_change(c, state, g.matter_id);
}

}  // namespace

Result<GeneratedDocument> produce_tdr_document(db::Connection& c, AppState& state,
                                               const GenerateDocumentInput& input) {
    return defect_register::produce_in_writer<GeneratedDocument>(
        c, state, input, load_tdr_doc_settings, generate_tdr_document,
        [&](db::Connection& conn, const GeneratedDocument& g) { return after_stored(conn, state, g); });
}

Result<TdrPrepared> prepare_tdr(db::Connection& reader, AppState& state, const GenerateDocumentInput& input) {
    return defect_register::prepare_generation<TdrPrepared>(reader, state, "tdr_matter_meta", input, load_tdr_detail,
                                                            load_tdr_doc_settings, prepare_tdr_document);
}

Result<GeneratedDocument> store_tdr(db::Connection& c, AppState& state, const TdrPrepared& p) {
    return defect_register::store_generation(c, p, store_tdr_rows, [&](db::Connection& conn, const GeneratedDocument& g) {
        return after_stored(conn, state, g);
    });
}

namespace {

// Made with the writer free; the writer is taken only to store it.
Result<GeneratedDocument> tdr_generate_document(AppState& state, GenerateDocumentInput input) {
    return tool_templates::generate_outside_writer(
        state, [&](db::Connection& reader) { return prepare_tdr(reader, state, input); },
        [&](db::Connection& c, const TdrPrepared& p) { return store_tdr(c, state, p); });
}

Result<TdrBatchResult> tdr_batch_generate(AppState& state, BatchGenerateInput input) {
    return in_write(state, [&](db::Connection& c) -> Result<TdrBatchResult> {
        TB_TRY(TdrDocSettings settings, load_tdr_doc_settings(c));
        TB_TRY(TdrBatchResult out, tool_templates::generate_batch<TdrTool>(
                                       input, db::new_uuid_v4(), [&](const GenerateDocumentInput& one) {
                                           return generate_tdr_document(c, state.data_dir(), settings, one);
                                       }));
        // One entry for the whole batch; its documents stay in the archive
        // without being filed one by one. A batch that made nothing bills
        // no time.
        if (out.items.empty()) return out;
        documents::document_generated(c, {input.matter_id, kToolId, "generate", input.actor_profile_id});
        TB_TRY_VOID(announce_tdr_change(c, state, input.matter_id));
        return out;
    });
}

Result<ExportResult> tdr_export_document(AppState& state, std::string matter_id, std::string export_type) {
    return in_write(state, [&](db::Connection& c) -> Result<ExportResult> {
        TB_TRY(TdrDocSettings settings, load_tdr_doc_settings(c));
        TB_TRY(ExportResult r, export_tdr_document(c, state.data_dir(), settings, matter_id, export_type));
        tool_templates::file_export(c, state.data_dir(), "title_defects", kToolId, matter_id, export_type, r);
        return r;
    });
}

Result<ExportResult> tdr_export_bundle(AppState& state, std::string matter_id) {
    return in_write(state, [&](db::Connection& c) -> Result<ExportResult> {
        TB_TRY(TdrDocSettings settings, load_tdr_doc_settings(c));
        return build_tdr_export_bundle(c, state.data_dir(), matter_id, settings.output_folder);
    });
}

Result<TdrPreviewPage> tdr_get_preview_html(AppState& state, std::string matter_id) {
    return in_write(state, [&](db::Connection& c) -> Result<TdrPreviewPage> {
        TB_TRY(std::string html, tdr_preview_html(c, matter_id));
        return TdrPreviewPage{std::move(html)};
    });
}

}  // namespace

TB_COMMANDS(title_defects_documents) {
    reg.command("tdr_detect_placeholders", tdr_detect_placeholders, "templateId");
    reg.command("tdr_save_placeholder_map", tdr_save_placeholder_map, "templateId", "map");
    reg.command("tdr_list_available_fields", tdr_list_available_fields);
    reg.command("tdr_preview_document", tdr_preview_document, "matterId", "templateId", "draftHtml");
    reg.command("tdr_generate_document", tdr_generate_document, "input");
    reg.command("tdr_batch_generate", tdr_batch_generate, "input");
    reg.command("tdr_export_document", tdr_export_document, "matterId", "exportType");
    reg.command("tdr_export_bundle", tdr_export_bundle, "matterId");
    reg.command("tdr_get_preview_html", tdr_get_preview_html, "matterId");
}

}  // namespace tb::title
