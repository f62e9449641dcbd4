// Syncing one matter's diary, or every matter's, from the other tools. Each
// matter's run is one transaction (within `dd_sync_all`, a savepoint of its
// own, so a failing matter leaves the others synced).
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
        TB_TRY_VOID(repo::touch_matter(c, matter_id));
        return r;
    });
}

Result<std::vector<DiarySyncResult>> dd_sync_all(AppState& state) {
    TB_TRY(auto db, state.lock_db());
    db::Connection& c = db.conn();
    std::vector<std::string> ids;
    TB_TRY_VOID(c.query("SELECT DISTINCT matter_id FROM dd_matter_meta WHERE deleted_at IS NULL "
                        "UNION SELECT id FROM matters WHERE deleted_at IS NULL",
                        [&](const db::Row& r) {
                            if (!r.is_null(0)) ids.push_back(r.text(0));
                        }));
    std::vector<DiarySyncResult> results;
    for (const auto& id : ids) {
        auto r = db::in_transaction(c, [&](db::Connection& conn) { return sync_matter_deadlines(conn, id); });
        if (r.ok() && (r.value().upserted > 0 || r.value().removed > 0)) results.push_back(std::move(r).value());
    }
    return results;
}

}  // namespace

TB_COMMANDS(deadline_diary_sync) {
    reg.command("dd_sync_matter", dd_sync_matter, "matterId");
    reg.command("dd_sync_all", dd_sync_all);
}

}  // namespace tb::diary
