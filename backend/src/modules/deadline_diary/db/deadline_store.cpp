/*
 * Reads and writes deadline rows and keeps their audit entries and pending reminders in step with
 * them. Insert and update check first, write the row, add an audit entry, plan the reminders from
 * the row as stored, then read it back for the caller. Postponing goes through the update, while
 * deleting only stamps the row and its audit entry. Reads of deadlines skip stamped rows, so a
 * deleted deadline counts as missing, though it still occupies its id. One column list serves
 * every SELECT and the INSERT, which ties its order to the mapper and to the bound values.
 */
#include "modules/deadline_diary/db/deadline_store.hpp"

#include <algorithm>

#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "modules/deadline_diary/db/settings_store.hpp"
#include "modules/deadline_diary/engine/reminders.hpp"
#include "modules/deadline_diary/engine/risk.hpp"
#include "repositories/sqlite/matters.hpp"

namespace tb::diary {

namespace {

// The order is a contract: map_dd_deadline_row reads by position (id is 0, updated_at is 27) and
// insert_dd_deadline binds ?1 to ?28 in the same order. A column added or moved here must change
// in both, and in the SET list of update_dd_deadline, which is written out by hand.
constexpr const char* kColumnNames[] = {
    "id", "matter_id", "title", "description", "due_date", "due_time", "category", "priority", "status",
    "assigned_profile_id", "source_type", "source_tool", "source_ref", "source_key", "recurrence_rule_json",
    "recurrence_parent_id", "tool_links_json", "risk_level", "is_critical_path", "completed_at",
    "completed_by_profile_id", "postponed_to", "postpone_reason", "postponed_at", "visibility", "sort_order",
    "created_at", "updated_at"};

// Stored links that do not read (bad JSON, trailing text) read as none.
std::vector<ToolLink> stored_tool_links(std::string_view text) {
    auto links = json::from_text<std::vector<ToolLink>>(text);
    return links.ok() ? std::move(links).value() : std::vector<ToolLink>{};
}

// Builds the one-field details of an audit entry, such as {"title":"Exchange"}. Key and value both
// go through the JSON string writer, so a quote inside a title cannot break the object.
std::string json_object_text(const char* key, std::string_view value) {
    std::string out = "{";
    json::write_string(out, key);
    out += ':';
    json::write_string(out, value);
    out += '}';
    return out;
}

// The protected fields of an automatic deadline, compared with the stored row.
bool same_protected_fields(const Deadline& a, const Deadline& b) {
    // Status and the completion and postponement fields are not compared, so an automatic deadline
    // can be completed without the override. Optional fields are equal when both are empty; an
    // empty one against a set one counts as a change.
    return a.title == b.title && a.description == b.description && a.due_date == b.due_date &&
           a.due_time == b.due_time && a.category == b.category && a.priority == b.priority &&
           a.assigned_profile_id == b.assigned_profile_id && a.source_tool == b.source_tool &&
           a.source_ref == b.source_ref && a.source_key == b.source_key &&
           a.recurrence_rule_json == b.recurrence_rule_json && a.is_critical_path == b.is_critical_path &&
           a.visibility == b.visibility && a.sort_order == b.sort_order;
}

// A deadline's key is held by one live deadline of its matter at a time;
// refused in words before the write, which would otherwise fail on the
// table's own unique index.
Result<void> check_key_free(db::Connection& c, const Deadline& d) {
    // Deadlines without a key never clash, so a matter may hold any number of them.
    if (!d.source_key) return {};
    // The deadline's own id is left out of the count, otherwise saving a keyed deadline again
    // would clash with itself. Deleted rows are not counted either, so deleting a deadline frees
    // its key for another.
    TB_TRY(std::int64_t same_key,
           db::read_count(c,
                          "SELECT COUNT(*) FROM dd_deadlines WHERE matter_id = ?1 AND source_key = ?2 "
                          "AND deleted_at IS NULL AND id <> ?3",
                          d.matter_id, *d.source_key, d.id));
    if (same_key > 0) return AppError::validation("A live deadline with this key already exists on this matter");
    return {};
}

// A new deadline takes an id no row has held (a deleted one keeps its id).
Result<void> check_new_deadline_free(db::Connection& c, const Deadline& d) {
    // The count has no deleted_at condition, unlike the key check, so the id of a deleted row is
    // refused here too.
    TB_TRY(std::int64_t same_id, db::read_count(c, "SELECT COUNT(*) FROM dd_deadlines WHERE id = ?1", d.id));
    if (same_id > 0) return AppError::validation("A deadline with this id already exists");
    return check_key_free(c, d);
}

}  // namespace

// With the alias "d" the text starts "d.id, d.matter_id"; with none it starts "id, matter_id". The
// alias goes into the SQL as it is given, so it must match the one in the caller's FROM clause.
std::string deadline_columns(const char* alias) {
    std::string out;
    for (const char* name : kColumnNames) {
        if (!out.empty()) out += ", ";
        if (alias) out += std::string(alias) + ".";
        out += name;
    }
    return out;
}

std::string tool_links_text(const std::vector<ToolLink>& links) { return json::to_text(links); }

// Reads by position, so the SELECT must begin with deadline_columns(); further columns may follow.
// A column that fails to read fails the whole row, except that links text which does not parse
// gives an empty list.
Result<Deadline> map_dd_deadline_row(const db::Row& r) {
    Deadline d;
    TB_TRY(d.id, db::col_text(r, 0));
    TB_TRY(d.matter_id, db::col_text(r, 1));
    TB_TRY(d.title, db::col_text(r, 2));
    TB_TRY(d.description, db::col_text(r, 3));
    TB_TRY(d.due_date, db::col_opt_text(r, 4));
    TB_TRY(d.due_time, db::col_opt_text(r, 5));
    TB_TRY(d.category, db::col_text(r, 6));
    TB_TRY(std::string priority, db::col_text(r, 7));
    d.priority = stored_priority(priority);
    TB_TRY(std::string status, db::col_text(r, 8));
    d.status = stored_status(status);
    TB_TRY(d.assigned_profile_id, db::col_opt_text(r, 9));
    TB_TRY(std::string source_type, db::col_text(r, 10));
    d.source_type = stored_source_type(source_type);
    TB_TRY(d.source_tool, db::col_text(r, 11));
    TB_TRY(d.source_ref, db::col_opt_text(r, 12));
    TB_TRY(d.source_key, db::col_opt_text(r, 13));
    TB_TRY(d.recurrence_rule_json, db::col_opt_text(r, 14));
    TB_TRY(d.recurrence_parent_id, db::col_opt_text(r, 15));
    TB_TRY(std::string links, db::col_text(r, 16));
    d.tool_links_json = stored_tool_links(links);
    TB_TRY(std::string risk, db::col_text(r, 17));
    d.risk_level = stored_risk(risk);
    TB_TRY(std::int32_t critical, db::col_int32(r, 18));
    // Stored as 0 or 1 by the writes here; any value other than 0 reads as true.
    d.is_critical_path = critical != 0;
    TB_TRY(d.completed_at, db::col_opt_text(r, 19));
    TB_TRY(d.completed_by_profile_id, db::col_opt_text(r, 20));
    TB_TRY(d.postponed_to, db::col_opt_text(r, 21));
    TB_TRY(d.postpone_reason, db::col_opt_text(r, 22));
    TB_TRY(d.postponed_at, db::col_opt_text(r, 23));
    TB_TRY(d.visibility, db::col_text(r, 24));
    TB_TRY(d.sort_order, db::col_nearest_int32(r, 25));
    TB_TRY(std::string created, db::col_text(r, 26));
    TB_TRY(std::string updated, db::col_text(r, 27));
    d.created_at = db::stored_utc(created);
    d.updated_at = db::stored_utc(updated);
    return d;
}

// A deleted row is not found, so the update, postpone, delete and reminder functions, which all
// start with this read, stop at a deleted deadline.
Result<Deadline> query_dd_deadlines(db::Connection& c, const std::string& deadline_id) {
    return db::read_found<Deadline>(
        c, "Deadline", "SELECT " + deadline_columns() + " FROM dd_deadlines WHERE id = ?1 AND deleted_at IS NULL",
        map_dd_deadline_row, deadline_id);
}

// "due_date IS NULL" is 0 for a dated row and 1 for an undated one, so within one sort_order the
// undated deadlines come last; SQLite would otherwise put nulls first.
Result<std::vector<Deadline>> list_dd_deadlines_for_matter(db::Connection& c, const std::string& matter_id) {
    return db::read_rows<Deadline>(c,
                                   "SELECT " + deadline_columns() +
                                       " FROM dd_deadlines WHERE matter_id = ?1 AND deleted_at IS NULL "
                                       "ORDER BY sort_order, due_date IS NULL, due_date, title",
                                   map_dd_deadline_row, matter_id);
}

Result<Deadline> insert_dd_deadline(db::Connection& c, const Deadline& d, const std::optional<std::string>& actor) {
    // The matter is read only to stop the insert when that read fails; its value is not used.
    TB_TRY_VOID(repo::read_matter(c, d.matter_id));
    TB_TRY_VOID(check_new_deadline_free(c, d));
    // Both time columns take this moment. The created_at and updated_at held in the record passed
    // in are ignored, so a deadline added again from a saved version gets new times.
    const std::string now = db::now_rfc3339();
    TB_TRY_VOID(c.execute("INSERT INTO dd_deadlines (" + deadline_columns() +
                              ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, "
                              "?18, ?19, ?20, ?21, ?22, ?23, ?24, ?25, ?26, ?27, ?28)",
                          d.id, d.matter_id, d.title, d.description, d.due_date, d.due_time, d.category,
                          text_of(d.priority), text_of(d.status), d.assigned_profile_id, text_of(d.source_type),
                          d.source_tool, d.source_ref, d.source_key, d.recurrence_rule_json, d.recurrence_parent_id,
                          tool_links_text(d.tool_links_json), text_of(d.risk_level), d.is_critical_path ? 1 : 0,
                          d.completed_at, d.completed_by_profile_id, d.postponed_to, d.postpone_reason,
                          d.postponed_at, d.visibility, d.sort_order, now, now));
    TB_TRY_VOID(write_diary_audit(c, d.matter_id, d.id, "create", actor, json_object_text("title", d.title)));
    // Has to follow the INSERT, because the planning loads the deadline from the table by its id.
    TB_TRY_VOID(schedule_dd_reminders(c, d.id, d.matter_id));
    return query_dd_deadlines(c, d.id);
}

Result<Deadline> update_dd_deadline(db::Connection& c, const Deadline& d, const std::optional<std::string>& actor,
                                    bool override) {
    TB_TRY(Deadline stored, query_dd_deadlines(c, d.id));
    // A deadline belongs to its matter for good: an update naming another
    // matter would move its audit entry and reminders away from the row.
    if (d.matter_id != stored.matter_id)
        return AppError::validation("A deadline cannot be moved to another matter");
    // For example, changing only the status of an automatic deadline to completed passes without
    // the override, while changing its title as well is refused and nothing is written.
    if (!override && stored.source_type == SourceType::automatic && !same_protected_fields(d, stored))
        return AppError::validation("Auto-synced deadlines are read-only except for status (complete/postpone)");
    TB_TRY_VOID(check_key_free(c, d));
    const std::string now = db::now_rfc3339();
    // The matter and created_at are not in the SET list, so they keep their stored values whatever
    // the record holds. sync_version is raised from the row's own value, not from anything the
    // caller passed.
    TB_TRY_VOID(c.execute(
        "UPDATE dd_deadlines SET title = ?1, description = ?2, due_date = ?3, due_time = ?4, category = ?5, "
        "priority = ?6, status = ?7, assigned_profile_id = ?8, source_type = ?9, source_tool = ?10, source_ref = ?11, "
        "source_key = ?12, recurrence_rule_json = ?13, recurrence_parent_id = ?14, tool_links_json = ?15, "
        "risk_level = ?16, is_critical_path = ?17, completed_at = ?18, completed_by_profile_id = ?19, "
        "postponed_to = ?20, postpone_reason = ?21, postponed_at = ?22, visibility = ?23, sort_order = ?24, "
        "updated_at = ?25, sync_version = sync_version + 1 WHERE id = ?26",
        d.title, d.description, d.due_date, d.due_time, d.category, text_of(d.priority), text_of(d.status),
        d.assigned_profile_id, text_of(d.source_type), d.source_tool, d.source_ref, d.source_key,
        d.recurrence_rule_json, d.recurrence_parent_id, tool_links_text(d.tool_links_json), text_of(d.risk_level),
        d.is_critical_path ? 1 : 0, d.completed_at, d.completed_by_profile_id, d.postponed_to, d.postpone_reason,
        d.postponed_at, d.visibility, d.sort_order, now, d.id));
    TB_TRY_VOID(write_diary_audit(c, stored.matter_id, d.id, "update", actor,
                                      json_object_text("status", text_of(d.status))));
    // Runs on each update, since a new due date or status can change the plan: completing a
    // deadline leaves it with no pending reminders.
    TB_TRY_VOID(schedule_dd_reminders(c, d.id, stored.matter_id));
    return query_dd_deadlines(c, d.id);
}

Result<void> delete_dd_deadline(db::Connection& c, const std::string& deadline_id,
                                const std::optional<std::string>& actor) {
    TB_TRY(Deadline stored, query_dd_deadlines(c, deadline_id));
    if (stored.source_type == SourceType::automatic)
        return AppError::validation("Auto-synced deadlines cannot be deleted; re-sync to remove stale entries.");
    // The row stays in the table with deleted_at set, which hides it from the reads above and
    // keeps its id taken.
    TB_TRY_VOID(c.execute("UPDATE dd_deadlines SET deleted_at = ?1, sync_version = sync_version + 1 WHERE id = ?2",
                          db::now_rfc3339(), deadline_id));
    return write_diary_audit(c, stored.matter_id, deadline_id, "delete", actor, std::nullopt);
}

Result<Deadline> postpone_dd_deadline(db::Connection& c, const std::string& deadline_id, const std::string& postponed_to,
                                      const std::optional<std::string>& reason, const std::optional<std::string>& actor) {
    // The whole record is loaded and only the postponement fields and status change, because the
    // update writes every editable column and would overwrite the others with whatever it was
    // given.
    TB_TRY(Deadline d, query_dd_deadlines(c, deadline_id));
    d.status = DeadlineStatus::postponed;
    // due_date is left as it was; the new date is held here alone. Postponing again replaces the
    // earlier date, reason and time, and the audit log gains another entry.
    d.postponed_to = postponed_to;
    d.postpone_reason = reason;
    d.postponed_at = db::now_rfc3339();
    return update_dd_deadline(c, d, actor, true);
}

// The entry is written on the caller's connection and so belongs to the caller's transaction. An
// empty deadline_id, actor or details is stored as null.
Result<void> write_diary_audit(db::Connection& c, const std::string& matter_id,
                               const std::optional<std::string>& deadline_id, const std::string& action,
                               const std::optional<std::string>& actor, const std::optional<std::string>& details) {
    TB_TRY_VOID(c.execute("INSERT INTO dd_audit_log (id, matter_id, deadline_id, action, actor_profile_id, "
                          "details_json, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
                          db::new_uuid_v4(), matter_id, deadline_id, action, actor, details, db::now_rfc3339()));
    return {};
}

namespace {

// The details stay text; a stored time that does not read is the time of the listing.
Result<DiaryAuditEntry> map_dd_audit_row(const db::Row& r) {
    // The positions follow the SELECT in list_dd_audit_log, which has to keep the same column
    // order.
    DiaryAuditEntry e;
    TB_TRY(e.id, db::col_text(r, 0));
    TB_TRY(e.matter_id, db::col_text(r, 1));
    TB_TRY(e.deadline_id, db::col_opt_text(r, 2));
    TB_TRY(e.action, db::col_text(r, 3));
    TB_TRY(e.actor_profile_id, db::col_opt_text(r, 4));
    TB_TRY(e.details_json, db::col_opt_text(r, 5));
    TB_TRY(std::string created, db::col_text(r, 6));
    e.created_at = db::stored_utc(created);
    return e;
}

}  // namespace

Result<std::vector<DiaryAuditEntry>> list_dd_audit_log(db::Connection& c, const std::string& matter_id) {
    // Newest first; entries with an equal created_at come in no fixed order. The deadlines table
    // is not consulted, so entries of deleted deadlines are listed too.
    return db::read_rows<DiaryAuditEntry>(
        c,
        "SELECT id, matter_id, deadline_id, action, actor_profile_id, details_json, created_at FROM dd_audit_log "
        "WHERE matter_id = ?1 ORDER BY created_at DESC",
        map_dd_audit_row, matter_id);
}

Result<void> schedule_dd_reminders(db::Connection& c, const std::string& deadline_id, const std::string& matter_id,
                                   bool keep_answered) {
    TB_TRY(Deadline d, query_dd_deadlines(c, deadline_id));
    TB_TRY(DdSettings settings, load_diary_settings(c));
    // Each pair is a reminder date and its offset in days. The list stays empty for a completed or
    // undated deadline, which below retires whatever is pending and adds nothing.
    std::vector<std::pair<std::string, std::int32_t>> planned;
    if (d.status != DeadlineStatus::completed && d.due_date)
        planned = compute_reminder_dates(d, settings.default_reminder_offsets);
    // Pending reminders that are already the plan stay as they are: a
    // deadline saved or synced unchanged writes nothing.
    std::vector<std::pair<std::string, std::int32_t>> pending;
    TB_TRY_VOID(c.query("SELECT reminder_date, offset_days FROM dd_reminders WHERE deadline_id = ?1 AND "
                        "status = 'pending' AND deleted_at IS NULL",
                        [&](const db::Row& r) { pending.emplace_back(r.text(0), static_cast<std::int32_t>(r.int64(1))); },
                        deadline_id));
    if (keep_answered) {
        std::vector<std::pair<std::string, std::int32_t>> answered;
        TB_TRY_VOID(c.query("SELECT reminder_date, offset_days FROM dd_reminders WHERE deadline_id = ?1 AND "
                            "status IN ('snoozed', 'dismissed') AND deleted_at IS NULL",
                            [&](const db::Row& r) {
                                answered.emplace_back(r.text(0), static_cast<std::int32_t>(r.int64(1)));
                            },
                            deadline_id));
        // An answered pair is dropped from the plan only if it is not pending as well; dropping
        // one that is pending would make the lists differ and retire it. Say the plan has offsets
        // 7 and 1, the 7 was dismissed and the 1 is pending: the plan shrinks to the 1, equals the
        // pending list, and nothing is written. A pair with another date or offset does not match
        // and stays planned.
        std::erase_if(planned, [&](const auto& p) {
            return std::find(answered.begin(), answered.end(), p) != answered.end() &&
                   std::find(pending.begin(), pending.end(), p) == pending.end();
        });
    }
    // Both lists are sorted because the query gives no order and the comparison goes element by
    // element. The plan is sorted as a copy, so the inserts below keep its own order.
    auto sorted = planned;
    std::sort(sorted.begin(), sorted.end());
    std::sort(pending.begin(), pending.end());
    if (sorted == pending) return {};
    const std::string now = db::now_rfc3339();
    // One difference replaces the whole pending set: all pending rows are retired and the full
    // plan is inserted under new ids. Snoozed and dismissed rows keep their place. Retiring comes
    // first, since afterwards it would catch the new rows too.
    TB_TRY_VOID(c.execute("UPDATE dd_reminders SET deleted_at = ?1 WHERE deadline_id = ?2 AND status = 'pending'", now,
                          deadline_id));
    for (const auto& [date, offset] : planned)
        TB_TRY_VOID(c.execute("INSERT INTO dd_reminders (id, deadline_id, matter_id, reminder_date, offset_days, status, "
                              "created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, 'pending', ?6, ?6)",
                              db::new_uuid_v4(), deadline_id, matter_id, date, offset, now));
    return {};
}

}  // namespace tb::diary
