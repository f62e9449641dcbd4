// The register's settings and template library, and applying a template.
#include "base/text_checks.hpp"
#include "db/app_meta.hpp"
#include "json/dispatch_bridge.hpp"
#include "db/record_ids.hpp"
#include "lib/dispatch.hpp"
#include "modules/undertakings_register/commands/commit.hpp"
#include "modules/undertakings_register/db/library.hpp"
#include "modules/undertakings_register/tool_id.hpp"
#include "services/export_places.hpp"
#include "services/exports_folder.hpp"
#include "services/read_db.hpp"
#include "services/session.hpp"

namespace tb::undertakings {
namespace {

// Reads the settings through a reader; the commands below that change settings, templates or
// undertakings take the writer lock and work in one transaction each.
Result<UrSettings> ur_get_settings(AppState& state) {
    TB_TRY(auto db, read_db(state));
    return read_ur_settings(db.conn());
}

Result<UrSettings> ur_save_settings(AppState& state, UrSettings settings) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<UrSettings> {
        // Read inside the transaction that writes, so the comparison is made against the very
        // settings being replaced. The test is for a difference, so turning the restriction on
        // needs the master as much as turning it off does, while a save that changes only the
        // export folder does not.
        TB_TRY(const UrSettings stored, read_ur_settings(c));
        // The restriction decides who sees whose undertakings: a solicitor may not lift it.
        if (stored.restrict_register_by_profile != settings.restrict_register_by_profile)
            TB_TRY_VOID(session::require_master(state, "change \"Restrict register by profile\""));
        // The folder is kept as typed (an empty text an empty text) and used trimmed.
        TB_TRY_VOID(exports::check_tool_export_folder(c, state.data_dir(), kToolId, settings.export_folder_path,
                                                      exports::FolderText::as_sent));
        return write_ur_settings(c, settings);
    });
}

Result<std::vector<UrTemplate>> ur_list_templates(AppState& state) {
    TB_TRY(auto db, read_db(state));
    return list_ur_templates(db.conn());
}

// The id and the title are settled before the lock is taken, so a refused template never opens a
// transaction. The id from `id_for_save` replaces the one sent, and the save sees only that one.
// Templates are saved and deleted without a matter id, so neither command runs a matter's commit
// step.
Result<UrTemplate> ur_upsert_template(AppState& state, UrTemplate t) {
    TB_TRY(t.id, db::id_for_save(t.id));
    TB_TRY_VOID(text::check_required_text("Template title", t.title));
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) { return save_ur_template(c, t); });
}

Result<void> ur_delete_template(AppState& state, std::string id) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) { return delete_ur_template(c, id); });
}

// Creating the undertaking and syncing the diary share one transaction, so a failed sync leaves no
// undertaking behind. The profile passed on is the session's acting one, as in the imports.
Result<Undertaking> ur_apply_template(AppState& state, std::string matter_id, std::string template_id,
                                      std::optional<std::string> /*actor*/) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<Undertaking> {
        TB_TRY(Undertaking u,
               create_undertaking_from_template(c, matter_id, template_id, session::acting_profile(state)));
        TB_TRY_VOID(commit_undertaking_change(c, state, matter_id));
        return u;
    });
}

}  // namespace

// The exports path command is bound straight to the shared function in `exports`, with no wrapper
// here. Names pair by position with the parameters after `state`, which is why "actorProfileId" is
// still listed for applying a template.
TB_COMMANDS(undertakings_library) {
    reg.command("ur_get_settings", ur_get_settings);
    reg.command("ur_save_settings", ur_save_settings, "settings");
    reg.command("ur_get_default_exports_path", exports::resolve_default_exports_path);
    reg.command("ur_list_templates", ur_list_templates);
    reg.command("ur_upsert_template", ur_upsert_template, "template");
    reg.command("ur_delete_template", ur_delete_template, "templateId");
    reg.command("ur_apply_template", ur_apply_template, "matterId", "templateId", "actorProfileId");
}

}  // namespace tb::undertakings
