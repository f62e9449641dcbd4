// Settings, the matter detail, suggestions, the archive of generated
// declarations, execution records and the audit log.
#include "db/row_readers.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/statutory_declarations/commands/commit.hpp"
#include "modules/statutory_declarations/db/store.hpp"
#include "modules/statutory_declarations/engine/field_catalogue.hpp"
#include "modules/statutory_declarations/tool_id.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/data_safety/record_change.hpp"
#include "services/export_places.hpp"
#include "services/exports_folder.hpp"
#include "services/session.hpp"

namespace tb::declarations {

namespace {

using C = db::Connection;

Result<SdaSettings> sda_get_settings(AppState& state) {
    return in_read(state, [](C& c) { return get_sda_settings(c); });
}

Result<SdaSettings> sda_save_settings(AppState& state, SdaSettings settings) {
    return in_write(state, [&](C& c) -> Result<SdaSettings> {
        // The save writes the row whether or not it is there; a missing row
        // restricts the archive as a fresh one does, so lifting the
        // restriction is still the master's to do.
        TB_TRY(std::optional<bool> stored,
               db::read_single_opt(c, "SELECT restrict_archive_by_profile FROM sda_settings WHERE id = 'default'",
                                   db::col_flag));
        TB_TRY_VOID(session::require_master_to_change_archive_restriction(
            state, stored.value_or(default_sda_settings().restrict_archive_by_profile),
            settings.restrict_archive_by_profile));
        TB_TRY_VOID(exports::check_tool_export_folder(c, state.data_dir(), kToolId, settings.default_exports_path,
                                                      exports::FolderText::as_sent));
        return write_sda_settings(c, settings);
    });
}

Result<std::string> sda_get_default_exports_path(AppState& state) { return exports::resolve_default_exports_path(state); }

// Fixed data: answered without the database, even when it is unavailable.
Result<std::vector<FieldEntry>> sda_list_placeholder_catalog(AppState&) { return sda_placeholder_catalog(); }

Result<SdaMatterDetail> sda_get_detail(AppState& state, std::string matter_id) {
    return in_write(state, [&](C& c) { return load_sda_detail(c, matter_id); });
}

// The tool's record of the matter is a change of the matter's data: stamped
// and announced (vault mirror, sync outbox) with the save.
Result<SdaMatterDetail> sda_save_detail(AppState& state, SdaMatterDetail detail) {
    return in_write(state, [&](C& c) -> Result<SdaMatterDetail> {
        std::string record;
        TB_TRY(SdaMatterDetail saved, save_sda_detail(c, detail, record));
        TB_TRY_VOID(record_tool_document_change(c, detail.matter_id, kToolId, record, state.sync_events()));
        return saved;
    });
}

Result<SdaMatterDetail> sda_load_sample_data(AppState& state, std::string matter_id) {
    return in_write(state, [&](C& c) { return load_sda_sample_data(c, matter_id); });
}

Result<std::vector<DeclarationSuggestion>> sda_suggest_declarations(AppState& state, std::string matter_id) {
    return in_read(state, [&](C& c) -> Result<std::vector<DeclarationSuggestion>> {
        return suggest_declaration_templates(c, matter_id);
    });
}

Result<std::vector<GeneratedDeclaration>> sda_list_generated(AppState& state, std::string matter_id) {
    return in_read(state, [&](C& c) { return list_sda_generated(c, matter_id); });
}

Result<GeneratedDeclaration> sda_get_generated_declaration(AppState& state, std::string id) {
    return in_read(state, [&](C& c) { return get_sda_generated(c, id); });
}

// Who views the archive is the signed-in profile: the viewer arguments the
// page sends are read but not trusted.
Result<std::vector<ArchiveEntry>> sda_search_archive(AppState& state, ArchiveFilter filter,
                                                     std::optional<std::string> viewer_profile_id, bool viewer_is_master) {
    (void)viewer_profile_id;
    (void)viewer_is_master;
    const Session session = state.session();
    const bool master = session.is_master && session.profile_id.has_value();
    return in_read(state, [&](C& c) { return sda_documents().search(c, filter, session.profile_id, master); });
}

Result<std::vector<AuditEntry>> sda_list_audit_log(AppState& state, std::string matter_id) {
    return in_read(state, [&](C& c) { return list_sda_audit_log(c, matter_id); });
}

Result<std::optional<ExecutionRecord>> sda_get_execution(AppState& state, std::string declaration_id) {
    return in_read(state, [&](C& c) { return get_execution_by_declaration(c, declaration_id); });
}

Result<ExecutionRecord> sda_save_execution(AppState& state, ExecutionRecord record) {
    return in_write(state, [&](C& c) -> Result<ExecutionRecord> {
        // The record is of a declaration the tool made: one never made is
        // refused in words. One in the bin is still made: its record stays
        // and reads back, so it takes saves as well.
        TB_TRY(bool made, db::read_single(c, "SELECT COUNT(*) > 0 FROM sda_generated_declarations WHERE id = ?1",
                                          db::col_flag, record.generated_declaration_id));
        if (!made) return db::not_found("Generated document");
        return save_sda_execution(c, record);
    });
}

}  // namespace

TB_COMMANDS(statutory_declarations_matters) {
    reg.command("sda_get_settings", sda_get_settings);
    reg.command("sda_save_settings", sda_save_settings, "settings");
    reg.command("sda_get_default_exports_path", sda_get_default_exports_path);
    reg.command("sda_list_placeholder_catalog", sda_list_placeholder_catalog);
    reg.command("sda_get_detail", sda_get_detail, "matterId");
    reg.command("sda_save_detail", sda_save_detail, "detail");
    reg.command("sda_load_sample_data", sda_load_sample_data, "matterId");
    reg.command("sda_suggest_declarations", sda_suggest_declarations, "matterId");
    reg.command("sda_list_generated", sda_list_generated, "matterId");
    reg.command("sda_get_generated_declaration", sda_get_generated_declaration, "letterId");
    reg.command("sda_search_archive", sda_search_archive, "filter", "viewerProfileId", "viewerIsMaster");
    reg.command("sda_list_audit_log", sda_list_audit_log, "matterId");
    reg.command("sda_get_execution", sda_get_execution, "declarationId");
    reg.command("sda_save_execution", sda_save_execution, "record");
}

}  // namespace tb::declarations
