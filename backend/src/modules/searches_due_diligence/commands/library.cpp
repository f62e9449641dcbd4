// The firm's library of common issues, from which a finding is added with one click.
#include "base/text_checks.hpp"
#include "db/record_ids.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/searches_due_diligence/db/common_issues_store.hpp"
#include "services/read_db.hpp"

namespace tb::sdd {
namespace {

Result<std::vector<SddCommonIssue>> sdd_list_common_issues(AppState& state) {
    TB_TRY(auto db, read_db(state));
    return list_sdd_common_issue_rows(db.conn());
}

Result<SddCommonIssue> sdd_upsert_common_issue(AppState& state, SddCommonIssue issue) {
    // The id that comes back replaces the one sent, so the row is stored under it. This and the
    // text checks run before the writer is taken, so a refused issue neither waits for it nor
    // opens a transaction.
    TB_TRY(issue.id, db::id_for_save(issue.id));
    TB_TRY_VOID(text::check_line_text("Category", issue.category));
    // Only the title goes through the required-text check; the other texts are checked just for
    // the kind of text they hold, one line or a note.
    TB_TRY_VOID(text::check_required_text("Title", issue.title));
    TB_TRY_VOID(text::check_line_text("Title", issue.title));
    TB_TRY_VOID(text::check_note_text("Description", issue.description));
    TB_TRY_VOID(text::check_note_text("Suggested action", issue.suggested_action));
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) { return upsert_sdd_common_issue(c, issue); });
}

// Takes the id alone and answers no row, as the library belongs to no matter and there is no
// document to announce.
Result<void> sdd_delete_common_issue(AppState& state, std::string id) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) { return delete_sdd_common_issue(c, id); });
}

}  // namespace

TB_COMMANDS(sdd_library) {
    reg.command("sdd_list_common_issues", sdd_list_common_issues);
    reg.command("sdd_upsert_common_issue", sdd_upsert_common_issue, "issue");
    reg.command("sdd_delete_common_issue", sdd_delete_common_issue, "id");
}

}  // namespace tb::sdd
