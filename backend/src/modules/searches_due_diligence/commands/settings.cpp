// The tool's settings row and the default export folder.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/searches_due_diligence/db/settings_store.hpp"
#include "modules/searches_due_diligence/records/detail.hpp"
#include "services/export_places.hpp"
#include "services/exports_folder.hpp"
#include "services/read_db.hpp"

namespace tb::sdd {
namespace {

Result<SddSettings> sdd_get_settings(AppState& state) {
    TB_TRY(auto db, read_db(state));
    return load_sdd_settings(db.conn());
}

Result<SddSettings> sdd_save_settings(AppState& state, SddSettings settings) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<SddSettings> {
        // Stored as sent, an empty text or one of spaces included, as the row
        // keeps every other text; exports read it trimmed, a blank one as none.
        TB_TRY_VOID(exports::check_tool_export_folder(c, state.data_dir(), kToolId, settings.export_folder_path,
                                                      exports::FolderText::as_sent));
        // The tool's own firm-wide row: neither mirrored to the vault nor
        // queued for sync, so another installation keeps its own.
        return save_sdd_settings(c, settings);
    });
}

}  // namespace

TB_COMMANDS(sdd_settings) {
    reg.command("sdd_get_settings", sdd_get_settings);
    reg.command("sdd_save_settings", sdd_save_settings, "settings");
    reg.command("sdd_get_default_exports_path", exports::resolve_default_exports_path);
}

}  // namespace tb::sdd
