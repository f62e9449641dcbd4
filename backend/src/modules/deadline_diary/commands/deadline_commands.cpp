// One deadline at a time: read, create, update, delete, postpone, and a
// matter's list. Each write is one transaction with its audit entry, its
// reminders and the matter's stamp.
#include "json/dispatch_bridge.hpp"
#include "db/app_meta.hpp"
#include "db/record_ids.hpp"
#include "lib/dispatch.hpp"
#include "modules/deadline_diary/commands/command_context.hpp"
#include "modules/deadline_diary/db/deadline_store.hpp"
#include "modules/deadline_diary/engine/risk.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/read_db.hpp"

namespace tb::diary {
namespace {

// Runs the commands on single deadlines by handing them to the deadline store. Reads go through
// read_db, while writes take state.lock_db() and do their store work inside db::in_transaction.
// The actor of a write comes from session_actor; the actor argument of the request is received
// unnamed and dropped. Writes that return a deadline answer with what the store gave back, not
// with what was sent.
Result<Deadline> dd_get_deadline(AppState& state, std::string deadline_id) {
    TB_TRY(auto db, read_db(state));
    return query_dd_deadlines(db.conn(), deadline_id);
}

Result<std::vector<Deadline>> dd_list_for_matter(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    return list_dd_deadlines_for_matter(db.conn(), matter_id);
}

Result<Deadline> dd_create_deadline(AppState& state, Deadline deadline, std::optional<std::string> /*actor*/) {
    // The id that id_for_save returns replaces the one sent. A refusal ends the command here,
    // before the database is locked.
    TB_TRY(deadline.id, db::id_for_save(deadline.id));
    // The risk level is worked out from the deadline itself, so a level sent by the page is
    // overwritten before the insert.
    deadline.risk_level = derive_deadline_risk(deadline);
    const auto who = session_actor(state);
    TB_TRY(auto db, state.lock_db());
    // TB_TRY inside the lambda returns from the lambda, so a store error reaches in_transaction as
    // the lambda's result instead of skipping past it.
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<Deadline> {
        TB_TRY(Deadline stored, insert_dd_deadline(c, deadline, who));
        return stored;
    });
}

Result<Deadline> dd_update_deadline(AppState& state, Deadline deadline, std::optional<std::string> /*actor*/) {
    // Derived again because an edit may change what the risk depends on. Unlike on creation, the
    // id goes to the store exactly as sent.
    deadline.risk_level = derive_deadline_risk(deadline);
    const auto who = session_actor(state);
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<Deadline> {
        TB_TRY(Deadline stored, update_dd_deadline(c, deadline, who, false));
        return stored;
    });
}

Result<void> dd_delete_deadline(AppState& state, std::string deadline_id, std::optional<std::string> /*actor*/) {
    const auto who = session_actor(state);
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<void> {
        // A deadline that is not there is refused in words before anything is written.
        TB_TRY_VOID(query_dd_deadlines(c, deadline_id));
        return delete_dd_deadline(c, deadline_id, who);
    });
}

// Only the id, the new date and an optional reason arrive here, so this command derives no risk
// level itself; the deadline returned is the one the store hands back.
Result<Deadline> dd_postpone_deadline(AppState& state, std::string deadline_id, std::string postponed_to,
                                      std::optional<std::string> reason, std::optional<std::string> /*actor*/) {
    const auto who = session_actor(state);
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<Deadline> {
        TB_TRY(Deadline stored, postpone_dd_deadline(c, deadline_id, postponed_to, reason, who));
        return stored;
    });
}

}  // namespace

// The names after each function line up by position with its parameters after the state. Several
// of those are plain strings: swapping "deadlineId" and "postponedTo" would still compile, but
// would pass the date as the id.
TB_COMMANDS(deadline_diary_deadlines) {
    reg.command("dd_get_deadline", dd_get_deadline, "deadlineId");
    reg.command("dd_list_for_matter", dd_list_for_matter, "matterId");
    reg.command("dd_create_deadline", dd_create_deadline, "deadline", "actorProfileId");
    reg.command("dd_update_deadline", dd_update_deadline, "deadline", "actorProfileId");
    reg.command("dd_delete_deadline", dd_delete_deadline, "deadlineId", "actorProfileId");
    reg.command("dd_postpone_deadline", dd_postpone_deadline, "deadlineId", "postponedTo", "postponeReason",
                "actorProfileId");
}

}  // namespace tb::diary
