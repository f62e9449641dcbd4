/*
 * Answers the diary's views from one shared SELECT whose conditions are appended at run time and
 * whose values are bound by position. The listing, calendar, search, statistics and critical path
 * all pass through `for_each_entry`, which applies the viewer rule, the filter and the order, and
 * hands over one mapped row at a time. Callers either collect those rows or write them out as they
 * arrive. The calendar and the critical path then reshape and sort the collected rows in memory.
 * Reminders have a statement of their own but share the viewer rule.
 */
#include "modules/deadline_diary/db/diary_queries.hpp"

#include <algorithm>

#include "base/written_list.hpp"
#include "base/text_trim.hpp"
#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "modules/deadline_diary/db/deadline_store.hpp"
#include "modules/deadline_diary/db/settings_store.hpp"
#include "modules/deadline_diary/engine/calendar_dates.hpp"
#include "modules/deadline_diary/engine/risk.hpp"

namespace tb::diary {

namespace {

// A statement built condition by condition, its parameters in order.
struct Query {
    std::string sql;
    std::vector<std::optional<std::string>> params;
    // Pushes one value a call, so `condition` must hold exactly one `?`. A text with several
    // placeholders has to push its values itself, in the order they stand in the SQL.
    void add(const std::string& condition, std::optional<std::string> value) {
        sql += condition;
        params.push_back(std::move(value));
    }
};

// The viewer rule on the matter alias `m`.
Result<void> apply_viewer(db::Connection& c, Query& q, const Viewer& viewer) {
    // The settings are read on every call, before the master check, so a failure to load them
    // fails the query for the master too.
    TB_TRY(DdSettings settings, load_diary_settings(c));
    if (viewer.is_master || !settings.restrict_diary_by_profile) return {};
    // A viewer without a profile gets a condition that is false for every row: the statement still
    // runs and answers an empty list, not an error.
    if (viewer.profile_id) q.add(" AND m.profile_id = ?", viewer.profile_id);
    else q.sql += " AND 0";
    return {};
}

// Runs a finished query and maps its rows. It stops at the first row that fails to map, so the
// caller gets either the full list or an error, not a part of it.
template <class T, class F>
Result<std::vector<T>> run(db::Connection& c, const Query& q, F&& map) {
    TB_TRY(db::Statement s, c.prepare(q.sql));
    // SQLite numbers its parameters from 1, hence `i + 1` for the value at index `i`.
    for (std::size_t i = 0; i < q.params.size(); ++i) TB_TRY_VOID(s.bind_at(static_cast<int>(i + 1), q.params[i]));
    std::vector<T> out;
    while (true) {
        TB_TRY(bool has_row, s.step());
        if (!has_row) break;
        TB_TRY(T v, map(s.row()));
        out.push_back(std::move(v));
    }
    return out;
}

// The listing with one more condition of the caller's (calendar windows):
// `on_entry` gets each entry as its row is read.
template <class F>
Result<void> for_each_entry(db::Connection& c, const DiaryFilter& f, const Viewer& viewer, const Query* extra,
                            F&& on_entry) {
    Query q;
    q.sql = diary_listing_select() + " WHERE d.deleted_at IS NULL AND m.deleted_at IS NULL";
    // From here on, each condition must add its text and its values together: the binding below
    // goes by position alone, so a value pushed out of turn would land in another condition.
    TB_TRY_VOID(apply_viewer(c, q, viewer));
    if (f.matter_id) q.add(" AND d.matter_id = ?", f.matter_id);
    // A status asked for wins over `include_completed`: a filter for "completed" lists completed
    // deadlines even when that flag is off.
    if (f.status) q.add(" AND d.status = ?", f.status);
    else if (!f.include_completed) q.sql += " AND d.status != 'completed'";
    if (f.category) q.add(" AND d.category = ?", f.category);
    if (f.priority) q.add(" AND d.priority = ?", f.priority);
    if (f.source_type) q.add(" AND d.source_type = ?", f.source_type);
    // Both bounds are inclusive and compare as text. A deadline without a due date drops out as
    // soon as either is set, since a comparison with NULL is not true in SQL.
    if (f.due_before) q.add(" AND d.due_date <= ?", f.due_before);
    if (f.due_after) q.add(" AND d.due_date >= ?", f.due_after);
    if (f.assigned_profile_id) q.add(" AND d.assigned_profile_id = ?", f.assigned_profile_id);
    if (f.search) {
        // A search of nothing but spaces is trimmed to empty and adds no condition, so it lists
        // the same rows as no search. " lease " becomes the pattern "%lease%".
        const std::string text(text::trim_unicode_space(*f.search));
        if (!text.empty()) {
            const std::string pattern = "%" + text + "%";
            q.sql += " AND (tb_fold(d.title) LIKE tb_fold(?) OR tb_fold(d.description) LIKE tb_fold(?) "
                     "OR tb_fold(m.title) LIKE tb_fold(?) OR tb_fold(m.reference) LIKE tb_fold(?))";
            // One copy of the pattern for each of the four placeholders above; searching a further
            // column means raising this count as well.
            for (int i = 0; i < 4; ++i) q.params.push_back(pattern);
        }
    }
    // The extra condition goes in last, its text and values together, so its placeholders follow
    // all those of the filter. Its text must bring its own leading " AND".
    if (extra) {
        q.sql += extra->sql;
        q.params.insert(q.params.end(), extra->params.begin(), extra->params.end());
    }
    // `IS NULL` gives 0 for a dated deadline and 1 for an undated one, so undated deadlines come
    // last.
    q.sql += " ORDER BY d.due_date IS NULL, d.due_date, d.title";
    TB_TRY(db::Statement s, c.prepare(q.sql));
    for (std::size_t i = 0; i < q.params.size(); ++i) TB_TRY_VOID(s.bind_at(static_cast<int>(i + 1), q.params[i]));
    while (true) {
        TB_TRY(bool has_row, s.step());
        if (!has_row) return {};
        const db::Row r = s.row();
        DiaryEntry e;
        TB_TRY(e.deadline, map_dd_deadline_row(r));
        e.matter_id = e.deadline.matter_id;
        // The indexes count on `deadline_columns` giving 28 columns (0 to 27), with the five that
        // `diary_listing_select` appends at 28 to 32. A column added to the deadline shifts all
        // five.
        TB_TRY(e.matter_title, db::col_text(r, 28));
        TB_TRY(e.matter_reference, db::col_opt_text(r, 29));
        TB_TRY(e.profile_id, db::col_opt_text(r, 30));
        TB_TRY(e.client_name, db::col_opt_text(r, 31));
        TB_TRY(e.property_address, db::col_opt_text(r, 32));
        // Lateness and days to go are worked out as the row is read, so they hold for the moment
        // of the query.
        e.is_overdue = is_deadline_overdue(e.deadline);
        e.days_until_due = deadline_days_until_due(e.deadline);
        // The entry is built afresh for each row and passed as a mutable reference, so the
        // callback may move out of it, as `query_entries` does.
        on_entry(e);
    }
}

Result<std::vector<DiaryEntry>> query_entries(db::Connection& c, const DiaryFilter& f, const Viewer& viewer,
                                              const Query* extra) {
    std::vector<DiaryEntry> out;
    TB_TRY_VOID(for_each_entry(c, f, viewer, extra, [&](DiaryEntry& e) { out.push_back(std::move(e)); }));
    return out;
}

// Whether the day a date text names lies in the window. A text that names no
// day cannot be placed, so no window keeps it out; nor does a bound that
// names none.
bool day_in_window(const std::string& date, const CalendarFilter& f) {
    auto day = parse_iso_date(date);
    if (!day) return true;
    if (f.start_date)
        if (auto start = parse_iso_date(*f.start_date); start && *day < *start) return false;
    if (f.end_date)
        if (auto end = parse_iso_date(*f.end_date); end && *day > *end) return false;
    return true;
}

// A due date in the window: by text against the bounds, as the listing
// selects by its due date, and by the day it names.
bool due_in_window(const std::string& date, const CalendarFilter& f) {
    // The text test can turn away what the day test would accept. With a window of 2025-03-01 to
    // 2025-03-31, "2025-3-25" fails here, because "3" sorts after the "0" of the end bound,
    // although the day it names lies inside.
    if (f.start_date && date < *f.start_date) return false;
    if (f.end_date && date > *f.end_date) return false;
    return day_in_window(date, f);
}

// "<column> >= ? AND <column> <= ?" for the bounds given; empty without any.
std::string window_condition(const char* column, const CalendarFilter& f, Query& q) {
    // Values are pushed to `q` while the text is only returned, so the caller must place the texts
    // in the statement in the order of its calls. With just an end bound, "d.due_date" gives
    // "d.due_date <= ?" and one value.
    std::string cond;
    if (f.start_date) {
        cond += std::string(column) + " >= ?";
        q.params.push_back(f.start_date);
    }
    if (f.end_date) {
        cond += (cond.empty() ? "" : " AND ") + std::string(column) + " <= ?";
        q.params.push_back(f.end_date);
    }
    return cond;
}

}  // namespace

// The matter is an inner join, so a deadline without a matter row is not listed. The diary
// document is a left join, with its own deleted check in the ON clause: in the WHERE of a caller,
// that check would not tell a missing document from a live one. A deadline whose matter has no
// live document therefore stays, with a null property address.
std::string diary_listing_select() {
    return "SELECT " + deadline_columns("d") +
           ", m.title, m.reference, m.profile_id, m.client_name, mm.property_address FROM dd_deadlines d JOIN matters m "
           "ON m.id = d.matter_id LEFT JOIN dd_matter_meta mm ON mm.matter_id = d.matter_id AND mm.deleted_at IS NULL";
}

Result<std::vector<DiaryEntry>> query_diary_entries(db::Connection& c, const DiaryFilter& filter, const Viewer& viewer) {
    return query_entries(c, filter, viewer, nullptr);
}

// The count takes all live deadlines, while the listing's joins and filter can only narrow them,
// so it is an upper limit and not the number written. A count that fails is passed on as 0 and
// does not end the listing.
Result<void> write_diary_entries(db::Connection& c, const DiaryFilter& filter, const Viewer& viewer, std::string& out) {
    std::size_t live = 0;  // bounds the count
    if (auto n = c.scalar_int("SELECT COUNT(*) FROM dd_deadlines WHERE deleted_at IS NULL"); n.ok() && n.value() > 0)
        live = static_cast<std::size_t>(n.value());
    // Uses the same `for_each_entry` call as `query_diary_entries`, without an extra condition, so
    // the rows and their order are the same in both.
    return answer_pieces::write_records<DiaryEntry>(
        out, live, [&](auto&& on_entry) { return for_each_entry(c, filter, viewer, nullptr, on_entry); },
        [](std::string& text, const DiaryEntry& e) { json::Codec<DiaryEntry>::write(text, e); }, "the diary");
}

Result<std::vector<CalendarEvent>> list_diary_calendar(db::Connection& c, const CalendarFilter& f, const Viewer& viewer) {
    DiaryFilter filter;
    filter.status = f.status;
    filter.matter_id = f.matter_id;
    // A deadline enters the window by its due date or, when postponements are
    // shown, by the date it was postponed to: a deadline postponed into the
    // window still shows there although it was first due outside it.
    Query window;
    // The order of the two `window_condition` calls matters, as each pushes its values into
    // `window`. With both bounds and reminders the values are start, end, start, end, matching
    // "(due >= ? AND due <= ?) OR (postponed >= ? AND postponed <= ?)". Without bounds the extra
    // condition stays empty and no deadline is kept out by date. The outer brackets keep the OR
    // from undoing the viewer rule and the filter.
    const std::string due = window_condition("d.due_date", f, window);
    if (!due.empty()) {
        window.sql = " AND ((" + due + ")";
        if (f.include_reminders) window.sql += " OR (" + window_condition("d.postponed_to", f, window) + ")";
        window.sql += ")";
    }
    TB_TRY(auto entries, query_entries(c, filter, viewer, &window));
    std::vector<CalendarEvent> events;
    // The statement lets a row in when either date fits, so each date is tested again by itself.
    // For a February window, a deadline due on 10 January and postponed to 5 February gives just
    // the "postponed" event; with both dates inside it gives two events.
    for (const auto& e : entries) {
        auto event = [&](const std::string& date, const char* kind) {
            events.push_back(CalendarEvent{e.deadline, e.matter_id, e.matter_title, e.matter_reference, e.profile_id,
                                           e.property_address, date, kind});
        };
        if (e.deadline.due_date && due_in_window(*e.deadline.due_date, f)) event(*e.deadline.due_date, "due");
        // A postponement is placed by the day it names ("2025-3-25" is the
        // 25th of March, as its lateness and days to go read it); one to a
        // text that is no date goes with its deadline, here by its due date.
        if (f.include_reminders && e.deadline.postponed_to && day_in_window(*e.deadline.postponed_to, f))
            event(*e.deadline.postponed_to, "postponed");
    }
    // The sort has to be stable: events on the same date keep the listing's order, and a
    // deadline's "due" event stays ahead of its "postponed" one.
    std::stable_sort(events.begin(), events.end(),
                     [](const CalendarEvent& a, const CalendarEvent& b) { return a.event_date < b.event_date; });
    return events;
}

Result<std::vector<DiaryEntry>> search_diary_deadlines(db::Connection& c, const std::string& query,
                                                       const Viewer& viewer) {
    DiaryFilter f;
    f.search = query;
    // Without a status the listing would leave completed deadlines out, and a search is meant to
    // find them as well.
    f.include_completed = true;
    return query_diary_entries(c, f, viewer);
}

Result<DiaryStats> compute_diary_stats(db::Connection& c, const Viewer& viewer) {
    DiaryFilter f;
    // Completed deadlines must be among the rows, or the tally could not count them.
    f.include_completed = true;
    TB_TRY(auto entries, query_diary_entries(c, f, viewer));
    std::vector<Deadline> deadlines;
    for (auto& e : entries) deadlines.push_back(std::move(e.deadline));
    return tally_diary_stats(deadlines);
}

Result<DiaryDashboardStats> compute_dashboard_stats(db::Connection& c, const Viewer& viewer) {
    DiaryDashboardStats s;
    TB_TRY(s.diary, compute_diary_stats(c, viewer));
    // Asks for the pending-only list, so the number also takes in snoozed reminders whose day has
    // come.
    TB_TRY(auto reminders, list_dd_reminders(c, viewer, true));
    s.reminders_due = static_cast<std::int32_t>(reminders.size());
    TB_TRY(std::int64_t matters, db::read_count(c, "SELECT COUNT(DISTINCT matter_id) FROM dd_deadlines "
                                                   "WHERE deleted_at IS NULL AND status = 'pending'"));
    s.matters_with_deadlines = static_cast<std::int32_t>(matters);
    TB_TRY(std::int64_t high, db::read_count(c, "SELECT COUNT(*) FROM dd_deadlines WHERE deleted_at IS NULL AND "
                                               "status = 'pending' AND risk_level IN ('high', 'critical')"));
    s.high_risk = static_cast<std::int32_t>(high);
    // Counts the diary documents never synced, or changed since their last sync. Unlike the counts
    // above, a failure here shows as 0 and lets the rest of the dashboard through.
    auto pending = db::read_count(c, "SELECT COUNT(*) FROM dd_matter_meta WHERE deleted_at IS NULL AND "
                                     "(last_synced_at IS NULL OR last_synced_at < updated_at)");
    s.sync_pending = pending.ok() ? static_cast<std::int32_t>(pending.value()) : 0;
    return s;
}

Result<std::vector<CriticalPathEntry>> list_critical_path(db::Connection& c, const std::optional<std::string>& matter_id,
                                                          const Viewer& viewer) {
    DiaryFilter f;
    f.status = "pending";
    f.matter_id = matter_id;
    TB_TRY(auto entries, query_diary_entries(c, f, viewer));
    std::vector<CriticalPathEntry> out;
    for (auto& e : entries) {
        if (!e.deadline.is_critical_path) continue;
        // Counted before the deadline is moved into the entry below, which would leave nothing
        // dependable to count.
        const auto links = static_cast<std::int32_t>(e.deadline.tool_links_json.size());
        out.push_back(CriticalPathEntry{std::move(e.deadline), e.matter_id, e.matter_title, e.matter_reference,
                                        e.days_until_due, links});
    }
    // An undated deadline comes first here, since an empty optional compares less than any value,
    // whereas the listing puts it last. Equal dates go by `sort_order`, and the stable sort leaves
    // further ties in the listing's order by title.
    std::stable_sort(out.begin(), out.end(), [](const CriticalPathEntry& a, const CriticalPathEntry& b) {
        if (a.deadline.due_date != b.deadline.due_date) return a.deadline.due_date < b.deadline.due_date;
        return a.deadline.sort_order < b.deadline.sort_order;
    });
    return out;
}

namespace {

// The indexes follow the column order of the SELECT in `list_dd_reminders`, so the two must change
// together.
Result<DiaryReminder> map_dd_reminder_row(const db::Row& r) {
    DiaryReminder x;
    TB_TRY(x.id, db::col_text(r, 0));
    TB_TRY(x.deadline_id, db::col_text(r, 1));
    TB_TRY(x.matter_id, db::col_text(r, 2));
    TB_TRY(x.deadline_title, db::col_text(r, 3));
    TB_TRY(x.reminder_date, db::col_text(r, 4));
    TB_TRY(x.offset_days, db::col_int32(r, 5));
    TB_TRY(x.status, db::col_text(r, 6));
    TB_TRY(x.matter_title, db::col_text(r, 7));
    TB_TRY(x.matter_reference, db::col_opt_text(r, 8));
    TB_TRY(x.due_date, db::col_opt_text(r, 9));
    return x;
}

}  // namespace

Result<std::vector<DiaryReminder>> list_dd_reminders(db::Connection& c, const Viewer& viewer, bool pending_only) {
    Query q;
    q.sql =
        "SELECT r.id, r.deadline_id, r.matter_id, d.title, r.reminder_date, r.offset_days, r.status, m.title, "
        "m.reference, d.due_date FROM dd_reminders r JOIN dd_deadlines d ON d.id = r.deadline_id JOIN matters m ON "
        "m.id = r.matter_id WHERE r.deleted_at IS NULL AND d.deleted_at IS NULL AND m.deleted_at IS NULL";
    if (pending_only) {
        // A snoozed reminder comes back once the day it was put off to arrives.
        const std::string today = format_iso_date(diary_today());
        // The two pieces make one condition: this one opens the brackets and the next closes them,
        // because `add` takes one value a call. The outer pair keeps the OR apart from the viewer
        // rule that follows.
        q.add(" AND ((r.status = 'pending' AND r.reminder_date <= ?", today);
        // Only the date part is compared: "2025-03-14T09:00:00Z" counts as "2025-03-14" and comes
        // back on that day. The whole text would sort after the bare date and stay hidden until
        // the 15th.
        q.add(") OR (r.status = 'snoozed' AND substr(r.snoozed_until, 1, 10) <= ?))", today);
    }
    TB_TRY_VOID(apply_viewer(c, q, viewer));
    q.sql += " ORDER BY r.reminder_date, d.title";
    return run<DiaryReminder>(c, q, map_dd_reminder_row);
}

Result<void> snooze_dd_reminder(db::Connection& c, const std::string& reminder_id, const std::string& snoozed_until,
                                const std::optional<std::string>& reason, const std::optional<std::string>& actor) {
    struct Owner {
        std::string deadline_id;
        std::string matter_id;
    };
    // The log row needs the reminder's deadline and matter, so they are read first; an error here
    // ends the call before anything is written.
    TB_TRY(Owner owner, db::read_found<Owner>(
                            c, "Reminder", "SELECT deadline_id, matter_id FROM dd_reminders WHERE id = ?1",
                            [](const db::Row& r) { return db::read_record<Owner, std::string, std::string>(r); },
                            reminder_id));
    const std::string now = db::now_rfc3339();
    TB_TRY_VOID(c.execute("UPDATE dd_reminders SET status = 'snoozed', snoozed_until = ?1, updated_at = ?2 WHERE id = ?3",
                          snoozed_until, now, reminder_id));
    // The reminder's own row holds just the latest snooze, while each snooze adds a row here, so
    // earlier dates, reasons and actors are kept. Both writes carry the same `now`.
    TB_TRY_VOID(c.execute("INSERT INTO dd_snooze_log (id, reminder_id, deadline_id, matter_id, snoozed_until, reason, "
                          "actor_profile_id, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
                          db::new_uuid_v4(), reminder_id, owner.deadline_id, owner.matter_id, snoozed_until, reason,
                          actor, now));
    return {};
}

// A dismissed reminder matches neither branch of the pending-only list, so it stays out of it. An
// id that matches no row changes nothing and still succeeds.
Result<void> dismiss_dd_reminder(db::Connection& c, const std::string& reminder_id) {
    TB_TRY_VOID(c.execute("UPDATE dd_reminders SET status = 'dismissed', dismissed_at = ?1, updated_at = ?1 WHERE id = ?2",
                          db::now_rfc3339(), reminder_id));
    return {};
}

}  // namespace tb::diary
