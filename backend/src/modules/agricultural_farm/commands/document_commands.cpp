// The template editor's placeholders and fields, previews and generation
// (single and batch), the archive and its audit log, the typed exports, the
// bundle and the summary page.
#include "db/app_meta.hpp"
#include "json/describe.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/agricultural_farm/commands/commit.hpp"
#include "modules/agricultural_farm/commands/generation.hpp"
#include "modules/agricultural_farm/db/documents_store.hpp"
#include "modules/agricultural_farm/db/library.hpp"
#include "modules/agricultural_farm/db/store.hpp"
#include "modules/agricultural_farm/engine/catalogue.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/defect_register/generation_impl.hpp"
#include "services/defect_register/placeholders.hpp"
#include "services/document_events.hpp"
#include "services/tool_templates/generation.hpp"
#include "services/tool_templates/prepared_document.hpp"
#include "services/read_db.hpp"

namespace tb::farm {

namespace {

// Who views the archive and the log is the signed-in profile, and the
// master only once confirmed: what the page sends about its viewer is not
// trusted.
struct Viewer {
    std::optional<std::string> profile_id;
    bool is_master = false;
};
Viewer viewer_of(AppState& state) {
    const Session session = state.session();
    return {session.profile_id, session.is_master && session.profile_id.has_value()};
}

Result<std::vector<templates::DetectedPlaceholder>> aft_detect_placeholders(AppState& state, std::string template_id) {
    TB_TRY(auto db, read_db(state));
    TB_TRY(AftTemplate t, aft_library().get(db.conn(), template_id));
    return aft_library().detect_placeholders(state.data_dir(), t);
}

Result<AftTemplate> aft_save_placeholder_map(AppState& state, std::string template_id, templates::PlaceholderMap map) {
    return in_write(state, [&](db::Connection& c) -> Result<AftTemplate> {
        TB_TRY(AftTemplate t, aft_library().get(c, template_id));
        t.placeholder_map = std::move(map);
        return aft_library().store(c, std::move(t));
    });
}

// Touches no data: the list is fixed.
Result<std::vector<firm_templates::FieldCatalogEntry>> aft_list_available_fields(AppState&) {
    return aft_available_fields();
}

Result<PreviewResult> aft_preview_document(AppState& state, std::string matter_id, std::string template_id,
                                           std::optional<std::string> draft_html) {
    // A first look at a matter sets up its record, which is kept.
    return in_write(state, [&](db::Connection& c) {
        return preview_aft_document(c, state.data_dir(), matter_id, template_id, draft_html);
    });
}

}  // namespace

namespace {

// What follows a stored document in the same transaction.
Result<void> after_stored(db::Connection& c, AppState& state, const AftGeneratedDocument& g) {
    // Both files go among the matter's documents; a failed filing is undone
    // on its own and never fails the generation.
    aft_documents().file(c, state, g);
    // Time billing's automatic entry listens here.
    documents::document_generated(c, {g.matter_id, kToolId, "generate", g.actor_profile_id});
    return announce_aft_change(c, state, g.matter_id);
}

}  // namespace

Result<AftGeneratedDocument> produce_aft_document(db::Connection& c, AppState& state,
                                                  const AftGenerateDocumentInput& input) {
    return defect_register::produce_in_writer<AftGeneratedDocument>(
        c, state, input, load_aft_doc_settings, generate_aft_document,
        [&](db::Connection& conn, const AftGeneratedDocument& g) { return after_stored(conn, state, g); });
}

Result<AftPrepared> prepare_aft(db::Connection& reader, AppState& state, const AftGenerateDocumentInput& input) {
    return defect_register::prepare_generation<AftPrepared>(reader, state, "aft_matter_meta", input, load_aft_detail,
                                                            load_aft_doc_settings, prepare_aft_document);
}

Result<AftGeneratedDocument> store_aft(db::Connection& c, AppState& state, const AftPrepared& p) {
    return defect_register::store_generation(c, p, store_aft_rows, [&](db::Connection& conn, const AftGeneratedDocument& g) {
        return after_stored(conn, state, g);
    });
}

namespace {

// Made with the writer free; the writer is taken only to store it.
Result<AftGeneratedDocument> aft_generate_document(AppState& state, AftGenerateDocumentInput input) {
    return tool_templates::generate_outside_writer(
        state, [&](db::Connection& reader) { return prepare_aft(reader, state, input); },
        [&](db::Connection& c, const AftPrepared& p) { return store_aft(c, state, p); });
}

Result<AftBatchResult> aft_batch_generate(AppState& state, templates::BatchGenerateInput input) {
    return in_write(state, [&](db::Connection& c) -> Result<AftBatchResult> {
        TB_TRY(AftDocSettings settings, load_aft_doc_settings(c));
        TB_TRY(AftBatchResult out, tool_templates::generate_batch<AftTool>(
                                       input, db::new_uuid_v4(), [&](const AftGenerateDocumentInput& one) {
                                           return generate_aft_document(c, state.data_dir(), settings, one);
                                       }));
        // One entry for the whole batch; its documents stay in the archive
        // without being filed one by one.
        documents::document_generated(c, {input.matter_id, kToolId, "generate", input.actor_profile_id});
        if (!out.items.empty()) TB_TRY_VOID(announce_aft_change(c, state, input.matter_id));
        return out;
    });
}

Result<std::vector<AftGeneratedDocument>> aft_list_generated(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    return aft_documents().list(db.conn(), matter_id);
}

Result<AftGeneratedDocument> aft_get_generated_document(AppState& state, std::string id) {
    TB_TRY(auto db, read_db(state));
    return aft_documents().get(db.conn(), id);
}

// `viewerProfileId` and `viewerIsMaster` are still read, so the page's calls
// decode, and then ignored in favour of the session.
Result<std::vector<AftArchiveHit>> aft_search_archive(AppState& state, AftArchiveFilter filter,
                                                      std::optional<std::string> viewer_profile_id,
                                                      std::optional<bool> viewer_is_master) {
    (void)viewer_profile_id;
    (void)viewer_is_master;
    const Viewer viewer = viewer_of(state);
    TB_TRY(auto db, read_db(state));
    return aft_documents().search(db.conn(), filter, viewer.profile_id, viewer.is_master);
}

Result<std::vector<AftAuditEntry>> aft_list_audit_log(AppState& state, std::optional<std::string> matter_id) {
    const Viewer viewer = viewer_of(state);
    TB_TRY(auto db, read_db(state));
    return list_aft_audit_log(db.conn(), matter_id, viewer.profile_id, viewer.is_master);
}

Result<ExportResult> aft_export_document(AppState& state, std::string matter_id, std::string export_type) {
    return in_write(state, [&](db::Connection& c) -> Result<ExportResult> {
        TB_TRY(AftDocSettings settings, load_aft_doc_settings(c));
        TB_TRY(ExportResult r, export_aft_document(c, state.data_dir(), settings, matter_id, export_type));
        tool_templates::file_export(c, state.data_dir(), "farm", kToolId, matter_id, export_type, r);
        return r;
    });
}

Result<ExportResult> aft_export_bundle(AppState& state, std::string matter_id) {
    return in_write(state, [&](db::Connection& c) -> Result<ExportResult> {
        TB_TRY(AftDocSettings settings, load_aft_doc_settings(c));
        return build_aft_export_bundle(c, state.data_dir(), matter_id, settings.output_folder);
    });
}

Result<templates::HtmlPreview> aft_get_preview_html(AppState& state, std::string matter_id) {
    return in_write(state, [&](db::Connection& c) -> Result<templates::HtmlPreview> {
        TB_TRY(std::string html, aft_preview_html(c, matter_id));
        return templates::HtmlPreview{std::move(html)};
    });
}

}  // namespace

TB_COMMANDS(agricultural_farm_documents) {
    reg.command("aft_detect_placeholders", aft_detect_placeholders, "templateId");
    reg.command("aft_save_placeholder_map", aft_save_placeholder_map, "templateId", "map");
    reg.command("aft_list_available_fields", aft_list_available_fields);
    reg.command("aft_preview_document", aft_preview_document, "matterId", "templateId", "draftHtml");
    reg.command("aft_generate_document", aft_generate_document, "input");
    reg.command("aft_batch_generate", aft_batch_generate, "input");
    reg.command("aft_list_generated", aft_list_generated, "matterId");
    reg.command("aft_get_generated_document", aft_get_generated_document, "id");
    reg.command("aft_search_archive", aft_search_archive, "filter", "viewerProfileId", "viewerIsMaster");
    reg.command("aft_list_audit_log", aft_list_audit_log, "matterId");
    reg.command("aft_export_document", aft_export_document, "matterId", "exportType");
    reg.command("aft_export_bundle", aft_export_bundle, "matterId");
    reg.command("aft_get_preview_html", aft_get_preview_html, "matterId");
}

}  // namespace tb::farm
