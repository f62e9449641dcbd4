#pragma once
// The firm-wide issue library, the suggestion templates and the deadlines
// accepted from suggestions.
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/deadline_diary/records/deadline.hpp"
#include "modules/deadline_diary/records/library.hpp"

namespace tb::diary {

Result<std::vector<DiaryIssue>> list_dd_issues(db::Connection& c);
Result<DiaryIssue> upsert_dd_issue(db::Connection& c, const DiaryIssue& issue);
// System entries are left alone; an unknown id is no error.
Result<void> delete_dd_issue(db::Connection& c, const std::string& id);

Result<std::vector<SuggestionTemplate>> list_suggestion_templates(db::Connection& c);
Result<std::vector<DeadlineSuggestion>> suggest_dd_deadlines(db::Connection& c, const std::string& matter_id);
Result<std::vector<Deadline>> accept_dd_suggestions(db::Connection& c, const std::string& matter_id,
                                                    const std::vector<DeadlineSuggestion>& suggestions,
                                                    const std::optional<std::string>& actor);

}  // namespace tb::diary
