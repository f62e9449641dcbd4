/*
 * Declares what the firm-wide diary views are asked with and what they answer. DiaryFilter and
 * CalendarFilter carry the conditions in; the entry, event and critical path records each carry a
 * whole Deadline out, with the matter's details copied beside it so that a row can be shown by
 * itself. The counts, reminders, audit lines, versions and sync results are flat records without a
 * Deadline. Members that may be missing are std::optional, while counts and flags start at zero or
 * false.
 */
#pragma once
// The firm-wide views' filters and answers, and the small answer records of
// the reminders, audit log, versions, sync and presets.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/date_time.hpp"
#include "json/json.hpp"
#include "modules/deadline_diary/records/deadline.hpp"

namespace tb::diary {

// Texts are compared unchanged with the stored ones; none selects everything.
struct DiaryFilter {
    std::optional<std::string> status;
    std::optional<std::string> category;
    std::optional<std::string> priority;
    std::optional<std::string> source_type;
    // Both date bounds are texts like the other conditions, and each may be set without the other.
    // Nothing in the record checks their form or that due_after precedes due_before.
    std::optional<std::string> due_before;
    std::optional<std::string> due_after;
    std::optional<std::string> search;
    std::optional<std::string> matter_id;
    std::optional<std::string> assigned_profile_id;
    // A plain bool, so unlike the optional conditions it has no unset state: a default filter
    // leaves completed deadlines out.
    bool include_completed = false;
};
TB_JSON_RECORD(DiaryFilter)

struct CalendarFilter {
    std::optional<std::string> start_date;
    std::optional<std::string> end_date;
    std::optional<std::string> status;
    bool include_reminders = false;  // required in JSON
    std::optional<std::string> matter_id;
};
TB_JSON_RECORD(CalendarFilter)

struct DiaryEntry {
    Deadline deadline;
    std::string matter_id;
    std::string matter_title;
    std::optional<std::string> matter_reference;
    std::optional<std::string> profile_id;
    std::optional<std::string> property_address;
    std::optional<std::string> client_name;
    bool is_overdue = false;
    // Optional, so that having no number of days stays distinct from 0, which is a real count.
    std::optional<std::int32_t> days_until_due;
};
TB_JSON_RECORD(DiaryEntry)
using DiaryRow = DiaryEntry;

struct CalendarEvent {
    Deadline deadline;
    std::string matter_id;
    std::string matter_title;
    std::optional<std::string> matter_reference;
    std::optional<std::string> profile_id;
    std::optional<std::string> property_address;
    // Always present, unlike an optional date: an event needs a day to stand on. event_kind tells
    // which of the deadline's dates it is.
    std::string event_date;
    std::string event_kind;  // "due" or "postponed"
};
TB_JSON_RECORD(CalendarEvent)

struct CriticalPathEntry {
    Deadline deadline;
    std::string matter_id;
    std::string matter_title;
    std::optional<std::string> matter_reference;
    std::optional<std::int32_t> days_until_due;
    std::int32_t dependency_count = 0;
};
TB_JSON_RECORD(CriticalPathEntry)

struct DiaryStats {
    std::int32_t total = 0;
    std::int32_t pending = 0;
    std::int32_t completed = 0;
    std::int32_t postponed = 0;
    std::int32_t overdue = 0;
    std::int32_t due_today = 0;
    std::int32_t due_this_week = 0;
    std::int32_t critical_path = 0;
    // Compares all eight counts, so a new count joins the comparison by being declared.
    bool operator==(const DiaryStats&) const = default;
};
TB_JSON_RECORD(DiaryStats)

struct DiaryDashboardStats {
    // The diary's counts stay a nested object in the JSON and are not spread among the dashboard's
    // own four.
    DiaryStats diary;
    std::int32_t matters_with_deadlines = 0;
    std::int32_t reminders_due = 0;
    std::int32_t sync_pending = 0;
    std::int32_t high_risk = 0;
};
TB_JSON_RECORD(DiaryDashboardStats)

struct DiaryReminder {
    std::string id;
    std::string deadline_id;
    std::string matter_id;
    std::string deadline_title;
    std::string reminder_date;
    std::int32_t offset_days = 0;
    std::string status;
    std::string matter_title;
    std::optional<std::string> matter_reference;
    std::optional<std::string> due_date;
};
TB_JSON_RECORD(DiaryReminder)

struct DiaryAuditEntry {
    std::string id;
    std::string matter_id;
    std::optional<std::string> deadline_id;
    std::string action;
    std::optional<std::string> actor_profile_id;
    std::optional<std::string> details_json;  // answered as a string
    json::UtcDateTime created_at;
};
TB_JSON_RECORD(DiaryAuditEntry)

struct DiaryVersion {
    std::string id;
    std::string matter_id;
    std::string label;
    // A JSON document held as text, so the page receives a string to parse and not a nested
    // object.
    std::string snapshot_json;
    json::UtcDateTime created_at;
};
TB_JSON_RECORD(DiaryVersion)

struct DiarySyncResult {
    std::string matter_id;
    std::int32_t upserted = 0;
    std::int32_t removed = 0;
    std::vector<std::string> sources;
};
TB_JSON_RECORD(DiarySyncResult)
using DeadlineSyncResult = DiarySyncResult;

struct VacationPreset {
    std::string key;
    std::string label;
    std::string description;
};
TB_JSON_RECORD(VacationPreset)

}  // namespace tb::diary
