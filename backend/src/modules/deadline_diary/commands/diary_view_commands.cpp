// The firm-wide views and the reminders. The viewer is the signed-in
// profile: the `viewerProfileId` and `viewerIsMaster` a request carries are
// accepted for the page's sake and never widen what it sees.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/deadline_diary/commands/command_context.hpp"
#include "modules/deadline_diary/db/diary_queries.hpp"
#include "services/read_db.hpp"

namespace tb::diary {
namespace {

// The views only read: they run on a reader of their own, so a firm-wide list
// never holds up a save, and the list is written as its rows are read.
Result<args::WrittenJson> dd_list_diary(AppState& state, DiaryFilter filter, std::optional<std::string>, bool) {
    // session_viewer grants the master's view only when the session also has a profile: a master
    // flag with no profile id gives a viewer who is not master.
    const Viewer viewer = session_viewer(state);
    TB_TRY(auto db, read_db(state));
    args::WrittenJson answer;
    // The entries are written straight into the answer's text. If writing fails part-way, the
    // error is returned and the partial text is dropped with the local answer.
    TB_TRY_VOID(write_diary_entries(db.conn(), filter, viewer, answer.text));
    return answer;
}

// The two unnamed parameters only hold the places of the viewer arguments in the request; the
// search gets the viewer taken from the session.
Result<std::vector<DiaryEntry>> dd_search_deadlines(AppState& state, std::string query, std::optional<std::string>,
                                                    bool) {
    const Viewer viewer = session_viewer(state);
    TB_TRY(auto db, read_db(state));
    return search_diary_deadlines(db.conn(), query, viewer);
}

Result<std::vector<CalendarEvent>> dd_list_calendar(AppState& state, CalendarFilter filter, std::optional<std::string>,
                                                    bool) {
    const Viewer viewer = session_viewer(state);
    TB_TRY(auto db, read_db(state));
    return list_diary_calendar(db.conn(), filter, viewer);
}

// Both statistics commands have the same shape and take no filter, so the session's viewer is the
// only thing besides the data that shapes the figures.
Result<DiaryStats> dd_get_diary_stats(AppState& state, std::optional<std::string>, bool) {
    const Viewer viewer = session_viewer(state);
    TB_TRY(auto db, read_db(state));
    return compute_diary_stats(db.conn(), viewer);
}

Result<DiaryDashboardStats> dd_get_dashboard_stats(AppState& state, std::optional<std::string>, bool) {
    const Viewer viewer = session_viewer(state);
    TB_TRY(auto db, read_db(state));
    return compute_dashboard_stats(db.conn(), viewer);
}

// The matter id is optional and goes to the query as it came, present or not. The viewer is passed
// along in both cases, so naming a matter does not bypass it.
Result<std::vector<CriticalPathEntry>> dd_get_critical_path(AppState& state, std::optional<std::string> matter_id,
                                                            std::optional<std::string>, bool) {
    const Viewer viewer = session_viewer(state);
    TB_TRY(auto db, read_db(state));
    return list_critical_path(db.conn(), matter_id, viewer);
}

Result<std::vector<DiaryReminder>> dd_list_reminders(AppState& state, std::optional<std::string>, bool,
                                                     std::optional<bool> pending_only) {
    const Viewer viewer = session_viewer(state);
    TB_TRY(auto db, read_db(state));
    // Leaving the flag out means pending reminders only: no value becomes true, while an explicit
    // false is passed on as false.
    return list_dd_reminders(db.conn(), viewer, pending_only.value_or(true));
}

// The time to snooze until is handed to the store as the text received, with no check of its own
// here. The actor recorded is the signed-in profile.
Result<void> dd_snooze_reminder(AppState& state, std::string reminder_id, std::string snoozed_until,
                                std::optional<std::string> reason, std::optional<std::string> /*actor*/) {
    const auto who = session_actor(state);
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) {
        return snooze_dd_reminder(c, reminder_id, snoozed_until, reason, who);
    });
}

// Makes a single store call on the locked connection, without opening a transaction here, and
// passes no actor, unlike snoozing.
Result<void> dd_dismiss_reminder(AppState& state, std::string reminder_id) {
    TB_TRY(auto db, state.lock_db());
    return dismiss_dd_reminder(db.conn(), reminder_id);
}

}  // namespace

// The viewer arguments must stay listed although the functions ignore them, since names are
// matched to parameters by position. In dd_list_reminders, dropping them would shift "pendingOnly"
// onto the place of the viewer's profile id.
TB_COMMANDS(deadline_diary_views) {
    reg.command("dd_list_diary", dd_list_diary, "filter", "viewerProfileId", "viewerIsMaster");
    reg.command("dd_search_deadlines", dd_search_deadlines, "query", "viewerProfileId", "viewerIsMaster");
    reg.command("dd_list_calendar", dd_list_calendar, "filter", "viewerProfileId", "viewerIsMaster");
    reg.command("dd_get_diary_stats", dd_get_diary_stats, "viewerProfileId", "viewerIsMaster");
    reg.command("dd_get_dashboard_stats", dd_get_dashboard_stats, "viewerProfileId", "viewerIsMaster");
    reg.command("dd_get_critical_path", dd_get_critical_path, "matterId", "viewerProfileId", "viewerIsMaster");
    reg.command("dd_list_reminders", dd_list_reminders, "viewerProfileId", "viewerIsMaster", "pendingOnly");
    reg.command("dd_snooze_reminder", dd_snooze_reminder, "reminderId", "snoozedUntil", "reason", "actorProfileId");
    reg.command("dd_dismiss_reminder", dd_dismiss_reminder, "reminderId");
}

}  // namespace tb::diary
