/*
 * Keeps the issue library and turns suggestion templates into deadlines of a matter. Suggesting
 * only reads: it gives the templates, the matter's key dates, the source keys already in its diary
 * and the deed's execution date to `suggest_from_templates`. Accepting stores a deadline for each
 * suggestion, with a source key made from its template key, and that key is what later marks the
 * suggestion as taken. Rows are deleted by setting `deleted_at`, which the listings and the check
 * for taken keys leave out.
 */
#include "modules/deadline_diary/db/library_store.hpp"

#include <set>

#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "db/taken_values.hpp"
#include "modules/deadline_diary/db/deadline_store.hpp"
#include "modules/deadline_diary/engine/risk.hpp"
#include "modules/deadline_diary/engine/suggestions.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/published/context.hpp"

namespace tb::diary {

namespace {

// Reads by position, in the column order of the SELECT in `list_dd_issues`; a column added there
// must be matched here.
Result<DiaryIssue> map_issue(const db::Row& r) {
    DiaryIssue i;
    TB_TRY(i.id, db::col_text(r, 0));
    TB_TRY(i.issue_key, db::col_text(r, 1));
    TB_TRY(i.category, db::col_text(r, 2));
    TB_TRY(i.title, db::col_text(r, 3));
    TB_TRY(i.description, db::col_text(r, 4));
    TB_TRY(i.suggested_action, db::col_text(r, 5));
    TB_TRY(std::string risk, db::col_text(r, 6));
    i.risk_level = stored_risk(risk);
    TB_TRY(i.is_system, db::col_flag(r, 7));
    TB_TRY(i.sort_order, db::col_nearest_int32(r, 8));
    TB_TRY(std::string created, db::col_text(r, 9));
    TB_TRY(std::string updated, db::col_text(r, 10));
    i.created_at = db::stored_utc(created);
    i.updated_at = db::stored_utc(updated);
    return i;
}

Result<SuggestionTemplate> map_template(const db::Row& r) {
    SuggestionTemplate t;
    TB_TRY(t.id, db::col_text(r, 0));
    TB_TRY(t.template_key, db::col_text(r, 1));
    TB_TRY(t.category, db::col_text(r, 2));
    TB_TRY(t.title, db::col_text(r, 3));
    TB_TRY(t.description, db::col_text(r, 4));
    TB_TRY(std::string priority, db::col_text(r, 5));
    t.priority = stored_priority(priority);
    TB_TRY(auto offset, db::col_opt_int64(r, 6));
    if (offset) {
        // Read as 64 bits and checked before narrowing, so 2147483648, one above the largest
        // 32-bit value, is an error and does not wrap to a negative offset. A null column skips
        // this and leaves the offset unset.
        if (*offset < INT32_MIN || *offset > INT32_MAX) return AppError::database("default_offset_days out of range");
        t.default_offset_days = static_cast<std::int32_t>(*offset);
    }
    TB_TRY(t.source_tool, db::col_text(r, 7));
    TB_TRY(t.trigger_condition, db::col_opt_text(r, 8));
    TB_TRY(t.is_system, db::col_flag(r, 9));
    TB_TRY(t.sort_order, db::col_nearest_int32(r, 10));
    TB_TRY(std::string created, db::col_text(r, 11));
    TB_TRY(std::string updated, db::col_text(r, 12));
    t.created_at = db::stored_utc(created);
    t.updated_at = db::stored_utc(updated);
    return t;
}

}  // namespace

Result<std::vector<DiaryIssue>> list_dd_issues(db::Connection& c) {
    return db::read_rows<DiaryIssue>(c,
                                     "SELECT id, issue_key, category, title, description, suggested_action, "
                                     "risk_level, is_system, sort_order, created_at, updated_at FROM dd_issue_library "
                                     "WHERE deleted_at IS NULL ORDER BY sort_order, title",
                                     map_issue);
}

Result<DiaryIssue> upsert_dd_issue(db::Connection& c, const DiaryIssue& i) {
    // One live issue per key, as the library's index keeps it.
    static constexpr db::UniqueColumn kIssueKey{"dd_issue_library", "issue_key", "deleted_at IS NULL", "Issue key",
                                                "issue"};
    TB_TRY_VOID(db::refuse_taken(c, kIssueKey, i.issue_key, i.id));
    const std::string now = db::now_rfc3339();
    // Chooses between update and insert by id alone. Rows marked deleted are counted too, since
    // they still hold their id.
    TB_TRY(std::int64_t rows, db::read_count(c, "SELECT COUNT(*) FROM dd_issue_library WHERE id = ?1", i.id));
    if (rows > 0)
        TB_TRY_VOID(c.execute("UPDATE dd_issue_library SET issue_key = ?1, category = ?2, title = ?3, description = ?4, "
                              "suggested_action = ?5, risk_level = ?6, is_system = ?7, sort_order = ?8, "
                              "updated_at = ?9, sync_version = sync_version + 1 WHERE id = ?10",
                              i.issue_key, i.category, i.title, i.description, i.suggested_action,
                              text_of(i.risk_level), i.is_system ? 1 : 0, i.sort_order, now, i.id));
    else
        TB_TRY_VOID(c.execute("INSERT INTO dd_issue_library (id, issue_key, category, title, description, "
                              "suggested_action, risk_level, is_system, sort_order, created_at, updated_at) "
                              "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?10)",
                              i.id, i.issue_key, i.category, i.title, i.description, i.suggested_action,
                              text_of(i.risk_level), i.is_system ? 1 : 0, i.sort_order, now));
    // The answer is read back through the listing, so it is the stored row and not the caller's
    // copy. The listing holds live rows only, so an id whose row is marked deleted ends in the
    // not-found error below.
    TB_TRY(auto all, list_dd_issues(c));
    for (auto& e : all)
        if (e.id == i.id) return std::move(e);
    return AppError::not_found("Issue not found after save");
}

Result<void> delete_dd_issue(db::Connection& c, const std::string& id) {
    // The row stays in the table with `sync_version` raised. The `is_system` test is part of the
    // statement itself, so for a system entry no row matches and the call still succeeds.
    TB_TRY_VOID(c.execute("UPDATE dd_issue_library SET deleted_at = ?1, sync_version = sync_version + 1 "
                          "WHERE id = ?2 AND is_system = 0",
                          db::now_rfc3339(), id));
    return {};
}

Result<std::vector<SuggestionTemplate>> list_suggestion_templates(db::Connection& c) {
    return db::read_rows<SuggestionTemplate>(c,
                                             "SELECT id, template_key, category, title, description, priority, "
                                             "default_offset_days, source_tool, trigger_condition, is_system, "
                                             "sort_order, created_at, updated_at "
                                             "FROM dd_suggestion_templates WHERE deleted_at IS NULL "
                                             "ORDER BY sort_order, title",
                                             map_template);
}

Result<std::vector<DeadlineSuggestion>> suggest_dd_deadlines(db::Connection& c, const std::string& matter_id) {
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    TB_TRY(auto templates, list_suggestion_templates(c));
    TB_TRY(auto deadlines, list_dd_deadlines_for_matter(c, matter_id));
    // Collects the source keys in the matter's diary. `accept_dd_suggestions` writes
    // `suggestion_key` into this same field, which is how an accepted template is known again;
    // deadlines without a key add nothing.
    std::set<std::string> taken;
    for (const auto& d : deadlines)
        if (d.source_key) taken.insert(*d.source_key);
    // The deed's execution date, when the stamp duty calculation holds one.
    std::optional<std::string> executed;
    // The date is optional at each step: with no calculation on offer, no date in it or an empty
    // one, `executed` stays unset and the suggestions are made without it.
    if (auto duty = published::offered(published::duty(c, matter_id)))
        if (duty->facts.execution_date && !duty->facts.execution_date->empty()) executed = duty->facts.execution_date;
    return suggest_from_templates(templates, m.key_dates, taken, executed);
}

Result<std::vector<Deadline>> accept_dd_suggestions(db::Connection& c, const std::string& matter_id,
                                                    const std::vector<DeadlineSuggestion>& suggestions,
                                                    const std::optional<std::string>& actor) {
    std::vector<Deadline> created;
    for (const auto& s : suggestions) {
        Deadline d = new_diary_deadline(matter_id);
        d.title = s.title;
        d.description = s.description;
        d.category = s.category;
        d.priority = s.priority;
        d.source_tool = s.source_tool;
        d.source_type = SourceType::suggested;
        d.source_ref = s.template_key;
        // Must be made by the same function as the keys `suggest_from_templates` is checked
        // against, or an accepted suggestion would be offered again.
        d.source_key = suggestion_key(s.template_key);
        d.due_date = s.suggested_due_date;
        // Derived from the deadline itself, so it comes after the due date, priority and category
        // have been set.
        d.risk_level = derive_deadline_risk(d);
        // One suggestion is one deadline: a second acceptance (two windows, or
        // a list sent twice) is said in words, not as the table's key clash.
        TB_TRY(const std::int64_t taken,
               db::read_count(c, "SELECT COUNT(*) FROM dd_deadlines WHERE matter_id = ?1 AND source_key = ?2 "
                                 "AND deleted_at IS NULL",
                              matter_id, *d.source_key));
        // The count runs anew for each suggestion, so it also sees rows inserted earlier in this
        // loop: with the same template twice in the list, the first pass counts 0 and inserts, the
        // second counts 1 and is refused. Deleted deadlines are not counted, so a suggestion can
        // be accepted again once its deadline is deleted.
        if (taken > 0) return AppError::validation("\u201c" + d.title + "\u201d is already in this matter's diary");
        // The stored deadline is what goes back to the caller, not the `d` built here.
        TB_TRY(Deadline stored, insert_dd_deadline(c, d, actor));
        created.push_back(std::move(stored));
    }
    return created;
}

}  // namespace tb::diary
