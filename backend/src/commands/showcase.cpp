// The demonstration pack's commands: load (or apply again), status, reset.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "services/data_safety/record_change.hpp"
#include "services/read_db.hpp"
#include "services/showcase/showcase.hpp"

namespace tb {

namespace {

// The load takes the writer in short pieces of its own (see load_demo_pack),
// so saves go on while it runs. The sample loaders announce their own
// changes quietly, so the page hears the outbox's count once, at the end.
// Into a real firm's folder it loads only with `confirmRealFirm` true.
Result<showcase::ShowcaseLoadReport> showcase_load_pack(AppState& state, std::optional<bool> confirm_real_firm) {
    TB_TRY(auto report, showcase::load_demo_pack(state, confirm_real_firm.value_or(false)));
    TB_TRY(auto db, read_db(state));
    if (cloud_sync_enabled(db.conn())) {
        TB_TRY(auto pending, db->scalar_int("SELECT COUNT(*) FROM sync_outbox WHERE status = 'pending'"));
        state.sync_events().outbox_changed(pending);
    }
    return report;
}

Result<showcase::ShowcaseStatus> showcase_get_status(AppState& state) {
    TB_TRY(auto db, read_db(state));
    return showcase::read_showcase_status(db.conn());
}

Result<std::int64_t> showcase_reset(AppState& state) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<std::int64_t> {
        TB_TRY(auto archived, showcase::archive_demo_matters(c, state));
        return static_cast<std::int64_t>(archived);
    });
}

}  // namespace

TB_COMMANDS(showcase) {
    reg.command("showcase_load_pack", showcase_load_pack, "confirmRealFirm");
    reg.command("showcase_get_status", showcase_get_status);
    reg.command("showcase_reset", showcase_reset);
}

}  // namespace tb
