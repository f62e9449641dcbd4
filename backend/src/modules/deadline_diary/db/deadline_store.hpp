#pragma once
// The diary's deadlines (`dd_deadlines`): the one row mapper, the reads, the
// four writes with their audit entries, and the reminders planned from the
// firm's offsets. Callers hold the database lock and own the transaction.
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/deadline_diary/records/deadline.hpp"
#include "modules/deadline_diary/records/listing.hpp"

namespace tb::diary {

// The 28 deadline columns in record order, prefixed with `alias.` when given.
std::string deadline_columns(const char* alias = nullptr);
// A row whose first 28 columns are the deadline's.
Result<Deadline> map_dd_deadline_row(const db::Row& r);
std::string tool_links_text(const std::vector<ToolLink>& links);

Result<Deadline> query_dd_deadlines(db::Connection& c, const std::string& deadline_id);
Result<std::vector<Deadline>> list_dd_deadlines_for_matter(db::Connection& c, const std::string& matter_id);

Result<Deadline> insert_dd_deadline(db::Connection& c, const Deadline& d, const std::optional<std::string>& actor);
// `override` lifts the read-only rule of automatic deadlines (postpone, restore).
Result<Deadline> update_dd_deadline(db::Connection& c, const Deadline& d, const std::optional<std::string>& actor,
                                    bool override);
Result<void> delete_dd_deadline(db::Connection& c, const std::string& deadline_id,
                                const std::optional<std::string>& actor);
Result<Deadline> postpone_dd_deadline(db::Connection& c, const std::string& deadline_id, const std::string& postponed_to,
                                      const std::optional<std::string>& reason, const std::optional<std::string>& actor);

Result<void> write_diary_audit(db::Connection& c, const std::string& matter_id,
                               const std::optional<std::string>& deadline_id, const std::string& action,
                               const std::optional<std::string>& actor, const std::optional<std::string>& details);
Result<std::vector<DiaryAuditEntry>> list_dd_audit_log(db::Connection& c, const std::string& matter_id);

// Retires the deadline's pending reminders and, unless it is completed or
// undated, plans one per offset of the settings. `keep_answered`: the
// deadline was written as it already stood (a sync that found nothing new),
// so a reminder the user dismissed or snoozed is not planned again beside it.
Result<void> schedule_dd_reminders(db::Connection& c, const std::string& deadline_id, const std::string& matter_id,
                                   bool keep_answered = false);

}  // namespace tb::diary
