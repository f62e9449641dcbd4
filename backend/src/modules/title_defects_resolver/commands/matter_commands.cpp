// The pushes into the other tools.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/title_defects_resolver/commands/commit.hpp"
#include "modules/title_defects_resolver/db/context.hpp"
#include "modules/title_defects_resolver/db/pushes.hpp"
#include "modules/title_defects_resolver/db/store.hpp"
#include "modules/title_defects_resolver/tool_id.hpp"
#include "services/read_db.hpp"

namespace tb::title {
namespace {

Result<std::vector<PushAction>> tdr_list_push_actions(AppState& state, std::string matter_id,
                                                      std::optional<std::string> defect_id) {
    TB_TRY(auto db, read_db(state));
    return list_tdr_push_actions(db.conn(), matter_id, defect_id);
}

// Every push announces this tool's record of the matter (for an undertaking,
// the resolution's matter); the receiving tool announced its own change.
Result<PushResult> announce_push(db::Connection& c, AppState& state, const std::string& matter_id, PushResult r) {
    TB_TRY_VOID(announce_tdr_change(c, state, matter_id));
    return r;
}

Result<std::string> matter_of_defect(db::Connection& c, const std::string& defect_id) {
    TB_TRY(TitleDefect d, TdrRegister::get_defect(c, defect_id));
    return d.matter_id;
}

Result<PushResult> tdr_push_to_rot(AppState& state, std::string matter_id, std::string defect_id) {
    (void)matter_id;  // the defect's own matter decides whose checklist changes
    return in_write(state, [&](db::Connection& c) -> Result<PushResult> {
        TB_TRY(PushResult r, tdr_push_defect_to_rot(c, defect_id));
        TB_TRY(std::string owner, matter_of_defect(c, defect_id));
        return announce_push(c, state, owner, std::move(r));
    });
}

Result<PushResult> tdr_sync_to_rot(AppState& state, std::string matter_id) {
    return in_write(state, [&](db::Connection& c) -> Result<PushResult> {
        TB_TRY(PushResult r, tdr_sync_rot(c, matter_id));
        return announce_push(c, state, matter_id, std::move(r));
    });
}

Result<PushResult> tdr_push_undertaking(AppState& state, std::string matter_id, std::string resolution_id) {
    (void)matter_id;  // the undertaking is filed under the resolution's own matter
    return in_write(state, [&](db::Connection& c) -> Result<PushResult> {
        TB_TRY(PushResult r, tdr_push_resolution_undertaking(c, resolution_id));
        TB_TRY(std::string owner, resolution_matter(c, resolution_id));
        return announce_push(c, state, owner, std::move(r));
    });
}

Result<PushResult> tdr_push_special_condition(AppState& state, std::string matter_id, std::string resolution_id) {
    return in_write(state, [&](db::Connection& c) -> Result<PushResult> {
        TB_TRY(PushResult r, tdr_push_resolution_condition(c, matter_id, resolution_id));
        return announce_push(c, state, matter_id, std::move(r));
    });
}

Result<PushResult> tdr_execute_push(AppState& state, std::string matter_id, std::string action_id) {
    if (action_id.starts_with("push_rot_")) return tdr_push_to_rot(state, matter_id, action_id.substr(9));
    if (action_id.starts_with("push_und_")) return tdr_push_undertaking(state, matter_id, action_id.substr(9));
    return in_write(state, [&](db::Connection& c) -> Result<PushResult> {
        TB_TRY(PushResult r, tdr_run_push_action(c, matter_id, action_id));
        return announce_push(c, state, matter_id, std::move(r));
    });
}

}  // namespace

TB_COMMANDS(title_defects_matter) {
    reg.command("tdr_list_push_actions", tdr_list_push_actions, "matterId", "defectId");
    reg.command("tdr_execute_push", tdr_execute_push, "matterId", "actionId");
    reg.command("tdr_push_to_rot", tdr_push_to_rot, "matterId", "defectId");
    reg.command("tdr_sync_to_rot", tdr_sync_to_rot, "matterId");
    reg.command("tdr_push_undertaking", tdr_push_undertaking, "matterId", "resolutionId");
    reg.command("tdr_push_special_condition", tdr_push_special_condition, "matterId", "resolutionId");
}

}  // namespace tb::title
