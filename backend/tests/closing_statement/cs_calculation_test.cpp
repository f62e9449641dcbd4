// The closing statement's figures against the worked cases: the charge period
// amount, the split of an outgoing at completion, interest on a redemption
// figure, the statement's lines and balance, both sample statements, and the
// what-if comparison. Today is fixed so the current year's periods hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "modules/closing_statement/engine/apportionment_helpers.hpp"
#include "modules/closing_statement/engine/calculate.hpp"
#include "modules/closing_statement/engine/clock.hpp"
#include "modules/closing_statement/engine/context.hpp"
#include "modules/closing_statement/engine/new_statement.hpp"
#include "modules/closing_statement/engine/sample_data.hpp"
#include "modules/closing_statement/engine/values.hpp"
#include "modules/closing_statement/engine/warnings.hpp"

namespace tbtest {
namespace {

using namespace tb::closing;
using namespace std::chrono;

// The default outgoings take their period from the year of this date, and the sample statements
// complete in the same year. Moving it to another year would break the expected 2026 dates and the
// day counts worked from them.
constexpr year_month_day kToday{year{2026}, month{5}, day{1}};
sys_days today() { return sys_days{kToday}; }

// Builds one outgoing with the fields the cases vary. The rest keep the type's defaults, and the
// tests lean on two of them: the line is enabled and the vendor paid it. The id is fixed at "l1",
// so a test that puts several lines in one document gives the others ids of their own, since
// statement lines refer back to them.
ApportionmentLine line(std::optional<double> annual, std::optional<std::string> start,
                       std::optional<std::string> end, BillingCycle cycle = BillingCycle::annual) {
    ApportionmentLine l;
    l.id = "l1";
    l.catalog_key = "council_rates";
    l.description = "Rates";
    l.annual_amount = annual;
    l.billing_cycle = cycle;
    l.period_start = std::move(start);
    l.period_end = std::move(end);
    return l;
}

TEST(CsPeriodAmount, FollowsThePeriodAmountThenTheDaysThenTheCycle) {
    struct Case {
        const char* name;
        ApportionmentLine l;
        // An empty value means that no amount can be worked out, which is a different answer from
        // an amount of zero.
        std::optional<double> want;
    };
    // The line is taken by value, so year26 can serve several rows without one row's period amount
    // leaking into the next.
    auto with_period = [](ApportionmentLine l, double p) {
        l.period_amount = p;
        return l;
    };
    const auto year26 = line(3650, "2026-01-01", "2026-12-31");
    // The dated rows count both end days: 1 to 31 March is 31 days at 3650 / 365 = 10 a day, so
    // 310. Reversed dates give -30 + 1 = -29 days, so -290. Half of 2028 is 182 days over 366, so
    // 3660 gives 1820. With a date missing or unreadable the billing cycle stands in for the days:
    // 910, 300 and 70 are 91, 30 and 7 days at 10 a day.
    const Case cases[] = {
        {"period amount alone", with_period(line(std::nullopt, std::nullopt, std::nullopt), 250), 250},
        {"zero period amount falls back", with_period(year26, 0), 3650},
        {"negative period amount falls back", with_period(year26, -5), 3650},
        {"no annual amount", line(std::nullopt, "2026-01-01", "2026-12-31"), std::nullopt},
        {"zero annual amount", line(0, "2026-01-01", "2026-12-31"), std::nullopt},
        {"negative annual amount", line(-5, "2026-01-01", "2026-12-31"), std::nullopt},
        {"one month", line(3650, "2026-03-01", "2026-03-31"), 310},
        {"one day", line(3650, "2026-03-01", "2026-03-01"), 10},
        // A whole year carries the annual amount, 365 days or 366.
        {"leap year", line(3650, "2028-01-01", "2028-12-31"), 3650},
        {"half a leap year", line(3660, "2028-01-01", "2028-06-30"), 1820},
        {"a year from 29 February", line(3660, "2028-02-29", "2029-02-28"), 3660},
        {"a year across a 29 February", line(3650, "2027-03-01", "2028-02-29"), 3650},
        {"end before start", line(3650, "2026-03-31", "2026-03-01"), -290},
        {"no end, annual", line(3650, "2026-03-01", std::nullopt), 3650},
        {"day first, quarterly", line(3650, "2026-03-01", "31/03/2026", BillingCycle::quarterly), 910},
        {"impossible date, monthly", line(3650, "2026-03-01", "2026-02-30", BillingCycle::monthly), 300},
        {"no dates, weekly", line(3650, std::nullopt, std::nullopt, BillingCycle::weekly), 70},
        {"no dates, custom", line(3650, std::nullopt, std::nullopt, BillingCycle::custom_days), 3650},
    };
    for (const auto& c : cases) {
        const auto got = line_period_amount(c.l);
        // This has to stop the test on a mismatch: the comparison below reads both optionals after
        // checking only the calculated one.
        ASSERT_EQ(got.has_value(), c.want.has_value()) << c.name;
        if (got) {
            // The amount comes from a division, so it may differ in its last binary digits. The
            // tolerance absorbs that and is still far below a cent.
            EXPECT_NEAR(*got, *c.want, 1e-9) << c.name;
        }
    }
}

// Pins the starting lines of a new statement: their order, their period and which fields begin
// empty. Code that finds a line by position, as the sample tests do with index 0 for rates and 3
// for insurance, depends on this order.
TEST(CsPeriodAmount, NewStatementStartsWithTheSixDefaultOutgoingsOfThisYear) {
    const auto a = default_cs_apportionment_lines(today());
    // A second list from the same day shows that the ids are made afresh on each call and do not
    // follow from the date or the key.
    const auto b = default_cs_apportionment_lines(today());
    const std::vector<std::string> keys = {"council_rates", "service_charge", "ground_rent",
                                           "insurance",     "sinking_fund",   "water"};
    ASSERT_EQ(a.size(), keys.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].catalog_key, keys[i]);
        // Ties position i in the list to position i in the catalogue, so reordering the first six
        // catalogue entries changes new statements too.
        EXPECT_EQ(a[i].description, std::string(outgoing_catalogue[i].label));
        EXPECT_EQ(a[i].period_start, "2026-01-01");
        EXPECT_EQ(a[i].period_end, "2026-12-31");
        EXPECT_EQ(a[i].billing_cycle, BillingCycle::annual);
        EXPECT_EQ(a[i].paid_by, PaidBy::vendor);
        EXPECT_TRUE(a[i].includes_vat && a[i].enabled && !a[i].is_estimate);
        // These are optionals, so the test is whether a value is held at all. An amount of 0 would
        // fail here just as any other amount would.
        EXPECT_FALSE(a[i].annual_amount || a[i].period_amount || a[i].completion_date || a[i].calculation ||
                     a[i].adjustment_direction);
        EXPECT_EQ(a[i].arrears + a[i].advance_payment + a[i].retention, 0.0);
        EXPECT_NE(a[i].id, b[i].id);
        // A random (version 4) id in hyphenated lower case, its own in the list.
        EXPECT_TRUE(std::regex_match(a[i].id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
            << a[i].id;
        // Looks back at earlier lines only, which still compares each pair once.
        for (std::size_t j = 0; j < i; ++j) EXPECT_NE(a[i].id, a[j].id);
    }
}

// The vendor bears 1 January to 30 June, 181 days, and the purchaser 1 July to 31 December, 184
// days. The completion day itself belongs to the purchaser. 1200 x 181 / 365 = 595.068, so 595.07,
// and the purchaser's share is what remains of 1200: 604.93.
TEST(CsApportion, CalendarYearSplitsAtTheDayBeforeCompletion) {
    auto l = line(1200, "2026-01-01", "2026-12-31");
    const auto c = apportion_outgoing(l, "2026-07-01");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->total_days, 365);
    EXPECT_EQ(c->vendor_days, 181);
    EXPECT_EQ(c->purchaser_days, 184);
    // The rate is itself rounded to the cent (1200 / 365 = 3.2877), so the shares cannot be worked
    // from it: 181 x 3.29 would give 595.49 where the vendor's share is 595.07.
    EXPECT_DOUBLE_EQ(c->daily_rate, 3.29);
    EXPECT_DOUBLE_EQ(c->vendor_share, 595.07);
    EXPECT_DOUBLE_EQ(c->purchaser_share, 604.93);
    EXPECT_DOUBLE_EQ(c->net_adjustment, 604.93);
    EXPECT_EQ(c->direction, AdjustmentDirection::buyer_owes_seller);
    ASSERT_EQ(c->bands.size(), 2u);
    // The label is compared byte for byte, and the three escaped bytes are a long dash in UTF-8.
    // Rewording the label or changing the dash in the engine fails here.
    EXPECT_EQ(c->bands[0].label,
              "Vendor period (through day before completion) \xE2\x80\x94 Vendor liability is calculated up to the "
              "day before completion (standard Irish practice).");
    EXPECT_EQ(c->bands[1].label, "Purchaser period (from completion)");
    EXPECT_EQ(c->bands[1].days, 184);

