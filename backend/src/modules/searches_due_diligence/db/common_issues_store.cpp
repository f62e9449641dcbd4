/*
 * Reads and writes the issue library as rows of `sdd_common_issues`, turning the risk level into a
 * word on the way in and back into an enum on the way out. Saving ends by reading the live list
 * again, so the caller gets the row as the table holds it. Deleting only stamps the row, which the
 * list then leaves out.
 */
#include "modules/searches_due_diligence/db/common_issues_store.hpp"

#include "db/app_meta.hpp"
#include "db/row_readers.hpp"

namespace tb::sdd {

namespace {

// These words must match the ones `risk_from_column` tests for: a red stored under another
// spelling would read back as amber.
const char* risk_text(RiskLevel r) {
    switch (r) {
        case RiskLevel::green: return "green";
        case RiskLevel::amber: return "amber";
        case RiskLevel::red: return "red";
    }
    // Reached only by a value outside the three enumerators, which is then stored as amber.
    return "amber";
}

// Only the exact words "red" and "green" count; anything else reads as amber.
RiskLevel risk_from_column(const std::string& s) {
    if (s == "red") return RiskLevel::red;
    if (s == "green") return RiskLevel::green;
    return RiskLevel::amber;
}

}  // namespace

Result<std::vector<SddCommonIssue>> list_sdd_common_issue_rows(db::Connection& c) {
    std::vector<SddCommonIssue> out;
    TB_TRY_VOID(c.query(
        "SELECT id, category, title, description, suggested_action, risk_level, sort_order, created_at, updated_at "
        "FROM sdd_common_issues WHERE deleted_at IS NULL ORDER BY sort_order ASC, title ASC",
        [&](const db::Row& r) -> Result<void> {
            SddCommonIssue i;
            TB_TRY(i.sort_order, db::col_nearest_int32(r, 6));
            i.id = r.text(0);
            i.category = r.text(1);
            i.title = r.text(2);
            i.description = r.text(3);
            i.suggested_action = r.text(4);
            i.risk_level = risk_from_column(r.text(5));
            i.created_at = db::stored_utc(r.text(7));
            i.updated_at = db::stored_utc(r.text(8));
            out.push_back(std::move(i));
            return {};
        }));
    return out;
}

Result<SddCommonIssue> upsert_sdd_common_issue(db::Connection& c, const SddCommonIssue& issue) {
    const std::string now = db::now_rfc3339();
    // Counts deleted rows too, so an id that was deleted takes the update branch instead of
    // clashing with its old row on insert.
    TB_TRY(auto exists, c.scalar_int("SELECT COUNT(*) > 0 FROM sdd_common_issues WHERE id = ?1", issue.id));
    if (exists) {
        TB_TRY_VOID(c.execute("UPDATE sdd_common_issues SET category = ?1, title = ?2, description = ?3, "
                              "suggested_action = ?4, risk_level = ?5, sort_order = ?6, updated_at = ?7, "
                              "sync_version = sync_version + 1 WHERE id = ?8",
                              issue.category, issue.title, issue.description, issue.suggested_action,
                              risk_text(issue.risk_level), issue.sort_order, now, issue.id));
    } else {
        TB_TRY_VOID(c.execute("INSERT INTO sdd_common_issues (id, category, title, description, suggested_action, "
                              "risk_level, sort_order, created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?8)",
                              issue.id, issue.category, issue.title, issue.description, issue.suggested_action,
                              risk_text(issue.risk_level), issue.sort_order, now));
    }
    // The list holds live rows only. Saving over a deleted id therefore changes its row, finds no
    // match here and ends in the not-found error, with the update already executed.
    TB_TRY(auto all, list_sdd_common_issue_rows(c));
    for (auto& i : all)
        if (i.id == issue.id) return std::move(i);
    return AppError::not_found("Common issue not found after save");
}

// An id that matches no row still succeeds. Deleting twice moves `deleted_at` to the later time
// and raises `sync_version` again.
Result<void> delete_sdd_common_issue(db::Connection& c, const std::string& id) {
    TB_TRY_VOID(c.execute(
        "UPDATE sdd_common_issues SET deleted_at = ?1, sync_version = sync_version + 1 WHERE id = ?2",
        db::now_rfc3339(), id));
    return {};
}

}  // namespace tb::sdd
