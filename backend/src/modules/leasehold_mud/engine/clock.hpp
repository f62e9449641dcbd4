#pragma once
// Today's date as the leasehold tool sees it (UTC). The unexpired lease term
// counts from it, so tests fix it with `ScopedLmudToday` to get the same
// phrases in any year.
#include <chrono>
#include <optional>

namespace tb::leasehold {

std::chrono::sys_days lmud_today();

// Holds today at a fixed date for its lifetime (tests only).
class ScopedLmudToday {
public:
    explicit ScopedLmudToday(std::chrono::year_month_day day);
    ~ScopedLmudToday();
    ScopedLmudToday(const ScopedLmudToday&) = delete;
    ScopedLmudToday& operator=(const ScopedLmudToday&) = delete;

private:
    std::optional<std::chrono::sys_days> previous_;
};

}  // namespace tb::leasehold