    l.paid_by = PaidBy::purchaser;  // the vendor now owes its share back
    // The split by days does not depend on who paid. Only the side that is settled changes: the
    // net is the share of the party that did not pay, here the vendor's 595.07 in place of the
    // purchaser's 604.93.
    const auto back = apportion_outgoing(l, "2026-07-01");
    EXPECT_EQ(back->direction, AdjustmentDirection::seller_owes_buyer);
    EXPECT_DOUBLE_EQ(back->net_adjustment, 595.07);
}

// Day counts stay within the period: completion on its first day leaves the vendor 0 days, and
// completion after its end leaves the purchaser 0, however late it is. Input that cannot be split
// gives no calculation at all, not one filled with zeros.
TEST(CsApportion, EdgesOfThePeriodAndOfTheInputs) {
    struct Case {
        const char* name;
        ApportionmentLine l;
        std::optional<std::string> completion;
        // For a row marked -1 the purchaser's days are never looked at, so the 0 beside it is only
        // a filler.
        int vendor_days;  // -1: no calculation
        int purchaser_days;
    };
    auto own_date = [](ApportionmentLine l, std::string d) {
        l.completion_date = std::move(d);
        return l;
    };
    auto disabled = [](ApportionmentLine l) {
        l.enabled = false;
        return l;
    };
    const auto y = line(1200, "2026-01-01", "2026-12-31");
    // A line's own date wins over the statement's: 1 February leaves the vendor January's 31 days
    // and the purchaser 334. An own date that does not read gives no calculation. It does not fall
    // back to the statement's date, which would hide the bad entry behind a plausible figure.
    const Case cases[] = {
        {"completion on the first day", y, "2026-01-01", 0, 365},
        {"completion the day after the end", y, "2027-01-01", 365, 0},
        {"completion a year after", y, "2027-12-01", 365, 0},
        {"period ends before it starts", line(1200, "2026-12-31", "2026-01-01"), "2026-07-01", -1, 0},
        {"only one period date", line(1200, "2026-01-01", std::nullopt), "2026-07-01", -1, 0},
        {"no amount", line(std::nullopt, "2026-01-01", "2026-12-31"), "2026-07-01", -1, 0},
        {"disabled", disabled(y), "2026-07-01", -1, 0},
        {"no completion date", y, std::nullopt, -1, 0},
        {"own date used", own_date(y, "2026-02-01"), "2026-07-01", 31, 334},
        {"own date unreadable", own_date(y, "2026-13-01"), "2026-07-01", -1, 0},
    };
    for (const auto& c : cases) {
        const auto got = apportion_outgoing(c.l, c.completion);
        if (c.vendor_days < 0) {
            EXPECT_FALSE(got) << c.name;
            continue;
        }
        ASSERT_TRUE(got) << c.name;
        EXPECT_EQ(got->vendor_days, c.vendor_days) << c.name;
        EXPECT_EQ(got->purchaser_days, c.purchaser_days) << c.name;
    }
    // A leap year's full period carries the annual amount, by days over 366.
    const auto leap = apportion_outgoing(line(3650, "2028-01-01", "2028-12-31"), "2028-07-01");
    // 3650 / 366 = 9.9727, kept as 9.97. Dividing by 365 would give 10.00, so this catches a fixed
    // year length.
    EXPECT_EQ(leap->total_days, 366);
    EXPECT_DOUBLE_EQ(leap->daily_rate, 9.97);
}

// Rent is entered as the amount for the whole period given, with no annual amount, so the split
// uses that sum whatever the period's length. Here paid_by names who received the money, and the
// settlement therefore runs the opposite way to a charge: rent held by the vendor is owed to the
// purchaser.
ApportionmentLine rent(double monthly, std::string start, std::string end, PaidBy received_by) {
    ApportionmentLine l = line(std::nullopt, std::move(start), std::move(end), BillingCycle::monthly);
    l.id = "rent";
    l.catalog_key = "rent";
    l.description = "Rent (tenanted)";
    l.period_amount = monthly;
    l.paid_by = received_by;
    return l;
}

// The shares of one charge add up to the charge, to the cent; rent, which the
// vendor received, is passed on to the purchaser for the days from completion.
TEST(CsApportion, LeapYearsRentAndSharesThatAddUpToTheCharge) {
    struct Case {
        const char* name;
        ApportionmentLine l;
        const char* completion;
        int vendor_days, purchaser_days;
        // A vendor share of -1 marks a row whose exact shares and net are left unchecked; its
        // days, its total and its direction still are.
        double vendor_share, purchaser_share;
        AdjustmentDirection direction;
        double net;
    };
    using D = AdjustmentDirection;
    // Each day is worth 0.505. Rounding the two shares separately would make 0.51 and 0.51, a cent
    // more than the charge, so one share has to be the remainder of the other.
    auto two_days = line(std::nullopt, "2026-03-01", "2026-03-02");
    two_days.period_amount = 1.01;  // half a cent each way: never 1.02 between them
    // From 1 January to 29 February 2028 is 31 + 29 = 60 days, so 1200 x 60 / 366 = 196.72 and the
    // remainder is 1003.28. For the December rent the vendor has the 17 days before the 18th: 1500
    // x 17 / 31 = 822.58, leaving 677.42 for the other 14. The net is the purchaser's share when
    // the vendor paid or received, and the vendor's share when the purchaser did.
    const Case cases[] = {
        {"rates for 2028, completion 1 March", line(1200, "2028-01-01", "2028-12-31"), "2028-03-01", 60, 306, 196.72,
         1003.28, D::buyer_owes_seller, 1003.28},
        {"rates for 2026, completion 1 July (unchanged)", line(1200, "2026-01-01", "2026-12-31"), "2026-07-01", 181,
         184, 595.07, 604.93, D::buyer_owes_seller, 604.93},
        {"rates for 2026 paid by the purchaser", [] {
             auto l = line(1200, "2026-01-01", "2026-12-31");
             l.paid_by = PaidBy::purchaser;
             return l;
         }(), "2026-07-01", 181, 184, 595.07, 604.93, D::seller_owes_buyer, 595.07},
        {"rent received by the vendor", rent(1500, "2026-12-01", "2026-12-31", PaidBy::vendor), "2026-12-18", 17, 14,
         822.58, 677.42, D::seller_owes_buyer, 677.42},
        {"rent received by the purchaser", rent(1500, "2026-12-01", "2026-12-31", PaidBy::purchaser), "2026-12-18", 17,
         14, 822.58, 677.42, D::buyer_owes_seller, 822.58},
        {"rent for a month completed on its first day", rent(1500, "2026-12-01", "2026-12-31", PaidBy::vendor),
         "2026-12-01", 0, 31, 0, 1500, D::seller_owes_buyer, 1500},
        {"a charge of an odd cent over two days", two_days, "2026-03-02", 1, 1, -1, -1, D::buyer_owes_seller, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = apportion_outgoing(c.l, c.completion);
        ASSERT_TRUE(got);
        EXPECT_EQ(got->vendor_days, c.vendor_days);
        EXPECT_EQ(got->purchaser_days, c.purchaser_days);
        const double charge = line_period_amount(c.l).value();
        // Both sides are brought to the cent, because adding two cent amounts in binary can leave
        // a tiny remainder. The charge is taken from line_period_amount, so the two functions are
        // held to the same total.
        EXPECT_DOUBLE_EQ(to_cents(got->vendor_share + got->purchaser_share), to_cents(charge));
        // The comparison includes zero on purpose: the rent completed on its first day has a true
        // vendor share of 0 that must be checked.
        if (c.vendor_share >= 0) {
            EXPECT_DOUBLE_EQ(got->vendor_share, c.vendor_share);
            EXPECT_DOUBLE_EQ(got->purchaser_share, c.purchaser_share);
            EXPECT_DOUBLE_EQ(got->net_adjustment, c.net);
        }
        EXPECT_EQ(got->direction, c.direction);
    }
}

// Every line of the statement, credits taken off, comes to the balance due.
TEST(CsStatement, TheFundsFlowAddsUpToTheCent) {
    CsDetail d = new_cs_detail("m1");
    d.meta.completion_date = "2028-03-01";
    d.purchase = CsPurchase{420000, 42000, std::nullopt};
    auto rates = line(1200, "2028-01-01", "2028-12-31");
    // An amount that does not divide evenly, like the legal fee below with its odd cents, makes
    // rounding differences likely. A statement that rounded only its total would be apt to miss
    // its own lines here.
    auto insurance = line(733.33, "2028-01-01", "2028-12-31");
    insurance.id = "l2";
    insurance.description = "Insurance";
    // 15 February to 14 March 2028 crosses the leap day: 15 days in February and 14 in March.
    auto let = rent(1850, "2028-02-15", "2028-03-14", PaidBy::vendor);
    d.apportionments = {rates, insurance, let};
    d.fees.legal_fee = 1999.99;
    d.fees.vat_rate = 23;
    const auto s = *cs_calculate(d, today()).detail.statement;
    double sum = 0;
    // Line amounts carry no minus sign for a credit; is_credit holds the sign. The balance line is
    // left out because it is the sum being checked.
    for (const auto& l : s.lines)
        if (l.kind != StatementLineKind::balance_due) sum += l.is_credit ? -l.amount : l.amount;
    EXPECT_DOUBLE_EQ(to_cents(sum), s.balance_due);
    // The rent: 14 of its 29 days fall from completion, credited to the purchaser.
    const auto& r = *cs_calculate(d, today()).detail.apportionments[2].calculation;
    EXPECT_EQ(r.purchaser_days, 14);
    EXPECT_EQ(r.direction, AdjustmentDirection::seller_owes_buyer);
    EXPECT_DOUBLE_EQ(r.net_adjustment, to_cents(1850.0 - to_cents(1850.0 / 29 * 15)));
    // Price, deposit, rates and insurance come first, so the rent is at index 4. The outgoings
    // keep the order they have in the document, credits and debits mixed.
    EXPECT_EQ(s.lines[4].label, "Less: Rent (tenanted) (seller owes buyer)");
}

// The extras work on the net after the split: arrears add to it and an advance payment comes off.
// 604.93 + 100 = 704.93.
TEST(CsApportion, ArrearsAdvancePaymentRetentionAndAFixedDirection) {
    auto l = line(1200, "2026-01-01", "2026-12-31");
    l.arrears = 100;
    l.retention = -50;  // ignored
    EXPECT_DOUBLE_EQ(apportion_outgoing(l, "2026-07-01")->net_adjustment, 704.93);
    l.arrears = 0;
    l.retention = 0;
    l.advance_payment = 604.93;  // nets to exactly nothing
    auto zero = apportion_outgoing(l, "2026-07-01");
    // Compared exactly with zero: a remainder of a tiny fraction below it would turn the direction
    // round for a line on which nothing is owed.
    EXPECT_EQ(zero->net_adjustment, 0.0);
    EXPECT_EQ(zero->direction, AdjustmentDirection::buyer_owes_seller);
    // 604.93 - 700 = -95.07. A negative net turns the direction round and is then reported without
    // its sign.
    l.advance_payment = 700;  // -95.07: the vendor owes, unless the user fixed the direction
    EXPECT_EQ(apportion_outgoing(l, "2026-07-01")->direction, AdjustmentDirection::seller_owes_buyer);
    l.adjustment_direction = AdjustmentDirection::buyer_owes_seller;
    auto fixed = apportion_outgoing(l, "2026-07-01");
    EXPECT_EQ(fixed->direction, AdjustmentDirection::buyer_owes_seller);
    // Fixing the direction changes who is shown as owing, not the amount: it stays 95.07 and
    // positive.
    EXPECT_DOUBLE_EQ(fixed->net_adjustment, 95.07);
}

// Days here are the plain difference between the dates, 1 to 15 March being 14, unlike a charge
// period, which counts both its end days. 14 x 12.50 = 175.00 is added to the figure.
TEST(CsMortgage, InterestRunsFromTheFigureDateToCompletion) {
    MortgageRedemption m;
    m.redemption_figure = 100000;
    m.redemption_date = "2025-03-01";
    m.daily_interest_rate = 12.5;
    auto c = mortgage_redemption_interest(m, "2025-03-15");
    EXPECT_EQ(c->days_to_completion, 14);
    EXPECT_DOUBLE_EQ(c->accrued_interest, 175.0);
    EXPECT_DOUBLE_EQ(c->total_redemption, 100175.0);

    // The same field now holds a yearly percentage, so the type must be read with it. 100000 x
    // 3.65 / 100 / 365 = 10.00 a day, and 14 days make 140.00.
    m.interest_rate_type = InterestRateType::percent_annual;
    m.daily_interest_rate = 3.65;
    c = mortgage_redemption_interest(m, "2025-03-15");
    EXPECT_DOUBLE_EQ(c->accrued_interest, 140.0);
    EXPECT_DOUBLE_EQ(c->total_redemption, 100140.0);

    // The day count stops at zero. Without that floor the 17 days from 15 March to 1 April would
    // be taken off the redemption figure.
    m.redemption_date = "2025-04-01";  // quoted after completion: no interest
    c = mortgage_redemption_interest(m, "2025-03-15");
    EXPECT_EQ(c->days_to_completion, 0);
    EXPECT_DOUBLE_EQ(c->total_redemption, 100000.0);
    m.redemption_date = std::nullopt;
    EXPECT_EQ(mortgage_redemption_interest(m, "2025-03-15")->days_to_completion, 0);
    // A missing rate means no interest, and the calculation is still made, so the figure itself
    // still reaches the statement.
    m.daily_interest_rate = std::nullopt;
    m.redemption_date = "2025-03-01";
    EXPECT_EQ(mortgage_redemption_interest(m, "2025-03-15")->accrued_interest, 0.0);
    // The completion date is the one input that cannot be missing: without a readable one there is
    // no calculation, whereas a missing figure date only sets the days to zero.
    EXPECT_FALSE(mortgage_redemption_interest(m, std::nullopt));
    EXPECT_FALSE(mortgage_redemption_interest(m, "15/03/2025"));

    // A figure's date that does not read is no date: interest runs from
    // completion, so none. One that reads as the house reads dates (a month
    // or a day of one digit) counts its days. Half a cent goes up, away from
    // zero, never to the even cent.
    struct Case {
        const char* dated;
        double rate;
        InterestRateType type;
        double figure;
        MortgageCalculation want;
    };
    // The expected triple is days, interest, total. The cent rows tell the rounding rules apart: 5
    // x 0.125 = 0.625 must become 0.63, where rounding to the even cent would give 0.62, and 0.125
    // must become 0.13, not 0.12. The figure 1000.125 shows that the total is rounded even when no
    // interest runs.
    const Case cases[] = {
        {"01/03/2025", 12.5, InterestRateType::euro_per_day, 100000, {0, 0.0, 100000.0}},
        {"2025-3-1", 12.5, InterestRateType::euro_per_day, 100000, {14, 175.0, 100175.0}},
        {"2025-03-1", 12.5, InterestRateType::euro_per_day, 100000, {14, 175.0, 100175.0}},
        {"2025-02-30", 12.5, InterestRateType::euro_per_day, 100000, {0, 0.0, 100000.0}},
        {"2025-03-14", 0.125, InterestRateType::euro_per_day, 1000, {1, 0.13, 1000.13}},
        {"2025-03-10", 0.125, InterestRateType::euro_per_day, 1000, {5, 0.63, 1000.63}},
        {"2025-03-15", 0.0, InterestRateType::euro_per_day, 1000.125, {0, 0.0, 1000.13}},
        // 0.0625 % a year on 73,000 is 12.5 cent a day.
        {"2025-03-14", 0.0625, InterestRateType::percent_annual, 73000, {1, 0.13, 73000.13}},
    };
    for (const auto& c : cases) {
        // The same mortgage is reused from above with its rate left empty, so each field that a
        // row varies has to be set again on each pass.
        m.redemption_date = c.dated;
        m.daily_interest_rate = c.rate;
        m.interest_rate_type = c.type;
        m.redemption_figure = c.figure;
        const auto got = mortgage_redemption_interest(m, "2025-03-15");
        ASSERT_TRUE(got) << c.dated;
        EXPECT_EQ(got->days_to_completion, c.want.days_to_completion) << c.dated;
        EXPECT_DOUBLE_EQ(got->accrued_interest, c.want.accrued_interest) << c.dated << " " << c.rate;
        EXPECT_DOUBLE_EQ(got->total_redemption, c.want.total_redemption) << c.dated << " " << c.rate;
    }
}

// The shared document behind most of the statement tests. Its parts come to 604.93 for rates, 181
// for water (365 a year is 1 a day, and the vendor owes its 181 days back), 200000 + 10 days x 10
// = 200100 for the mortgage, 345 VAT on 1500, and 250.50 - 20 = 230.50 for disbursements. Changing
// an input here shifts the balances written out in several tests.
CsDetail worked_document() {
    CsDetail d = new_cs_detail("m1");
    d.meta.completion_date = "2026-07-01";
    d.purchase = CsPurchase{350000, 35000, "Client account"};
    auto rates = line(1200, "2026-01-01", "2026-12-31");
    auto water = line(365, "2026-01-01", "2026-12-31");
    water.id = "l2";
    water.description = "Water";
    water.paid_by = PaidBy::purchaser;
    // A disabled line with a large amount: if it were counted by mistake, the totals would be
    // visibly off.
    auto off = line(999, "2026-01-01", "2026-12-31");
    off.id = "l3";
    off.enabled = false;
    d.apportionments = {rates, water, off};
    MortgageRedemption m;
    m.id = "m1";
    m.lender = "Harbour Bank";
    m.redemption_figure = 200000;
    m.redemption_date = "2026-06-21";
    m.daily_interest_rate = 10;
    d.mortgages = {m};
    d.stamp_duty.amount = 3500;
    d.fees.legal_fee = 1500;
    d.fees.vat_rate = 23;
    // One ordinary amount, one zero and one below zero. Only the first gets a printed line, but
    // the refund still lowers the total.
    d.fees.disbursements = {{"d1", "Searches", 250.5}, {"d2", "Nothing", 0}, {"d3", "Refund", -20}};
    return d;
}

TEST(CsStatement, LinesInOrderAndTheBalanceToTheCent) {
    const auto d = cs_calculate(worked_document(), today()).detail;
    ASSERT_TRUE(d.statement);
    const auto& s = *d.statement;
    struct Want {
        StatementLineKind kind;
        const char* label;
        double amount;
        bool credit;
        // What the line points back to: the id of the outgoing, mortgage or disbursement it came
        // from, or the holder's name for the deposit. Lines with no such source leave it empty.
        std::optional<std::string> ref;
    };
    using K = StatementLineKind;
    // The order is part of the contract, since other tests pick lines by index: price, deposit,
    // outgoings, mortgages, stamp duty, legal fees, VAT, disbursements, balance.
    const Want want[] = {
        {K::purchase_price, "Purchase price", 350000, false, std::nullopt},
        {K::deposit, "Less: Deposit paid", 35000, true, "Client account"},
        {K::apportionment_debit, "Plus: Rates (buyer owes seller)", 604.93, false, "l1"},
        {K::apportionment_credit, "Less: Water (seller owes buyer)", 181, true, "l2"},
        {K::mortgage_redemption, "Less: Mortgage redemption \xE2\x80\x94 Harbour Bank", 200100, true, "m1"},
        {K::stamp_duty, "Plus: Stamp duty", 3500, false, std::nullopt},
        {K::legal_fees, "Plus: Legal fees", 1500, false, std::nullopt},
        {K::vat, "Plus: VAT @ 23.0%", 345, false, std::nullopt},
        {K::disbursement, "Plus: Searches", 250.5, false, "d1"},
        {K::balance_due, "Balance due on completion", 120899.43, false, std::nullopt},
    };
    // The loop indexes both lists by the statement's length, so a longer statement has to stop the
    // test before it reads past the end of the table.
    ASSERT_EQ(s.lines.size(), std::size(want));
    for (std::size_t i = 0; i < s.lines.size(); ++i) {
        EXPECT_EQ(s.lines[i].kind, want[i].kind) << i;
        EXPECT_EQ(s.lines[i].label, want[i].label) << i;
        EXPECT_DOUBLE_EQ(s.lines[i].amount, want[i].amount) << i;
        EXPECT_EQ(s.lines[i].is_credit, want[i].credit) << i;
        EXPECT_EQ(s.lines[i].reference, want[i].ref) << i;
    }
    // 350000 - 35000 + 604.93 - 181 - 200100 + 3500 + 1500 + 345 + 230.50
    EXPECT_DOUBLE_EQ(s.apportionments_buyer_owes, 604.93);
    EXPECT_DOUBLE_EQ(s.apportionments_seller_owes, 181);
    EXPECT_DOUBLE_EQ(s.mortgage_total, 200100);
    EXPECT_DOUBLE_EQ(s.disbursements_total, 230.5);
    EXPECT_DOUBLE_EQ(s.vat, 345);
    EXPECT_DOUBLE_EQ(s.balance_due, 120899.43);
    EXPECT_EQ(s.rules_version, "2026.1");
    EXPECT_EQ(s.completion_date, "2026-07-01");
    EXPECT_FALSE(d.apportionments[2].calculation);  // disabled lines are not calculated
}

// Starts from the full document and takes the date away: both outgoings and the mortgage drop out,
// while price, deposit, fees and disbursements need no date and stay. A line is printed only for
// an amount above zero, but an amount below zero still counts in the balance.
TEST(CsStatement, NoCompletionDateAndSmallRules) {
    auto d = worked_document();
    d.meta.completion_date = std::nullopt;
    d.fees.vat_rate = 13.5;
    d.stamp_duty.amount = -100;  // no line, but it still enters the balance
    const auto s = *cs_calculate(d, today()).detail.statement;
    std::vector<StatementLineKind> kinds;
    for (const auto& l : s.lines) kinds.push_back(l.kind);
    using K = StatementLineKind;
    EXPECT_EQ(kinds, (std::vector<K>{K::purchase_price, K::deposit, K::legal_fees, K::vat, K::disbursement,
                                     K::balance_due}));
    EXPECT_EQ(s.lines[3].label, "Plus: VAT @ 13.5%");
    // 350000 - 35000 - 100 + 1500 + 202.50 + 230.50
    EXPECT_DOUBLE_EQ(s.balance_due, 316833.0);
    // A whole-number rate still shows one decimal, so 9 prints as 9.0.
    d.fees.vat_rate = 9;
    EXPECT_EQ(cs_calculate(d, today()).detail.statement->lines[3].label, "Plus: VAT @ 9.0%");
    // With no legal fee there is no VAT either, so two lines go and four are left: price, deposit,
    // the one disbursement and the balance.
    d.fees.legal_fee = 0;
    EXPECT_EQ(cs_calculate(d, today()).detail.statement->lines.size(), 4u);
}

// The VAT line at rates with no exact binary form, on fees that make a true
// half cent (it rounds up), and its label showing the rate as typed.
TEST(CsStatement, VatLineAtTypedRates) {
    struct Row {
        double fee, rate;
        const char* label;
        double vat;
    };
    // 3.75 at 9.2% and 15.00 at 2.3% both come to 0.345, so 0.35, and 5.00 at 0.7% is 0.035, so
    // 0.04. 6.25 at 4.8% is exactly 0.30 and must not be pushed up a cent. In the label a second
    // decimal appears only when the rate has one, as in 23.25.
    const Row rows[] = {
        {3.75, 9.2, "Plus: VAT @ 9.2%", 0.35},     {6.25, 4.8, "Plus: VAT @ 4.8%", 0.30},
        {15.00, 2.3, "Plus: VAT @ 2.3%", 0.35},    {5.00, 0.7, "Plus: VAT @ 0.7%", 0.04},
        {1500, 23.25, "Plus: VAT @ 23.25%", 348.75}, {1500, 23, "Plus: VAT @ 23.0%", 345},
    };
    for (const auto& row : rows) {
        auto d = worked_document();
        d.fees.legal_fee = row.fee;
        d.fees.vat_rate = row.rate;
        const auto s = *cs_calculate(d, today()).detail.statement;
        const auto vat = std::find_if(s.lines.begin(), s.lines.end(),
                                      [](const auto& l) { return l.kind == StatementLineKind::vat; });
        // Stops here if the line is absent, because the checks after it read through the iterator.
        ASSERT_NE(vat, s.lines.end()) << row.rate;
        EXPECT_EQ(vat->label, row.label) << row.rate;
        EXPECT_DOUBLE_EQ(vat->amount, row.vat) << row.rate;
        EXPECT_DOUBLE_EQ(s.vat, row.vat) << row.rate;
    }
}

// A calculation replaces only what it derives: every line's and mortgage's
// calculation (a stale one dropped where the line can no longer be worked),
// the statement and the time; the inputs, the notice held in the document and
// the scenarios come back exactly as sent.
TEST(CsCalculate, ReplacesOnlyWhatItDerives) {
    auto sent = worked_document();
    // An empty calculation planted on the disabled line. It must come back removed, or old figures
    // would remain on a line that no longer counts.
    sent.apportionments[2].calculation = ApportionmentCalculation{};  // disabled: dropped
    sent.mortgages[0].calculation = MortgageCalculation{1, 1, 1};      // recalculated
    sent.meta.vendor_liable_notice = "Our own wording";
    // An invented version in the document's own data: it must survive there, while the statement
    // carries the engine's version.
    sent.meta.rules_version = "1999.9";
    sent.checklist = default_cs_checklist();
    sent.what_if = {{"s1", "Later", "2026-08-01", std::nullopt}};
    // Taken a second early, so the strict comparison below holds even if the stored time is
    // coarser than the system clock.
    const auto before = std::chrono::system_clock::now() - std::chrono::seconds{1};
    // A date well in the past makes the new update time easy to tell from the old one. The
    // creation time is set to match, so it can stand in for it further down.
    sent.updated_at = tb::json::UtcDateTime::from_sys(sys_days{year{2020} / 1 / 1});
    sent.created_at = sent.updated_at;

    auto got = cs_calculate(sent, today()).detail;
    EXPECT_FALSE(got.apportionments[2].calculation);
    ASSERT_TRUE(got.mortgages[0].calculation);
    EXPECT_EQ(got.mortgages[0].calculation->total_redemption, 200100);
    ASSERT_TRUE(got.statement);
    EXPECT_EQ(got.statement->vendor_liable_notice, std::string(kVendorLiableNotice));
    EXPECT_EQ(got.statement->rules_version, "2026.1");
    EXPECT_GT(got.updated_at.to_sys(), before);

    // Clears the derived parts from both copies, so the comparison at the end covers whatever else
    // the document holds. A field added to the document later is then covered too, provided its
    // type's equality includes it.
    for (auto* d : {&sent, &got}) {
        for (auto& l : d->apportionments) l.calculation.reset();
        for (auto& m : d->mortgages) m.calculation.reset();
        d->statement.reset();
        // The update time is overwritten with each copy's own creation time, so a creation time
        // changed by the calculation would still show up as a difference.
        d->updated_at = d->created_at;
    }
    EXPECT_EQ(got, sent);
}

// Credits above the rest leave the balance below zero, sign and all; a
// deposit of 0 or less has no line but is still taken off.
TEST(CsStatement, CreditsAboveTheRestLeaveANegativeBalance) {
    auto d = worked_document();
    d.purchase.deposit_paid = -5;
    d.mortgages[0].redemption_figure = 400000;
    const auto s = *cs_calculate(d, today()).detail.statement;
    // With no deposit line the rates move up to index 1, which puts water at 2 and the mortgage at
    // 3: 400000 + 100 interest = 400100.
    EXPECT_EQ(s.lines[1].kind, StatementLineKind::apportionment_debit);
    EXPECT_DOUBLE_EQ(s.lines[3].amount, 400100);
    // 350000 + 5 + 604.93 - 181 - 400100 + 3500 + 1500 + 345 + 230.50
    EXPECT_DOUBLE_EQ(s.balance_due, -44095.57);
    EXPECT_DOUBLE_EQ(s.lines.back().amount, -44095.57);
    EXPECT_DOUBLE_EQ(s.deposit_paid, -5);
}

// A stamp duty figure carried from elsewhere may hold a fraction of a cent:
// the statement carries it to the cent, and its line, its figure and the
// balance worked from the statement's own figures all agree.
TEST(CsStatement, StampDutyIsCarriedToTheCentIntoItsLineAndTheBalance) {
    struct Case {
        double price;
        double duty;
        double carried;  // the statement's stamp duty, and its line's amount when above zero
        double balance;
    };
    // Rounding comes before the test for a line: 0.004 becomes 0.00 and prints nothing, while
    // 0.005 becomes 0.01 and prints a line. -0.004 also becomes zero, so it neither prints nor
    // lowers the balance.
    const Case cases[] = {
        {100000.001, 0.004, 0.0, 100000.0},
        {350000, 0.005, 0.01, 350000.01},
        {100000, 4850.005, 4850.01, 104850.01},
        {100000, -0.004, 0.0, 100000.0},
    };
    for (const auto& c : cases) {
        CsDetail d = new_cs_detail("m1");
        d.purchase = CsPurchase{c.price, 0, std::nullopt};
        d.stamp_duty.amount = c.duty;
        const auto s = *cs_calculate(d, today()).detail.statement;
        EXPECT_DOUBLE_EQ(s.stamp_duty, c.carried) << c.duty;
        EXPECT_DOUBLE_EQ(s.balance_due, c.balance) << c.duty;
        EXPECT_DOUBLE_EQ(s.lines.back().amount, c.balance) << c.duty;
        const auto duty_line = std::find_if(s.lines.begin(), s.lines.end(),
                                            [](const StatementLine& l) { return l.kind == StatementLineKind::stamp_duty; });
        if (c.carried > 0) {
            ASSERT_NE(duty_line, s.lines.end()) << c.duty;
            EXPECT_DOUBLE_EQ(duty_line->amount, c.carried) << c.duty;
        } else {
            EXPECT_EQ(duty_line, s.lines.end()) << c.duty;
        }
        // Works the balance again from the statement's own totals with the sign each one carries.
        // Deposit, outgoings owed by the seller and mortgages come off; the rest are added.
        EXPECT_DOUBLE_EQ(to_cents(s.purchase_price - s.deposit_paid + s.apportionments_buyer_owes -
                                  s.apportionments_seller_owes - s.mortgage_total + s.stamp_duty + s.legal_fees +
                                  s.vat + s.disbursements_total),
                         s.balance_due)
            << c.duty;
    }
}

// Each disbursement is carried to the cent once: its line prints that amount,
// the total is the sum of the carried amounts and the balance is worked from
// them, so the printed lines add up; the document keeps the amounts as typed.
TEST(CsStatement, EachDisbursementIsCarriedToTheCentAndTheTotalIsTheirSum) {
    struct Case {
        std::vector<double> typed;
        std::vector<double> lines;  // the disbursement lines printed, in order
        double total;
    };
    // Rounding the sum instead of the parts would differ: 10.004 twice is 20.008, which would show
    // 20.01 under two lines of 10.00. The three thirds would total 100.00 over lines that add up
    // to 99.99. In the last row -3.336 is carried as -3.34 without a line, so the total is 10.00 -
    // 3.34 = 6.66.
    const Case cases[] = {
        {{10.004, 10.004}, {10.0, 10.0}, 20.0},
        {{0.005, 0.005, 0.005}, {0.01, 0.01, 0.01}, 0.03},
        {{0.004, 130}, {130.0}, 130.0},
        {{33.333, 33.333, 33.334}, {33.33, 33.33, 33.33}, 99.99},
        {{-0.004, 25.5}, {25.5}, 25.5},
        {{-3.336, 10}, {10.0}, 6.66},
    };
    for (const auto& c : cases) {
        CsDetail d = new_cs_detail("m1");
        d.purchase = CsPurchase{1000, 0, std::nullopt};
        for (std::size_t i = 0; i < c.typed.size(); ++i)
            d.fees.disbursements.push_back(DisbursementLine{"d" + std::to_string(i), "Outlay", c.typed[i]});
        const auto done = cs_calculate(d, today()).detail;
        const auto& s = *done.statement;
        const std::string what = ::testing::PrintToString(c.typed);
        std::vector<double> printed;
        for (const auto& l : s.lines)
            if (l.kind == StatementLineKind::disbursement) printed.push_back(l.amount);
        EXPECT_EQ(printed, c.lines) << what;
        EXPECT_DOUBLE_EQ(s.disbursements_total, c.total) << what;
        EXPECT_DOUBLE_EQ(s.balance_due, to_cents(1000 + c.total)) << what;
        EXPECT_DOUBLE_EQ(s.lines.back().amount, s.balance_due) << what;
        ASSERT_EQ(done.fees.disbursements.size(), c.typed.size()) << what;
        // Compared exactly with what was typed: rounding the document's own amounts in place would
        // lose the user's entry at the first calculation.
        for (std::size_t i = 0; i < c.typed.size(); ++i)
            EXPECT_EQ(done.fees.disbursements[i].amount, c.typed[i]) << what;
    }
}

// The price and the deposit are carried to the cent as the other figures
// are: their lines print the carried amounts (the deposit's only when above
// zero), the balance is worked from them, so the printed lines add up to the
// printed balance; the document keeps both as typed.
TEST(CsStatement, ThePriceAndDepositAreCarriedToTheCentSoTheLinesAddUpToTheBalance) {
    struct Case {
        double price, deposit;
        double carried_price, carried_deposit;
        bool deposit_line;
        double balance;
    };
    // Unrounded, the first row would give 485000.004 - 48500.005 = 436499.999, so 436500.00, a
    // cent away from its printed lines. Carried first, it is 485000.00 - 48500.01 = 436499.99. In
    // the last row the deposit below zero is added: 1000.01 + 5.01 = 1005.02.
    const Case cases[] = {
        {485000.004, 48500.005, 485000.0, 48500.01, true, 436499.99},
        {100000.336, 10000.334, 100000.34, 10000.33, true, 90000.01},
        {350000.005, 0.004, 350000.01, 0.0, false, 350000.01},
        {0.004, 0.005, 0.0, 0.01, true, -0.01},
        {1000.006, -5.005, 1000.01, -5.01, false, 1005.02},
    };
    for (const auto& c : cases) {
        CsDetail d = new_cs_detail("m1");
        d.purchase = CsPurchase{c.price, c.deposit, std::nullopt};
        const auto done = cs_calculate(d, today()).detail;
        const auto& s = *done.statement;
        const std::string what = std::to_string(c.price) + " less " + std::to_string(c.deposit);
        EXPECT_DOUBLE_EQ(s.purchase_price, c.carried_price) << what;
        EXPECT_DOUBLE_EQ(s.deposit_paid, c.carried_deposit) << what;
        EXPECT_DOUBLE_EQ(s.balance_due, c.balance) << what;
        ASSERT_FALSE(s.lines.empty()) << what;
        EXPECT_EQ(s.lines.front().kind, StatementLineKind::purchase_price) << what;
        EXPECT_DOUBLE_EQ(s.lines.front().amount, c.carried_price) << what;
        const auto deposit = std::find_if(s.lines.begin(), s.lines.end(),
                                          [](const StatementLine& l) { return l.kind == StatementLineKind::deposit; });
        ASSERT_EQ(deposit != s.lines.end(), c.deposit_line) << what;
        if (c.deposit_line) {
            EXPECT_DOUBLE_EQ(deposit->amount, c.carried_deposit) << what;
        }
        double printed = 0;
        // Stops one short of the end, because the last line is the balance that the others are
        // added up to match.
        for (std::size_t i = 0; i + 1 < s.lines.size(); ++i)
            printed += s.lines[i].is_credit ? -s.lines[i].amount : s.lines[i].amount;
        // A deposit below zero enters the balance with no line of its own.
        if (c.carried_deposit >= 0) {
            EXPECT_DOUBLE_EQ(to_cents(printed), s.balance_due) << what;
        }
        EXPECT_DOUBLE_EQ(s.lines.back().amount, s.balance_due) << what;
        EXPECT_EQ(done.purchase.price, c.price) << what;
        EXPECT_EQ(done.purchase.deposit_paid, c.deposit) << what;
    }
}

// Without a statement date nothing needing it is worked, but a line with its
// own date still is, and the statement copies the date text as it reads.
TEST(CsStatement, AnUnreadableCompletionDateLeavesOnlyLinesWithTheirOwn) {
    auto d = worked_document();
    d.meta.completion_date = "01/07/2026";
    d.purchase.deposit_holder = std::nullopt;
    // Water gets a readable date of its own, so its credit of 181 is the only dated figure that
    // can still be worked.
    d.apportionments[1].completion_date = "2026-07-01";
    const auto got = cs_calculate(d, today()).detail;
    const auto& s = *got.statement;
    EXPECT_FALSE(got.apportionments[0].calculation);
    EXPECT_FALSE(got.mortgages[0].calculation);
    std::vector<StatementLineKind> kinds;
    for (const auto& l : s.lines) kinds.push_back(l.kind);
    using K = StatementLineKind;
    // Stamp duty, fees and disbursements keep their lines, as they do not depend on the date. The
    // rates and the mortgage are gone, which moves water up to index 2.
    EXPECT_EQ(kinds, (std::vector<K>{K::purchase_price, K::deposit, K::apportionment_credit, K::stamp_duty,
                                     K::legal_fees, K::vat, K::disbursement, K::balance_due}));
    EXPECT_EQ(s.lines[1].reference, std::nullopt);
    EXPECT_EQ(s.lines[2].reference, "l2");
    EXPECT_EQ(s.completion_date, "01/07/2026");
    EXPECT_DOUBLE_EQ(s.mortgage_total, 0);
    // 350000 - 35000 - 181 + 3500 + 1500 + 345 + 230.50
    EXPECT_DOUBLE_EQ(s.balance_due, 320394.5);
}

// A half cent goes away from zero as the figure reads in decimals, though
// the double holding it lies just under the half: VAT at 13.5 % on €1,017.00
// is €137.295, so €137.30 on the statement.
TEST(CsStatement, AHalfCentGoesAwayFromZeroAsTheFigureReads) {
    struct Case {
        double amount;
        double cents;
    };
    // The last row is beyond what cents can express: near 1e15 neighbouring doubles are 0.125
    // apart, so the amount must come back unchanged. 1.005 and 2.675 are figures whose nearest
    // double lies below the half, where simply scaling and rounding is liable to lose the cent.
    const Case cases[] = {
        {137.295, 137.30}, {-137.295, -137.30}, {1.005, 1.01},   {2.675, 2.68},      {0.125, 0.13},
        {137.294, 137.29}, {-0.004, 0.0},       {1017.0, 1017.0}, {345.115, 345.12}, {99999999999.995, 100000000000.0}, {1e15 + 0.5, 1e15 + 0.5},
    };
    for (const auto& c : cases) EXPECT_EQ(to_cents(c.amount), c.cents) << c.amount;
    // The table cannot catch this, because -0.0 compares equal to 0.0. A negative zero could still
    // print with a minus sign.
    EXPECT_FALSE(std::signbit(to_cents(-0.004)));

    auto d = worked_document();
    d.fees.legal_fee = 1017;
    d.fees.vat_rate = 13.5;
    const auto s = *cs_calculate(d, today()).detail.statement;
    EXPECT_EQ(s.vat, 137.30);
    EXPECT_EQ(s.lines[7].label, "Plus: VAT @ 13.5%");
    EXPECT_EQ(s.lines[7].amount, 137.30);
    // 350000 - 35000 + 604.93 - 181 - 200100 + 3500 + 1017 + 137.30 + 230.50
    EXPECT_DOUBLE_EQ(s.balance_due, 120208.73);
}

// In quick mode the missing default lines are added around what is there; full mode leaves the
// list as the user made it. The list starts with rates alone, so five lines are added to reach
// six.
TEST(CsStatement, QuickModePutsMissingDefaultOutgoingsBack) {
    CsDetail d = new_cs_detail("m1");
    auto rates = new_apportionment_line(outgoing_catalogue[0], current_year_period(today()));
    // Switched off, but still present: it must count as held, not be added a second time or be
    // switched on again.
    rates.enabled = false;
    d.apportionments = {rates};
    d.mode = CsMode::full;
    ensure_default_apportionment_items(d, today());
    EXPECT_EQ(d.apportionments.size(), 1u);
    d.mode = CsMode::quick;
    ensure_default_apportionment_items(d, today());
    // Called twice on purpose: the second call finds the six lines in place and must add nothing.
    ensure_default_apportionment_items(d, today());
    ASSERT_EQ(d.apportionments.size(), 6u);
    EXPECT_FALSE(d.apportionments[0].enabled);
    EXPECT_EQ(d.apportionments[5].catalog_key, "water");
}

// A matter with just an id, a title and a type. It sets no client name, so the purchase-side test
// gets its parties from the sample data.
tb::matter::Matter sample_matter(bool sale) {
    tb::matter::Matter m;
    m.id = "m1";
    m.title = "Sample";
    m.matter_type = sale ? tb::matter::MatterType::residential_sale : tb::matter::MatterType::residential_purchase;
    return m;
}

TEST(CsSample, PurchaseSideStatementToTheCent) {
    // Fixes the engine's own idea of today for as long as this object lives, besides the date
    // passed in the calls, so the result cannot depend on the day the test is run. It needs a
    // name: an unnamed temporary would end on this same line.
    ScopedCsToday fixed(kToday);
    CsDetail d = new_cs_statement("m1", today());
    apply_cs_sample(d, sample_matter(false), false, today());
    const auto& s = *d.statement;
    EXPECT_DOUBLE_EQ(s.purchase_price, 485000);
    EXPECT_DOUBLE_EQ(s.deposit_paid, 48500);
    // Rates 1200 and insurance 650 a year, completion on 1 July: the
    // purchaser's 184 days, paid by the vendor.
    EXPECT_DOUBLE_EQ(d.apportionments[0].calculation->net_adjustment, 604.93);
    EXPECT_DOUBLE_EQ(d.apportionments[3].calculation->net_adjustment, 327.67);
    EXPECT_DOUBLE_EQ(s.apportionments_buyer_owes, 932.60);
    EXPECT_DOUBLE_EQ(s.mortgage_total, 388000);  // quoted on the completion date: no interest
    EXPECT_DOUBLE_EQ(s.stamp_duty, 4850);
    EXPECT_DOUBLE_EQ(s.legal_fees, 2500);
    EXPECT_DOUBLE_EQ(s.vat, 575);
    EXPECT_DOUBLE_EQ(s.disbursements_total, 480);
    // 485000 - 48500 + 932.60 - 388000 + 4850 + 2500 + 575 + 480.
    EXPECT_DOUBLE_EQ(s.balance_due, 57837.60);
    EXPECT_EQ(d.parties.vendor, "Cathal & Sarah Quinn");
    EXPECT_EQ(d.parties.purchaser, "Declan & Maeve Quinlan");
    EXPECT_EQ(d.stamp_duty.source, StampDutySource::stamp_duty);
    EXPECT_EQ(d.stamp_duty.notes, "Standard residential rate \xE2\x80\x94 1%");
    EXPECT_EQ(d.mortgages[0].lender, "AIB");
    EXPECT_FALSE(d.apportionments[1].enabled);
}

TEST(CsSample, SaleSideStatementToTheCent) {
    ScopedCsToday fixed(kToday);
    CsDetail d = new_cs_statement("m1", today());
    auto m = sample_matter(true);
    // On a sale the client is the vendor, so this name must replace the sample's vendor while the
    // sample purchaser stays.
    m.client_name = "Nora Seller";
    apply_cs_sample(d, m, true, today());
    const auto& s = *d.statement;
    // Completion on 15 June: the purchaser's 200 days of rates 980 and insurance 520.
    EXPECT_DOUBLE_EQ(d.apportionments[0].calculation->net_adjustment, 536.99);
    // The vendor has 1 January to 14 June, 165 days: 520 x 165 / 365 = 235.07, leaving 284.93.
    // Rates work the same way: 980 - 443.01 = 536.99.
    EXPECT_DOUBLE_EQ(d.apportionments[3].calculation->net_adjustment, 284.93);
    EXPECT_DOUBLE_EQ(s.deposit_paid, 39500);
    EXPECT_DOUBLE_EQ(s.apportionments_buyer_owes, 821.92);
    EXPECT_DOUBLE_EQ(s.mortgage_total, 210000);
    EXPECT_DOUBLE_EQ(s.stamp_duty, 0);
    EXPECT_DOUBLE_EQ(s.vat, 425.5);
    EXPECT_DOUBLE_EQ(s.disbursements_total, 275);
    EXPECT_DOUBLE_EQ(s.balance_due, 148872.42);
    EXPECT_EQ(d.parties.vendor, "Nora Seller");
    EXPECT_EQ(d.parties.purchaser, "Mr & Mrs Dolan");
    EXPECT_EQ(d.meta.property_address, "8 Hill Road, Rathmines, Dublin 6");
    EXPECT_EQ(d.meta.completion_date, "2026-06-15");
}

TEST(CsWhatIf, EachScenarioRecalculatesAtItsOwnDate) {
    ScopedCsToday fixed(kToday);
    CsDetail d = new_cs_statement("m1", today());
    apply_cs_sample(d, sample_matter(false), false, today());
    const std::vector<WhatIfScenario> scenarios = {
        {"s1", "Alternate completion", "2026-08-01", std::nullopt},
        {"s2", "Scenario 2", "not a date", std::nullopt},
    };
    // A line's own completion date gives way to each scenario's.
    d.apportionments[0].completion_date = "2026-02-01";
    const auto r = cs_what_if(d, scenarios, today());
    // Read from the statement the document already holds, not worked again: the rates line's date
    // was changed just above without a recalculation, and the baseline is still the earlier
    // balance.
    EXPECT_DOUBLE_EQ(r.baseline_balance, 57837.60);
    ASSERT_EQ(r.scenarios.size(), 2u);
    EXPECT_EQ(r.scenarios[0].label, "Alternate completion");
    // 153 purchaser days of rates and insurance; 31 days of €42.50 on the redemption.
    EXPECT_DOUBLE_EQ(r.scenarios[0].snapshot->apportionments_buyer_owes, 775.48);
    EXPECT_DOUBLE_EQ(r.scenarios[0].snapshot->mortgage_total, 389317.50);
    // Moving completion from 1 July to 1 August gives the vendor 31 more days, 212 in all. Rates
    // leave 503.01 and insurance 272.47 for the purchaser, 775.48 together, and the redemption
    // grows by 31 x 42.50 = 1317.50. So 436500 + 775.48 - 389317.50 + 8405 of duty, fees, VAT and
    // disbursements = 56362.98.
    EXPECT_DOUBLE_EQ(r.scenarios[0].snapshot->balance_due, 56362.98);
    EXPECT_EQ(r.scenarios[0].snapshot->completion_date, "2026-08-01");
    // An unreadable date calculates nothing that needs one.
    EXPECT_DOUBLE_EQ(r.scenarios[1].snapshot->mortgage_total, 0);
    EXPECT_DOUBLE_EQ(r.scenarios[1].snapshot->apportionments_buyer_owes, 0);
    // The document sent is not changed.
    EXPECT_DOUBLE_EQ(d.statement->balance_due, 57837.60);
    // A document that was never calculated has no balance to compare with, and the answer is then
    // zero, not a failure.
    EXPECT_DOUBLE_EQ(cs_what_if(new_cs_detail("m2"), {}, today()).baseline_balance, 0.0);
    // With no scenario to compare the answer still carries the balance sent;
    // figures without a calculated statement are not worked into one.
    CsDetail uncalculated = d;
    uncalculated.statement.reset();
    const std::pair<const CsDetail*, double> baselines[] = {{&d, 57837.60}, {&uncalculated, 0.0}};
    for (const auto& [sent, want] : baselines) {
        const auto none = cs_what_if(*sent, {}, today());
        EXPECT_TRUE(none.scenarios.empty());
        EXPECT_DOUBLE_EQ(none.baseline_balance, want);
    }
}

// An import fills only what the statement does not hold yet: a figure of
// zero or less counts as none, a stamp duty figure taken in is marked as the
// stamp duty tool's while the block's own flag and note stay as they were, and
// the client's name, the reference and the lender are for the card only.
TEST(CsContext, AnImportFillsOnlyWhatTheStatementLacks) {
    MatterContextImport all;
    all.source_tool = "stamp-duty";
    all.client_name = "Ann Client";
    all.reference = "KB-1";
    all.property_address = "12 Quay St";
    all.purchase_price = 350000;
    all.deposit_paid = 35000;
    all.purchaser = "Aoife Brennan";
    all.vendor = "Vera Vendor";
    all.vendor_solicitor = "Vendor & Co";
    all.lender = "Harbour Bank";
    all.completion_date = "2026-07-01";
    all.stamp_duty_amount = 3500;
    all.stamp_duty_execution_date = "2026-06-20";

    const CsDetail fresh = new_cs_detail("m1");
    // Builds the expected result by writing in just the fields an import may fill. It works on a
    // copy and leaves the rest alone, so a field that apply_context changes beyond these shows up
    // as a difference.
    auto filled = [&](CsDetail d) {
        d.meta.property_address = "12 Quay St";
        d.meta.completion_date = "2026-07-01";
        d.parties = CsParties{"Aoife Brennan", "Vera Vendor", "Vendor & Co"};
        d.purchase.price = 350000;
        d.purchase.deposit_paid = 35000;
        d.stamp_duty.amount = 3500;
        d.stamp_duty.source = StampDutySource::stamp_duty;
        d.stamp_duty.execution_date = "2026-06-20";
        return d;
    };
    // Each field that the import could fill already has a different value here, so a single
    // overwritten one makes the row fail.
    CsDetail held = fresh;
    held.meta.property_address = "Typed address";
    held.meta.completion_date = "2026-08-01";
    held.parties = CsParties{"Typed buyer", "Typed seller", "Typed firm"};
    held.purchase = CsPurchase{400000, 40000, std::nullopt};
    held.stamp_duty = StampDutyRef{4000, StampDutySource::manual, true, std::string("typed"), std::string("2026-07-30")};
    // Holds a flag and a note but no amount. The missing amount alone decides that the duty is
    // filled; the manual flag does not block it.
    CsDetail emptied = fresh;  // a typed figure since cleared
    emptied.stamp_duty = StampDutyRef{std::nullopt, StampDutySource::manual, true, std::string("see the deed"), std::nullopt};
    CsDetail emptied_filled = filled(emptied);
    emptied_filled.stamp_duty.manual_override = true;
    emptied_filled.stamp_duty.notes = "see the deed";
    CsDetail below_zero = fresh;
    // The deposit holder is set beside amounts that count as missing, to show that filling the
    // price and deposit does not reset the rest of the block.
    below_zero.purchase = CsPurchase{-1, -5, std::string("Vendor's solicitor")};
    CsDetail below_zero_filled = filled(below_zero);
    below_zero_filled.purchase.deposit_holder = "Vendor's solicitor";

    struct Case {
        const char* name;
        CsDetail before;
        MatterContextImport import;
        CsDetail after;
    };
    const Case cases[] = {
        {"a new statement takes every fact", fresh, all, filled(fresh)},
        {"what the statement holds stays", held, all, held},
        {"an import of nothing but its source changes nothing", fresh, MatterContextImport{"core"},
         fresh},
        {"a cleared stamp duty figure is filled, its flag and note kept", emptied, all, emptied_filled},
        {"a price and deposit below zero are filled", below_zero, all, below_zero_filled},
    };
    for (const auto& c : cases) {
        CsDetail d = c.before;
        apply_context(d, c.import);
        // Compared as JSON text, so a failure prints both documents in readable form and the
        // difference can be found.
        EXPECT_EQ(tb::json::to_text(d), tb::json::to_text(c.after)) << c.name;
    }
}

TEST(CsFinite, AFigureTooLargeToHoldIsNamed) {
    CsDetail d = new_cs_detail("m1");
    // Each amount fits in a double on its own, so the first check passes. Their sum, 2e308, is
    // over the largest double (about 1.8e308) and becomes infinity, and that happens only once the
    // balance is worked.
    d.purchase.price = 1e308;
    d.stamp_duty.amount = 1e308;
    EXPECT_TRUE(check_amounts_finite(d).ok());
    d = cs_calculate(std::move(d), today()).detail;
    auto r = check_amounts_finite(d);
    ASSERT_FALSE(r.ok());
    // A result of 0 from rfind with start 0 means that the message begins with this text. The name
    // of the field after "statement." is left open.
    EXPECT_EQ(r.error().message().rfind("Validation error: Amount too large to hold: statement.", 0), 0u)
        << r.error().message();
}

}  // namespace
}  // namespace tbtest
