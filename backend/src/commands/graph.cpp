// Commands of the Microsoft 365 connection: the device-code sign-in, its
// status, disconnecting, and a OneDrive run on demand. The page sees whether
// an account is connected and its e-mail, never a token.
#include "db/app_meta.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "services/read_db.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/sync/graph.hpp"
#include "services/sync/sync_run.hpp"

namespace tb {
namespace {

using sync::GraphStatus;

Result<sync::DeviceLoginInfo> graph_start_device_login(AppState& state) { return sync::start_device_login(state); }

Result<sync::DeviceLoginPollResult> graph_poll_device_login(AppState& state) { return sync::poll_device_login(state); }

Result<GraphStatus> graph_get_status(AppState& state) { return sync::graph_status(state); }

Result<GraphStatus> graph_disconnect(AppState& state) { return sync::disconnect(state); }

// Reads the settings, runs the sync, then records the time and announces the new state. The reader
// is let go at the end of the inner block and the writer is taken only after the run, so this
// function holds neither during it.
Result<sync::GraphSyncResult> graph_sync_now(AppState& state) {
    settings::AppSettings s;
    {
        TB_TRY(auto db, read_db(state));
        TB_TRY(s, repo::read_settings(db.conn()));
    }
    // A failed run returns here: `last_synced_at` keeps its old value and no event goes out.
    TB_TRY(auto result, sync::run_graph_sync(state, s));
    TB_TRY(auto db, state.lock_db());
    const std::string now = db::now_rfc3339();
    // The time is stored before the state is built on the same connection, so the state is read
    // with the new value in place.
    TB_TRY(auto st, db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<sync::SyncState> {
        TB_TRY_VOID(db::set_app_meta(c, "last_synced_at", now));
        return sync::build_state(c);
    }));
    auto event = sync::event_of(st);
    // The run is over by now, so the event reports idle whatever status the built state gave.
    event.status = "idle";
    state.sync_events().state_changed(json::to_text(event));
    return result;
}

}  // namespace

TB_COMMANDS(graph) {
    reg.command("graph_start_device_login", graph_start_device_login);
    reg.command("graph_poll_device_login", graph_poll_device_login);
    reg.command("graph_get_status", graph_get_status);
    reg.command("graph_disconnect", graph_disconnect);
    reg.command("graph_sync_now", graph_sync_now);
}

}  // namespace tb
