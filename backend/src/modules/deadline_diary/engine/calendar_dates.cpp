#include "modules/deadline_diary/engine/calendar_dates.hpp"

#include <mutex>

namespace tb::diary {

namespace {
std::mutex fixed_mutex;
std::optional<Day> fixed_today;
}  // namespace

Day diary_today() {
    {
        std::lock_guard lk(fixed_mutex);
        if (fixed_today) return *fixed_today;
    }
    return std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
}

void fix_diary_today(std::optional<Day> day) {
    std::lock_guard lk(fixed_mutex);
    fixed_today = day;
}

}  // namespace tb::diary
