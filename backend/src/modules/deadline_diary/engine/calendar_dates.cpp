/*
 * Answers today's date from a mutex-guarded override while one is set, and otherwise from the day
 * the documents are dated with, asked after the lock is released.
 */
#include "modules/deadline_diary/engine/calendar_dates.hpp"

#include <mutex>

#include "services/docgen/document_day.hpp"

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
    return docgen::document_day();
}

void fix_diary_today(std::optional<Day> day) {
    std::lock_guard lk(fixed_mutex);
    fixed_today = day;
}

}  // namespace tb::diary
