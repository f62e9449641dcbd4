// Single undertakings: create, change, remove, read, list and evaluate.
#include "db/app_meta.hpp"
#include "json/dispatch_bridge.hpp"
#include "db/record_ids.hpp"
#include "lib/dispatch.hpp"
#include "modules/undertakings_register/commands/commit.hpp"
#include "modules/undertakings_register/db/store.hpp"
#include "modules/undertakings_register/engine/status.hpp"
#include "services/read_db.hpp"
#include "services/session.hpp"

namespace tb::undertakings {
namespace {

using Actor = std::optional<std::string>;

// The audit line names the profile signed in, whoever the page names: the
// actor a command is sent is not read.

Result<Undertaking> ur_create_undertaking(AppState& state, Undertaking u, Actor) {
    // The id is settled before the lock is taken, so a failure here returns without having opened
    // a transaction.
    TB_TRY(u.id, db::id_for_save(u.id));
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<Undertaking> {
        TB_TRY(Undertaking stored, create_undertaking(c, u, session::acting_profile(state)));
        // The follow-up runs inside the transaction that wrote the row, so an error from it fails
        // the create as a whole and no undertaking is kept without it.
        TB_TRY_VOID(commit_undertaking_change(c, state, stored.matter_id));
        return stored;
    });
}

Result<Undertaking> ur_update_undertaking(AppState& state, Undertaking u, Actor) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<Undertaking> {
        TB_TRY(Undertaking stored, update_undertaking(c, u, session::acting_profile(state)));
        // The matter is taken from the stored row and not from the undertaking the page sent, so
        // the follow-up goes to the matter the row belongs to.
        TB_TRY_VOID(commit_undertaking_change(c, state, stored.matter_id));
        return stored;
    });
}

Result<void> ur_delete_undertaking(AppState& state, std::string id, Actor) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<void> {
        // The caller gives only the undertaking's id, so the delete hands back the matter it
        // belonged to, which the follow-up needs.
        TB_TRY(std::string matter_id, delete_undertaking(c, id, session::acting_profile(state)));
        return commit_undertaking_change(c, state, matter_id);
    });
}

Result<Undertaking> ur_get_undertaking(AppState& state, std::string id) {
    TB_TRY(auto db, read_db(state));
    return read_undertaking(db.conn(), id);
}

Result<std::vector<Undertaking>> ur_list_for_matter(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    return list_matter_undertakings(db.conn(), matter_id);
}

// The evaluation is worked out from the row as it stands at each call; nothing is written, so a
// reader connection is enough.
Result<UndertakingEvaluation> ur_evaluate_undertaking(AppState& state, std::string id) {
    TB_TRY(auto db, read_db(state));
    TB_TRY(Undertaking u, read_undertaking(db.conn(), id));
    return evaluate_undertaking(u);
}

}  // namespace

// The names after each handler are matched to its parameters by position, after the state. A
// handler that ignores the actor still lists actorProfileId, because its signature has that
// parameter.
TB_COMMANDS(undertakings_items) {
    reg.command("ur_create_undertaking", ur_create_undertaking, "undertaking", "actorProfileId");
    reg.command("ur_update_undertaking", ur_update_undertaking, "undertaking", "actorProfileId");
    reg.command("ur_delete_undertaking", ur_delete_undertaking, "undertakingId", "actorProfileId");
    reg.command("ur_get_undertaking", ur_get_undertaking, "undertakingId");
    reg.command("ur_list_for_matter", ur_list_for_matter, "matterId");
    reg.command("ur_evaluate_undertaking", ur_evaluate_undertaking, "undertakingId");
}

}  // namespace tb::undertakings
