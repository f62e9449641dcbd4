// Syncing one matter's diary, or the firm's, from the other tools. Each
// matter's run is one transaction (within `dd_sync_all`, a savepoint of its
// own, so a failing matter leaves the others synced).
#include "db/app_meta.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/deadline_diary/db/sync_store.hpp"
#include "repositories/sqlite/matters.hpp"

namespace tb::diary {
namespace {

Result<DiarySyncResult> dd_sync_matter(AppState& state, std::string matter_id) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<DiarySyncResult> {
        TB_TRY(DiarySyncResult r, sync_matter_deadlines(c, matter_id));
        return r;
    });
}

// Every matter with a live diary record or itself live, read whole.
Result<std::vector<PlannedSync>> every_matter(db::Connection& c) {
    std::vector<PlannedSync> out;
    TB_TRY_VOID(c.query("SELECT DISTINCT matter_id FROM dd_matter_meta WHERE deleted_at IS NULL "
                        "UNION SELECT id FROM matters WHERE deleted_at IS NULL",
                        [&](const db::Row& r) {
                            if (!r.is_null(0)) out.push_back({r.text(0), SyncScope{}});
                        }));
    return out;
}

// The firm calendar runs this whenever it opens. The first run reads every
// matter; later runs read only the matters and sources that changed since
// the previous run started (the time is kept when the run ends), so that
// opening the page again with nothing changed reads and writes nothing.
Result<std::vector<DiarySyncResult>> dd_sync_all(AppState& state) {
    TB_TRY(auto db, state.lock_db());
    db::Connection& c = db.conn();
    const std::string started = db::now_rfc3339();
    std::vector<PlannedSync> plan;
    if (auto since = last_firm_sync(c)) {
        TB_TRY(plan, plan_changed_syncs(c, *since));
    } else {
        TB_TRY(plan, every_matter(c));
    }
    std::vector<DiarySyncResult> results;
    for (const auto& p : plan) {
        auto r = db::in_transaction(c, [&](db::Connection& conn) { return sync_matter_deadlines(conn, p.matter_id, p.scope); });
        if (r.ok() && (r.value().upserted > 0 || r.value().removed > 0)) results.push_back(std::move(r).value());
    }
    // Not kept: the next run reads from the earlier mark again, which only
    // costs it time.
    static_cast<void>(mark_firm_sync(c, started));
    return results;
}

}  // namespace

TB_COMMANDS(deadline_diary_sync) {
    reg.command("dd_sync_matter", dd_sync_matter, "matterId");
    reg.command("dd_sync_all", dd_sync_all);
}

}  // namespace tb::diary
