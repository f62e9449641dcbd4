/*
 * Brings an opened diary up to date: matter facts go into the document first, and the deadline
 * sync then runs in a savepoint of its own.
 */
#include "modules/deadline_diary/db/diary_autofill.hpp"

#include "modules/deadline_diary/db/detail_store.hpp"
#include "modules/deadline_diary/db/sync_store.hpp"
#include "modules/deadline_diary/engine/hub_autofill.hpp"
#include "repositories/sqlite/matters.hpp"

namespace tb::diary {

Result<int> autofill_deadline_diary_detail(db::Connection& c, const std::string& matter_id, DdMatterDetail& d,
                                           SyncEventSink* sink) {
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    const int touched = apply_hub_to_deadline_diary(d, m);
    if (touched > 0) {
        TB_TRY(d, save_diary_detail(c, d, sink));
    }
    TB_TRY_VOID(db::in_contained_savepoint(c, "deadline diary sync", [&](db::Connection& conn) -> Result<void> {
        TB_TRY_VOID(sync_matter_deadlines(conn, matter_id));
        return {};
    }));
    // When something was filled, `d` already holds what the save returned; otherwise it is read
    // only now, so that the sync's writes are in it.
    if (touched == 0) {
        TB_TRY(d, load_diary_detail(c, matter_id));
    }
    return touched;
}

}  // namespace tb::diary
