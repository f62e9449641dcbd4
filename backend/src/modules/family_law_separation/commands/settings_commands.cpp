// The separation tool's settings row and the exports folder its saves offer.
#include "db/sqlite.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "services/drafting/settings.hpp"
#include "services/export_places.hpp"
#include "services/exports_folder.hpp"
#include "modules/family_law_separation/tool_id.hpp"

namespace tb::family_law {

namespace {

constexpr std::string_view kPrefix = "fls";

Result<drafting::DraftSettings> fls_get_settings(AppState& state) {
    TB_TRY(auto db, state.lock_db());
    return drafting::get_draft_settings(db.conn(), kPrefix);
}

Result<drafting::DraftSettings> fls_save_settings(AppState& state, drafting::DraftSettings settings) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<drafting::DraftSettings> {
        TB_TRY_VOID(exports::check_tool_export_folder(c, state.data_dir(), kToolId, settings.default_exports_path));
        return drafting::save_draft_settings(c, kPrefix, settings);
    });
}

Result<std::string> fls_get_default_exports_path(AppState& state) {
    return exports::resolve_default_exports_path(state);
}

}  // namespace

TB_COMMANDS(family_law_separation_settings) {
    reg.command("fls_get_settings", fls_get_settings);
    reg.command("fls_save_settings", fls_save_settings, "settings");
    reg.command("fls_get_default_exports_path", fls_get_default_exports_path);
}

}  // namespace tb::family_law
