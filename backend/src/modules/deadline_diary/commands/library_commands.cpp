// The issue library and the suggested deadlines. Accepting suggestions is one
// transaction: a suggestion refused part-way leaves none of the call's
// deadlines behind.
#include "base/text_checks.hpp"
#include "db/app_meta.hpp"
#include "json/dispatch_bridge.hpp"
#include "db/record_ids.hpp"
#include "lib/dispatch.hpp"
#include "modules/deadline_diary/commands/command_context.hpp"
#include "modules/deadline_diary/db/library_store.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/read_db.hpp"

namespace tb::diary {
namespace {

// Keeps the issue library and turns suggestions into deadlines in two separate calls.
// dd_suggest_for_matter only reads and returns proposals; dd_accept_suggestions stores the list
// the page sends back. No state is kept here between the two, so what gets created depends on the
// list in the second call.
Result<std::vector<DiaryIssue>> dd_list_issues(AppState& state) {
    TB_TRY(auto db, read_db(state));
    return list_dd_issues(db.conn());
}

Result<DiaryIssue> dd_upsert_issue(AppState& state, DiaryIssue issue) {
    // The id is settled first and the title checked next, both before the lock. When both are bad,
    // the error about the id is the one returned.
    TB_TRY(issue.id, db::id_for_save(issue.id));
    TB_TRY_VOID(text::check_required_text("Title", issue.title));
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) { return upsert_dd_issue(c, issue); });
}

Result<void> dd_delete_issue(AppState& state, std::string issue_id) {
    TB_TRY(auto db, state.lock_db());
    // One store call on the locked connection, with no transaction opened here.
    return delete_dd_issue(db.conn(), issue_id);
}

Result<std::vector<DeadlineSuggestion>> dd_suggest_for_matter(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    return suggest_dd_deadlines(db.conn(), matter_id);
}

Result<std::vector<Deadline>> dd_accept_suggestions(AppState& state, std::string matter_id,
                                                    std::vector<DeadlineSuggestion> suggestions,
                                                    std::optional<std::string> /*actor*/) {
    const auto who = session_actor(state);
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<std::vector<Deadline>> {
        // The whole list goes to the store in one call with the signed-in profile as actor, and
        // the deadlines created come back as the answer.
        TB_TRY(auto created, accept_dd_suggestions(c, matter_id, suggestions, who));
        return created;
    });
}

}  // namespace

// "suggestions" is the second name because the list is the second parameter after the state; keep
// both orders in step.
TB_COMMANDS(deadline_diary_library) {
    reg.command("dd_list_issues", dd_list_issues);
    reg.command("dd_upsert_issue", dd_upsert_issue, "issue");
    reg.command("dd_delete_issue", dd_delete_issue, "issueId");
    reg.command("dd_suggest_for_matter", dd_suggest_for_matter, "matterId");
    reg.command("dd_accept_suggestions", dd_accept_suggestions, "matterId", "suggestions", "actorProfileId");
}

}  // namespace tb::diary
