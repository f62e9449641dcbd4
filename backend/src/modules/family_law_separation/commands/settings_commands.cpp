// The separation tool's settings row and the exports folder its saves offer.
#include "db/sqlite.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "services/drafting/settings.hpp"
#include "services/export_places.hpp"
#include "services/exports_folder.hpp"
#include "services/session.hpp"
#include "modules/family_law_separation/db/seeds.hpp"
#include "modules/family_law_separation/records/records.hpp"
#include "modules/family_law_separation/tool_id.hpp"
#include "services/read_db.hpp"

namespace tb::family_law {

namespace {

Result<FlsSettings> fls_get_settings(AppState& state) {
    TB_TRY(auto db, read_db(state));
    // The shared drafting code works with DraftSettings; the tool's own FlsSettings wraps it only
    // for the bridge.
    TB_TRY(drafting::DraftSettings s, load_family_law_settings(db.conn()));
    return FlsSettings{std::move(s)};
}

Result<FlsSettings> fls_save_settings(AppState& state, FlsSettings settings) {
    // The lock is held in db until the command returns, so no other writer can come between the
    // checks and the save.
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<FlsSettings> {
        // Read before the save replaces it: the check below needs the old restriction beside the
        // new one to tell a change from a resend. With true stored and true sent, nothing changes.
        TB_TRY(drafting::DraftSettings stored, load_family_law_settings(c));
        TB_TRY_VOID(session::require_master_to_change_archive_restriction(state, stored.restrict_archive_by_profile,
                                                                          settings.restrict_archive_by_profile));
        // The folder is stored as typed, an empty or blank one as sent: the
        // exports read a blank one as unset.
        TB_TRY_VOID(exports::check_tool_export_folder(c, state.data_dir(), kToolId, settings.default_exports_path,
                                                      exports::FolderText::as_sent));
        // Comes after both checks, so a refused restriction or folder returns its error with
        // nothing stored. The answer is built from what was saved.
        TB_TRY(drafting::DraftSettings saved, save_family_law_settings(c, settings));
        return FlsSettings{std::move(saved)};
    });
}

Result<std::string> fls_get_default_exports_path(AppState& state) {
    return exports::resolve_default_exports_path(state);
}

}  // namespace

// The two reading commands name no arguments, matching their kNoArguments flag in the catalogue.
TB_COMMANDS(family_law_separation_settings) {
    reg.command("fls_get_settings", fls_get_settings);
    reg.command("fls_save_settings", fls_save_settings, "settings");
    reg.command("fls_get_default_exports_path", fls_get_default_exports_path);
}

}  // namespace tb::family_law
