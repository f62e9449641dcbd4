/*
 * Stores time entries and running timers. Entries made by hand, by a stopped timer or as a sample
 * pass through save_time_entry, which validates them, applies an invoice's hold, fills in a
 * missing rate or amount, writes the row and reads it back. A timer is one row per profile:
 * start_timer replaces it, and stop_timer turns it into an entry before removing it. Entries are
 * soft-deleted and timers are really deleted. The reading functions differ in whether they count
 * deleted entries.
 */
#include "modules/time_billing/db/time_store.hpp"

#include <chrono>

#include <nlohmann/json.hpp>

#include "base/iso_date.hpp"
#include "base/text_checks.hpp"
#include "db/record_ids.hpp"
#include "db/stored_time.hpp"
#include "modules/time_billing/db/invoice_hold.hpp"
#include "modules/time_billing/db/rows.hpp"
#include "modules/time_billing/db/settings_store.hpp"
#include "modules/time_billing/db/staff_store.hpp"
#include "modules/time_billing/engine/clock.hpp"
#include "modules/time_billing/engine/money.hpp"
#include "modules/time_billing/engine/rates.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/published/row_checks.hpp"

namespace tb::billing {

namespace {

// map_entry reads these by position, 0 to 20, so a change here needs the same change there.
constexpr const char* kEntryColumns =
    "SELECT id, matter_id, staff_id, entry_date, started_at, ended_at, duration_minutes, description, category, "
    "subcategory, billable, billed, invoice_id, hourly_rate_cents, amount_cents, source, source_tool_id, "
    "source_action, actor_profile_id, created_at, updated_at FROM trb_time_entries ";

// The automatic source keeps the table's older name.
const char* stored_source(TimeEntrySource s) {
    // These names must match the ones source_of reads. The return after the switch covers a value
    // outside the four enumerators.
    switch (s) {
        case TimeEntrySource::manual: return "manual";
        case TimeEntrySource::timer: return "timer";
        case TimeEntrySource::auto_log: return "auto_tool";
        case TimeEntrySource::import: return "import";
    }
    return "manual";
}

// An unknown name reads as manual instead of failing the row. Saving such an entry again then
// stores "manual".
TimeEntrySource source_of(std::string_view stored) {
    if (stored == "timer") return TimeEntrySource::timer;
    if (stored == "auto_tool") return TimeEntrySource::auto_log;
    if (stored == "import") return TimeEntrySource::import;
    return TimeEntrySource::manual;
}

Result<TimeEntry> map_entry(const db::Row& r) {
    TimeEntry e;
    TB_TRY(e.id, db::col_text(r, 0));
    TB_TRY(e.matter_id, db::col_text(r, 1));
    TB_TRY(e.staff_id, db::col_text(r, 2));
    TB_TRY(e.entry_date, db::col_text(r, 3));
    TB_TRY(e.started_at, db::col_opt_text(r, 4));
    TB_TRY(e.ended_at, db::col_opt_text(r, 5));
    TB_TRY(e.duration_minutes, db::col_int32(r, 6));
    TB_TRY(e.description, db::col_text(r, 7));
    TB_TRY(e.category, db::col_text(r, 8));
    TB_TRY(e.subcategory, db::col_opt_text(r, 9));
    TB_TRY(e.billable, db::col_flag(r, 10));
    TB_TRY(e.billed, db::col_flag(r, 11));
    TB_TRY(e.invoice_id, db::col_opt_text(r, 12));
    TB_TRY(e.hourly_rate_cents, db::col_int64(r, 13));
    TB_TRY(e.amount_cents, db::col_int64(r, 14));
    TB_TRY(std::string_view source, db::col_text_view(r, 15));
    // Converted at once, so the view into the row is not kept after the row is left.
    e.source = source_of(source);
    TB_TRY(e.source_tool_id, db::col_opt_text(r, 16));
    TB_TRY(e.source_action, db::col_opt_text(r, 17));
    TB_TRY(e.actor_profile_id, db::col_opt_text(r, 18));
    TB_TRY(e.created_at, col_time(r, 19));
    TB_TRY(e.updated_at, col_time(r, 20));
    return e;
}

// The indexes follow the SELECT list in get_active_timer.
Result<ActiveTimer> map_timer(const db::Row& r) {
    ActiveTimer t;
    TB_TRY(t.id, db::col_text(r, 0));
    TB_TRY(t.profile_id, db::col_text(r, 1));
    TB_TRY(t.matter_id, db::col_text(r, 2));
    TB_TRY(t.staff_id, db::col_text(r, 3));
    TB_TRY(t.started_at, col_time(r, 4));
    TB_TRY(t.description_draft, db::col_text(r, 5));
    TB_TRY(t.category_draft, db::col_text(r, 6));
    TB_TRY(t.created_at, col_time(r, 7));
    TB_TRY(t.updated_at, col_time(r, 8));
    return t;
}

// What a save needs from the row already stored: the matter, which must not change, the member,
// which decides whether the live check runs, and whether the row is deleted.
struct StoredEntry {
    std::string matter_id;
    std::string staff_id;
    bool live = false;
};

// Treats an empty text like an absent one, for the list filters and for the texts sent when a
// timer stops.
bool given(const std::optional<std::string>& s) { return s && !s->empty(); }

}  // namespace

// Needs no database, so a save and check_time_entry_row apply the same rules. A duration of 0
// passes. Whether the matter and the member exist is checked in save_time_entry.
Result<void> check_time_entry(const TimeEntry& e) {
    if (!dates::parse_iso_date(e.entry_date)) return AppError::validation("Entry date must be a date (YYYY-MM-DD)");
    if (e.duration_minutes < 0) return AppError::validation("Duration must not be negative");
    TB_TRY_VOID(text::check_line_text("Description", e.description));
    TB_TRY_VOID(text::check_line_text("Category", e.category));
    TB_TRY_VOID(text::check_line_text("Subcategory", e.subcategory));
    return {};
}

Result<void> check_time_entry_row(const nlohmann::json& row) {
    // A copy, because the source may be renamed below and the caller's row is const. Without the
    // renaming, "auto_tool" would not match the record's own name for that source.
    nlohmann::json entry = row;
    // The automatic source under the table's older name.
    if (auto source = entry.find("source"); source != entry.end() && *source == stored_source(TimeEntrySource::auto_log))
        *source = std::string(json::enum_name(TimeEntrySource::auto_log));
    TB_TRY(TimeEntry e, published::row_as<TimeEntry>(entry));
    return check_time_entry(e);
}

// Inserts or updates one entry. `at` takes the place of the clock: on an insert it becomes
// created_at and updated_at, on an update updated_at alone. The checks come before the write, so a
// refused entry leaves the table as it was.
Result<TimeEntry> save_time_entry(db::Connection& c, const TimeEntry& sent, const std::optional<std::string>& at) {
    TimeEntry in = sent;
    TB_TRY(in.id, db::id_for_save(sent.id));
    TB_TRY_VOID(check_time_entry(in));
    // Looks at deleted rows too, so that a deleted entry's id is recognised and refused instead of
    // being taken for a new one.
    TB_TRY(auto stored, db::read_optional<StoredEntry>(
                            c, "SELECT matter_id, staff_id, deleted_at IS NULL FROM trb_time_entries WHERE id = ?1",
                            [](const db::Row& r) -> Result<StoredEntry> {
                                StoredEntry s;
                                TB_TRY(s.matter_id, db::col_text(r, 0));
                                TB_TRY(s.staff_id, db::col_text(r, 1));
                                TB_TRY(s.live, db::col_flag(r, 2));
                                return s;
                            },
                            in.id));
    // An entry cannot be moved to another matter by saving it. That case gets the same answer as a
    // deleted entry.
    if (stored && (!stored->live || stored->matter_id != in.matter_id)) return AppError::not_found("Time entry");
    TB_TRY_VOID(repo::read_matter(c, in.matter_id));
    // An entry already recorded under a member who has since left can still be
    // edited (marked billed, say); a member newly named must be live.
    if (!stored || stored->staff_id != in.staff_id) TB_TRY_VOID(require_live_staff(c, in.staff_id));

    TimeEntry e = in;
    if (stored) {
        // While an invoice holds the entry, its billed flag and invoice id come from the invoice,
        // whatever was sent. Otherwise an older copy with billed = false would put the entry back
        // among the unbilled ones.
        TB_TRY(auto hold, invoice_holding(c, BilledRow::time_entry, e.id));
        if (hold) {
            e.billed = true;
            e.invoice_id = hold->invoice_id;
        }
    }
    TB_TRY(TrbSettings settings, load_billing_settings(c));
    // Zero means "not given" for both figures. With rate 0 and amount 0, both are worked out; with
    // rate 0 and amount 5000, the rate is looked up and 5000 stays; with rate 20000 and amount 0,
    // the amount follows from the rate and the minutes. When both are set they are stored as sent,
    // so a caller who changes the duration must send amount 0 to have it worked out again.
    if (e.hourly_rate_cents == 0) {
        TB_TRY(e.hourly_rate_cents, resolve_hourly_rate(c, e.staff_id, e.matter_id, settings));
        if (e.amount_cents == 0) e.amount_cents = amount_for_minutes(e.hourly_rate_cents, e.duration_minutes);
    } else if (e.amount_cents == 0) {
        e.amount_cents = amount_for_minutes(e.hourly_rate_cents, e.duration_minutes);
    }
    const std::string now = at ? *at : trb_now_text();
    const std::string source = stored_source(e.source);
    // An edit keeps the profile that caused the entry: the record sent back
    // carries it, but it is not the sender's to change.
    if (stored) {
        // matter_id is not in the list because it was found equal above, and created_at keeps its
        // first value.
        TB_TRY_VOID(c.execute(
            "UPDATE trb_time_entries SET staff_id = ?1, entry_date = ?2, started_at = ?3, ended_at = ?4, "
            "duration_minutes = ?5, description = ?6, category = ?7, subcategory = ?8, billable = ?9, billed = ?10, "
            "invoice_id = ?11, hourly_rate_cents = ?12, amount_cents = ?13, source = ?14, source_tool_id = ?15, "
            "source_action = ?16, updated_at = ?17 WHERE id = ?18",
            e.staff_id, e.entry_date, e.started_at, e.ended_at, e.duration_minutes, e.description, e.category,
            e.subcategory, e.billable, e.billed, e.invoice_id, e.hourly_rate_cents, e.amount_cents, source,
            e.source_tool_id, e.source_action, now, e.id));
    } else {
        // ?20 fills both created_at and updated_at. This is the one place where actor_profile_id
        // is written.
        TB_TRY_VOID(c.execute(
            "INSERT INTO trb_time_entries (id, matter_id, staff_id, entry_date, started_at, ended_at, "
            "duration_minutes, description, category, subcategory, billable, billed, invoice_id, hourly_rate_cents, "
            "amount_cents, source, source_tool_id, source_action, actor_profile_id, created_at, updated_at) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?20)",
            e.id, e.matter_id, e.staff_id, e.entry_date, e.started_at, e.ended_at, e.duration_minutes, e.description,
            e.category, e.subcategory, e.billable, e.billed, e.invoice_id, e.hourly_rate_cents, e.amount_cents, source,
            e.source_tool_id, e.source_action, e.actor_profile_id, now));
    }
    // Answers the row as stored, with the rate, amount, billed state and times settled above.
    TB_TRY(auto back, db::read_optional<TimeEntry>(
                          c, std::string(kEntryColumns) + "WHERE id = ?1 AND deleted_at IS NULL", map_entry, e.id));
    if (!back) return AppError::not_found("Time entry");
    return std::move(*back);
}

Result<std::vector<TimeEntry>> list_time_entries(db::Connection& c, const TimeEntryFilter& f,
                                                 const MatterScope& scope, bool live_matters_only) {
    // A scope with neither all matters nor a profile sees nothing. The check must come first: the
    // matter condition below reads scope.profile_id without testing it.
    if (!scope.every_matter && !scope.profile_id) return std::vector<TimeEntry>{};
    std::string sql = std::string(kEntryColumns) + "WHERE deleted_at IS NULL";
    std::vector<std::string> params;
    // `clause` holds one "?" where the value's parameter number goes.
    auto cond = [&](std::string_view clause, const std::string& value) {
        // Pushed before the number is taken, so size() is already this value's parameter number,
        // counted from 1. As the third value, "tb_day(entry_date) >= tb_day(?)" becomes
        // "tb_day(entry_date) >= tb_day(?3)".
        params.push_back(value);
        const auto q = clause.find('?');
        sql += " AND ";
        sql += clause.substr(0, q + 1);
        sql += std::to_string(params.size());
        sql += clause.substr(q + 1);
    };
    // The matter and staff filters apply whenever they are present, even as empty text; the
    // filters that go through given() ignore an empty text.
    if (f.matter_id) cond("matter_id = ?", *f.matter_id);
    if (f.staff_id) cond("staff_id = ?", *f.staff_id);
    if (given(f.category)) cond("category = ?", *f.category);
    // Conditions with no value are appended directly, so they use up no parameter number.
    if (f.billable_only.value_or(false)) sql += " AND billable = 1";
    if (f.unbilled_only.value_or(false)) sql += " AND billed = 0";
    // Dates are weighed as the days they name (`tb_day`), so an entry stored
    // "2026-3-1" is in March and lists among the padded ones by its day.
    if (given(f.date_from)) cond("tb_day(entry_date) >= tb_day(?)", *f.date_from);
    // Both ends are included: from 2026-03-01 to 2026-03-31 lists entries of both days.
    if (given(f.date_to)) cond("tb_day(entry_date) <= tb_day(?)", *f.date_to);
    // instr looks for the plain text, so % and _ in a search have no special meaning as they would
    // with LIKE.
    if (given(f.search)) cond("instr(tb_fold(description), tb_fold(?)) > 0", *f.search);
    if (!scope.every_matter) cond("matter_id IN (SELECT id FROM matters WHERE profile_id = ?)", *scope.profile_id);
    if (live_matters_only) sql += " AND matter_id IN (SELECT id FROM matters WHERE deleted_at IS NULL)";
    // The limit applies after sorting, so beyond 500 matches the oldest days drop out without
    // notice. A sum over this list covers those 500 at most.
    sql += " ORDER BY tb_day(entry_date) DESC, created_at DESC LIMIT 500";
    TB_TRY(db::Statement s, c.prepare(sql));
    // SQLite numbers parameters from 1, the vector from 0.
    for (std::size_t i = 0; i < params.size(); ++i) TB_TRY_VOID(s.bind_at(static_cast<int>(i + 1), params[i]));
    std::vector<TimeEntry> out;
    while (true) {
        TB_TRY(bool row, s.step());
        if (!row) break;
        // A row that cannot be mapped ends the whole list with its error.
        TB_TRY(TimeEntry e, map_entry(s.row()));
        out.push_back(std::move(e));
    }
    return out;
}

Result<std::vector<TimeEntry>> time_entries_in(db::Connection& c, const std::string& matter_id,
                                               const std::vector<std::string>& ids) {
    if (ids.empty()) return std::vector<TimeEntry>{};
    // The ids travel as one JSON array in a single parameter, whatever their number. Ids that are
    // unknown, deleted or of another matter are left out without an error, and a repeated id gives
    // its row once, so the result can be shorter than `ids`. The order is oldest first, not that
    // of `ids`.
    return db::read_rows<TimeEntry>(c,
                                    std::string(kEntryColumns) +
                                        "WHERE matter_id = ?1 AND deleted_at IS NULL AND id IN (SELECT value FROM "
                                        "json_each(?2)) ORDER BY tb_day(entry_date), created_at, id",
                                    map_entry, matter_id, json::to_text(ids));
}

// Counts deleted entries as well: a soft-deleted entry still occupies its id.
Result<bool> time_entry_held(db::Connection& c, const std::string& id) {
    if (id.empty()) return false;
    TB_TRY(auto held, c.scalar_int("SELECT COUNT(*) FROM trb_time_entries WHERE id = ?1", id));
    return held > 0;
}

// None for a deleted entry, unlike time_entry_held.
Result<std::optional<std::string>> time_entry_matter(db::Connection& c, const std::string& id) {
    return c.scalar_text("SELECT matter_id FROM trb_time_entries WHERE id = ?1 AND deleted_at IS NULL", id);
}

// An entry held by an invoice is refused before anything is written. The answer is the entry's
// matter, also when the entry was already deleted; an unknown id gives none and is no error.
Result<std::optional<std::string>> delete_time_entry(db::Connection& c, const std::string& id) {
    TB_TRY_VOID(refuse_if_held(c, BilledRow::time_entry, id));
    TB_TRY(auto matter, c.scalar_text("SELECT matter_id FROM trb_time_entries WHERE id = ?1", id));
    TB_TRY_VOID(c.execute("UPDATE trb_time_entries SET deleted_at = ?1 WHERE id = ?2", trb_now_text(), id));
    return matter;
}

Result<std::optional<ActiveTimer>> get_active_timer(db::Connection& c, const std::string& profile_id) {
    return db::read_optional<ActiveTimer>(
        c,
        "SELECT id, profile_id, matter_id, staff_id, started_at, description_draft, category_draft, created_at, "
        "updated_at FROM trb_active_timers WHERE profile_id = ?1",
        map_timer, profile_id);
}

// Removes the row for good and records no time. Answers how many rows went, 0 when no timer was
// running.
Result<int> delete_active_timer(db::Connection& c, const std::string& profile_id) {
    return c.execute("DELETE FROM trb_active_timers WHERE profile_id = ?1", profile_id);
}

Result<ActiveTimer> start_timer(db::Connection& c, const StartTimerInput& in) {
    // The matter and the member are checked before the old timer is removed, so a refused start
    // leaves a running timer alone.
    TB_TRY_VOID(repo::read_matter(c, in.matter_id));
    TB_TRY_VOID(require_live_staff(c, in.staff_id));
    const std::string now = trb_now_text();
    // Starting over a running timer discards it: its time becomes no entry. A caller who wants
    // that time kept must call stop_timer first.
    TB_TRY_VOID(delete_active_timer(c, in.profile_id));
    // ?5 fills started_at, created_at and updated_at, so the three are equal.
    TB_TRY_VOID(c.execute(
        "INSERT INTO trb_active_timers (id, profile_id, matter_id, staff_id, started_at, description_draft, "
        "category_draft, created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?5, ?5)",
        db::new_uuid_v4(), in.profile_id, in.matter_id, in.staff_id, now, in.description_draft, in.category_draft));
    TB_TRY(auto t, get_active_timer(c, in.profile_id));
    if (!t) return AppError::other("Timer start failed");
    return std::move(*t);
}

// Turns the profile's timer into a billable, unbilled entry priced at the rate that applies when
// it stops, not when it started.
Result<TimeEntry> stop_timer(db::Connection& c, const StopTimerInput& in) {
    TB_TRY(auto timer, get_active_timer(c, in.profile_id));
    if (!timer) return AppError::validation("No active timer");
    // Taken once, so the elapsed time, the entry's date and its end time all agree.
    const db::Timestamp now = trb_now();
    // The cast drops fractions of a second: 90.7 seconds count as 90 before timer_minutes turns
    // them into minutes.
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(now - timer->started_at.to_sys());
    const std::int32_t minutes = timer_minutes(elapsed.count());
    TB_TRY(TrbSettings settings, load_billing_settings(c));
    TB_TRY(std::int64_t rate, resolve_hourly_rate(c, timer->staff_id, timer->matter_id, settings));
    TimeEntry e;
    e.id = db::new_uuid_v4();
    e.matter_id = timer->matter_id;
    e.staff_id = timer->staff_id;
    // The first ten characters are the date. A timer started at 23:50 UTC and stopped at 00:10 is
    // dated on the later day.
    e.entry_date = db::format_rfc3339(now).substr(0, 10);  // the day it stops, in UTC
    // Kept in the one form every time this program writes takes, so that the
    // entry's times sort and compare as text with the rows stamped "now".
    e.started_at = db::stored_form(timer->started_at);
    e.ended_at = db::stored_form(json::UtcDateTime::from_sys(now));
    e.duration_minutes = minutes;
    // A text sent with the stop replaces the draft; an empty one keeps the draft.
    e.description = given(in.description) ? *in.description : timer->description_draft;
    e.category = given(in.category) ? *in.category : timer->category_draft;
    e.billable = true;
    e.billed = false;
    e.hourly_rate_cents = rate;
    e.amount_cents = amount_for_minutes(rate, minutes);
    e.source = TimeEntrySource::timer;
    e.actor_profile_id = in.actor_profile_id;
    // Saved before the timer is deleted, so a failed save leaves the timer in place and its start
    // time is not lost. The entry is new, so its member must still be live: if the member was
    // deleted while the timer ran, the stop fails here.
    TB_TRY(TimeEntry saved, save_time_entry(c, e));
    TB_TRY_VOID(delete_active_timer(c, in.profile_id));
    return saved;
}

// Adds one 30-minute entry for the matter, under the first member of list_trb_staff, who may be
// inactive. With no live staff it answers none, which is not an error.
Result<std::optional<TimeEntry>> insert_sample_time_entries(db::Connection& c, const std::string& matter_id) {
    TB_TRY(auto staff, list_trb_staff(c));
    if (staff.empty()) return std::optional<TimeEntry>{};
    TimeEntry e;
    e.id = db::new_uuid_v4();
    e.matter_id = matter_id;
    e.staff_id = staff.front().id;
    e.entry_date = trb_today();
    e.duration_minutes = 30;
    e.description = "Initial attendance on client";
    e.category = "meeting";
    e.billable = true;
    e.billed = false;
    // A member's rate of 0 counts as not given in save_time_entry, which then looks the rate up
    // and works out the amount.
    e.hourly_rate_cents = staff.front().default_hourly_rate_cents;
    e.amount_cents = amount_for_minutes(e.hourly_rate_cents, 30);
    e.source = TimeEntrySource::manual;
    TB_TRY(TimeEntry saved, save_time_entry(c, e));
    return std::optional<TimeEntry>(std::move(saved));
}

}  // namespace tb::billing
