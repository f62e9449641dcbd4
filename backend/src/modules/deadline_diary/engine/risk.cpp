/*
 * Derives days to go, overdue state, risk and counts from one effective date per deadline,
 * measured against the diary's today. The results are worked out anew on each call and stored
 * nowhere, so they change as the day does.
 */
#include "modules/deadline_diary/engine/risk.hpp"

#include "modules/deadline_diary/engine/calendar_dates.hpp"

namespace tb::diary {

namespace {
std::optional<Day> effective_date(const Deadline& d) {
    // A postponed date that is present but unreadable gives no date; there is no fall back to
    // due_date.
    const auto& text = d.postponed_to ? d.postponed_to : d.due_date;
    if (!text) return std::nullopt;
    return parse_iso_date(*text);
}
}  // namespace

std::optional<std::int32_t> deadline_days_until_due(const Deadline& d) {
    auto day = effective_date(d);
    if (!day) return std::nullopt;
    return static_cast<std::int32_t>((*day - diary_today()).count());
}

bool is_deadline_overdue(const Deadline& d) {
    if (d.status == DeadlineStatus::completed) return false;
    auto day = effective_date(d);
    return day && *day < diary_today();
}

RiskLevel derive_deadline_risk(const Deadline& d) {
    if (d.priority == DeadlinePriority::critical) return RiskLevel::critical;
    // Tested before the day bands, because an overdue deadline has negative days and would
    // otherwise match the under-4 band.
    if (is_deadline_overdue(d)) return d.priority == DeadlinePriority::high ? RiskLevel::critical : RiskLevel::high;
    auto days = deadline_days_until_due(d);
    if (!days) return d.risk_level;
    // High priority with 3 days left gives high; with 4 days left it drops to medium.
    if (*days < 4) return d.priority == DeadlinePriority::high ? RiskLevel::high : RiskLevel::medium;
    if (*days <= 7) return RiskLevel::medium;
    return d.risk_level;
}

DiaryStats tally_diary_stats(const std::vector<Deadline>& deadlines) {
    DiaryStats s;
    s.total = static_cast<std::int32_t>(deadlines.size());
    for (const auto& d : deadlines) {
        switch (d.status) {
            case DeadlineStatus::pending: ++s.pending; break;
            case DeadlineStatus::completed: ++s.completed; break;
            case DeadlineStatus::postponed: ++s.postponed; break;
        }
        if (is_deadline_overdue(d)) ++s.overdue;
        // These counts overlap: a deadline due today adds to both, and one due in 8 days to
        // neither.
        if (auto days = deadline_days_until_due(d)) {
            if (*days == 0) ++s.due_today;
            if (*days >= 0 && *days <= 7) ++s.due_this_week;
        }
        if (d.is_critical_path) ++s.critical_path;
    }
    return s;
}

}  // namespace tb::diary
