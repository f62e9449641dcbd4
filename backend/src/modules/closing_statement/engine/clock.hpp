#pragma once
// Today's date as the closing statement sees it (UTC). The current year's
// charge period of a new outgoing and the age of a redemption figure follow
// it, so the tests fix it with `ScopedCsToday` to get the same figures in any
// year.
#include <chrono>
#include <optional>

namespace tb::closing {

std::chrono::sys_days cs_today();

// Holds today at a fixed date for its lifetime (tests only).
class ScopedCsToday {
public:
    explicit ScopedCsToday(std::chrono::year_month_day day);
    ~ScopedCsToday();
    ScopedCsToday(const ScopedCsToday&) = delete;
    ScopedCsToday& operator=(const ScopedCsToday&) = delete;

private:
    std::optional<std::chrono::sys_days> previous_;
};

}  // namespace tb::closing
