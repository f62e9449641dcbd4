// The practice-wide register, its counters and its calendar. The viewer is
// whoever is signed in: the viewer arguments the page sends are not trusted,
// though a call must still carry `viewerIsMaster`, as every caller does.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/undertakings_register/db/register.hpp"
#include "services/read_db.hpp"

namespace tb::undertakings {
namespace {

UrViewer signed_in(const AppState& state) {
    const Session s = state.session();
    return UrViewer{s.profile_id, s.is_master};
}

// The views only read: on a reader of their own they never hold up a save,
// and the register is written as its rows are read.
Result<args::WrittenJson> ur_list_register(AppState& state, RegisterFilter filter, std::optional<std::string>,
                                           bool) {
    TB_TRY(auto db, read_db(state));
    args::WrittenJson answer;
    TB_TRY_VOID(write_ur_register(db.conn(), filter, signed_in(state), answer.text));
    return answer;
}

Result<UrRegisterStats> ur_get_register_stats(AppState& state, std::optional<std::string>, bool) {
    TB_TRY(auto db, read_db(state));
    return compute_ur_register_stats(db.conn(), signed_in(state));
}

Result<std::vector<UrCalendarEvent>> ur_list_calendar(AppState& state, CalendarFilter filter,
                                                      std::optional<std::string>, bool) {
    TB_TRY(auto db, read_db(state));
    return list_ur_calendar(db.conn(), filter, signed_in(state));
}

}  // namespace

TB_COMMANDS(undertakings_register_views) {
    reg.command("ur_list_register", ur_list_register, "filter", "viewerProfileId", "viewerIsMaster");
    reg.command("ur_get_register_stats", ur_get_register_stats, "viewerProfileId", "viewerIsMaster");
    reg.command("ur_list_calendar", ur_list_calendar, "filter", "viewerProfileId", "viewerIsMaster");
}

}  // namespace tb::undertakings
