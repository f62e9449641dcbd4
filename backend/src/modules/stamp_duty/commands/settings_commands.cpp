// The firm's bank details for paying the duty, and the default export folder.
#include <chrono>

#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/stamp_duty/db/store.hpp"
#include "services/exports_folder.hpp"
#include "services/read_db.hpp"

namespace tb::stamp_duty {
namespace {

// Goes through the read connection, so looking at the settings does not take the writer's lock.
Result<StampDutySettings> sd_get_settings(AppState& state) {
    TB_TRY(auto db, read_db(state));
    return get_sd_bank_details(db.conn());
}

// Takes the writer's lock, then runs the store's count, write and read back in one transaction, so
// a failure in any of them leaves the old details standing.
Result<StampDutySettings> sd_save_settings(AppState& state, StampDutySettings settings) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) { return save_sd_bank_details(c, settings); });
}

Result<std::string> sd_get_default_exports_path(AppState& state) { return exports::resolve_default_exports_path(state); }

}  // namespace

// The third argument names the field of the request that fills the parameter after the state; the
// two readers take none.
TB_COMMANDS(stamp_duty_settings) {
    reg.command("sd_get_settings", sd_get_settings);
    reg.command("sd_save_settings", sd_save_settings, "settings");
    reg.command("sd_get_default_exports_path", sd_get_default_exports_path);
}

}  // namespace tb::stamp_duty
