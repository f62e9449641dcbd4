#pragma once
// The day the tool's documents are dated with: today in UTC ("Date" fields,
// the date in output file names). Tests hold it at a fixed day with
// `ScopedTdrToday`, so dated names and texts are predictable.
#include <chrono>
#include <optional>
#include <string>

namespace tb::title {

std::chrono::sys_days tdr_today();

// Today written with a strftime format ("%d %B %Y", "%Y%m%d").
std::string tdr_today_text(const char* format);

class ScopedTdrToday {
public:
    explicit ScopedTdrToday(std::chrono::year_month_day day);
    ~ScopedTdrToday();
    ScopedTdrToday(const ScopedTdrToday&) = delete;
    ScopedTdrToday& operator=(const ScopedTdrToday&) = delete;

private:
    std::optional<std::chrono::sys_days> previous_;
};

}  // namespace tb::title
