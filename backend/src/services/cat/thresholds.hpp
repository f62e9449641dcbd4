#pragma once
// Capital acquisitions tax: the group thresholds, the rate and the small gift
// exemption, each with the dates it had effect. A gift or an inheritance is
// taxed by the figures in force on its date (for a will drafted while the
// testator lives, today's), so every figure is looked up by a date; a change
// of the law is one more row here, never an edit of a figure in place.
#include <chrono>
#include <optional>
#include <span>
#include <string_view>

namespace tb::cat {

// The relationship of the beneficiary to the disponer: A (child, and the
// like), B (lineal ancestor or descendant, brother, sister, their child),
// C (anyone else).
enum class Group { a, b, c };

// One figure and the days it applied to, both ends included; `to` is none
// for the figure in force now.
struct DatedThreshold {
    Group group;
    std::chrono::year_month_day from;
    std::optional<std::chrono::year_month_day> to;
    double amount;  // euros
};

// Every group's threshold, oldest first within each group.
std::span<const DatedThreshold> group_thresholds();

// The group threshold in force on `date`; none before the table's first day.
std::optional<double> group_threshold(Group group, std::chrono::year_month_day date);
// The first day the table holds figures for: a benefit taken earlier cannot
// be calculated from it.
std::chrono::year_month_day first_threshold_day();

// Benefits taken before this day (5 December 1991) are never aggregated with
// a later one (Schedule 2, para. 1: the "relevant date").
std::chrono::year_month_day aggregation_start();

// The rate charged above the threshold (0.33).
double rate(std::chrono::year_month_day date);
// The small gift exemption a donee may take from one disponer in a year (3000).
double small_gift_exemption(std::chrono::year_month_day date);

// The reliefs' figures on a date: agricultural relief (s. 89) and business
// relief (s. 92) each take this share off the value of the property that
// qualifies, and the farmer test needs this per cent of the beneficiary's
// assets to be agricultural after the benefit. From the row that asks it, the
// person who gives or leaves the land must have farmed it too (commercially,
// for more than half of their normal working time or with an agricultural
// qualification, or by leasing it to someone who did) over the years before
// the benefit this row counts, no day before the row's first counting.
//
// A row is in force from `from`. A change an Act has made that comes into
// operation only on a day a Minister appoints by order has no `from` until
// that order is made: it is held here with its source, and applied from the
// day the order appoints once that day is entered, never before.
struct ReliefFigures {
    std::optional<std::chrono::year_month_day> from;  // none: awaits its commencement order
    double agricultural_relief_share;
    double business_relief_share;
    double farmer_test_agricultural_pct;
    bool disponer_farming_test;
    int farming_test_years;
    std::string_view source;  // the Act and section, and what changed on `from`
};

// The rows of the reliefs' figures, oldest first; a row awaiting its
// commencement order comes last. The functions below read these unless they
// are given others (a test of the day an order appoints).
std::span<const ReliefFigures> relief_figure_rows();

// The figures in force on `date`: the latest row in force on it (the earliest
// row for an earlier date); a row awaiting commencement never.
ReliefFigures relief_figures(std::chrono::year_month_day date,
                             std::span<const ReliefFigures> rows = relief_figure_rows());

// The first row that awaits its commencement order; none when every change
// held is in force from its day.
std::optional<ReliefFigures> awaiting_commencement(std::span<const ReliefFigures> rows = relief_figure_rows());

// The days over which the disponer's farming counts for a benefit taken on
// `date`: the farming test's years before it, cut at the first day the test
// was in force (a period before that day is taken as met). None when the test
// does not apply on that date, as while it awaits its commencement order.
struct FarmingTestPeriod {
    std::chrono::year_month_day from;
    std::chrono::year_month_day to;
    std::chrono::year_month_day test_began;  // the first day a benefit was taken under the test
};
std::optional<FarmingTestPeriod> disponer_test_period(std::chrono::year_month_day date,
                                                      std::span<const ReliefFigures> rows = relief_figure_rows());

// Today's date in UTC.
std::chrono::year_month_day today_utc();

}  // namespace tb::cat
