#pragma once
// The firm's library of issues that searches commonly turn up
// (`sdd_common_issues`). Deletes are soft; a deleted entry keeps its id.
// Callers hold the lock.
#include <string>
#include <vector>

#include "db/sqlite.hpp"
#include "base/error.hpp"
#include "modules/searches_due_diligence/records/settings.hpp"

namespace tb::sdd {

// The live entries by sort order, then title (byte order).
Result<std::vector<SddCommonIssue>> list_sdd_common_issue_rows(db::Connection& c);
// Updates the entry with the issue's id (a deleted one stays deleted) or
// inserts it; the issue's own times are never stored. Answers the live entry,
// else "Not found: Common issue not found after save".
Result<SddCommonIssue> upsert_sdd_common_issue(db::Connection& c, const SddCommonIssue& issue);
Result<void> delete_sdd_common_issue(db::Connection& c, const std::string& id);

}  // namespace tb::sdd
