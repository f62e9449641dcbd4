// Commands of the application settings document: get_settings, save_settings.
#include "base/text_checks.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/data_safety/folders.hpp"
#include "services/data_safety/record_change.hpp"
#include "services/export_places.hpp"
#include "services/session.hpp"
#include "services/read_db.hpp"

namespace tb {
namespace {

using settings::AppSettings;

Result<AppSettings> get_settings(AppState& state) {
    TB_TRY(auto db, read_db(state));
    TB_TRY(AppSettings s, repo::read_settings(db.conn()));
    return settings::reduce_graph_tokens(std::move(s));
}

Result<AppSettings> save_settings(AppState& state, AppSettings incoming) {
    // The firm's name heads every letter it sends.
    TB_TRY_VOID(text::check_name_text("Firm name", incoming.firm.firm_name));
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<AppSettings> {
        // A save never creates the row and never replaces an unreadable one.
        TB_TRY(AppSettings stored, repo::read_settings(c));

        // Only the Microsoft 365 commands change the tokens: whatever the page
        // sends back (null, the reduced record, anything) the stored record stays.
        incoming.sync.graph_tokens = stored.sync.graph_tokens;
        // A token goes only to the service and application it was issued
        // for: pointing the connection elsewhere signs the firm out.
        const auto& was = stored.sync;
        const auto& now = incoming.sync;
        if (now.graph_login_base != was.graph_login_base || now.graph_api_base != was.graph_api_base ||
            now.graph_client_id != was.graph_client_id)
            incoming.sync.graph_tokens.reset();
        if (!incoming.sync.graph_last_synced_at) incoming.sync.graph_last_synced_at = stored.sync.graph_last_synced_at;

        // Every folder the settings keep is kept as it will be used (trimmed,
        // blank for none), and only one the program may write into: the same
        // rule judges it again where it is used.
        TB_TRY_VOID(data_safety::keep_safety_folders(incoming, stored, state.data_dir()));
        TB_TRY_VOID(exports::check_firm_export_folder(incoming, stored, state.data_dir()));

        // Which tools the firm uses is the master's decision. The page sends
        // the map filled out with the defaults, so a stored map that names
        // fewer tools (an older document, a firm's own short list) differs
        // from it without a tool switched on or off: that is no change here.
        if (!settings::same_tools_switched_on(incoming.tools, stored.tools))
            TB_TRY_VOID(session::require_master(state, "change which tools are switched on"));

        TB_TRY(AppSettings written, repo::write_settings(c, incoming));
        AppSettings reduced = settings::reduce_graph_tokens(std::move(written));
        TB_TRY_VOID(record_change(c, ChangeRecord{"settings", "default", "update", json::to_text_sorted(reduced)},
                                  state.sync_events()));
        return reduced;
    });
}

}  // namespace

TB_COMMANDS(settings_document) {
    reg.command("get_settings", get_settings);
    reg.command("save_settings", save_settings, "settings");
}

}  // namespace tb
