#include "services/cat/thresholds.hpp"

#include <array>

namespace tb::cat {

namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::year;
using std::chrono::year_month_day;

constexpr year_month_day ymd(int y, unsigned m, unsigned d) { return year_month_day{year{y}, month{m}, day{d}}; }

// The Finance Act 2019 figures, from 9 October 2019, and those of the Finance
// Act 2024, from 2 October 2024.
constexpr std::array<DatedThreshold, 6> kThresholds{{
    {Group::a, ymd(2019, 10, 9), ymd(2024, 10, 1), 335000.0},
    {Group::a, ymd(2024, 10, 2), std::nullopt, 400000.0},
    {Group::b, ymd(2019, 10, 9), ymd(2024, 10, 1), 32500.0},
    {Group::b, ymd(2024, 10, 2), std::nullopt, 40000.0},
    {Group::c, ymd(2019, 10, 9), ymd(2024, 10, 1), 16250.0},
    {Group::c, ymd(2024, 10, 2), std::nullopt, 20000.0},
}};

struct DatedFigure {
    year_month_day from;
    double value;
};

// 33% since 6 December 2012; the exemption of 3,000 since 1 January 2003.
constexpr std::array<DatedFigure, 1> kRates{{{ymd(2012, 12, 6), 0.33}}};
constexpr std::array<DatedFigure, 1> kSmallGiftExemptions{{{ymd(2003, 1, 1), 3000.0}}};

template <std::size_t N>
double figure_on(const std::array<DatedFigure, N>& rows, year_month_day date) {
    double value = rows.front().value;  // before the first row: the earliest known figure
    for (const auto& r : rows)
        if (date >= r.from) value = r.value;
    return value;
}

}  // namespace

std::span<const DatedThreshold> group_thresholds() { return kThresholds; }

std::optional<double> group_threshold(Group group, year_month_day date) {
    for (const auto& t : kThresholds)
        if (t.group == group && date >= t.from && (!t.to || date <= *t.to)) return t.amount;
    return std::nullopt;
}

double group_threshold_or_earliest(Group group, year_month_day date) {
    if (auto t = group_threshold(group, date)) return *t;
    for (const auto& t : kThresholds)
        if (t.group == group) return t.amount;  // oldest first
    return 0;
}

double rate(year_month_day date) { return figure_on(kRates, date); }

double small_gift_exemption(year_month_day date) { return figure_on(kSmallGiftExemptions, date); }

year_month_day today_utc() {
    return year_month_day{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
}

}  // namespace tb::cat
