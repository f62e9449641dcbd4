#pragma once
// Short lists drawn from other tools' data for letters and declarations
// ("{{outstanding_replies}}" and the like): one "- " line per kept record,
// joined with "\n"; an empty list is the empty text. A due date is printed
// as its tool stores it ("Rates clearance (due 2027-01-05)"), "—" when there
// is none.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tb::docgen {

// The fields the formatters read; the owning tools' records carry more.
struct DeadlineItem {
    std::string title;
    std::optional<std::string> due_date;
    std::optional<std::string> postponed_to;
    std::string status;  // "pending", "completed", "postponed"
};
struct SearchItem {
    std::string name;
    std::string status;  // "not_required", "ordered", "received", "reviewed", "issues_found"
};
struct UndertakingItem {
    std::string title;
    std::optional<std::string> due_date;
    std::string status;
};
struct RequisitionItem {
    std::string text;
    std::string status;  // "pending", "answered", "na", "raised"
    bool raised = false;
    // False for an item of a requisitions checklist never saved (the standard
    // list a new matter starts with, every item "pending"): it has gone to
    // nobody, so no reply to it is awaited.
    bool stored = true;
};

// Today's date in UTC, "%Y-%m-%d".
std::string today_utc();

// `today` is "%Y-%m-%d"; empty means the current UTC date.
bool deadline_is_overdue(const DeadlineItem& d, const std::string& today = {});
std::string format_overdue_deadlines(const std::vector<DeadlineItem>& items, const std::string& today = {});
std::string format_upcoming_deadlines(const std::vector<DeadlineItem>& items, const std::string& today = {});
std::string format_outstanding_searches(const std::vector<SearchItem>& items);
std::string format_outstanding_undertakings(const std::vector<UndertakingItem>& items);
std::string format_fulfilled_undertakings(const std::vector<UndertakingItem>& items);
std::string format_outstanding_replies(const std::vector<RequisitionItem>& items);
std::string format_requisitions_summary(const std::vector<RequisitionItem>& items);
// A requisition's status as a letter's summary names it, in the requisitions
// tool's own words: "Pending", "Answered", "Raised", "N/A".
std::string requisition_status_word(std::string_view status);

struct ParticularPair {
    std::string label;  // key with "_" as spaces
    std::string value;  // escaped for a Word run, line feeds as Word breaks
};
// Every non-empty entry whose key is not in `already_listed`, in map order.
std::vector<ParticularPair> collect_particulars(const std::vector<std::pair<std::string, std::string>>& values,
                                                const std::vector<std::string>& already_listed);

}  // namespace tb::docgen
