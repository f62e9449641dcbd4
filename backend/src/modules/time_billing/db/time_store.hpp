#pragma once
// Time entries (trb_time_entries) and the running timers of the profiles
// (trb_active_timers, at most one row per profile).
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/time_billing/records/time_entry.hpp"

namespace tb::billing {

// Whose matters a list covers: every matter, or only those of one profile.
// Restricted without a profile, it covers none.
struct MatterScope {
    bool every_matter = true;
    std::optional<std::string> profile_id;
};

// Saves the entry under its own id. A rate of 0 takes the rate that applies
// (engine/rates.hpp) and an amount of 0 is rate x minutes; the store sets
// created_at (kept on later saves) and updated_at. Refused before anything
// is written: an id whose row is deleted or belongs to another matter ("Not
// found: Time entry"), a matter that is not live, a staff member newly named
// who is not live ("Not found: Staff member"), a date that is no
// "%Y-%m-%d" date and negative minutes. `at` is the save's moment (RFC
// 3339) when the caller has dated the entry by it; else the store's now.
Result<TimeEntry> save_time_entry(db::Connection& c, const TimeEntry& entry,
                                  const std::optional<std::string>& at = std::nullopt);
// What the save refuses of the entry itself, in its words: the date, the
// minutes, the one-line texts.
Result<void> check_time_entry(const TimeEntry& e);
// A row of trb_time_entries arriving with a matter (published::RowCheck):
// read as the entry a save reads, then checked as the save checks it.
Result<void> check_time_entry_row(const nlohmann::json& row);
// Live entries that the filter and the scope select, latest date first,
// then latest created; at most 500. `live_matters_only` also leaves out the
// entries of matters in the bin, for lists shown beside figures that leave
// those matters out.
Result<std::vector<TimeEntry>> list_time_entries(db::Connection& c, const TimeEntryFilter& filter,
                                                 const MatterScope& scope, bool live_matters_only = false);
// The matter's live entries among `ids` (others are left out, a repeated id
// gives its row once), oldest date first.
Result<std::vector<TimeEntry>> time_entries_in(db::Connection& c, const std::string& matter_id,
                                               const std::vector<std::string>& ids);
// Whether a row, live or deleted, holds this id (an empty id names none).
Result<bool> time_entry_held(db::Connection& c, const std::string& id);
// The matter of the live entry with this id, none when there is no such entry.
Result<std::optional<std::string>> time_entry_matter(db::Connection& c, const std::string& id);
// Soft delete; answers the entry's matter, none when no row matched.
Result<std::optional<std::string>> delete_time_entry(db::Connection& c, const std::string& id);

Result<std::optional<ActiveTimer>> get_active_timer(db::Connection& c, const std::string& profile_id);
// Removes the profile's timer outright; the rows removed (0 or 1).
Result<int> delete_active_timer(db::Connection& c, const std::string& profile_id);
// Replaces the profile's timer (the old one leaves no entry) with one started
// now, for a live matter and staff member.
Result<ActiveTimer> start_timer(db::Connection& c, const StartTimerInput& input);
// Turns the profile's timer into an entry (its minutes rounded, at least 1,
// dated the day it stops) and removes the timer. "Validation error: No
// active timer" without one. The caller runs it in one transaction, so a
// failure anywhere leaves the timer running and no entry.
Result<TimeEntry> stop_timer(db::Connection& c, const StopTimerInput& input);

// The sample entry: "Initial attendance on client", 30 minutes of "meeting"
// today by the first staff member at their own rate. None (nothing written)
// when there is no staff member.
Result<std::optional<TimeEntry>> insert_sample_time_entries(db::Connection& c, const std::string& matter_id);

}  // namespace tb::billing
