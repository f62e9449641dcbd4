// What the case hub, the contract for sale and the requisitions on title know
// about the matter, and the undertakings imported from the last two.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/undertakings_register/commands/commit.hpp"
#include "modules/undertakings_register/db/imports.hpp"
#include "services/read_db.hpp"
#include "services/session.hpp"

namespace tb::undertakings {
namespace {

using Import = Result<std::vector<Undertaking>> (*)(db::Connection&, const std::string&,
                                                    const std::optional<std::string>&);

// Runs either import the same way: take the database lock, open one transaction, create the
// undertakings through the function passed in, then finish the write before the answer goes back.
// A failure in the import or in the finishing step comes back as the lambda's error, so
// undertakings are not kept without their diary sync and announcement.
Result<std::vector<Undertaking>> run_import(AppState& state, const std::string& matter_id, Import import) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<std::vector<Undertaking>> {
        // The profile handed to the import is the session's acting one; the two commands below
        // leave their actor argument unnamed and do not pass it on.
        TB_TRY(auto created, import(c, matter_id, session::acting_profile(state)));
        // An import that creates nothing brings the diary no new date, so it is announced without
        // a sync; one new undertaking is enough to take the full path.
        if (created.empty()) TB_TRY_VOID(announce_ur_detail(c, state, matter_id));
        else TB_TRY_VOID(commit_undertaking_change(c, state, matter_id));
        return created;
    });
}

Result<std::vector<UrMatterContext>> ur_get_matter_context(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    return ur_matter_context(db.conn(), matter_id);
}

Result<std::vector<Undertaking>> ur_import_cfs_context(AppState& state, std::string matter_id,
                                                       std::optional<std::string> /*actor*/) {
    return run_import(state, matter_id, import_cfs_undertakings);
}

Result<std::vector<Undertaking>> ur_import_rot_context(AppState& state, std::string matter_id,
                                                       std::optional<std::string> /*actor*/) {
    return run_import(state, matter_id, import_rot_undertakings);
}

}  // namespace

// The argument names pair by position with the parameters after `state`, so "actorProfileId" stays
// listed for as long as the import functions declare that parameter.
TB_COMMANDS(undertakings_context) {
    reg.command("ur_get_matter_context", ur_get_matter_context, "matterId");
    reg.command("ur_import_cfs_context", ur_import_cfs_context, "matterId", "actorProfileId");
    reg.command("ur_import_rot_context", ur_import_rot_context, "matterId", "actorProfileId");
}

}  // namespace tb::undertakings
