#include "services/cat/thresholds.hpp"

#include <algorithm>
#include <array>

namespace tb::cat {

namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::year;
using std::chrono::year_month_day;

constexpr year_month_day ymd(int y, unsigned m, unsigned d) { return year_month_day{year{y}, month{m}, day{d}}; }

// The group thresholds since 14 October 2015, each row the figures of a
// Finance Act from the day they took effect: the Acts of 2015, 2016, 2018
// (Group A only), 2019 (Group A only) and 2024. A benefit taken before the first row has no
// figure here and is not calculated. A new Budget is one new row per group
// it changes, closing the row before it.
constexpr std::array<DatedThreshold, 11> kThresholds{{
    {Group::a, ymd(2015, 10, 14), ymd(2016, 10, 11), 280000.0},
    {Group::a, ymd(2016, 10, 12), ymd(2018, 10, 9), 310000.0},
    {Group::a, ymd(2018, 10, 10), ymd(2019, 10, 8), 320000.0},
    {Group::a, ymd(2019, 10, 9), ymd(2024, 10, 1), 335000.0},
    {Group::a, ymd(2024, 10, 2), std::nullopt, 400000.0},
    {Group::b, ymd(2015, 10, 14), ymd(2016, 10, 11), 30150.0},
    {Group::b, ymd(2016, 10, 12), ymd(2024, 10, 1), 32500.0},
    {Group::b, ymd(2024, 10, 2), std::nullopt, 40000.0},
    {Group::c, ymd(2015, 10, 14), ymd(2016, 10, 11), 15075.0},
    {Group::c, ymd(2016, 10, 12), ymd(2024, 10, 1), 16250.0},
    {Group::c, ymd(2024, 10, 2), std::nullopt, 20000.0},
}};

struct DatedFigure {
    year_month_day from;
    double value;
};

// 33% since 6 December 2012; the exemption of 3,000 since 1 January 2003.
constexpr std::array<DatedFigure, 1> kRates{{{ymd(2012, 12, 6), 0.33}}};
constexpr std::array<DatedFigure, 1> kSmallGiftExemptions{{{ymd(2003, 1, 1), 3000.0}}};

// The reliefs' figures and their conditions by date. The earliest row stands
// for any earlier date. The Finance Act 2024's changes to agricultural relief
// (its s. 101, the new s. 89A) were made, by the Bill's amendment of
// 31 October 2024, to come into operation only on a day the Minister for
// Finance appoints by order; no such order has been made, so the row has no
// day: when one is made, its day goes in as the row's `from`.
constexpr std::array<ReliefFigures, 2> kReliefFigures{{
    {ymd(2015, 1, 1), 0.9, 0.9, 80.0, false, 6,
     "Capital Acquisitions Tax Consolidation Act 2003, s. 89, as amended by Finance Act 2014: the farmer test on the "
     "beneficiary (80% of their assets agricultural after the benefit, and the land farmed by them, or leased to a "
     "farmer, for six years); agricultural relief and business relief (s. 92) at 90%"},
    {std::nullopt, 0.9, 0.9, 80.0, true, 6,
     "Capital Acquisitions Tax Consolidation Act 2003, s. 89A, inserted by Finance Act 2024, s. 101: the disponer too "
     "must have farmed the land on a commercial basis for more than 50% of their normal working time, or farmed it "
     "commercially with an agricultural qualification, or leased it to someone who did either, for the six years "
     "before the benefit. It comes into operation on the day the Minister for Finance appoints by order; no order has "
     "been made, so it is not applied"},
}};

template <std::size_t N>
double figure_on(const std::array<DatedFigure, N>& rows, year_month_day date) {
    double value = rows.front().value;  // before the first row: the earliest known figure
    for (const auto& r : rows)
        if (date >= r.from) value = r.value;
    return value;
}

}  // namespace

std::span<const DatedThreshold> group_thresholds() { return kThresholds; }

year_month_day first_threshold_day() { return kThresholds.front().from; }

year_month_day aggregation_start() { return ymd(1991, 12, 5); }

std::optional<double> group_threshold(Group group, year_month_day date) {
    for (const auto& t : kThresholds)
        if (t.group == group && date >= t.from && (!t.to || date <= *t.to)) return t.amount;
    return std::nullopt;
}

double rate(year_month_day date) { return figure_on(kRates, date); }

double small_gift_exemption(year_month_day date) { return figure_on(kSmallGiftExemptions, date); }

std::span<const ReliefFigures> relief_figure_rows() { return kReliefFigures; }

ReliefFigures relief_figures(year_month_day date, std::span<const ReliefFigures> rows) {
    ReliefFigures f = rows.front();
    for (const auto& r : rows)
        if (r.from && date >= *r.from) f = r;
    return f;
}

std::optional<ReliefFigures> awaiting_commencement(std::span<const ReliefFigures> rows) {
    for (const auto& r : rows)
        if (!r.from) return r;
    return std::nullopt;
}

std::optional<FarmingTestPeriod> disponer_test_period(year_month_day date, std::span<const ReliefFigures> rows) {
    const ReliefFigures f = relief_figures(date, rows);
    if (!f.disponer_farming_test || !f.from) return std::nullopt;
    // The day the test was first in force: the first row in force that asks it.
    year_month_day first = *f.from;
    for (const auto& r : rows)
        if (r.disponer_farming_test && r.from) {
            first = *r.from;
            break;
        }
    // The same day of the month so many years back (the last day of February
    // for a 29 February in a common year).
    year_month_day back{date.year() - std::chrono::years{f.farming_test_years}, date.month(), date.day()};
    if (!back.ok()) back = year_month_day{std::chrono::year_month_day_last{back.year(), std::chrono::month_day_last{back.month()}}};
    return FarmingTestPeriod{std::max(back, first), date, first};
}

year_month_day today_utc() {
    return year_month_day{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
}

}  // namespace tb::cat
