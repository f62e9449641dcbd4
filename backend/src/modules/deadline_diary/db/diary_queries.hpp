#pragma once
// The firm-wide views over the deadlines a viewer may see: the listing, the
// calendar, search, counts, dashboard and critical path, and the reminders
// with their snoozes.
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/deadline_diary/records/listing.hpp"

namespace tb::diary {

// Who looks: the master sees every matter; anyone else, while the diary is
// restricted by profile, only the matters their profile owns (nothing
// without a profile).
struct Viewer {
    std::optional<std::string> profile_id;
    bool is_master = false;
};

// The listing's statement up to its conditions: each live deadline (`d`)
// with its matter's (`m`) title, reference, profile and client name, and the
// property address its matter's diary document holds (the column the
// document's writes keep in step), one row a deadline.
std::string diary_listing_select();

Result<std::vector<DiaryEntry>> query_diary_entries(db::Connection& c, const DiaryFilter& filter, const Viewer& viewer);
// Appends to `out` the JSON list `query_diary_entries` gives, byte for byte
// what writing its records gives, each entry written as its row is read: a
// long list is never held as records. The connection should be inside a read
// transaction (the settings and the rows are read in one snapshot).
Result<void> write_diary_entries(db::Connection& c, const DiaryFilter& filter, const Viewer& viewer, std::string& out);
Result<std::vector<CalendarEvent>> list_diary_calendar(db::Connection& c, const CalendarFilter& filter,
                                                       const Viewer& viewer);
Result<std::vector<DiaryEntry>> search_diary_deadlines(db::Connection& c, const std::string& query,
                                                       const Viewer& viewer);
Result<DiaryStats> compute_diary_stats(db::Connection& c, const Viewer& viewer);
Result<DiaryDashboardStats> compute_dashboard_stats(db::Connection& c, const Viewer& viewer);
Result<std::vector<CriticalPathEntry>> list_critical_path(db::Connection& c, const std::optional<std::string>& matter_id,
                                                         const Viewer& viewer);

// Pending-only: the pending reminders due today or earlier, and the snoozed
// ones whose snooze has run out.
Result<std::vector<DiaryReminder>> list_dd_reminders(db::Connection& c, const Viewer& viewer, bool pending_only);
Result<void> snooze_dd_reminder(db::Connection& c, const std::string& reminder_id, const std::string& snoozed_until,
                                const std::optional<std::string>& reason, const std::optional<std::string>& actor);
Result<void> dismiss_dd_reminder(db::Connection& c, const std::string& reminder_id);

}  // namespace tb::diary
