// The pushes into the other tools.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/title_defects_resolver/commands/commit.hpp"
#include "modules/title_defects_resolver/db/context.hpp"
#include "modules/title_defects_resolver/db/pushes.hpp"
#include "modules/title_defects_resolver/db/store.hpp"
#include "modules/title_defects_resolver/tool_id.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/defect_register/commands_impl.hpp"
#include "services/read_db.hpp"

namespace tb::title {
namespace {

using defect_register::Pushed;

Result<std::vector<TdrPushAction>> tdr_list_push_actions(AppState& state, std::string matter_id,
                                                         std::optional<std::string> defect_id) {
    // Listing goes through `read_db` and not `in_write`, so it takes no write transaction and
    // announces nothing.
    TB_TRY(auto db, read_db(state));
    return list_tdr_push_actions(db.conn(), matter_id, defect_id);
}

// Every push announces this tool's record of the matter it changed: for a
// defect raised, an undertaking drafted or a condition added, the defect's
// or the resolution's own matter, whichever matter the page named.
struct TdrPushes {
    // The push runs first, and the defect is then read for its `matter_id` alone. If that read
    // fails, the error is returned in place of the push result.
    static Result<Pushed> to_rot(db::Connection& c, AppState&, const std::string&, const std::string& defect_id) {
        TB_TRY(TdrPushResult r, tdr_push_defect_to_rot(c, defect_id));
        TB_TRY(TitleDefect d, TdrRegister::get_defect(c, defect_id));
        return Pushed{std::move(r), d.matter_id};
    }
    // The id names a resolution here, not a defect, so the owning matter is found through
    // `resolution_matter`.
    static Result<Pushed> undertaking(db::Connection& c, AppState&, const std::string&,
                                      const std::string& resolution_id) {
        TB_TRY(TdrPushResult r, tdr_push_resolution_undertaking(c, resolution_id));
        TB_TRY(std::string owner, resolution_matter(c, resolution_id));
        return Pushed{std::move(r), owner};
    }
    static Result<Pushed> special_condition(db::Connection& c, AppState&, const std::string&,
                                            const std::string& resolution_id) {
        TB_TRY(TdrPushResult r, tdr_push_resolution_condition(c, resolution_id));
        TB_TRY(std::string owner, resolution_matter(c, resolution_id));
        return Pushed{std::move(r), owner};
    }
    // Only the matter id of a push is at hand here, so the announcer is the one that loads the
    // whole record itself, after the push has written.
    static constexpr auto& announce = announce_tdr_change;
};
using Pushes = defect_register::PushCommands<TdrPushes>;

// A sync that raises nothing changes nothing: the register of a matter never
// opened is not set up by it, and no change is announced.
Result<TdrPushResult> tdr_sync_to_rot(AppState& state, std::string matter_id) {
    // The matter is read before the sync so that an unknown id ends the command before anything is
    // written. The announcement depends on `linked`: with 0 the result is returned as it is, and
    // `load_tdr_detail` is never reached.
    return in_write(state, [&](db::Connection& c) -> Result<TdrPushResult> {
        TB_TRY_VOID(repo::read_matter(c, matter_id));
        TB_TRY(TdrSynced s, tdr_sync_rot(c, matter_id));
        if (s.linked > 0) TB_TRY_VOID(announce_tdr_change(c, state, matter_id));
        return std::move(s.result);
    });
}

// An action id is a fixed prefix followed by the record's id, and the cut must equal the prefix's
// length: "push_rot_d7" loses 9 characters and leaves "d7", "push_sc_r3" loses 8 and leaves "r3".
// A new prefix needs its own count.
Result<TdrPushResult> tdr_execute_push(AppState& state, std::string matter_id, std::string action_id) {
    // Handed over before `in_write` is entered below, because the sync opens a write of its own.
    if (action_id == "sync_all_rot") return tdr_sync_to_rot(state, std::move(matter_id));
    if (action_id.starts_with("push_rot_")) return Pushes::push_to_rot(state, matter_id, action_id.substr(9));
    if (action_id.starts_with("push_und_")) return Pushes::push_undertaking(state, matter_id, action_id.substr(9));
    if (action_id.starts_with("push_sc_")) return Pushes::push_special_condition(state, matter_id, action_id.substr(8));
    // An id that matches none of the forms above is left to `tdr_run_push_action` to carry out or
    // refuse. When it succeeds, the matter named by the caller is announced, with no check on
    // whether anything changed.
    return in_write(state, [&](db::Connection& c) -> Result<TdrPushResult> {
        TB_TRY(TdrPushResult r, tdr_run_push_action(c, matter_id, action_id));
        TB_TRY_VOID(announce_tdr_change(c, state, matter_id));
        return r;
    });
}

}  // namespace

// The names after each handler stand for its parameters after `state`, in the same order, so
// reordering a handler's parameters means reordering its names.
TB_COMMANDS(title_defects_matter) {
    reg.command("tdr_list_push_actions", tdr_list_push_actions, "matterId", "defectId");
    reg.command("tdr_execute_push", tdr_execute_push, "matterId", "actionId");
    Pushes::register_in(reg, "tdr");
    reg.command("tdr_sync_to_rot", tdr_sync_to_rot, "matterId");
}

}  // namespace tb::title
