#pragma once
// The completion spine of a conveyancing matter: the eleven stages with their
// automatic and manual lights, the five funds checks and the seven-item
// certificate-of-title checklist, kept in three small tables, and the
// readiness computation that refreshes the automatic values from what the
// tools hold. Callers hold the database lock; the commands run each call in
// one transaction.
#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "records/completion/completion.hpp"

namespace tb::completion {

// The spine's three tables. They are the completion tab's working state,
// rewritten by every reading of the dashboard and carried nowhere, so a write
// to them is no change of the matter: opening the tab must not move the
// matter up the list or send it to the vault and the other installations.
inline constexpr std::array<std::string_view, 3> kSpineTables{"matter_completion_stages", "completion_funds_checks",
                                                              "cot_checklist_items"};

// Creates the default rows the matter lacks; existing rows are kept as they are.
Result<void> ensure_completion_rows(db::Connection& c, const std::string& matter_id);

// The setters refuse a key outside the defaults and (stages) a status
// outside "pending", "amber", "green", "red" with a Validation error, before
// writing anything. A matter never computed gets its default rows first.
// An absent note keeps the stored one; an empty note clears it. A stage
// status cleared stores "pending" as the effective one until the next
// recomputation writes the engine's.
Result<void> set_stage_manual_status(db::Connection& c, const std::string& matter_id, const std::string& stage_key,
                                     const std::optional<std::string>& status, const std::optional<std::string>& note);
Result<void> set_funds_check_met(db::Connection& c, const std::string& matter_id, const std::string& check_key,
                                 bool met, const std::optional<std::string>& note);
Result<void> set_cot_item_completed(db::Connection& c, const std::string& matter_id, const std::string& item_key,
                                    bool completed, const std::optional<std::string>& note);

// Recomputes and stores the automatic stage statuses and funds suggestions
// of the matter and answers the whole picture, the linked matters included.
Result<CompletionDashboard> aggregate_completion_readiness(db::Connection& c, const std::string& matter_id);

// Today's UTC date for the count of days to completion, or the day a test fixed.
std::chrono::sys_days completion_today();
void fix_completion_today(std::optional<std::chrono::sys_days> day);

}  // namespace tb::completion
