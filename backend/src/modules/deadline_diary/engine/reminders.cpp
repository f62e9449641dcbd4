/*
 * Counts back from the due date by each offset and keeps the dates that are still recent enough.
 */
#include "modules/deadline_diary/engine/reminders.hpp"

#include <algorithm>

#include "modules/deadline_diary/engine/calendar_dates.hpp"

namespace tb::diary {

std::vector<std::pair<std::string, std::int32_t>> compute_reminder_dates(const Deadline& d,
                                                                         const std::vector<std::int32_t>& offsets) {
    std::vector<std::pair<std::string, std::int32_t>> out;
    if (!d.due_date) return out;
    auto due = parse_iso_date(*d.due_date);
    if (!due) return out;
    const Day threshold = diary_today() - std::chrono::days{1};
    for (std::int32_t offset : offsets) {
        // Due 2026-03-10 with offset 7 gives 2026-03-03. Widening before negating keeps the
        // smallest 32-bit offset from overflowing.
        auto day = add_days(*due, -static_cast<std::int64_t>(offset));
        if (!day || *day < threshold) continue;
        out.emplace_back(format_iso_date(*day), offset);
    }
    // ISO dates sort as text in calendar order.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

}  // namespace tb::diary
