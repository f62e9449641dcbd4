// The leasehold file's calculations against worked figures, the clause
// search, and the readers' messages for the file itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <regex>

#include <nlohmann/json.hpp>

#include "db/app_meta.hpp"
#include "json/json.hpp"
#include "modules/leasehold_mud/engine/calculations.hpp"
#include "modules/leasehold_mud/engine/catalogue.hpp"
#include "modules/leasehold_mud/engine/clauses.hpp"
#include "modules/leasehold_mud/engine/defaults.hpp"
#include "services/firm_templates_fields.hpp"

namespace tbtest {
namespace {

using namespace tb::leasehold;
using namespace std::chrono;

// The type is spelled std::chrono::day because the bare name finds this function once inside it.
// The conversion to sys_days checks nothing: a day past the end of its month, such as 31 April,
// rolls over into the next month instead of failing, so callers must pass dates that exist.
sys_days day(int y, unsigned m, unsigned d) { return sys_days{year{y} / month{m} / std::chrono::day{d}}; }

// Builds a review holding just the two inputs of the term calculation, plus a marker text in the
// field the calculation writes. Afterwards an unchanged marker means the field was left alone, and
// any other text means it was worked out. Without the marker, a calculation that declined to
// answer would look the same as one that answered with nothing.
LeaseReview lease(std::optional<std::string> date, std::optional<std::string> term) {
    LeaseReview r;
    r.lease_date = std::move(date);
    r.term_years = std::move(term);
    r.unexpired_term = "typed by hand";
    return r;
}

// The term left counts whole calendar years, then whole calendar months, from
// today to the expiry; under a year it counts the days.
TEST(LmudLeaseTerm, RemainingTermByTheCalendar) {
    // The expiry is the grant date with the term added to its year, and whole years and then whole
    // months are counted off from today. Granted 2018-01-18 for 10 years, the lease ends on
    // 2028-01-18; from 2026-12-18 one year reaches 2027-12-18 and one month reaches the expiry,
    // hence "1 years 1 months". The unit words stay plural even for one, and a count of zero
    // months is left out of the phrase.
    struct Case {
        const char* name;
        const char* granted;
        const char* term;
        sys_days today;
        const char* phrase;
    } cases[] = {
        // 977 years and 14 days: the leap days of nine centuries are no months.
        {"999 years from 1 January 2005", "2005-01-01", "999", day(2026, 12, 18), "977 years"},
        {"a year and a month left", "2018-01-18", "10", day(2026, 12, 18), "1 years 1 months"},
        {"exactly one year left", "2017-12-18", "10", day(2026, 12, 18), "1 years"},
        {"a day short of a year", "2017-12-17", "10", day(2026, 12, 18), "less than 70 years (364 days remaining)"},
        {"under a year", "2017-06-01", "10", day(2026, 12, 18), "less than 70 years (165 days remaining)"},
        {"ending tomorrow", "2016-12-19", "10", day(2026, 12, 18), "less than 70 years (1 days remaining)"},
        {"ending today", "2016-12-18", "10", day(2026, 12, 18), "less than 70 years (0 days remaining)"},
        {"expired", "2016-11-18", "10", day(2026, 12, 18), "less than 70 years (0 days remaining)"},
        {"ending on 29 February", "1996-02-29", "32", day(2026, 12, 18), "1 years 2 months"},
        {"two years to 29 February from 28 February", "1996-02-29", "32", day(2026, 2, 28), "2 years"},
        {"from 31 March to 29 February", "1996-02-29", "32", day(2026, 3, 31), "1 years 11 months"},
        {"a month from 31 January ends on 29 February", "2020-02-29", "8", day(2027, 1, 31), "1 years 1 months"},
        {"five years and eleven months", "2000-11-30", "32", day(2026, 12, 18), "5 years 11 months"},
    };
    // A missing term is replaced by a marker that no case expects, so an absent answer fails
    // visibly. The month-end cases depend on clipping to the last day of the month: from
    // 2026-03-31 one year gives 2027-03-31, and eleven months more would be 31 February 2028,
    // which is taken as the 29th. That equals the expiry, so eleven months count and not ten.
    for (const auto& c : cases) {
        auto r = calculate_lease_term(lease(c.granted, c.term), c.today);
        EXPECT_EQ(r.unexpired_term.value_or("<none>"), c.phrase) << c.name;
    }
}

// The far-off "today" lets a 999-year term be checked at its very end, where counting days and
// dividing by an average year could miss the boundary. The three written forms must agree on one
// answer here; since 1 January reads the same day first or month first, the order of day and month
// is settled by other tests, such as the apportionment dates.
TEST(LmudLeaseTerm, CountsCalendarYearsAndReadsTheThreeDateForms) {
    // 2005-01-01 plus 999 years ends on 3004-01-01: on 3003-01-01 one year is left.
    // Blanks of any kind around the date are read past (here a no-break space and an em space).
    for (const char* date : {"2005-01-01", "01-01-2005", "01/01/2005", "  2005-01-01 ", "\xC2\xA0" "2005-01-01\xE2\x80\x83"}) {
        // With the expiry at 3004-01-01 and today at 3003-01-01 the answer sits exactly on the
        // one-year boundary. An expiry read one day earlier would leave 364 days and switch to the
        // day-count phrase, so a small slip in reading the date shows up as a quite different
        // text.
        auto r = calculate_lease_term(lease(date, "999"), day(3003, 1, 1));
        EXPECT_EQ(r.unexpired_term.value_or(""), "1 years") << date;
    }
    // +25 years from 2005-01-01 end on 2030-01-01: 1,461 days after 2026-01-01.
    auto r = calculate_lease_term(lease("2005-01-01", "+25"), day(2026, 1, 1));
    // The four years include the leap day of 2028, yet no stray month or day appears, because
    // years are stepped by the calendar. The plus sign in front of the term is accepted as part of
    // the number.
    EXPECT_EQ(r.unexpired_term.value_or(""), "4 years");
    // Inputs the calculation does not apply to leave the record as sent.
    const std::pair<std::optional<std::string>, std::optional<std::string>> untouched[] = {
        {"2005/01/01", "999"}, {"1 January 2005", "999"}, {"2005-02-30", "999"}, {std::nullopt, "999"},
        // Days no calendar has, in the day-first forms too: 29 February of a
        // common year and 31 April.
        {"29/02/2005", "999"}, {"31-04-2005", "999"},
        {"2005-01-01", "0"},   {"2005-01-01", "-5"},         {"2005-01-01", "25.5"}, {"2005-01-01", ""},
        {"2005-01-01", " 25"}, {"2005-01-01", "25 years"},   {"2005-01-01", std::nullopt},
        // A sign alone, two signs, and a term past the signed 32-bit range do not read.
        {"2005-01-01", "+"},   {"2005-01-01", "-"},          {"2005-01-01", "+-5"},  {"2005-01-01", "2147483648"},
        // An expiry past any calendar writes nothing: taking the grant as the
        // expiry would call a 40,000-year lease expired, a short lease.
        {"2005-01-01", "40000"},
    };
    // The comparison is with the optional itself, so a field that was cleared fails just as one
    // that was overwritten does. The message names both inputs, with null written out for an
    // absent one, because many rows share the same date or the same term.
    for (const auto& [date, term] : untouched) {
        auto out = calculate_lease_term(lease(date, term), day(2026, 1, 1));
        EXPECT_EQ(out.unexpired_term, "typed by hand") << date.value_or("null") << " / " << term.value_or("null");
    }
}

// Only the unexpired term is the calculation's to write: everything else the
// review holds comes back as it was sent, worked out or not.
TEST(LmudLeaseTerm, TheRestOfTheReviewComesBackAsSent) {
    // The date is chosen so that the order of day and month matters. Read day first it is 1 June
    // 2001, and 125 years end on 2126-06-01, exactly 100 years after the day used below. Read
    // month first it would be 6 January, and the answer would be 99 years and some months. The
    // blanks around it must survive in the record although the calculation reads past them.
    LeaseReview sent = lease(" 01/06/2001 ", "125");
    sent.lessor_name = "Ballsbridge Estates Ltd";
    sent.ground_rent_amount = "€0.00";
    sent.ground_rent_frequency = "Annual";
    sent.rent_revision_clause = "";
    sent.assignment_restrictions = "Consent not to be unreasonably withheld";
    sent.consent_required = true;
    sent.consent_obtained = true;
    sent.deed_of_covenant_required = true;
    sent.certificate_of_title_required = true;
    sent.review_notes = " checked\n";
    LeaseReview worked = calculate_lease_term(sent, day(2026, 6, 1));
    EXPECT_EQ(worked.unexpired_term.value_or(""), "100 years");
    // Putting the sent term back into the result leaves the one permitted difference out of the
    // comparison. The two records are then compared as written text, so a change to any field that
    // is written, including the blanks around the date and the line feed in the notes, makes the
    // check fail without the fields being named one by one.
    worked.unexpired_term = sent.unexpired_term;
    EXPECT_EQ(tb::json::to_text(worked), tb::json::to_text(sent));
    LeaseReview untouched = sent;
    // A term of zero is one the calculation declines, so here the whole record is compared without
    // putting anything back: even the hand-typed unexpired term must return as it went in.
    untouched.term_years = "0";
    EXPECT_EQ(tb::json::to_text(calculate_lease_term(untouched, day(2026, 6, 1))), tb::json::to_text(untouched));
}

// Gives an apportionment state with its inputs set and no lines yet. Leaving out the insurance
// amount means no insurance line will be made, so the tests that pass one amount can expect one
// line. The notes carry a leading blank and a line feed so that any trimming on the way through
// would be noticed.
ApportionmentState amounts(std::optional<std::string> completion, std::optional<std::string> year_end,
                           std::optional<double> sc, std::optional<double> ins = std::nullopt) {
    ApportionmentState s;
    s.completion_date = std::move(completion);
    s.service_charge_year_end = std::move(year_end);
    s.service_charge_annual = sc;
    s.insurance_annual = ins;
    s.notes = " kept\n";
    return s;
}

// With no year end given, the charge year is the calendar year of completion. The vendor bears 1
// January to 14 March, 31 + 28 + 14 = 73 days, and the purchaser bears the completion day and the
// rest, 292 of 365. So 1200 splits into 240 and 960, and 850 into 170 and 680. The net is (960 -
// 240) + (680 - 170) = 1230.
TEST(LmudApportionment, WorkedExample) {
    // What was worked before is no guide: lines sent in, one under a key the
    // calculation makes and one under none, give way to the new ones.
    auto sent = amounts("2026-03-15", std::nullopt, 1200.0, 850.0);
    // The stale line has the right key but wrong figures throughout, so a calculation that merged
    // by key, or kept a line already present, would leave a 9 somewhere in the result. The old net
    // of 5.0 set below serves the same end for the total.
    sent.lines.push_back(ApportionmentLine{"service_charge", "Service charge", 9, 9, 9, 9, 9, "payable_by_vendor"});
    sent.lines.push_back(ApportionmentLine{"old", "Old", 1, 1, 1, 1, 1, "x"});
    sent.net_adjustment = 5.0;
    auto out = calculate_apportionment(sent);
    // The size is asserted, not merely expected, because the checks that follow index into the
    // list; with fewer than two lines they would read past its end.
    ASSERT_EQ(out.lines.size(), 2u);
    EXPECT_EQ(out.lines[0].key, "service_charge");
    EXPECT_EQ(out.lines[0].vendor_days, 73);
    EXPECT_EQ(out.lines[0].purchaser_days, 292);
    EXPECT_DOUBLE_EQ(out.lines[0].vendor_share, 240.0);
    EXPECT_DOUBLE_EQ(out.lines[0].purchaser_share, 960.0);
    EXPECT_EQ(out.lines[0].direction, "payable_by_purchaser");
    EXPECT_EQ(out.lines[1].label, "Building insurance");
    EXPECT_DOUBLE_EQ(out.lines[1].vendor_share, 170.0);
    EXPECT_DOUBLE_EQ(out.lines[1].purchaser_share, 680.0);
    EXPECT_DOUBLE_EQ(out.net_adjustment.value_or(-1), 1230.0);
    EXPECT_EQ(out.notes, " kept\n");
    // The amount must be written with its decimal point even when it is a whole number, which the
    // later reading of an integer amount back into a line relies on being consistent about.
    EXPECT_NE(tb::json::to_text(out).find("\"service_charge_annual\":1200.0"), std::string::npos);
}

TEST(LmudApportionment, DayCountsByCase) {
    // For a year end of 2026-06-30 the year starts on 2025-07-01. From there to 14 March are 184
    // days of 2025 and 73 of 2026, 257 for the vendor, leaving 108. A completion after the year
    // gives the vendor all 365 days, and one before it gives the purchaser all of them, so the
    // counts stay between zero and the length of the year.
    struct Case {
        std::optional<std::string> completion, year_end;
        int vendor, purchaser;
        const char* direction;
    } cases[] = {
        {"2026-01-01", std::nullopt, 0, 365, "payable_by_purchaser"},
        {"2026-12-31", std::nullopt, 364, 1, "payable_by_vendor"},
        {"2024-03-01", std::nullopt, 60, 306, "payable_by_purchaser"},
        // The service-charge year is the twelve months ending on its year end.
        {"2026-03-15", "2026-06-30", 257, 108, "payable_by_vendor"},
        {"2026-03-15", "2025-12-31", 365, 0, "payable_by_vendor"},
        {"2026-03-15", "2027-06-30", 0, 365, "payable_by_purchaser"},
        // A leap-day year end: the year runs from 1 March, 366 days.
        {"2023-06-15", "2024-02-29", 106, 260, "payable_by_purchaser"},
        {"15-03-2026", "not a date", 73, 292, "payable_by_purchaser"},
        {" 15/03/2026 ", std::nullopt, 73, 292, "payable_by_purchaser"},
        {"2026/03/15", std::nullopt, 0, 0, "payable_by_purchaser"},
        // A month or a day of one digit reads as its padded form.
        {"2026-3-15", std::nullopt, 73, 292, "payable_by_purchaser"},
        {"15-3-2026", "31/12/2026", 73, 292, "payable_by_purchaser"},
        {"1/3/2026", "2026-12-31", 59, 306, "payable_by_purchaser"},
        {"2026-003-15", std::nullopt, 0, 0, "payable_by_purchaser"},
        {"15-03-26", std::nullopt, 0, 0, "payable_by_purchaser"},
        {"15 March 2026", std::nullopt, 0, 0, "payable_by_purchaser"},
        // Days the calendar lacks are no date, and as a year end no year end.
        {"2026-04-31", std::nullopt, 0, 0, "payable_by_purchaser"},
        {"29/02/2026", std::nullopt, 0, 0, "payable_by_purchaser"},
        {"2026-03-15", "31-06-2026", 73, 292, "payable_by_purchaser"},
    };
    // Two kinds of unreadable date behave differently in the table. A year end that cannot be read
    // is treated as absent, so the calendar year applies and the counts are still 73 and 292. A
    // completion date that cannot be read leaves nothing to count from, so both counts are zero,
    // but the line itself is still made.
    for (const auto& c : cases) {
        // The round annual amount plays no part in the day counts; it is there because a line is
        // made for an amount that is present. The row with 1/3/2026 settles the order of a slashed
        // date: 59 vendor days are January and February, so it is 1 March and not 3 January, which
        // would give two.
        auto out = calculate_apportionment(amounts(c.completion, c.year_end, 1000.0));
        ASSERT_EQ(out.lines.size(), 1u);
        EXPECT_EQ(out.lines[0].vendor_days, c.vendor) << c.completion.value_or("") << " " << c.year_end.value_or("");
        EXPECT_EQ(out.lines[0].purchaser_days, c.purchaser) << c.completion.value_or("");
        EXPECT_EQ(out.lines[0].direction, c.direction) << c.completion.value_or("");
        // The dates come back as they were sent, blanks and all.
        EXPECT_EQ(out.completion_date, c.completion);
        // The year end is returned as sent even where it was unreadable and the calendar year was
        // used in its place. The fallback therefore shows in the day counts alone, and nothing in
        // the dates tells that it was taken.
        EXPECT_EQ(out.service_charge_year_end, c.year_end);
    }
    // With no usable completion date the shares are zero and the net is a present zero, not an
    // absent one. The fallback of -1 in the check below separates the two: an empty net would come
    // out as -1 and fail.
    auto none = calculate_apportionment(amounts("2026/03/15", std::nullopt, 1200.0));
    EXPECT_DOUBLE_EQ(none.lines[0].vendor_share, 0.0);
    EXPECT_DOUBLE_EQ(none.net_adjustment.value_or(-1), 0.0);
}

// A share is the amount times its days over the total, rounded to the cent by itself. One euro
// over 8 days gives 0.125 and 0.875, so 0.13 and 0.88, which together make 1.01: the two shares
// need not add up to the amount. In these rows the purchaser pays when the purchaser's share is at
// least the vendor's, ties included, which is why a negative amount turns the direction round.
TEST(LmudApportionment, OneLineByItsDays) {
    struct Case {
        double amount;
        std::int32_t total, vendor, purchaser;
        double vendor_share, purchaser_share;
        const char* direction;
    } cases[] = {
        // Halves of a cent go away from zero, below zero too.
        {1.0, 8, 1, 7, 0.13, 0.88, "payable_by_purchaser"},
        {-1.0, 8, 1, 7, -0.13, -0.88, "payable_by_vendor"},
        {-333.33, 365, 73, 292, -66.67, -266.66, "payable_by_vendor"},
        {500.0, 0, 0, 0, 0.0, 0.0, "payable_by_purchaser"},
        {10.0, 2, 1, 1, 5.0, 5.0, "payable_by_purchaser"},
        // 1.005 is held as 1.00499…, yet it is a half cent: €1.01.
        {2.01, 2, 1, 1, 1.01, 1.01, "payable_by_purchaser"},
    };
    // A total of zero days is a valid input and yields two zero shares with no division. The day
    // counts and the annual amount come back unrounded and unchanged, so the figures a share was
    // made from can be read from its own line.
    for (const auto& c : cases) {
        auto line = lmud_apportionment_line("insurance", "Building insurance", c.amount, c.total, c.vendor, c.purchaser);
        EXPECT_EQ(line.key, "insurance");
        EXPECT_EQ(line.label, "Building insurance");
        EXPECT_DOUBLE_EQ(line.annual_amount, c.amount);
        EXPECT_EQ(line.vendor_days, c.vendor);
        EXPECT_EQ(line.purchaser_days, c.purchaser);
        EXPECT_DOUBLE_EQ(line.vendor_share, c.vendor_share) << c.amount << " " << c.total;
        EXPECT_DOUBLE_EQ(line.purchaser_share, c.purchaser_share) << c.amount << " " << c.total;
        EXPECT_EQ(line.direction, c.direction) << c.amount << " " << c.total;
    }
}

// Of 333.33 the vendor's 73 days are 66.666 and the purchaser's 292 days are 266.664, so they
// round in opposite directions to 66.67 and 266.66. A reader adding up the printed lines gets the
// same net as the one reported, which would fail if the net were taken before the rounding.
TEST(LmudApportionment, RoundingAndAbsentAmounts) {
    auto out = calculate_apportionment(amounts("2026-03-15", std::nullopt, 333.33));
    EXPECT_DOUBLE_EQ(out.lines[0].vendor_share, 66.67);
    EXPECT_DOUBLE_EQ(out.lines[0].purchaser_share, 266.66);
    // The net is of the rounded shares (266.66 - 66.67), not of the raw ones (199.998).
    EXPECT_DOUBLE_EQ(out.net_adjustment.value_or(-1), 199.99);
    // An amount of zero and an absent amount differ. Zero still makes a line and a net, while an
    // absent amount makes no line at all, as the case after this one shows.
    auto zero = calculate_apportionment(amounts("2026-03-15", std::nullopt, 0.0));
    ASSERT_EQ(zero.lines.size(), 1u);
    EXPECT_TRUE(zero.net_adjustment.has_value());
    auto sent = amounts("2026-03-15", std::nullopt, std::nullopt);
    sent.lines.push_back(ApportionmentLine{"old", "Old", 1, 1, 1, 1, 1, "x"});
    sent.net_adjustment = 5.0;
    // With no amounts there is nothing to total, so the old line and the old net of 5.0 must both
    // go. The net becomes empty, not zero, which matters to the risk flags: there a present net,
    // even zero, counts as an apportionment that has been worked.
    auto empty = calculate_apportionment(sent);
    EXPECT_TRUE(empty.lines.empty());
    EXPECT_FALSE(empty.net_adjustment.has_value());
}

// The term is free text, so the number at its start decides. A comma followed by three digits
// belongs to the number, making "10,000 years" long, while in "1,5 years" and "60, with an option
// to renew" the number stops at the comma and is below 70. The phrase the term calculation writes
// for under a year begins with "less than 70 years" and counts as short although its number is 70
// itself.
TEST(LmudRiskFlags, ShortLeaseMeansFewerThanSeventyWholeYears) {
    const std::pair<const char*, bool> cases[] = {
        {"less than 70 years (200 days remaining)", true},
        {"Less than 70 years", true},
        {"65 years 3 months", true},
        {"49 years 11 months", true},
        {"5 years", true},
        {"7 years", true},
        {"69 years 11 months", true},
        {"70 years", false},
        {"650 years", false},
        {"999 years", false},
        {"978 years", false},
        {"10,000 years", false},
        {"5,000 years", false},
        {"1,5 years", true},
        {"60, with an option to renew", true},
        {"", false},
        {"see lease", false},
    };
    // Texts with no number, the empty one among them, are not short: an unknown term raises no
    // alarm. The edge lies between "69 years 11 months" and "70 years", so months do not round the
    // years up.
    for (const auto& [term, short_lease] : cases) EXPECT_EQ(is_short_lease(term), short_lease) << term;
}

// Makes a file on which each kind of rule holds at once. The four missing-document flags need no
// line here, because a new record has those booleans false. The seventh step is given a key and
// label of its own, which shows that a step's flag takes its words from the step as stored and not
// from a fixed list. An empty completion date still counts as one that was given.
LmudMatterDetail all_rules_holding() {
    LmudMatterDetail d;
    d.lease_review.consent_required = true;
    d.lease_review.unexpired_term = "49 years 11 months";
    d.apportionment.completion_date = "";
    d.compliance.steps = lmud_default_compliance_steps();
    d.compliance.steps[1].status = ComplianceStepStatus::outstanding;
    d.compliance.steps[6].status = ComplianceStepStatus::outstanding;
    d.compliance.steps[6].key = "omc_accounts";
    d.compliance.steps[6].label = "OMC accounts";
    return d;
}

// The order of the flags is part of the result, since later tests and checks pick flags by
// position. Register and document flags come first, then consent, lease length and apportionment,
// and the outstanding steps follow in list order, each keyed by its own key after "compliance_".
TEST(LmudRiskFlags, EveryRuleInOrder) {
    auto flags = derive_risk_flags(all_rules_holding());
    std::vector<std::string> keys;
    for (const auto& f : flags) keys.push_back(f.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"mud_act_unregistered", "sinking_fund", "insurance",
                                              "service_charge_budget", "assignment_consent", "short_lease",
                                              "apportionment", "compliance_building_mgmt_plan",
                                              "compliance_omc_accounts"}));
    // Position 5 is the short lease in the order just checked. It is critical, while the flag of
    // an outstanding compliance step is medium.
    EXPECT_EQ(flags[5].severity, RiskSeverity::critical);
    EXPECT_EQ(flags.back().label, "Outstanding: OMC accounts");
    EXPECT_EQ(flags.back().description, "Compliance step 'OMC accounts' is outstanding.");
    EXPECT_EQ(flags.back().severity, RiskSeverity::medium);
    // Flags derived afresh carry no mitigation marks, whatever the file held before. The marks
    // come back in a separate step that matches the previous flags by key, so the two calls belong
    // together when a stored file is worked out again.
    for (const auto& f : flags) EXPECT_FALSE(f.mitigated);

    // Four of the six compliance booleans are enough to clear the file. The building management
    // plan and annual return booleans stay false here, yet no flag is raised: those two matters
    // show up through their compliance steps instead, and a new record holds no steps.
    LmudMatterDetail clear;
    clear.compliance.mud_act_registered = clear.compliance.sinking_fund_established = true;
    clear.compliance.insurance_certificate_received = clear.compliance.service_charge_budget_received = true;
    clear.apportionment.completion_date = "2026-03-15";
    // A net of exactly zero with a completion date is a finished apportionment. Testing the number
    // instead of its presence would wrongly bring the flag back for a sale that happens to
    // balance.
    clear.apportionment.net_adjustment = 0.0;
    EXPECT_TRUE(derive_risk_flags(clear).empty());
}

// Each condition judged on its own against a file that is otherwise clear: a
// consent only counts when it is required and not obtained, the apportionment
// goes by presence alone, and only an outstanding step is a risk (one flag per
// step, even when two steps share a key).
TEST(LmudRiskFlags, EachConditionAloneRaisesOnlyItsOwnFlags) {
    using Change = void (*)(LmudMatterDetail&);
    // The changes in the table are stored as plain function pointers, so their lambdas may capture
    // nothing and cannot use this helper. They write the status out themselves, and the helper
    // serves the loop below.
    auto step = [](LmudMatterDetail& d, std::size_t at, ComplianceStepStatus s) { d.compliance.steps[at].status = s; };
    const std::pair<Change, std::vector<std::string>> cases[] = {
        {[](LmudMatterDetail&) {}, {}},
        {[](LmudMatterDetail& d) { d.compliance.insurance_certificate_received = false; }, {"insurance"}},
        {[](LmudMatterDetail& d) { d.lease_review.consent_required = true; }, {"assignment_consent"}},
        {[](LmudMatterDetail& d) { d.lease_review.consent_required = d.lease_review.consent_obtained = true; }, {}},
        {[](LmudMatterDetail& d) { d.lease_review.consent_obtained = true; }, {}},
        {[](LmudMatterDetail& d) { d.lease_review.unexpired_term = ""; }, {}},
        {[](LmudMatterDetail& d) { d.apportionment.completion_date = ""; }, {"apportionment"}},
        {[](LmudMatterDetail& d) { d.apportionment.net_adjustment = 12.5; }, {}},
        {[](LmudMatterDetail& d) {
             d.compliance.steps[0].status = ComplianceStepStatus::verified;
             d.compliance.steps[1].status = ComplianceStepStatus::waived;
         },
         {}},
        {[](LmudMatterDetail& d) {
             // The two steps are the annual return and the service charge budget. Giving the
             // second the key of the first makes two outstanding steps with one key, and both must
             // be flagged; collecting the flags in a map by key would lose one.
             d.compliance.steps[2].status = d.compliance.steps[4].status = ComplianceStepStatus::outstanding;
             d.compliance.steps[4].key = d.compliance.steps[2].key;
         },
         {"compliance_annual_return", "compliance_annual_return"}},
    };
    // Each round starts from a new file that raises nothing: the four booleans set, the seven
    // default steps present and none of them outstanding. The change is applied last, so the flags
    // found are due to that change and to nothing left over from the previous case.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        LmudMatterDetail d;
        d.compliance.mud_act_registered = d.compliance.sinking_fund_established = true;
        d.compliance.insurance_certificate_received = d.compliance.service_charge_budget_received = true;
        d.compliance.steps = lmud_default_compliance_steps();
        for (std::size_t s = 0; s < d.compliance.steps.size(); ++s) step(d, s, ComplianceStepStatus::not_started);
        cases[i].first(d);
        std::vector<std::string> keys;
        for (const auto& f : derive_risk_flags(d)) keys.push_back(f.key);
        EXPECT_EQ(keys, cases[i].second) << "case " << i;
    }
}

TEST(LmudRiskFlags, MarksStayWithTheirKey) {
    // The first entry matches a flag that is raised again and the second one does not. Both are
    // marked as mitigated with notes, so a mark that ended up on the wrong flag, or a previous
    // flag that was carried over whole, would be seen.
    std::vector<RiskFlag> previous = {{"insurance", "x", RiskSeverity::low, "x", true, "broker confirmed"},
                                      {"gone", "x", RiskSeverity::low, "x", true, "n"}};
    // The insurance flag is third in the derived order. It takes over the mark and the note, while
    // its neighbour stays unmarked. The count stays at nine, so the flag whose key is no longer
    // raised is dropped along with its note.
    auto kept = keep_risk_marks(derive_risk_flags(all_rules_holding()), previous);
    EXPECT_TRUE(kept[2].mitigated);
    EXPECT_EQ(kept[2].notes, "broker confirmed");
    EXPECT_FALSE(kept[0].mitigated);
    EXPECT_EQ(kept.size(), 9u);
}

TEST(LmudClauses, CandidatesAreTheTrimmedLinesOfFortyBytesOrMore) {
    const std::string forty(40, 'a');
    // Twenty letters of two bytes each make 40 bytes, exactly the least length that is kept.
    // Counting characters would give 20 and drop the line, so this text tells the two ways of
    // measuring apart.
    const std::string accented = [] {
        std::string s;
        for (int i = 0; i < 20; ++i) s += "\xC3\xA9";  // 20 letters, 40 bytes
        return s;
    }();
    // The length is measured after trimming: 39 letters between blanks make 43 bytes as sent but
    // are dropped. Trimming covers tabs, form feeds and the multi-byte no-break and em spaces.
    // Lines that are too short leave no gap or empty entry behind, so the positions in the result
    // do not match line numbers in the text.
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> candidates;
    } cases[] = {
        {"empty", "", {}},
        {"no line feed", "  " + forty + "  ", {forty}},
        {"39 letters between spaces", "  " + std::string(39, 'b') + "  ", {}},
        {"tabs and form feeds trimmed", "\t\f" + forty + "\f\n", {forty}},
        {"no-break spaces trimmed", "\xC2\xA0" + forty + "\xE2\x80\x83", {forty}},
        {"two-byte letters count as bytes", accented + "\n" + std::string(39, 'c'), {accented}},
        {"one candidate per line, in order", forty + "\n\nshort\n" + std::string(41, 'd'), {forty, std::string(41, 'd')}},
        {"a Windows line end gives an empty piece, dropped", forty + "\n\n" + std::string(41, 'd') + "\n", {forty, std::string(41, 'd')}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> got;
        for (auto line : clause_candidate_lines(c.text)) got.emplace_back(line);
        EXPECT_EQ(got, c.candidates) << c.name;
    }
}

// Each different keyword found adds 25 points. The first sentence names the service charge and the
// sinking fund, so it scores 50; the second has one repair word and scores 25. Both are shorter
// than the length that earns the bonus. The third line names repair too, but at 17 bytes it is not
// a candidate and so cannot replace the second.
TEST(LmudClauses, KeywordsScoresAndCuts) {
    const std::string service = "The service charge and the sinking fund are levied on every unit yearly.";
    const std::string repair = "The company shall repair the common parts of the building promptly.";
    // The text mixes a carriage return with line feed and a bare line feed. Both separate
    // passages, and the excerpt expected below has no carriage return left at its end.
    auto clauses = extract_constitution_clauses(service + "\r\n" + repair + "\nshort repair line\n");
    ASSERT_EQ(clauses.size(), 2u);
    EXPECT_EQ(clauses[0].category, MudClauseCategory::service_charge);
    EXPECT_EQ(clauses[0].confidence, 50);
    EXPECT_EQ(clauses[0].excerpt, service);
    EXPECT_EQ(clauses[1].category, MudClauseCategory::repair);
    EXPECT_EQ(clauses[1].title, "Repair & maintenance");
    EXPECT_EQ(clauses[1].confidence, 25);

    // A text with no keyword gives one clause of the kind "other" at a fixed score of 20, lower
    // than the 25 a single keyword earns. An empty text gives no clause at all, so the list can be
    // empty and must not be indexed without a look at its size.
    auto general = extract_constitution_clauses("Nothing of note is provided in this particular document here.");
    ASSERT_EQ(general.size(), 1u);
    EXPECT_EQ(general[0].category, MudClauseCategory::other);
    EXPECT_EQ(general[0].confidence, 20);
    EXPECT_TRUE(extract_constitution_clauses("").empty());

    // Keywords are sought as parts of words, so "assignment" also satisfies "assign": two hits
    // make 50, and a passage of 141 bytes adds the bonus of 5. A passage can therefore score twice
    // for one word when the keyword list holds overlapping forms.
    EXPECT_EQ(clause_confidence(std::string(130, 'x') + " assignment", {"assignment", "assign", "transfer"}), 55);
    const std::string text1201(1201, 'a');
    // A text over the limit keeps at most one byte less than the limit and then gets the ellipsis.
    // As the ellipsis itself takes three bytes, the result here is 1,202 bytes long, so the limit
    // decides when to cut and is not a cap on the size of what comes back.
    const std::string preview = cut_with_ellipsis(text1201, 1200);
    EXPECT_EQ(preview, std::string(1199, 'a') + "\xE2\x80\xA6");
    EXPECT_EQ(cut_with_ellipsis(std::string(1200, 'a'), 1200).size(), 1200u);
    // A two-byte character starting at byte 1198 is not split.
    const std::string accented = std::string(1198, 'a') + "\xC3\xA9" + std::string(10, 'b');
    // The cut would fall after byte 1,199, in the middle of the two-byte letter. It moves back to
    // the start of that letter, keeping 1,198 bytes; half a letter would leave text that is not
    // valid UTF-8 and could not be written as JSON.
    EXPECT_EQ(cut_with_ellipsis(accented, 1200), std::string(1198, 'a') + "\xE2\x80\xA6");
    // An excerpt is cut the same way at 600 bytes.
    EXPECT_EQ(clause_excerpt(std::string(600, 'a')), std::string(600, 'a'));
    EXPECT_EQ(clause_excerpt(std::string(601, 'a')), std::string(599, 'a') + "\xE2\x80\xA6");
    // The text is 601 bytes long, one over the limit. Keeping 599 would split the accented letter,
    // so the cut steps back to 598, as it does at the larger limit.
    EXPECT_EQ(clause_excerpt(std::string(598, 'a') + "\xC3\xA9" + "b"), std::string(598, 'a') + "\xE2\x80\xA6");
}

// Which passage stands for each kind of clause, and its score: each case
// gives a text and the clauses it yields as "category score excerpt".
TEST(LmudClauses, EachKindTakesItsBestPassageTheLaterOfEqualOnes) {
    // Fills a text with dots up to a wanted byte length, since the length decides both whether a
    // line is a passage and whether it earns the bonus. Dots add no keyword and are not trimmed.
    // The wanted length must not be below that of the text, because resize would then cut the text
    // short.
    const auto pad = [](std::string s, std::size_t to) {
        s.resize(to, '.');
        return s;
    };
    const std::string first = pad("The first lessee keeps the roof in repair", 60);
    const std::string second = pad("The second lessee keeps the yard in repair", 60);
    // The sentence holds four insurance words, which alone make 100, and at 130 bytes it would
    // also earn 5 more. The expected score of 100 shows that the total is capped there.
    const std::string all_four = pad("Insurance is kept insured under one policy with an indemnity", 130);
    // One line can serve several kinds. It names assignment before insurance, yet the insurance
    // clause is expected first: the clauses come in the fixed order of the kinds and not in the
    // order the words have in the text.
    const std::string whole = "Any assignment needs a deed of covenant and the insurance policy stays in force.";
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> clauses;
    } cases[] = {
        {"the later of two equal passages", first + "\n" + second, {"repair 25 " + second}},
        {"a higher score wins over a later passage", pad("Repair and maintain the structure", 60) + "\n" + second,
         {"repair 75 " + pad("Repair and maintain the structure", 60)}},
        {"39 bytes with a keyword are not a passage", pad("Keep it in repair", 39), {"other 20 " + pad("Keep it in repair", 39)}},
        {"40 bytes with a keyword are", pad("Keep it in repair", 40), {"repair 25 " + pad("Keep it in repair", 40)}},
        {"four keywords in a long passage", all_four, {"insurance 100 " + all_four}},
        {"one keyword in 120 bytes earns no length bonus", pad("Keep it in repair", 120),
         {"repair 25 " + pad("Keep it in repair", 120)}},
        {"one keyword in 121 bytes earns it", pad("Keep it in repair", 121), {"repair 30 " + pad("Keep it in repair", 121)}},
        {"the bonus counts the trimmed passage", "   " + pad("Keep it in repair", 120) + "   ",
         {"repair 25 " + pad("Keep it in repair", 120)}},
        {"one line gives every kind it names, in order", whole,
         {"insurance 50 " + whole, "assignment 75 " + whole}},
        {"the fallback's excerpt is the whole text with its line ends as line feeds, untrimmed",
         "  No clause here.\r\nNor here.  ", {"other 20   No clause here.\n\nNor here.  "}},
    };
    // A case with two passages of the same kind gives one clause. The higher score decides, and
    // between equal scores the later passage is taken, so comparing with "greater than" alone
    // would pick the wrong one. Order in the text matters only for a tie.
    for (const auto& c : cases) {
        std::vector<std::string> got;
        for (const auto& k : extract_constitution_clauses(c.text)) {
            // The kind is written as JSON to get its stored name, which comes in quotation marks;
            // the line below strips the first and last character. This compares the name the file
            // would really hold, so a renamed kind is noticed here.
            const std::string quoted = tb::json::to_text(k.category);
            got.push_back(quoted.substr(1, quoted.size() - 2) + " " + std::to_string(k.confidence) + " " + k.excerpt);
        }
        EXPECT_EQ(got, c.clauses) << c.name;
    }
}

TEST(LmudCatalogue, BuiltInTemplatesAndFieldNames) {
    // The positions used in these tests rest on the fixed order of the catalogue, so a template
    // added in the middle shifts the checks here and in the two tests that walk the whole list.
    // There are twelve built-in texts although there are thirteen categories, because a blank
    // custom template has no text of its own.
    const auto& all = lmud_builtin_templates();
    ASSERT_EQ(all.size(), 12u);
    EXPECT_EQ(all[0].body.substr(0, all[0].body.find('\n')), "SPECIAL CONDITIONS \xE2\x80\x94 LEASEHOLD / MULTI-UNIT DEVELOPMENT");
    EXPECT_EQ(all[0].body.substr(all[0].body.find('\n'), 24), "\n\nRe: {property_address}");
    EXPECT_TRUE(all[0].body.ends_with("{phone} | {email}"));
    // The lookup goes by template key and not by category. The sinking fund text has the category
    // "sinking_fund_cert" but the key "sinking_fund_certificate", and passing the one for the
    // other finds nothing. Letter case counts, and a failed lookup answers with a null pointer
    // that callers must check.
    EXPECT_EQ(find_lmud_builtin_template("sinking_fund_cert"), nullptr);
    EXPECT_EQ(find_lmud_builtin_template("custom_blank"), nullptr);
    EXPECT_NE(find_lmud_builtin_template("sinking_fund_certificate"), nullptr);
    EXPECT_EQ(find_lmud_builtin_template("Sinking_Fund_Certificate"), nullptr);
    // A record made from an entry is a fresh built-in, made now.
    const std::string before = tb::db::now_rfc3339();
    // The time is taken just before the record is made, so its creation time cannot lie earlier.
    // The two are compared as text, which puts times in the right order as long as both are
    // written in the same UTC form.
    const LmudTemplate made = lmud_template_from_builtin(all[2], 2);
    EXPECT_EQ(made.template_key, "closing_mud_apportionment");
    EXPECT_EQ(made.sort_order, 2);
    EXPECT_EQ(made.body_template, all[2].body);
    EXPECT_TRUE(made.is_system && made.is_active && !made.is_favourite && !made.is_customised);
    EXPECT_EQ(made.customisation_status, "default");
    EXPECT_GE(made.created_at, before);
    EXPECT_EQ(made.updated_at, made.created_at);
    // Its own new id; it carries the entry's facts and nothing else yet: the
    // callers detect its placeholders, and it has no file, map or parent.
    EXPECT_TRUE(std::regex_match(made.id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << made.id;
    // A second record from the same entry gets a different id. The link between a record and its
    // built-in text is thus the template key, which both share, and not the id.
    EXPECT_NE(lmud_template_from_builtin(all[2], 2).id, made.id);
    EXPECT_EQ(made.title, all[2].title);
    EXPECT_EQ(made.category, all[2].category);
    EXPECT_EQ(made.kind, all[2].doc_kind);
    EXPECT_EQ(made.matter_types, all[2].matter_types);
    EXPECT_EQ(made.source_type, tb::templates::TemplateSourceType::builtin_text);
    EXPECT_TRUE(made.placeholder_map.empty());
    EXPECT_TRUE(made.detected_placeholders.empty());
    EXPECT_EQ(made.letterhead_override_json, "{}");
    EXPECT_FALSE(made.file_path || made.file_hash || made.parent_template_id);
    EXPECT_EQ(made.version_number, 1);
    EXPECT_EQ(made.usage_count, 0);
    // A name, lower-cased with its spaces as "_", gives its field key; the
    // client is the matter's client. The insurer, the policy, the shares,
    // the arrears, the sinking fund and the management company's address
    // have keys of their own, which the merge values never fill.
    const std::vector<std::pair<std::string, std::optional<std::string>>> names{
        {"Unit Number", "unit_number"}, {"folio", "folio_number"}, {"client", "client_name"},
        {"Purchaser", "buyer_names"}, {"insurer", "insurer_name"}, {"policy_number", "insurance_policy_number"},
        {"Insurance Policy", "insurance_policy_number"}, {"shares", "share_count"},
        {"arrears", "service_charge_arrears"}, {"sinking_fund", "sinking_fund_balance"},
        {"sinking_fund_annual", "sinking_fund_contribution"}, {"omc_address", "management_company_address"},
        {"tenure", std::nullopt}, {"eircode", std::nullopt}, {"matter_title", std::nullopt},
        {" folio", std::nullopt}, {"folios", std::nullopt}};
    // The names that give nothing matter as much as the others. A leading blank, a plural and
    // names outside the table are not guessed at, so a placeholder with such a name stays unmapped
    // for the user to settle instead of being filled with the wrong value.
    for (const auto& [name, key] : names) EXPECT_EQ(lmud_known_field_key(name), key) << name;
    // A double-brace placeholder is found whole, and only whole.
    auto found = lmud_text_placeholders("[Unit Number] <<Folio>> {tenure} {{client_name}}");
    // The results do not follow the order of the text: the double-brace token stands last there
    // and is first in the list, with the single-brace one after it. The checks therefore use
    // positions for those two alone and look for the other two by their token.
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0].raw_token, "{{client_name}}");
    EXPECT_EQ(found[0].mapped_field_key, "client_name");
    EXPECT_EQ(found[1].raw_token, "{tenure}");
    bool unit = false, folio = false, tenure = false;
    for (const auto& p : found) {
        // A name that is found in the field table gets confidence 90. One that is not, such as the
        // tenure, is still reported, with no field and confidence 40, so that it can be mapped by
        // hand.
        if (p.raw_token == "[Unit Number]") unit = p.mapped_field_key == "unit_number" && p.confidence == 90;
        if (p.raw_token == "<<Folio>>") folio = p.mapped_field_key == "folio_number";
        if (p.raw_token == "{tenure}") tenure = !p.mapped_field_key && p.confidence == 40;
    }
    EXPECT_TRUE(unit && folio && tenure);
    EXPECT_EQ(lmud_placeholder_catalog().size(), 37u);
}

// Every name of the lookup's table gives its field, as written and as a
// heading would write it (capitals, spaces for "_"); nothing is trimmed.
TEST(LmudCatalogue, EveryNameInTheFieldTableGivesItsField) {
    // Several of these pairings would be easy to mix up in a change. A bare "insurance" is the
    // premium and not the policy, "sinking_fund" is the balance while "sinking_fund_annual" is the
    // contribution, and "agent" leads to the management company but "omc" to the owners' company.
    // A wrong pairing would put a plausible but false value into a letter.
    const std::vector<std::pair<std::string, std::vector<std::string>>> table{
        {"assignee_name", {"assignee", "assignee_name"}},
        {"assignor_name", {"assignor", "assignor_name"}},
        {"authorised_signatory", {"signatory", "authorised_signatory"}},
        {"buyer_names", {"buyer", "purchaser", "buyer_names"}},
        {"client_name", {"client", "client_name"}},  // the matter's client, not the buyers
        {"completion_date", {"completion", "completion_date"}},
        {"date", {"date", "today"}},
        {"development_name", {"scheme", "development", "development_name"}},
        {"firm_name", {"firm", "firm_name"}},
        {"folio_number", {"folio", "folio_number", "folio_numbers"}},
        {"ground_rent", {"rent", "ground_rent"}},
        {"insurance_policy_number", {"policy_number", "insurance_policy", "insurance_policy_number"}},
        {"insurance_premium", {"insurance", "insurance_premium", "building_insurance"}},
        {"insurer_name", {"insurer", "insurer_name"}},
        {"lease_date", {"lease_date", "date_of_lease"}},
        {"lessor_name", {"lessor", "lessor_name"}},
        {"letter_body", {"body", "narrative", "letter_body", "special_conditions"}},
        {"management_company", {"agent", "managing_agent", "management_company"}},
        {"management_company_address", {"omc_address", "management_company_address"}},
        {"matter_reference", {"our_ref", "reference", "matter_ref", "matter_reference"}},
        {"net_apportionment", {"apportionment", "net_apportionment"}},
        {"owners_management_company", {"omc", "owners_company", "owners_management_company"}},
        {"parking_space", {"parking", "parking_space"}},
        {"place", {"place", "signed_place"}},
        {"property_address", {"address", "property", "property_address"}},
        {"purchase_price", {"price", "purchase_price"}},
        {"requisitions_body", {"requisitions", "requisitions_body"}},
        {"seller_names", {"vendor", "seller", "seller_names"}},
        {"service_charge_annual", {"service_charge", "service_charge_annual", "annual_service_charge"}},
        {"service_charge_arrears", {"arrears", "service_charge_arrears"}},
        {"service_charge_year_end", {"service_charge_year", "service_charge_year_end"}},
        {"share_count", {"shares", "share_count"}},
        {"signature_block", {"signature", "signature_block"}},
        {"sinking_fund_balance", {"sinking_fund", "sinking_fund_balance"}},
        {"sinking_fund_contribution", {"sinking_fund_annual", "sinking_fund_contribution"}},
        {"storage_unit", {"storage", "storage_unit"}},
        {"unexpired_term", {"term", "unexpired_term"}},
        {"unit_number", {"unit", "apartment", "unit_number"}},
    };
    for (const auto& [field, names] : table) {
        for (const auto& name : names) {
            // The heading form is made from the table name itself, so "folio_number" is tried as
            // "FOLIO NUMBER" as well. The cast to unsigned char below is needed because toupper is
            // undefined for negative values, which a plain char may hold.
            std::string heading = name;
            for (char& ch : heading)
                ch = ch == '_' ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            EXPECT_EQ(lmud_known_field_key(name), field) << name;
            EXPECT_EQ(lmud_known_field_key(heading), field) << heading;
            // A blank at the end must make the name unknown, just as one at the front does. The
            // lookup leaves trimming to its caller, and a change that trimmed here would alter
            // which placeholders are mapped.
            EXPECT_EQ(lmud_known_field_key(name + " "), std::nullopt) << name;
        }
    }
}

// Each built-in text names its merge fields, frame and passages together, in
// this order of first use, in single or double braces. The deeds have each
// party sign above its own name, so they name no signature block.
TEST(LmudCatalogue, EachBuiltInTextNamesItsFieldsInOrderOfFirstUse) {
    // These lists hold the fields of the common frames in the order in which they first occur. The
    // letter frame uses the matter reference twice, but it is listed once, and fields a passage
    // repeats from the frame do not appear again in the lists below.
    const std::vector<std::string> head = {"property_address", "unit_number", "development_name", "folio_number",
                                           "matter_reference"};
    const std::vector<std::string> sign_off = {"signature_block", "firm_name", "address_line1", "city",
                                               "county", "phone", "email"};
    const std::vector<std::string> form = {"management_company", "development_name", "unit_number", "folio_number",
                                           "buyer_names", "seller_names", "completion_date"};
    const std::vector<std::string> parties = {"date", "assignor_name", "assignor_address", "assignee_name",
                                              "assignee_address", "management_company",
                                              "management_company_address"};
    // Strings the lists together in the order given, without removing repeats. A field that
    // appears in two of the parts would be listed twice and fail against the text, so a passage's
    // list must leave out what its frame has already named.
    auto join = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> out;
        for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    // The rows stand in catalogue order and are matched to the catalogue by position as well as by
    // key. The apportionment schedule lists all of its fields itself, because no other text shares
    // its frame.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"contract_special_conditions",
         join({head, {"lease_date", "service_charge_year", "management_company", "ground_rent", "ground_rent_frequency",
                      "lessor_name", "special_conditions_body"}, sign_off})},
        {"requisitions_leasehold",
         join({head, {"unexpired_term", "insurance_policy_number", "insurance_premium", "completion_date",
                      "requisitions_body"}, sign_off})},
        {"closing_mud_apportionment",
         {"matter_reference", "property_address", "unit_number", "folio_number", "completion_date",
          "service_charge_year_end", "apportionment_days", "vendor_days", "purchaser_days", "service_charge_annual",
          "service_charge_vendor", "service_charge_purchaser", "insurance_annual", "insurance_vendor",
          "insurance_purchaser", "management_fee_annual", "management_fee_vendor", "management_fee_purchaser",
          "sinking_fund_annual", "sinking_fund_vendor", "sinking_fund_purchaser", "net_apportionment",
          "apportionment_payable_by", "apportionment_notes", "firm_name", "date"}},
        {"deed_of_assignment",
         join({parties, {"unit_number", "property_address", "folio_number", "development_name", "parking_space",
                         "storage_unit", "authorised_signatory"}})},
        {"share_transfer",
         join({form, {"owners_management_company", "share_count", "purchase_price", "client_name", "date"}})},
        {"sinking_fund_certificate",
         join({form, {"sinking_fund_contribution", "sinking_fund_balance", "sinking_fund_arrears", "client_name",
                      "date"}})},
        {"service_charge_certificate",
         join({form, {"service_charge_year_end", "service_charge_annual", "service_charge_paid",
                      "service_charge_arrears", "service_charge_apportionment", "client_name", "date"}})},
        {"deed_of_covenant", join({parties, {"unit_number", "development_name", "authorised_signatory"}})},
        {"house_rules",
         join({head, {"management_company", "owners_management_company", "completion_date", "house_rules_notes"},
               sign_off})},
        {"mud_act_compliance", join({head, {"buyer_names", "mud_act_notes"}, sign_off})},
        {"insurance_compliance",
         join({head, {"insurer_name", "insurance_policy_number", "insurance_period", "insurance_sum_insured",
                      "insurance_premium", "insurance_notes"}, sign_off})},
        // Its passage's quoted lines name the management company too.
        {"general_leasehold",
         join({head, {"letter_body", "management_company", "service_charge_annual", "completion_date"}, sign_off})},
    };
    // The sizes must agree before the loop, as both lists are walked with one index. A template
    // added to the catalogue without a row here stops the test at this point.
    ASSERT_EQ(std::size(cases), lmud_builtin_templates().size());
    // The captured group is the name without its braces. Matching one or two braces lets the
    // frame's single-brace fields and the passages' double-brace fields fall into one sequence, so
    // the same field in both styles counts as one.
    const std::regex token(R"(\{\{?([a-z0-9_]+)\}\}?)");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& [key, expected] = cases[i];
        const auto& entry = lmud_builtin_templates()[i];
        EXPECT_EQ(entry.key, key);
        std::vector<std::string> named;
        // Walks the tokens from start to end and keeps a name the first time it turns up. The
        // search through the names kept so far holds on to the order, which a set would lose.
        for (std::sregex_iterator it(entry.body.begin(), entry.body.end(), token), end; it != end; ++it)
            if (std::find(named.begin(), named.end(), (*it)[1].str()) == named.end()) named.push_back((*it)[1]);
        EXPECT_EQ(named, expected) << key;
    }
}

// Each built-in text is its heading, its kind's frame around its passages,
// and the passages' fixed sentences, numbering, lettering and bullets, each
// item on a line of its own and a blank line only between paragraphs. The
// deeds have each party sign above its own name.
TEST(LmudCatalogue, EachBuiltInTextIsItsHeadingFrameAndPassagesWordForWord) {
    // The dash and the bullet are written as UTF-8 bytes, so the comparison does not depend on how
    // the compiler reads this source. The rule of 25 underscores is the signature line, shared by
    // the deeds and the forms.
    const std::string dash = "\xE2\x80\x94", bullet = "\n\xE2\x80\xA2 ", rule = std::string(25, '_');
    // A frame is the fixed text before and after the passages of one kind of document. A body must
    // start with its heading directly followed by the opening, and must end with the closing, so
    // the passages are what lies between the two.
    struct Frame {
        std::string open, close;
    };
    const Frame letter{"\n\nRe: {property_address}\nUnit: {unit_number}\nDevelopment: {development_name}\n"
                       "Folio: {folio_number}\nMatter ref: {matter_reference}\nOur ref: {matter_reference}\n\n"
                       "Dear Sirs,\n\n",
                       "\n\nYours faithfully,\n\n{signature_block}\n{firm_name}\n{address_line1}\n{city}, {county}\n"
                       "{phone} | {email}"};
    const Frame schedule{"\n\nMatter: {matter_reference}\nProperty: {property_address}\nUnit: {unit_number}\n"
                         "Folio: {folio_number}\nCompletion date: {completion_date}\n\n",
                         "\n\nPrepared by {firm_name} on {date}."};
    // The opening stops right after the letter of the first recital, so a deed's first passage
    // continues that line. The closing repeats the names of both parties under their signature
    // lines and gives the management company a signatory, with no signature block field.
    const Frame deed{"\n\nTHIS DEED is made the {date}\n\nBETWEEN:\n"
                     "(1) {assignor_name} of {assignor_address} (\"the Assignor\");\n"
                     "(2) {assignee_name} of {assignee_address} (\"the Assignee\");\n"
                     "(3) {management_company} of {management_company_address} (\"the Management Company\").\n\n"
                     "RECITALS:\nA. ",
                     "\n\nIN WITNESS whereof the parties hereto have executed this Deed the day and year first above "
                     "written.\n\nSIGNED by the Assignor:\n\n" + rule + "\n{assignor_name}\n\nSIGNED by the Assignee:\n\n" +
                         rule + "\n{assignee_name}\n\nSIGNED for and on behalf of the Management Company:\n"
                         "{authorised_signatory}\nDirector / Secretary"};
    const Frame form{"\n\nTo: {management_company}\nRe: {development_name} " + dash +
                         " Unit {unit_number}\nFolio: {folio_number}\nPurchaser: {buyer_names}\n"
                         "Vendor: {seller_names}\nCompletion date: {completion_date}\n\n",
                     "\n\nSigned: " + rule + "\nName: {client_name}\nDate: {date}"};
    // Both deeds move from recitals to numbered terms with this sentence. It includes the number
    // of the first term, so a numbering that started elsewhere, or a blank line before the first
    // item, would not match.
    const std::string operative = "\n\nNOW THIS DEED WITNESSETH as follows:\n1. ";
    struct Case {
        std::string heading;
        // The frame is held by reference, so the four frames above must stay alive as long as the
        // cases do. They are locals of the same test declared earlier, which keeps them valid
        // until the cases are gone.
        const Frame& frame;
        std::vector<std::string> runs;  // in this order, each as written
    };
    // The runs need not cover the whole text; what lies between two of them is not compared. In
    // the rows the last run reaches into the first word of the closing frame, such as "Yours",
    // "Signed" or "Prepared", which fixes how the last passage joins its frame, blank line
    // included.
    const Case cases[] = {
        {"SPECIAL CONDITIONS " + dash + " LEASEHOLD / MULTI-UNIT DEVELOPMENT", letter,
         {"We refer to the contract for sale of the above unit and advise as follows:\n1. ", "{{lease_date}}",
          "\n2. ", "\n3. Completion is subject to:\n(a) ", "\n(b) ", "\n(c) ", "\n(d) ",
          "\n4. Ground rent (if any): {{ground_rent}} payable {{ground_rent_frequency}} to {{lessor_name}}.\n5. ",
          "Unit {{unit_number}}.\n6. {{special_conditions_body}}\n\nYours"}},
        {"REQUISITIONS ON TITLE " + dash + " LEASEHOLD / MUD", letter,
         {"We act for the purchaser and raise the following requisitions in respect of Unit {{unit_number}}, "
          "{{property_address}}, Folio {{folio_number}}:\n1. ",
          "\n2. ", "\n3. ", "Multi-Unit Developments Act 2011", "\n4. ", "\n5. ", "\n6. ", "\n7. ", "\n8. ",
          "\n9. {{requisitions_body}}\n\nYours"}},
        {"APPORTIONMENT SCHEDULE " + dash + " SERVICE CHARGE, INSURANCE & MANAGEMENT FEES", schedule,
         {"Year end: {{service_charge_year_end}}\nCompletion date: {{completion_date}}\n"
          "Days in period: {{apportionment_days}}\nVendor days: {{vendor_days}} | Purchaser days: {{purchaser_days}}\n\n"
          "| Charge item              | Annual amount      | Vendor share       | Purchaser share    |\n"
          "|" + std::string(26, '-') + "|" + std::string(20, '-') + "|" + std::string(20, '-') + "|" +
              std::string(20, '-') + "|\n"
          "|Service charge            | {{service_charge_annual}} | {{service_charge_vendor}} | "
          "{{service_charge_purchaser}} |\n"
          "|Building insurance        | {{insurance_annual}}      | {{insurance_vendor}}      | "
          "{{insurance_purchaser}}      |\n"
          "|Management company fee    | {{management_fee_annual}} | {{management_fee_vendor}} | "
          "{{management_fee_purchaser}} |\n"
          "|Sinking fund contribution | {{sinking_fund_annual}}   | {{sinking_fund_vendor}}   | "
          "{{sinking_fund_purchaser}}   |\n\n"
          "Net adjustment due on completion: {{net_apportionment}}\nPayable by: {{apportionment_payable_by}}\n\n"
          "Notes: {{apportionment_notes}}\n\nPrepared"}},
        {"DEED OF ASSIGNMENT OF LEASEHOLD INTEREST", deed,
         {"Unit {{unit_number}} at {{property_address}}, Folio {{folio_number}}", "\nB. ", "\nC. ",
          "{{development_name}}", operative, "{{parking_space}}", "{{storage_unit}}", "\n2. ", "\n3. ", "\n4. ",
          "dated {{date}}.\n\nIN WITNESS"}},
        {"SHARE / MEMBERSHIP TRANSFER FORM", form,
         {"We enclose the share transfer documentation for {{owners_management_company}}.\n\n"
          "Transferor (Vendor): {{seller_names}}\nTransferee (Purchaser): {{buyer_names}}\n"
          "Number of shares / membership units: {{share_count}}\nConsideration: {{purchase_price}}\n\n",
          "{{completion_date}}.\n\nPlease register the transferee as member and issue an updated membership "
          "certificate.\n\nSigned"}},
        {"SINKING FUND CERTIFICATE", form,
         {"Please issue a sinking fund certificate in respect of Unit {{unit_number}} confirming:\n1. ", "\n2. ",
          "\n3. ", "\n4. ",
          "\n\nThis certificate is required for completion of the sale/purchase on {{completion_date}}.\n\nSigned"}},
        {"SERVICE CHARGE CERTIFICATE", form,
         {"Please issue a service charge certificate confirming:\n1. ", "\n2. ", "\n3. ", "\n4. ", "\n5. ",
          "\n\nWe request this certificate for completion purposes.\n\nSigned"}},
        {"DEED OF COVENANT", deed,
         {"{{unit_number}} in {{development_name}}", "\nB. ", operative, "\n2. ", "\n3. ",
          "\n4. This covenant shall bind the Assignee and successors in title.\n\nIN WITNESS"}},
        {"ACKNOWLEDGEMENT OF HOUSE RULES & MANAGEMENT COMPANY REQUIREMENTS", letter,
         {"Unit {{unit_number}}, {{development_name}}", ".\n\n", "{{management_company}} / {{owners_management_company}}",
          bullet, bullet, bullet, bullet, bullet, ".\n\n", "{{completion_date}}.\n\n{{house_rules_notes}}\n\nYours"}},
        {"MULTI-UNIT DEVELOPMENTS ACT 2011 " + dash + " COMPLIANCE ENQUIRIES", letter,
         {"{{buyer_names}}", "Unit {{unit_number}}", "Multi-Unit Developments Act 2011", ":\n1. ", "\n2. ", "\n3. ",
          "\n4. ", "\n5. ", "\n6. ",
          ".\n\nPlease provide supporting documentation where available. This enquiry is raised without prejudice to "
          "our client's full requisition rights.\n\n{{mud_act_notes}}\n\nYours"}},
        {"BUILDING INSURANCE " + dash + " COMPLIANCE & COVER CONFIRMATION", letter,
         {"We refer to the proposed sale/purchase of Unit {{unit_number}}.\n\n", "{{development_name}}", ":\n1. ",
          "\n2. ", "\n3. ", "\n4. ", "\n5. ", "\n6. ", "\n7. ",
          ".\n\nPlease furnish a certificate of currency and schedule of cover.\n\n{{insurance_notes}}\n\nYours"}},
        {"LEASEHOLD / MUD CORRESPONDENCE", letter,
         {"{{letter_body}}\n\nProperty: {{property_address}}\nManagement company: {{management_company}}\n"
          "Service charge: {{service_charge_annual}}\nCompletion: {{completion_date}}\n\nYours"}},
    };
    // Finds a list item that follows an empty line: a number, a letter in brackets, a recital
    // letter or a bullet. A first item must follow its opening line directly, so a single hit
    // means that a passage was joined with one line feed too many.
    const std::regex item_after_blank("\n\n([0-9]+\\. |\\([a-d]\\) |[A-C]\\. |\xE2\x80\xA2 )");
    ASSERT_EQ(std::size(cases), lmud_builtin_templates().size());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const std::string& body = lmud_builtin_templates()[i].body;
        SCOPED_TRACE(lmud_builtin_templates()[i].key);
        EXPECT_TRUE(body.starts_with(c.heading + c.frame.open)) << body;
        EXPECT_TRUE(body.ends_with(c.frame.close)) << body;
        // The search starts behind the heading and the opening frame, so a run that also occurs in
        // the frame, such as the unit number, cannot be satisfied there.
        std::size_t at = c.heading.size() + c.frame.open.size();
        for (const auto& run : c.runs) {
            const std::size_t found = body.find(run, at);
            EXPECT_NE(found, std::string::npos) << "after " << at << ": " << run << "\n" << body;
            // The search moves on past a run once it is found, which is what enforces the order
            // and makes repeated runs, like the five bullets, need five separate places. When a
            // run is missing the position stays put, so the runs after it are still checked and
            // reported.
            if (found != std::string::npos) at = found + run.size();
        }
        // No paragraph is set off by more than one blank line, and every
        // list follows its opening line with no blank line between items.
        EXPECT_EQ(body.find("\n\n\n"), std::string::npos) << body;
        EXPECT_FALSE(std::regex_search(body, item_after_blank)) << body;
    }
}

TEST(LmudReaders, TheMatterFileRefusesWhatDoesNotFit) {
    using tb::json::from_text;
    // Asking rfind to look from position 0 alone makes it a test for the start of the message. An
    // empty object misses every required member, and the one named is the first in the record's
    // order.
    EXPECT_EQ(from_text<LmudMatterDetail>("{}").error().detail().rfind("missing field `schema_version`", 0), 0u);
    // The array form of a whole file, one element short and one too many.
    auto fields = nlohmann::ordered_json::parse(tb::json::to_text(LmudMatterDetail{}));
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    // The array form goes by position, so the members must be copied in the order in which the
    // record is written. The ordered JSON type keeps that order, while the plain one would sort
    // the keys by name and put the values in the wrong places.
    for (auto& [key, value] : fields.items()) array.push_back(value);
    ASSERT_EQ(array.size(), 17u);
    ASSERT_TRUE(from_text<LmudMatterDetail>(array.dump()).ok());
    // Arguments are read from their parsed value.
    auto shorter = array;
    // Dropping the last value leaves 16 of 17. The refusal tells how many came and which record
    // with how many elements was expected, so a caller can see that a value is missing and not
    // merely wrong.
    shorter.erase(shorter.size() - 1);
    const std::string short_error =
        tb::json::from_value<LmudMatterDetail>(nlohmann::json::parse(shorter.dump())).error().detail();
    EXPECT_NE(short_error.find("invalid length 16, expected struct LmudMatterDetail with 17 elements"),
              std::string::npos)
        << short_error;
    auto longer = array;
    // The extra value is a null, which would do for an optional member, yet the array is refused
    // for its length alone. The message counts what was sent, 18, because a parsed value is
    // complete before it is read.
    longer.push_back(nullptr);
    const std::string long_error =
        tb::json::from_value<LmudMatterDetail>(nlohmann::json::parse(longer.dump())).error().detail();
    EXPECT_NE(long_error.find("invalid length 18, expected fewer elements in array"), std::string::npos) << long_error;
    const std::string number_error =
        from_text<LeaseReview>("{\"term_years\":99,\"consent_required\":false}").error().detail();
    EXPECT_NE(number_error.find("expected a string"), std::string::npos) << number_error;
    // The four booleans are enough for a lease review to be read; the texts left out are simply
    // absent. This is the counterpart of the failed read above, where the same term was given as a
    // number and not as text.
    auto read = from_text<LeaseReview>(
        "{\"term_years\":\"99\",\"consent_required\":false,\"consent_obtained\":false,"
        "\"deed_of_covenant_required\":false,\"certificate_of_title_required\":false}");
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value().term_years, "99");
    EXPECT_NE(from_text<LmudMeta>("{\"mode\":\"FULL_MUD\",\"catalog_version\":\"x\"}").error().detail().find(
                  "unknown variant `FULL_MUD`, expected `leasehold` or `full_mud`"),
              std::string::npos);
}


// A stored text and what its reader makes of it: the start of the refusal,
// or (nullptr) a read that writes back as `written` when one is given.
struct ReadCase {
    // A refusal is looked for as a part of the error's words. An empty text is found in any
    // message, so a case that gives one asks for a refusal without fixing how it is worded.
    const char* refusal;
    // Left null, a case asks that the text can be read and says nothing about how it is written
    // back. Both members are bare pointers, so a string whose c_str() is passed must outlive the
    // call to expect_reads, which is why the long texts in these tests are named variables.
    const char* written = nullptr;
};

// Checks each case from stored text, and each that reads from a command's
// parsed value too; answers the records read.
template <class T>
std::vector<T> expect_reads(const std::vector<std::pair<std::string, ReadCase>>& cases) {
    // Collects the records that could be read, in the order of their cases. Refused cases leave no
    // entry, so an index into the answer counts successful cases and not rows of the table.
    std::vector<T> out;
    for (const auto& [text, c] : cases) {
        auto read = tb::json::from_text<T>(text);
        // Refusals are checked through the text reader alone, because the parsed-value reader
        // words some of them differently. A value too many, for instance, is "trailing characters"
        // in a text but "invalid length" in a parsed array. The tests that care about the second
        // wording call from_value themselves.
        if (c.refusal) {
            EXPECT_FALSE(read.ok()) << text;
            if (!read.ok()) {
                EXPECT_NE(read.error().detail().find(c.refusal), std::string::npos) << text << ": " << read.error().detail();
            }
            continue;
        }
        // The message asks for the error only when there is one, since a successful read has none
        // to give. The next line then skips a failed case, so that the rest of the table is still
        // run.
        EXPECT_TRUE(read.ok()) << text << ": " << (read.ok() ? "" : read.error().detail());
        if (!read.ok()) continue;
        if (c.written) {
            EXPECT_EQ(tb::json::to_text(read.value()), c.written) << text;
        }
        // The same text is parsed first and then read as a value, and it must succeed there too.
        // Only the success is checked at this point; the content is compared through the text
        // reader above. The record is moved into the answer afterwards, so it must not be used
        // past that line.
        EXPECT_TRUE(tb::json::from_value<T>(nlohmann::json::parse(text)).ok()) << text;
        out.push_back(std::move(read).value());
    }
    return out;
}

// A closing checklist item and a constitution upload read from stored text
// and from a command's parsed value alike: each case gives the text, and the
// start of the refusal or, for one that reads, how it writes back.
TEST(LmudReaders, ChecklistItemsAndConstitutionUploadsReadByTheirRecordsRules) {
    using tb::json::from_text;
    // The members most cases share, without braces and without the order number, so that a row can
    // add, change or omit what it is about. The order number is left to the rows because its range
    // is what many of them try.
    const std::string item = R"("key":"k","section":"S","label":"L","status":"pending","document_refs":[])";
    // The order number must be an integer in the signed 32-bit range: 2147483647 is read and
    // 2147483648 is an invalid value, while 1.0 is an invalid type although it is whole. A status
    // may be a name or an object with that name as its one key and null as its value, and it is
    // written back as the plain name in both cases.
    const std::vector<std::pair<std::string, ReadCase>> items = {
        {"{" + item + R"(,"sort_order":1})",
         {nullptr,
          R"({"key":"k","section":"S","label":"L","status":"pending","notes":null,"due_date":null,"document_refs":[],"sort_order":1})"}},
        {"{" + item + R"(,"sort_order":1,"page":4})",
         {nullptr,
          R"({"key":"k","section":"S","label":"L","status":"pending","notes":null,"due_date":null,"document_refs":[],"sort_order":1})"}},
        {R"({"key":"k","section":"S","label":"L","status":"pending","sort_order":1})", {"missing field `document_refs`"}},
        {"{" + item + "}", {"missing field `sort_order`"}},
        {"{" + item + R"(,"sort_order":2147483647})", {nullptr}},
        {"{" + item + R"(,"sort_order":-2147483648})", {nullptr}},
        {"{" + item + R"(,"sort_order":2147483648})", {"invalid value"}},
        {"{" + item + R"(,"sort_order":1.0})", {"invalid type"}},
        {"{" + item + R"(,"sort_order":"1"})", {"invalid type"}},
        {"{" + item + R"(,"sort_order":10.5})", {"invalid type"}},
        {"{" + item + R"(,"sort_order":3000000000})", {"invalid value"}},
        {"{" + item + R"(,"sort_order":-5})",
         {nullptr,
          R"({"key":"k","section":"S","label":"L","status":"pending","notes":null,"due_date":null,"document_refs":[],"sort_order":-5})"}},
        {R"({"key":"k","section":"S","label":"L","status":"pending","document_refs":null,"sort_order":1})",
         {"invalid type: null, expected a sequence"}},
        {R"({"key":"k","section":"S","label":"L","status":"na","document_refs":[],"sort_order":1})", {nullptr}},
        {R"({"key":"k","section":"S","label":"L","status":"in_progress","document_refs":[],"sort_order":1})", {nullptr}},
        {R"({"key":"k","section":"S","label":"L","status":"N/A","document_refs":[],"sort_order":1})",
         {"unknown variant `N/A`, expected one of `pending`, `in_progress`, `complete`, `na`, `blocked`"}},
        {R"({"key":"k","section":"S","label":"L","status":{"blocked":null},"document_refs":[],"sort_order":1})",
         {nullptr,
          R"({"key":"k","section":"S","label":"L","status":"blocked","notes":null,"due_date":null,"document_refs":[],"sort_order":1})"}},
        {R"({"key":"k","section":"S","label":"L","status":{},"document_refs":[],"sort_order":1})", {"expected value"}},
        {R"({"key":"k","section":"S","label":"L","status":{"blocked":null,"na":null},"document_refs":[],"sort_order":1})",
         {"expected value"}},
        {R"({"key":"k","section":"S","label":"L","status":{"blocked":1},"document_refs":[],"sort_order":1})",
         {"invalid type"}},
        {R"(["k","S","L","complete",null,null,[],3])",
         {nullptr,
          R"({"key":"k","section":"S","label":"L","status":"complete","notes":null,"due_date":null,"document_refs":[],"sort_order":3})"}},
        {R"(["k","S","L","complete",null,null,[]])", {"invalid length 7, expected struct ChecklistItem with 8 elements"}},
        {R"({"key":"k","key":"j","section":"S","label":"L","status":"pending","document_refs":[],"sort_order":1})",
         {"duplicate field `key`"}},
        // No status is assumed, and of several missing fields the first in
        // the record's order is the one named.
        {R"({"key":"k","section":"S","label":"L","document_refs":[],"sort_order":1})", {"missing field `status`"}},
        {R"({"section":"S","label":"L","status":"pending","sort_order":1})", {"missing field `key`"}},
        {R"({"key":null,"section":"S","label":"L","status":"pending","document_refs":[],"sort_order":1})",
         {"invalid type: null, expected a string"}},
        {R"({"key":"k","section":"S","label":"L","status":"In progress","document_refs":[],"sort_order":1})",
         {"unknown variant `In progress`, expected one of `pending`, `in_progress`, `complete`, `na`, `blocked`"}},
        {R"({"key":"k","section":"S","label":"L","status":"Pending","document_refs":[],"sort_order":1})",
         {"unknown variant `Pending`"}},
        {R"({"key":"","section":"","label":"","status":"na","notes":"","due_date":"2026-03-01","document_refs":["d1",""],"sort_order":0})",
         {nullptr,
          R"({"key":"","section":"","label":"","status":"na","notes":"","due_date":"2026-03-01","document_refs":["d1",""],"sort_order":0})"}},
    };
    expect_reads<ChecklistItem>(items);
    // The same array of nine values is refused in two ways. The parsed-value reader knows the full
    // length and names it; the text reader has its eight elements and stops at what follows them.
    const std::string nine = R"(["k","S","L","complete",null,null,[],3,null])";
    EXPECT_NE(tb::json::from_value<ChecklistItem>(nlohmann::json::parse(nine)).error().detail().find(
                  "invalid length 9, expected fewer elements in array"),
              std::string::npos);
    EXPECT_NE(from_text<ChecklistItem>(nine).error().detail().find("trailing characters"), std::string::npos);
    EXPECT_TRUE(from_text<std::vector<ChecklistItem>>("[]").ok());
    // A list may mix the two forms.
    const auto mixed = from_text<std::vector<ChecklistItem>>(
        std::string(R"([["a","S","L","complete",null,null,[],3],{)") + item + R"(,"sort_order":1}])");
    // The first element is given as an array and the second as an object, and both end up as the
    // same kind of record. The reader must therefore decide the form anew for each element and not
    // once for the list.
    ASSERT_TRUE(mixed.ok()) << mixed.error().detail();
    ASSERT_EQ(mixed.value().size(), 2u);
    EXPECT_EQ(mixed.value()[0].key, "a");
    EXPECT_EQ(mixed.value()[1].sort_order, 1);
    // A lone text, a number and a null are not records in either form, so one of them as an
    // element refuses the whole list instead of being passed over.
    for (const char* element : {R"("k")", "3", "null"}) {
        EXPECT_FALSE(from_text<std::vector<ChecklistItem>>(std::string("[") + element + "]").ok()) << element;
    }

    // Builds an upload around a list of clauses and whatever is to follow it. The preview text
    // comes in through the second argument, so a case can omit it or send it as null. The upload
    // time is deliberately no date: the record keeps it as free text.
    auto upload = [](const std::string& clause, const std::string& rest) {
        return R"({"id":"u1","file_name":"rules.txt","file_path":"/x/rules.txt","source_type":"plain_text",)"
               R"("uploaded_at":"when it came","clauses":[)" +
               clause + "]" + rest + "}";
    };
    // An unfinished clause that ends in a comma, so that a row completes it with a confidence of
    // its own and the closing brace.
    const std::string clause = R"({"category":"repair","title":"Repairs","excerpt":"The company repairs",)";
    // The confidence must be a 32-bit integer but is not held to the range the clause search
    // produces: 150 and -1 are both read. Unknown members are dropped inside a clause as they are
    // at the top level, and a fault in one clause refuses the whole upload.
    const std::vector<std::pair<std::string, ReadCase>> uploads = {
        {upload("", R"(,"raw_text_preview":"")"),
         {nullptr,
          R"({"id":"u1","file_name":"rules.txt","file_path":"/x/rules.txt","source_type":"plain_text",)"
          R"("uploaded_at":"when it came","clauses":[],"raw_text_preview":""})"}},
        {upload("", ""), {"missing field `raw_text_preview`"}},
        {upload("", R"(,"raw_text_preview":null)"), {"invalid type: null, expected a string"}},
        {upload(clause + R"("confidence":80,"page":2})", R"(,"raw_text_preview":"p")"),
         {nullptr,
          R"({"id":"u1","file_name":"rules.txt","file_path":"/x/rules.txt","source_type":"plain_text",)"
          R"("uploaded_at":"when it came","clauses":[{"category":"repair","title":"Repairs",)"
          R"("excerpt":"The company repairs","confidence":80}],"raw_text_preview":"p"})"}},
        {upload(clause + R"("confidence":150})", R"(,"raw_text_preview":"")"), {nullptr}},
        {upload(clause + R"("confidence":-1})", R"(,"raw_text_preview":"")"), {nullptr}},
        {upload(clause + R"("confidence":80.0})", R"(,"raw_text_preview":"")"), {"invalid type"}},
        {upload(clause + R"("confidence":0.8})", R"(,"raw_text_preview":"")"), {"invalid type"}},
        {upload(R"({"category":"Service charge","title":"t","excerpt":"e","confidence":1})", R"(,"raw_text_preview":"")"),
         {"unknown variant `Service charge`"}},
        {upload(R"({"category":"service_charge","title":"t","confidence":1})", R"(,"raw_text_preview":"")"),
         {"missing field `excerpt`"}},
        {upload(R"(["other","t","e"])", R"(,"raw_text_preview":"")"),
         {"invalid length 3, expected struct MudExtractedClause with 4 elements"}},
        {upload(R"(["other","t","e",7])", R"(,"raw_text_preview":"")"), {nullptr}},
        {upload(clause + R"("confidence":"85"})", R"(,"raw_text_preview":"")"), {"invalid type"}},
        {upload(clause + R"("confidence":2147483648})", R"(,"raw_text_preview":"")"), {"invalid value"}},
        {upload(R"({"category":"service-charge","title":"t","excerpt":"e","confidence":1})", R"(,"raw_text_preview":"")"),
         {"unknown variant `service-charge`, expected one of `service_charge`, `repair`, `insurance`, `assignment`, "
          "`other`"}},
        {upload(R"({"category":{"insurance":null},"title":"t","excerpt":"e","confidence":1})", R"(,"raw_text_preview":"")"),
         {nullptr,
          R"({"id":"u1","file_name":"rules.txt","file_path":"/x/rules.txt","source_type":"plain_text",)"
          R"("uploaded_at":"when it came","clauses":[{"category":"insurance","title":"t","excerpt":"e",)"
          R"("confidence":1}],"raw_text_preview":""})"}},
        {R"(["u1","rules.pdf","/x/rules.pdf","pdf","when it came",[],"p"])", {nullptr}},
        {R"(["u1","rules.pdf","/x/rules.pdf","pdf","when it came",[]])",
         {"invalid length 6, expected struct MudConstitutionUpload with 7 elements"}},
        {R"(["u1","rules.pdf","/x/rules.pdf","pdf","when it came",[],"p","more"])", {"trailing characters"}},
        {R"(["u1","rules.pdf","/x/rules.pdf","pdf","when it came",[],"p",])", {"trailing comma"}},
        {R"({"id":"u1","id":"u2","file_name":"f","file_path":"p","source_type":"pdf","uploaded_at":"t","clauses":[],)"
         R"("raw_text_preview":""})",
         {"duplicate field `id`"}},
        {R"({"id":"u1","file_name":"f","file_path":"p","source_type":{"pdf":null},)"
         R"("uploaded_at":"when it came",)"
         R"("clauses":[["assignment","t","e",60],{"category":"other","title":"u","excerpt":"","confidence":0}],)"
         R"("raw_text_preview":""})",
         {nullptr,
          R"({"id":"u1","file_name":"f","file_path":"p","source_type":"pdf","uploaded_at":"when it came","clauses":[)"
          R"({"category":"assignment","title":"t","excerpt":"e","confidence":60},)"
          R"({"category":"other","title":"u","excerpt":"","confidence":0}],"raw_text_preview":""})"}},
        {R"(["u1","f","p",{"pdf":1},"t",[],""])", {"invalid type"}},
        {R"(["u1","f","p",{},"t",[],""])", {"expected value"}},
        {R"(["u1","f","p",{"pdf":null,"docx":null},"t",[],""])", {"expected value"}},
        {R"(["u1","f","p","pdf",20260301,[],""])", {"invalid type: integer `20260301`, expected a string"}},
        {R"(["u1","f","p","pdf","t",null,""])", {"invalid type: null, expected a sequence"}},
        {upload(R"("repair")", R"(,"raw_text_preview":"")"), {"invalid type"}},
        {upload("null", R"(,"raw_text_preview":"")"), {"invalid type"}},
        {upload("7", R"(,"raw_text_preview":"")"), {"invalid type"}},
    };
    // The number 12 is the length of the source type with its two quotation marks, so the
    // replacement texts must bring their own. The three spellings are near misses: a file
    // extension, capitals, and a blank in place of the underscore.
    for (const char* kind : {R"("txt")", R"("PDF")", R"("plain text")"}) {
        std::string text = upload("", R"(,"raw_text_preview":"")");
        text.replace(text.find(R"("plain_text")"), 12, kind);
        EXPECT_NE(from_text<MudConstitutionUpload>(text).error().detail().find("unknown variant"), std::string::npos)
            << kind;
    }
    // Besides running the table, this checks that the upload time is kept exactly as typed in each
    // upload that could be read, whichever form it came in.
    for (const auto& read : expect_reads<MudConstitutionUpload>(uploads)) EXPECT_EQ(read.uploaded_at, "when it came");
    // One value too many, from a command's parsed value, names the length sent.
    const std::pair<std::string, std::string> longer[] = {
        {R"(["u1","f","p","pdf","t",[],"p","more"])", "invalid length 8, expected fewer elements in array"},
        {upload(R"(["other","t","e",7,"page 2"])", R"(,"raw_text_preview":"")"),
         "invalid length 5, expected fewer elements in array"},
    };
    // The second of these has its extra value inside a clause, and the length named is 5, that of
    // the clause. The count belongs to the array in which the fault lies and not to the record
    // around it.
    for (const auto& [sent, why] : longer) {
        auto read = tb::json::from_value<MudConstitutionUpload>(nlohmann::json::parse(sent));
        ASSERT_FALSE(read.ok()) << sent;
        EXPECT_NE(read.error().detail().find(why), std::string::npos) << read.error().detail();
    }
}

// The unit the matter concerns, from stored text and a command's parsed value
// alike: the seven texts required, the four optional ones null when left out;
// and a closing checklist item's order number and document list.
TEST(LmudReaders, ThePropertyAndAChecklistItemsNumbersReadByTheirRecordsRules) {
    // Six of the seven required texts. The tenure is left to the rows, so the one that adds
    // nothing shows its absence. The management company is an empty text, which must pass as a
    // value that was given.
    const std::string texts = R"("property_address":"Apt 4, Quay House","folio_number":"DN1","unit_number":"4",)"
                              R"("development_name":"Quay House","management_company":"","owners_management_company":"Quay OMC")";
    const char* written_back =
        R"({"property_address":"Apt 4, Quay House","folio_number":"DN1","unit_number":"4",)"
        R"("development_name":"Quay House","management_company":"","owners_management_company":"Quay OMC",)"
        R"("tenure":"Leasehold","lease_term":null,"ground_rent":null,"parking_space":null,"storage_unit":null})";
    // The first object and the array with eleven values are expected to be written back as the
    // same text, so the short form loses nothing. An optional text that was sent empty stays empty
    // and does not turn into null. An array must have all eleven values even where the last ones
    // would be null.
    const std::vector<std::pair<std::string, ReadCase>> properties = {
        {"{" + texts + R"(,"tenure":"Leasehold"})", {nullptr, written_back}},
        {"{" + texts + R"(,"tenure":"Leasehold","lease_term":null,"ground_rent":"","parking_space":"P12"})",
         {nullptr,
          R"({"property_address":"Apt 4, Quay House","folio_number":"DN1","unit_number":"4",)"
          R"("development_name":"Quay House","management_company":"","owners_management_company":"Quay OMC",)"
          R"("tenure":"Leasehold","lease_term":null,"ground_rent":"","parking_space":"P12","storage_unit":null})"}},
        {"{" + texts + "}", {"missing field `tenure`"}},
        {R"(["Apt 4, Quay House","DN1","4","Quay House","","Quay OMC","Leasehold",null,null,null,null])",
         {nullptr, written_back}},
        {R"(["Apt 4, Quay House","DN1","4","Quay House","","Quay OMC","Leasehold"])",
         {"invalid length 7, expected struct PropertyLink with 11 elements"}},
        {"{" + texts + R"(,"tenure":null})", {"invalid type: null, expected a string"}},
    };
    expect_reads<PropertyLink>(properties);

    // Here the document list is left out as well as the order number, since the rows send both in
    // several shapes. A null list is not taken as an empty one.
    const std::string item = R"("key":"k","section":"S","label":"L","status":"pending")";
    const std::vector<std::pair<std::string, ReadCase>> items = {
        {"{" + item + R"(,"document_refs":[],"sort_order":-5})", {nullptr}},
        {"{" + item + R"(,"document_refs":[],"sort_order":10.5})", {"invalid type: floating point `10.5`"}},
        {"{" + item + R"(,"document_refs":[],"sort_order":3000000000})", {"invalid value: integer `3000000000`"}},
        {"{" + item + R"(,"document_refs":null,"sort_order":10})", {"invalid type: null, expected a sequence"}},
    };
    expect_reads<ChecklistItem>(items);

    // The settings' default checklist reads only as a whole list: anything
    // after its closing bracket gives the built-in checklist in its place.
    const std::string one = "[{" + item + R"(,"document_refs":[],"sort_order":10}])";
    // Blanks and a line feed after the closing bracket do no harm. The line below replaces them
    // with one letter, and the whole list, though complete by itself, is given up for the built-in
    // one.
    EXPECT_EQ(checklist_from_settings(one + " \n").size(), 1u);
    EXPECT_EQ(checklist_from_settings(one + " x"), lmud_default_checklist());
}

// One apportionment line of a stored leasehold file: eight members, every one
// required and none nullable; its direction any text, its day counts whole
// 32-bit numbers; as an object or as its eight values.
TEST(LmudReaders, AnApportionmentLineReadsByItsRecordsRules) {
    // The annual amount is sent as the integer 1200 and comes back as 1200.0, so amounts take
    // whole numbers while day counts do not take fractions. The direction is an empty text here,
    // which is accepted.
    const char* line_written =
        R"({"key":"service_charge","label":"Service charge","annual_amount":1200.0,"vendor_days":73,)"
        R"("purchaser_days":292,"vendor_share":240.0,"purchaser_share":960.0,"direction":""})";
    const std::string whole = R"({"key":"service_charge","label":"Service charge","annual_amount":1200,"vendor_days":73,)"
                              R"("purchaser_days":292,"vendor_share":240.0,"purchaser_share":960.0,"direction":""})";
    // Replaces the value of one member, from behind its colon up to the next comma or closing
    // brace. That works because no value in the sample contains either of them. The new value may
    // carry further members after a comma, which is how the rows add an unknown key or give the
    // label twice.
    auto with = [&](const std::string& key, const std::string& value) {
        const std::string at = "\"" + key + "\":";
        const auto from = whole.find(at) + at.size();
        return whole.substr(0, from) + value + whole.substr(whole.find_first_of(",}", from));
    };
    // Takes out one member together with one comma. The first member starts at position 1, right
    // after the brace, and loses the comma behind it; the others lose the one in front. Cutting
    // the wrong side would leave a stray comma, and the reader would refuse the text for that
    // instead of the missing field.
    auto without = [&](const std::string& key) {
        const auto from = whole.find("\"" + key + "\":");
        const auto to = whole.find_first_of(",}", from);
        return from == 1 ? "{" + whole.substr(to + 1) : whole.substr(0, from - 1) + whole.substr(to);
    };
    std::vector<std::pair<std::string, ReadCase>> cases = {
        {whole, {nullptr, line_written}},
        {with("direction", R"("either way")"), {nullptr}},
        {with("key", R"("x","extra":[1,{"k":2}])"), {nullptr}},
        {without("direction"), {"missing field `direction`"}},
        {without("key"), {"missing field `key`"}},
        {with("vendor_days", "10.5"), {"invalid type: floating point `10.5`, expected i32"}},
        {with("purchaser_days", "3000000000"), {"invalid value: integer `3000000000`"}},
        {with("annual_amount", R"("1200")"), {"invalid type: string \"1200\""}},
        {with("label", R"("a","label":"b")"), {"duplicate field `label`"}},
        {R"(["insurance","Building insurance",850,73,292,170,680,"x"])", {nullptr}},
        {R"(["insurance","Building insurance",850,73,292,170,680])",
         {"invalid length 7, expected struct ApportionmentLine with 8 elements"}},
    };
    // Adds a row with null for each of the eight members, so that making one of them optional by
    // mistake is noticed whichever it is.
    for (const char* key : {"key", "label", "annual_amount", "vendor_days", "purchaser_days", "vendor_share",
                            "purchaser_share", "direction"})
        cases.push_back({with(key, "null"), {"invalid type: null"}});
    expect_reads<ApportionmentLine>(cases);
    // A ninth value is text the line does not take.
    const auto nine = tb::json::from_text<ApportionmentLine>(R"(["insurance","Building insurance",850,73,292,170,680,"x",1])");
    ASSERT_FALSE(nine.ok());
    // The reader adds the place of the fault behind these words. The check stops before the column
    // number, so it holds for any position in the line.
    EXPECT_EQ(nine.error().detail().rfind("trailing characters at line 1 column", 0), 0u) << nine.error().detail();
}

// The matter file's header, a suggested template and a template's kind,
// each from stored text and a command's parsed value alike.
TEST(LmudReaders, MetaSuggestionsAndDocKindsReadByTheirRecordsRules) {
    // The notes and the time of the last generation may be left out and are then written as null.
    // The mode has two names, which is why the message lists them with "or", where kinds with more
    // names have "one of". The object form of a name needs null as its value; a true there is
    // refused.
    const std::vector<std::pair<std::string, ReadCase>> metas = {
        {R"({"mode":"full_mud","catalog_version":"2026.1"})",
         {nullptr, R"({"mode":"full_mud","notes":null,"last_generated_at":null,"catalog_version":"2026.1"})"}},
        {R"({"mode":{"full_mud":null},"notes":null,"catalog_version":"2026.1","page":1})",
         {nullptr, R"({"mode":"full_mud","notes":null,"last_generated_at":null,"catalog_version":"2026.1"})"}},
        {R"({"notes":"n"})", {"missing field `mode`"}},
        {R"({"mode":"leasehold"})", {"missing field `catalog_version`"}},
        {R"({"mode":"leasehold","catalog_version":null})", {"invalid type: null, expected a string"}},
        {R"({"mode":"Full_mud","catalog_version":"x"})", {"unknown variant `Full_mud`, expected `leasehold` or `full_mud`"}},
        {R"({"mode":"fullmud","catalog_version":"x"})", {"unknown variant `fullmud`"}},
        {R"({"mode":{"full_mud":true},"catalog_version":"x"})", {"invalid type"}},
        {R"(["leasehold",null,null,"2026.1"])",
         {nullptr, R"({"mode":"leasehold","notes":null,"last_generated_at":null,"catalog_version":"2026.1"})"}},
        {R"([{"full_mud":null},"n",null,"2026.1"])",
         {nullptr, R"({"mode":"full_mud","notes":"n","last_generated_at":null,"catalog_version":"2026.1"})"}},
        {R"(["leasehold",null,null])", {"invalid length 3, expected struct LmudMeta with 4 elements"}},
        {"\"leasehold\"", {"expected struct LmudMeta"}},
    };
    expect_reads<LmudMeta>(metas);
    const std::string five = R"(["leasehold",null,null,"2026.1",null])";
    EXPECT_NE(tb::json::from_value<LmudMeta>(nlohmann::json::parse(five)).error().detail().find(
                  "invalid length 5, expected fewer elements in array"),
              std::string::npos);

    // The part of a suggestion that stays the same from row to row, ending in a comma so that the
    // reason and the priority can follow. The expected text below is built from it too, so the
    // input and the output cannot drift apart.
    const std::string head = R"("template_id":"t1","template_key":"requisitions_leasehold","title":"T",)"
                             R"("category":"requisitions_leasehold",)";
    const std::string written = "{" + head + R"("reason":"r","priority":90})";
    // The priority must be an integer, so 90.0 is refused although it equals 90. The number alone
    // is refused as not being the record at all, before any field is looked at.
    const std::vector<std::pair<std::string, ReadCase>> suggestions = {
        {"{" + head + R"("reason":"r","priority":90,"extra":[1]})", {nullptr, written.c_str()}},
        {"{" + head + R"("reason":"r"})", {"missing field `priority`"}},
        {R"({"priority":1})", {"missing field `template_id`"}},
        {"{" + head + R"("reason":"r","priority":90.0})", {"expected i32"}},
        {"{" + head + R"("reason":"r","priority":2147483648})", {"invalid value"}},
        {"{" + head + R"("reason":null,"priority":1})", {"invalid type: null, expected a string"}},
        {R"(["t1","requisitions_leasehold","T","requisitions_leasehold","r",90])", {nullptr, written.c_str()}},
        {R"(["t1","requisitions_leasehold","T","requisitions_leasehold","r"])",
         {"invalid length 5, expected struct LmudDocumentSuggestion with 6 elements"}},
        {"7", {"expected struct LmudDocumentSuggestion"}},
    };
    expect_reads<LmudDocumentSuggestion>(suggestions);
    // The text reader would report the seventh value as trailing characters, so the length in the
    // message is checked through the parsed value.
    const std::string seven = R"(["t1","k","T","requisitions_leasehold","r",90,null])";
    EXPECT_NE(tb::json::from_value<LmudDocumentSuggestion>(nlohmann::json::parse(seven)).error().detail().find(
                  "invalid length 7, expected fewer elements in array"),
              std::string::npos);

    const char* kinds_expected =
        "expected one of `letter`, `deed`, `schedule`, `form`, `statutory_style`";
    // A kind is not a record but a single name, and both accepted forms are written back as the
    // name in quotation marks. Capitals, a hyphen and a shortened name are refused alike, with the
    // list of names to choose from.
    const std::vector<std::pair<std::string, ReadCase>> kinds = {
        {"\"statutory_style\"", {nullptr, "\"statutory_style\""}},
        {R"({"deed":null})", {nullptr, "\"deed\""}},
        {"\"Statutory_Style\"", {kinds_expected}},
        {"\"statutory-style\"", {kinds_expected}},
        {"\"statutory\"", {kinds_expected}},
    };
    expect_reads<LmudDocKind>(kinds);

    // A command's argument names the shape it wanted where a stored text,
    // read as it streams, stops at the first character that cannot start one.
    const std::vector<std::pair<std::string, const char*>> parsed = {
        {R"({"mode":{},"catalog_version":"x"})", "invalid value: map, expected map with a single key"},
        {R"({"mode":{"full_mud":null,"leasehold":null},"catalog_version":"x"})", "expected map with a single key"},
        {R"({"mode":1,"catalog_version":"x"})", "expected string or map"},
    };
    // For an empty object, or one with two keys, the parsed-value reader can count the keys and
    // says that it wants a single one. The text reader reports "expected value" for the same input
    // in the other tests, so the two wordings must not be unified.
    for (const auto& [text, refusal] : parsed) {
        auto read = tb::json::from_value<LmudMeta>(nlohmann::json::parse(text));
        ASSERT_FALSE(read.ok()) << text;
        EXPECT_NE(read.error().detail().find(refusal), std::string::npos) << text << ": " << read.error().detail();
    }
    auto two = tb::json::from_value<LmudDocKind>(nlohmann::json::parse(R"({"deed":null,"form":null})"));
    ASSERT_FALSE(two.ok());
    EXPECT_NE(two.error().detail().find("expected map with a single key"), std::string::npos) << two.error().detail();
}

// The five progress trackers: free texts kept as typed, every one required.
// The unit's particulars: seven texts required (an empty one is a value),
// four that may be null or left out; an unknown key is dropped, and the
// record always writes its eleven keys in their order.
TEST(LmudReaders, ThePropertyLinkReadsByItsRecordsRules) {
    // The seven required texts, each of them empty. They are reused for the rows that add an
    // optional member or repeat one, and their keys stand in the record's own order.
    const std::string seven =
        R"("property_address":"","folio_number":"","unit_number":"","development_name":"",)"
        R"("management_company":"","owners_management_company":"","tenure":"")";
    const std::string all_empty =
        R"({"property_address":"","folio_number":"","unit_number":"","development_name":"",)"
        R"("management_company":"","owners_management_company":"","tenure":"","lease_term":null,)"
        R"("ground_rent":null,"parking_space":null,"storage_unit":null})";
    // The keys of the second row are out of order and mixed with an unknown one that holds nested
    // values; the whole of that value must be skipped for the reading to go on correctly. A
    // trailing comma in an array is told apart from a value too many.
    const auto read = expect_reads<PropertyLink>({
        {"{" + seven + "}", {nullptr, all_empty.c_str()}},
        {R"({"tenure":"T","extra":[1,{"a":null}],"folio_number":"F","property_address":"A","unit_number":"U",)"
         R"("development_name":"D","management_company":"M","owners_management_company":"O","ground_rent":"€10"})",
         {nullptr, R"({"property_address":"A","folio_number":"F","unit_number":"U","development_name":"D",)"
                   R"("management_company":"M","owners_management_company":"O","tenure":"T","lease_term":null,)"
                   R"("ground_rent":"€10","parking_space":null,"storage_unit":null})"}},
        {R"(["","","","","","","",null,null,null,null])", {nullptr, all_empty.c_str()}},
        {"{" + seven + R"(,"lease_term":null})", {nullptr, all_empty.c_str()}},
        {R"({"property_address":"","folio_number":"","unit_number":"","development_name":"",)"
         R"("management_company":"","owners_management_company":""})",
         {"missing field `tenure`"}},
        {R"({"property_address":"","unit_number":"","development_name":"","management_company":"",)"
         R"("owners_management_company":""})",
         {"missing field `folio_number`"}},
        {R"({"property_address":"","folio_number":12345,"unit_number":"","development_name":"",)"
         R"("management_company":"","owners_management_company":"","tenure":""})",
         {"expected a string"}},
        {R"({"property_address":"","folio_number":null,"unit_number":"","development_name":"",)"
         R"("management_company":"","owners_management_company":"","tenure":""})",
         {"invalid type: null, expected a string"}},
        {"{" + seven + R"(,"lease_term":99})", {"expected a string"}},
        {"{" + seven + R"(,"tenure":"again"})", {"duplicate field `tenure`"}},
        // Keys match exactly: "Tenure" is an unknown key, so `tenure` is missing.
        {R"({"property_address":"","folio_number":"","unit_number":"","development_name":"",)"
         R"("management_company":"","owners_management_company":"","Tenure":"T"})",
         {"missing field `tenure`"}},
        {R"(["","","","","","","",null,null,null])", {"invalid length 10, expected struct PropertyLink with 11 elements"}},
        {R"(["","","","","","","",null,null,null,null,null])", {"trailing characters"}},
        {R"(["","","","","","","",null,null,null,null,])", {"trailing comma"}},
        {"5", {"expected struct PropertyLink"}},
    });
    // Four rows could be read, and the size is asserted before they are indexed. Position 1 is the
    // row with its keys out of order, whose ground rent must keep its currency sign.
    ASSERT_EQ(read.size(), 4u);
    EXPECT_FALSE(read[0].lease_term.has_value());
    EXPECT_EQ(read[1].ground_rent, "€10");
    const auto longer = tb::json::from_value<PropertyLink>(
        nlohmann::json::parse(R"(["","","","","","","",null,null,null,null,null])"));
    ASSERT_FALSE(longer.ok());
    EXPECT_NE(longer.error().detail().find("invalid length 12, expected fewer elements in array"), std::string::npos)
        << longer.error().detail();
}

// The lease review: nine texts that may be null or left out and four
// requirements that must be given as booleans, named in their order when
// missing; the term is text as typed, never a number. An empty text is a
// value apart from null, an unknown key is dropped, and the record always
// writes its thirteen keys in their order.
TEST(LmudReaders, TheLeaseReviewReadsByItsRecordsRules) {
    // The four booleans differ from one another in a pattern, false, true, false, true, so that
    // two of them swapped on the way through would show in the text written back.
    const std::string four =
        R"("consent_required":false,"consent_obtained":true,"deed_of_covenant_required":false,)"
        R"("certificate_of_title_required":true)";
    const std::string texts_null =
        R"({"lease_date":null,"lessor_name":null,"term_years":null,"unexpired_term":null,"ground_rent_amount":null,)"
        R"("ground_rent_frequency":null,"rent_revision_clause":null,"assignment_restrictions":null,)" +
        four + R"(,"review_notes":null})";
    // The unexpired term is an empty text and the rent revision clause is null. Keeping both in
    // one record shows that the two are not folded together in either direction.
    const std::string typed =
        R"({"lease_date":"2001-06-01","lessor_name":"Riverside Estates Ltd","term_years":"999","unexpired_term":"",)"
        R"("ground_rent_amount":"10.00","ground_rent_frequency":"Annual","rent_revision_clause":null,)"
        R"("assignment_restrictions":null,)" +
        four + R"(,"review_notes":"Seen"})";
    // Typed with a currency sign and words, beside an empty lessor: both stay as typed.
    const std::string currency =
        R"({"lease_date":null,"lessor_name":"","term_years":null,"unexpired_term":null,)"
        R"("ground_rent_amount":"€250 per annum, payable yearly","ground_rent_frequency":null,)"
        R"("rent_revision_clause":null,"assignment_restrictions":null,)" +
        four + R"(,"review_notes":null})";
    // A repeated key is refused before its value is read: the second consent_obtained is the
    // number 0, which is no boolean, yet the message is about the duplicate. The last rows give an
    // array with one value too few and one with a value too many.
    const auto read = expect_reads<LeaseReview>({
        {"{" + four + "}", {nullptr, texts_null.c_str()}},
        {"{" + four + R"(,"lessor_name":null,"notes":{"a":[1]}})", {nullptr, texts_null.c_str()}},
        {R"({"review_notes":"Seen","unexpired_term":"","ground_rent_frequency":"Annual","term_years":"999",)"
         R"("ground_rent_amount":"10.00","lessor_name":"Riverside Estates Ltd","lease_date":"2001-06-01",)" +
             four + "}",
         {nullptr, typed.c_str()}},
        {R"(["2001-06-01","Riverside Estates Ltd","999","","10.00","Annual",null,null,false,true,false,true,"Seen"])",
         {nullptr, typed.c_str()}},
        {"{}", {"missing field `consent_required`"}},
        {R"({"consent_required":true})", {"missing field `consent_obtained`"}},
        {R"({"consent_required":true,"consent_obtained":true,"certificate_of_title_required":true})",
         {"missing field `deed_of_covenant_required`"}},
        {"{" + four + R"(,"lessor_name":"","ground_rent_amount":"€250 per annum, payable yearly"})",
         {nullptr, currency.c_str()}},
        {"{" + four + R"(,"term_years":999})", {"invalid type: integer `999`, expected a string"}},
        {"{" + four + R"(,"lessor_name":true})", {"invalid type: boolean `true`, expected a string"}},
        {"{" + four + R"(,"review_notes":["Seen"]})", {"invalid type: sequence, expected a string"}},
        {"{" + four + R"(,"rent_revision_clause":{"every":5}})", {"invalid type: map, expected a string"}},
        {R"({"consent_required":false,"consent_obtained":"true","deed_of_covenant_required":false,)"
         R"("certificate_of_title_required":true})",
         {"invalid type: string \"true\", expected a boolean"}},
        {R"("lease")", {"invalid type: string \"lease\", expected struct LeaseReview"}},
        {"13", {"invalid type: integer `13`, expected struct LeaseReview"}},
        {"null", {"invalid type: null, expected struct LeaseReview"}},
        {R"({"consent_required":null,"consent_obtained":true,"deed_of_covenant_required":false,)"
         R"("certificate_of_title_required":true})",
         {"invalid type: null, expected a boolean"}},
        {"{" + four + R"(,"consent_obtained":0})", {"duplicate field `consent_obtained`"}},
        {"{" + four + R"(,"lease_date":"2001-06-01","lease_date":"2002-06-01"})", {"duplicate field `lease_date`"}},
        {R"([null,null,null,null,null,null,null,null,false,true,false,true])",
         {"invalid length 12, expected struct LeaseReview with 13 elements"}},
        {R"([null,null,null,null,null,null,null,null,false,true,false,true,null,null])", {"trailing characters"}},
    });
    // The five that were read are the bare booleans, the row with a null lessor, the two forms of
    // the typed review, and the one with the currency sign, in this order. The positions below
    // rely on it, so a readable row inserted above shifts them.
    ASSERT_EQ(read.size(), 5u);
    EXPECT_EQ(read[4].lessor_name, std::optional<std::string>(""));
    // Members that are not named here take their initial values, false for the booleans and empty
    // for the texts. Comparing with such a record shows that fields left out of the text end up
    // the same as in a newly made one.
    const LeaseReview only_four{.consent_obtained = true, .certificate_of_title_required = true};
    EXPECT_EQ(read[0], only_four);
    // One was read from an object with its keys out of order and the other from an array of
    // values. They must be equal as records, so nothing about the form a record arrived in is
    // kept.
    EXPECT_EQ(read[2], read[3]);
    EXPECT_EQ(read[2].unexpired_term, std::optional<std::string>(""));
    const auto longer = tb::json::from_value<LeaseReview>(
        nlohmann::json::parse(R"([null,null,null,null,null,null,null,null,false,true,false,true,null,null])"));
    ASSERT_FALSE(longer.ok());
    EXPECT_NE(longer.error().detail().find("invalid length 14, expected fewer elements in array"), std::string::npos)
        << longer.error().detail();
}

TEST(LmudReaders, TrackersReadByTheirRecordsRules) {
    // Two samples follow: one with all five texts empty and one with a line feed, quotation marks
    // and an accented letter. The second must be written back with the same escapes and with the
    // letter itself not escaped.
    const std::string empty = R"({"assignment_consent_tracker":"","certificate_tracker":"","share_transfer_tracker":"",)"
                              R"("lender_requirements_tracker":"","management_company_tracker":""})";
    const std::string typed = R"({"assignment_consent_tracker":"Applied 3 March\nChased \"MC\"","certificate_tracker":"Séan",)"
                              R"("share_transfer_tracker":"","lender_requirements_tracker":"","management_company_tracker":""})";
    // When several texts are missing, the first in the record's order is named, whatever came in
    // the input: a text with the share transfer tracker alone is refused for the consent tracker.
    // An unknown sixth tracker is dropped without a trace.
    const std::vector<std::pair<std::string, ReadCase>> cases = {
        {empty, {nullptr, empty.c_str()}},
        {typed, {nullptr, typed.c_str()}},
        {R"({"assignment_consent_tracker":"","certificate_tracker":"","share_transfer_tracker":"",)"
         R"("lender_requirements_tracker":"","management_company_tracker":"","sixth_tracker":"x"})",
         {nullptr, empty.c_str()}},
        {R"(["","","","",""])", {nullptr, empty.c_str()}},
        {R"({"assignment_consent_tracker":"","certificate_tracker":"","share_transfer_tracker":"",)"
         R"("lender_requirements_tracker":""})",
         {"missing field `management_company_tracker`"}},
        {R"({"share_transfer_tracker":""})", {"missing field `assignment_consent_tracker`"}},
        {"{}", {"missing field `assignment_consent_tracker`"}},
        {R"({"assignment_consent_tracker":"","certificate_tracker":"","share_transfer_tracker":"",)"
         R"("management_company_tracker":""})",
         {"missing field `lender_requirements_tracker`"}},
        {R"({"assignment_consent_tracker":"","certificate_tracker":null,"share_transfer_tracker":"",)"
         R"("lender_requirements_tracker":"","management_company_tracker":""})",
         {"invalid type: null, expected a string"}},
        {R"({"assignment_consent_tracker":null,"certificate_tracker":"","share_transfer_tracker":"",)"
         R"("lender_requirements_tracker":"","management_company_tracker":""})",
         {"invalid type: null, expected a string"}},
        {R"({"assignment_consent_tracker":"a","assignment_consent_tracker":"b","certificate_tracker":"",)"
         R"("share_transfer_tracker":"","lender_requirements_tracker":"","management_company_tracker":""})",
         {"duplicate field `assignment_consent_tracker`"}},
        {R"(["","","",""])", {"invalid length 4, expected struct TrackersState with 5 elements"}},
        {R"(["","","",1,""])", {"expected a string"}},
        {"\"\"", {"expected struct TrackersState"}},
    };
    expect_reads<TrackersState>(cases);
    // A tracker is only ever text: no other JSON type is turned into one.
    std::vector<std::pair<std::string, ReadCase>> not_text;
    // The last tracker gets a number, a boolean, an empty list, a list holding a text, and an
    // object in turn. The list with one text is the tempting case, since a lenient reader might
    // unwrap it.
    for (const char* value : {"0", "true", "[]", "[\"Applied\"]", "{}"})
        not_text.push_back({R"({"assignment_consent_tracker":"","certificate_tracker":"","share_transfer_tracker":"",)"
                            R"("lender_requirements_tracker":"","management_company_tracker":)" +
                                std::string(value) + "}",
                            {"expected a string"}});
    expect_reads<TrackersState>(not_text);
    EXPECT_NE(tb::json::from_value<TrackersState>(nlohmann::json::parse(R"(["","","","","",""])")).error().detail().find(
                  "invalid length 6, expected fewer elements in array"),
              std::string::npos);
}

// A template's category: its thirteen names exactly, as text or as a one-key
// object; a command is told every name it may use. A stored column is read
// leniently: a text outside the names is general leasehold.
TEST(LmudReaders, TemplateCategoriesReadByTheirNamesAndAStoredTextFallsBackToGeneral) {
    // The names in the order in which the reader lists them. The message is compared with the
    // whole list, so adding a category or changing their order shows up here. The two certificate
    // categories have shorter names than the template keys that belong to them.
    const std::string names =
        "expected one of `contract_special_conditions`, `requisitions_leasehold`, `closing_mud_apportionment`, "
        "`deed_of_assignment`, `share_transfer`, `sinking_fund_cert`, `service_charge_cert`, `deed_of_covenant`, "
        "`house_rules`, `mud_act_compliance`, `insurance_compliance`, `general_leasehold`, `custom_blank`";
    const std::string cased = "unknown variant `House_Rules`, " + names;
    const std::string hyphens = "unknown variant `house-rules`, " + names;
    expect_reads<LmudTemplateCategory>({
        {"\"house_rules\"", {nullptr, "\"house_rules\""}},
        {R"({"house_rules":null})", {nullptr, "\"house_rules\""}},
        {"\"custom_blank\"", {nullptr, "\"custom_blank\""}},
        {"\"House_Rules\"", {cased.c_str()}},
        {"\"house-rules\"", {hyphens.c_str()}},
    });
    // These go through the parsed-value reader, which words its refusals by shape: an object must
    // have a single key, and anything that is neither a text nor an object is named as such.
    const std::pair<const char*, const char*> parsed[] = {
        {R"({"house_rules":true})", "invalid type"},
        {"{}", "expected map with a single key"},
        {R"({"house_rules":null,"share_transfer":null})", "expected map with a single key"},
        {"5", "expected string or map"},
    };
    for (const auto& [text, refusal] : parsed) {
        auto read = tb::json::from_value<LmudTemplateCategory>(nlohmann::json::parse(text));
        ASSERT_FALSE(read.ok()) << text;
        EXPECT_NE(read.error().detail().find(refusal), std::string::npos) << text << ": " << read.error().detail();
    }
    // This lookup has no error to give. The spellings with capitals or hyphens that the JSON
    // reader refuses above are answered here with the general category, so a caller that needs to
    // know whether a name was valid must not use it.
    EXPECT_EQ(lmud_template_category_from_text("deed_of_covenant"), LmudTemplateCategory::deed_of_covenant);
    for (const char* stored : {"House_Rules", "house-rules", "", "general"})
        EXPECT_EQ(lmud_template_category_from_text(stored), LmudTemplateCategory::general_leasehold) << stored;
}

// A template of the library as a caller sends it: three keys left out take
// their defaults and all 24 are written back; each value is read by its own
// kind. (The array lengths and times of every tool's template are held by
// the shared template reading tests.)
TEST(LmudReaders, ATemplateReadsByItsRecordsRules) {
    using nlohmann::json;
    // Six of the 24 keys are absent: the document kind, the customised mark and its status, which
    // take defaults, and the file path, file hash and parent, which become null. The two times
    // come with an offset and with a one-digit fraction, to be brought into one form.
    const json base = {{"id", "t1"}, {"template_key", "k"}, {"category", "house_rules"}, {"title", "T"},
                       {"source_type", "builtin_text"}, {"body_template", "B"}, {"placeholder_map", json::object()},
                       {"detected_placeholders", json::array()}, {"matter_types", json::array()},
                       {"letterhead_override_json", "{}"}, {"is_system", false}, {"is_active", true},
                       {"version_number", 1}, {"sort_order", 0}, {"usage_count", 0}, {"is_favourite", false},
                       {"created_at", "2026-01-01T10:30:00+01:00"}, {"updated_at", "2026-01-01T09:30:00.5Z"}};
    // The offset is worked into the time: 10:30 at +01:00 is written as 09:30 in UTC. A fraction
    // of .5 is written with three digits as .500. The keys appear in the record's own order,
    // although the sample's JSON type sorts them by name when it is turned into text.
    const std::string written =
        R"({"id":"t1","template_key":"k","category":"house_rules","doc_kind":"letter","title":"T",)"
        R"("source_type":"builtin_text","body_template":"B","file_path":null,"file_hash":null,"placeholder_map":{},)"
        R"("detected_placeholders":[],"matter_types":[],"letterhead_override_json":"{}","is_system":false,)"
        R"("is_active":true,"version_number":1,"parent_template_id":null,"sort_order":0,"usage_count":0,)"
        R"("is_favourite":false,"is_customised":false,"customisation_status":"default",)"
        R"("created_at":"2026-01-01T09:30:00Z","updated_at":"2026-01-01T09:30:00.500Z"})";
    // Works on a copy of the sample, so one row's change does not reach the next. Setting a key
    // replaces its value or adds it, and a key given twice cannot be made this way; that row
    // inserts the second title into the finished text.
    auto with = [&](const char* key, json v) {
        json o = base;
        o[key] = std::move(v);
        return o.dump();
    };
    // An absent file path and a null one give the same text back. The placeholder map must be an
    // object, so neither null nor an empty array passes for an empty map. The version may be
    // negative, since only the 32-bit range and the type are checked.
    expect_reads<LmudTemplate>({
        {base.dump(), {nullptr, written.c_str()}},
        {with("file_path", nullptr), {nullptr, written.c_str()}},
        {with("category", {{"house_rules", nullptr}}), {nullptr, written.c_str()}},
        {with("source_type", "builtin-text"), {"unknown variant `builtin-text`, expected one of `builtin_text`, "
                                               "`uploaded_docx`, `builtin_docx`"}},
        {with("placeholder_map", nullptr), {"expected a map"}},
        {with("placeholder_map", json::array()), {"expected a map"}},
        {with("version_number", 2147483647), {nullptr}},
        {with("version_number", 2147483648LL), {"invalid value: integer `2147483648`, expected i32"}},
        {with("version_number", 1.5), {"invalid type: floating point `1.5`, expected i32"}},
        {with("version_number", -1), {nullptr}},
        {with("is_system", 0), {"invalid type: integer `0`, expected a boolean"}},
        {with("is_customised", nullptr), {"expected a boolean"}},
        {with("customisation_status", nullptr), {"expected a string"}},
        {with("detected_placeholders", {7}), {"expected struct DetectedPlaceholder"}},
        {"\"t1\"", {"expected struct LmudTemplate"}},
        // A key the record does not have is passed over with its value; one
        // given twice in the text is refused, not settled by the last.
        {with("shared_with", {{"profiles", {1, nullptr}}}), {nullptr, written.c_str()}},
        {base.dump().insert(1, R"("title":"Other",)"), {"duplicate field `title`"}},
    });
    // The written values in their order; element 9, the map, has no null.
    const auto ordered = nlohmann::ordered_json::parse(written);
    json positional = json::array();
    // The loop walks the ordered type, and each value is written out and parsed again to turn it
    // into the plain one that the reader takes. Pushing the values in this order is what makes an
    // array out of the record's positions.
    for (const auto& [k, v] : ordered.items()) positional.push_back(json::parse(v.dump()));
    ASSERT_TRUE(tb::json::from_value<LmudTemplate>(positional).ok());
    positional[9] = nullptr;
    EXPECT_FALSE(tb::json::from_value<LmudTemplate>(positional).ok());

    // The map has no order: several tokens come back as they went.
    json mapped = base;
    // Each token maps to an array of three texts, which is the short form of the record stored
    // there. The tokens contain braces themselves and are ordinary keys to the reader.
    mapped["placeholder_map"] = {{"{{b}}", {"seller_name", "", ""}}, {"{{a}}", {"buyer_name", "x", "upper"}}};
    auto read = tb::json::from_value<LmudTemplate>(mapped);
    ASSERT_TRUE(read.ok()) << read.error().detail();
    // The map is compared after a trip through text and back instead of against a fixed text,
    // because the order in which its tokens are written is not part of the rule. Comparing the
    // size as well shows that neither token was lost.
    auto again = tb::json::from_text<LmudTemplate>(tb::json::to_text(read.value()));
    ASSERT_TRUE(again.ok()) << again.error().detail();
    EXPECT_EQ(again.value().placeholder_map, read.value().placeholder_map);
    EXPECT_EQ(again.value().placeholder_map.size(), 2u);
}

// A generated document as the workspace sends it back inside the file: the
// twelve keys it must carry, six texts it may leave out or send as null, two
// free-text states, times given in UTC, and both forms, every refusal in the
// reader's words.
TEST(LmudReaders, AGeneratedDocumentReadsByItsRecordsRules) {
    using nlohmann::json;
    // The six optional texts, such as the draft and the output paths, are left out here. The
    // creation time comes with an offset and the update time with a short fraction, so the plain
    // case covers both conversions.
    const json base = {{"id", "g1"},
                       {"matter_id", "m1"},
                       {"template_id", "t1"},
                       {"template_version", 2},
                       {"category", "house_rules"},
                       {"title", "House rules"},
                       {"status", "generated"},
                       {"merged_text", "Text"},
                       {"signature_placeholder", false},
                       {"review_status", "draft"},
                       {"created_at", "2026-05-01T10:00:00+01:00"},
                       {"updated_at", "2026-05-01T09:00:00.5Z"}};
    // Makes the expected text from the parts that vary. The draft is passed as ready JSON, either
    // null or a text with its quotation marks, whereas the other parts are put between quotation
    // marks here.
    auto written = [](const std::string& category, const std::string& status, const std::string& review,
                      const std::string& draft, const std::string& updated) {
        return R"({"id":"g1","matter_id":"m1","template_id":"t1","template_version":2,"category":")" + category +
               R"(","title":"House rules","status":")" + status + R"(","draft_html":)" + draft +
               R"(,"merged_text":"Text","output_docx_path":null,"output_pdf_path":null,"field_snapshot_hash":null,)"
               R"("signature_placeholder":false,"actor_profile_id":null,"review_status":")" +
               review + R"(","reviewed_by_profile_id":null,"created_at":"2026-05-01T09:00:00Z","updated_at":")" +
               updated + R"("})";
    };
    const std::string plain = written("house_rules", "generated", "draft", "null", "2026-05-01T09:00:00.500Z");
    // Takes any number of changes at once and applies them to a copy of the sample. Its partner
    // below removes a key instead, since a key that is missing and a key set to null are refused
    // in different words.
    auto with = [&](std::initializer_list<std::pair<const char*, json>> changes) {
        json o = base;
        for (const auto& [key, value] : changes) o[key] = value;
        return o.dump();
    };
    auto without = [&](const char* key) {
        json o = base;
        o.erase(key);
        return o.dump();
    };
    const std::string archived = written("house_rules", "archived", "approved", "null", "2026-05-01T09:00:00.500Z");
    const std::string blank = written("custom_blank", "generated", "draft", "\"<p>x</p>\"", "2026-05-01T09:00:00.500Z");
    // Fractions are written in groups of three digits, as many as are needed. One microsecond
    // takes six digits and 123 nanoseconds take nine, while half a second took three; cutting to a
    // fixed width would change the stored instant.
    const std::string micro = written("house_rules", "generated", "draft", "null", "2026-05-01T09:00:00.000001Z");
    const std::string nanos = written("house_rules", "generated", "draft", "null", "2026-05-01T09:00:00.000000123Z");
    // The status and the review status are free texts, so "archived" and "approved" pass with no
    // list of names, while the category must be one of its names. A time given as a day alone is
    // refused as ending too early, and a number as not being a time at all.
    expect_reads<GeneratedDocument>({
        {base.dump(), {nullptr, plain.c_str()}},
        {with({{"draft_html", nullptr}, {"ui_open", true}}), {nullptr, plain.c_str()}},
        {with({{"status", "archived"}, {"review_status", "approved"}}), {nullptr, archived.c_str()}},
        {with({{"category", {{"custom_blank", nullptr}}}, {"draft_html", "<p>x</p>"}}), {nullptr, blank.c_str()}},
        {with({{"updated_at", "2026-05-01T09:00:00.000001Z"}}), {nullptr, micro.c_str()}},
        {with({{"updated_at", "2026-05-01T09:00:00.000000123Z"}}), {nullptr, nanos.c_str()}},
        {"{}", {"missing field `id`"}},
        {without("merged_text"), {"missing field `merged_text`"}},
        {without("signature_placeholder"), {"missing field `signature_placeholder`"}},
        {with({{"title", nullptr}}), {"invalid type: null, expected a string"}},
        {with({{"merged_text", nullptr}}), {"invalid type: null, expected a string"}},
        {with({{"status", 1}}), {"expected a string"}},
        {with({{"category", "General_Leasehold"}}), {"unknown variant `General_Leasehold`, expected one of"}},
        {with({{"template_version", 2147483647}}), {nullptr}},
        {with({{"template_version", -1}}), {nullptr}},
        {with({{"template_version", 2147483648LL}}), {"invalid value: integer `2147483648`, expected i32"}},
        {with({{"template_version", 1.5}}), {"invalid type: floating point `1.5`, expected i32"}},
        {with({{"signature_placeholder", 0}}), {"invalid type: integer `0`, expected a boolean"}},
        {with({{"signature_placeholder", "false"}}), {"invalid type: string \"false\", expected a boolean"}},
        {with({{"created_at", 5}}), {"expected an RFC 3339 formatted date and time string"}},
        {with({{"created_at", "2026-05-01"}}), {"premature end of input"}},
        {"\"g1\"", {"invalid type: string \"g1\", expected struct GeneratedDocument"}},
    });

    // A category of another type, as a command's argument carries it.
    json numbered = base;
    // Assigned to the parsed sample and not to a text, because the wording "expected string or
    // map" belongs to the reader of parsed values.
    numbered["category"] = 5;
    auto odd = tb::json::from_value<GeneratedDocument>(numbered);
    ASSERT_FALSE(odd.ok());
    EXPECT_NE(odd.error().detail().find("invalid type: integer `5`, expected string or map"), std::string::npos)
        << odd.error().detail();

    // The array form: every element in its place, the optional texts too.
    const auto ordered = nlohmann::ordered_json::parse(plain);
    // All 18 values are taken from the expected text, with the nulls in their places. The array
    // must be complete even for texts that an object may leave out.
    json positional = json::array();
    for (const auto& [k, v] : ordered.items()) positional.push_back(json::parse(v.dump()));
    auto read = tb::json::from_value<GeneratedDocument>(positional);
    ASSERT_TRUE(read.ok()) << read.error().detail();
    EXPECT_EQ(tb::json::to_text(read.value()), plain);
    json short_one = positional;
    short_one.erase(short_one.end() - 1);
    json long_one = positional;
    long_one.push_back(nullptr);
    // The two arrays are one value off on either side of 18. They get different messages: one that
    // is too short names the record it wanted, and one that is too long merely says that fewer
    // elements were expected.
    for (const auto& [value, refusal] :
         std::vector<std::pair<json, const char*>>{
             {short_one, "invalid length 17, expected struct GeneratedDocument with 18 elements"},
             {long_one, "invalid length 19, expected fewer elements in array"}}) {
        auto r = tb::json::from_value<GeneratedDocument>(value);
        ASSERT_FALSE(r.ok()) << refusal;
        EXPECT_NE(r.error().detail().find(refusal), std::string::npos) << r.error().detail();
    }
    // A list mixes both forms; an empty one is an empty list.
    auto list =
        tb::json::from_value<std::vector<GeneratedDocument>>(json::array({positional, json::parse(base.dump())}));
    ASSERT_TRUE(list.ok()) << list.error().detail();
    // The first came as an array with its times already in UTC and the second as an object with an
    // offset and without the optional keys. Their being equal shows that times are held as
    // instants and that a missing optional text is the same as null.
    EXPECT_EQ(list.value()[0], list.value()[1]);
    EXPECT_TRUE(tb::json::from_text<std::vector<GeneratedDocument>>("[]").ok());
}

// The compliance record and its steps: six flags that are booleans only, a
// step's status that has no default, a review day that may be left out.
TEST(LmudReaders, ComplianceReadsByItsRecordsRules) {
    // The step's key and label, ending in a comma so that the rows can go on with the status and
    // the evidence. The status is in the hands of the rows because it must be given and has four
    // exact names.
    const std::string step_head = R"("key":"omc_accounts","label":"OMC accounts",)";
    const std::string step_written =
        R"({"key":"omc_accounts","label":"OMC accounts","status":"verified","notes":null,"evidence_refs":[]})";
    // Empty notes stay an empty text and absent ones are written as null. A null status is refused
    // as lacking a value, whereas a missing one is refused as a missing field, so the two can be
    // told apart by the caller.
    const std::vector<std::pair<std::string, ReadCase>> steps = {
        {"{" + step_head + R"("status":"verified","evidence_refs":[]})", {nullptr, step_written.c_str()}},
        {"{" + step_head + R"("status":{"waived":null},"notes":"","evidence_refs":["Folio DN1"]})",
         {nullptr, R"({"key":"omc_accounts","label":"OMC accounts","status":"waived","notes":"","evidence_refs":["Folio DN1"]})"}},
        {R"(["k","L","outstanding",null,["ref"]])",
         {nullptr, R"({"key":"k","label":"L","status":"outstanding","notes":null,"evidence_refs":["ref"]})"}},
        {"{" + step_head + R"("status":"verified"})", {"missing field `evidence_refs`"}},
        {"{" + step_head + R"("evidence_refs":[]})", {"missing field `status`"}},
        {"{" + step_head + R"("status":"Verified","evidence_refs":[]})",
         {"unknown variant `Verified`, expected one of `not_started`, `verified`, `outstanding`, `waived`"}},
        {"{" + step_head + R"("status":"done","evidence_refs":[]})", {"unknown variant `done`"}},
        {"{" + step_head + R"("status":null,"evidence_refs":[]})", {"expected value"}},
        {"{" + step_head + R"("status":"verified","evidence_refs":null})", {"expected a sequence"}},
        {"{" + step_head + R"("status":"verified","evidence_refs":[],"owner":"AB"})", {nullptr, step_written.c_str()}},
        {R"(["k","L","outstanding",null])", {"invalid length 4, expected struct ComplianceStep with 5 elements"}},
    };
    expect_reads<ComplianceStep>(steps);
    EXPECT_NE(tb::json::from_value<ComplianceStep>(nlohmann::json::parse(R"(["k","L","verified",null,[],1])"))
                  .error()
                  .detail()
                  .find("invalid length 6, expected fewer elements in array"),
              std::string::npos);

    // The six booleans with a comma at the end. The first is true and the others are false, so a
    // record whose booleans were all lost to their defaults would not be written back the same.
    const std::string flags = R"("mud_act_registered":true,"build_mgmt_plan_filed":false,"annual_return_filed":false,)"
                              R"("sinking_fund_established":false,"insurance_certificate_received":false,)"
                              R"("service_charge_budget_received":false,)";
    const std::string state_written = "{" + flags + R"("steps":[],"last_reviewed_at":null})";
    const std::string reviewed_written =
        "{" + flags + R"("steps":[{"key":"k","label":"L","status":"not_started","notes":null,"evidence_refs":[]}],)" +
        R"("last_reviewed_at":"2026-03-01"})";
    // Two steps of one key stay two, in their order.
    const std::string twice_written =
        "{" + flags + R"("steps":[{"key":"k","label":"First","status":"verified","notes":null,"evidence_refs":[]},)" +
        R"({"key":"k","label":"Second","status":"waived","notes":"b","evidence_refs":[]}],"last_reviewed_at":null})";
    // The steps may be arrays inside an object, and their keys need not be different. The review
    // day is kept as the text that was sent, with no conversion. One step with an unknown status
    // refuses the whole record, even when the step before it is in order.
    const std::vector<std::pair<std::string, ReadCase>> states = {
        {"{" + flags + R"("steps":[]})", {nullptr, state_written.c_str()}},
        {"{" + flags + R"("steps":[],"last_reviewed_at":null,"reviewer":"AB"})", {nullptr, state_written.c_str()}},
        {"{" + flags + R"("steps":[)" + R"(["k","L","not_started",null,[]]],"last_reviewed_at":"2026-03-01"})",
         {nullptr, reviewed_written.c_str()}},
        {"{" + flags + R"("last_reviewed_at":null})", {"missing field `steps`"}},
        {R"({"mud_act_registered":true,"build_mgmt_plan_filed":false,"sinking_fund_established":false,)"
         R"("insurance_certificate_received":false,"service_charge_budget_received":false})",
         {"missing field `annual_return_filed`"}},
        {R"({"mud_act_registered":null,"build_mgmt_plan_filed":false,"annual_return_filed":false,)"
         R"("sinking_fund_established":false,"insurance_certificate_received":false,)"
         R"("service_charge_budget_received":false,"steps":[]})",
         {"expected a boolean"}},
        {"{" + flags + R"("steps":[["k","First","verified",null,[]],["k","Second","waived","b",[]]]})",
         {nullptr, twice_written.c_str()}},
        {"{" + flags + R"("steps":[["k","L","verified",null,[]],["k","L","finished",null,[]]]})",
         {"unknown variant `finished`"}},
        {R"({"mud_act_registered":1,"build_mgmt_plan_filed":false,"annual_return_filed":false,)"
         R"("sinking_fund_established":false,"insurance_certificate_received":false,)"
         R"("service_charge_budget_received":false,"steps":[]})",
         {"invalid type: integer `1`, expected a boolean"}},
        {R"({"mud_act_registered":"true","build_mgmt_plan_filed":false,"annual_return_filed":false,)"
         R"("sinking_fund_established":false,"insurance_certificate_received":false,)"
         R"("service_charge_budget_received":false,"steps":[]})",
         {"invalid type: string \"true\", expected a boolean"}},
        {"{" + flags + R"("steps":["k"]})", {"expected struct ComplianceStep"}},
        {"{" + flags + R"("steps":[null]})", {"expected struct ComplianceStep"}},
        {R"([true,false,false,false,false,false,[]])", {"invalid length 7, expected struct ComplianceState with 8 elements"}},
        {R"([true,false,false,false,false,false,[],null,1])", {"trailing characters"}},
        {R"([true,false,false,false,false,false,[],null,])", {"trailing comma"}},
    };
    expect_reads<ComplianceState>(states);
    EXPECT_NE(tb::json::from_value<ComplianceState>(
                  nlohmann::json::parse(R"([true,false,false,false,false,false,[],null,1])"))
                  .error()
                  .detail()
                  .find("invalid length 9, expected fewer elements in array"),
              std::string::npos);
}

// The available fields: the catalogue in its order with the matter's values,
// then what the catalogue lacks under "Other"; keys compare exactly.
// A new file's closing checklist: the settings' list when it reads as a
// list of items (an empty one included), the built-in ten for any text that
// does not; the other default lists whatever the settings hold.
TEST(LmudDefaults, TheClosingChecklistComesFromTheSettingsWhenItReads) {
    // The first item has order number 5 and the second has 1, and the second is in the array form.
    // The keys are expected as b and then a, so the settings' list is taken in the order it was
    // written and is not sorted by its numbers.
    const std::string two =
        R"([{"key":"b","section":"S","label":"Second","status":"pending","notes":null,"due_date":null,)"
        R"("document_refs":[],"sort_order":5},["a","S","First","complete",null,null,[],1]])";
    // One item without its order number is enough to give up the whole list. The built-in one is
    // used instead of a list with that item repaired or left out.
    const std::string one_lacks_order =
        R"([{"key":"b","section":"S","label":"Second","status":"pending","document_refs":[]}])";
    // The mark for the built-in list is needed because an empty list of keys has two meanings: a
    // settings text of "[]" really gives a checklist with nothing in it, while an unreadable text
    // gives the built-in ten.
    struct Case {
        std::string text;
        std::vector<std::string> keys;  // empty with built_in: the built-in list
        bool built_in;
    };
    const std::vector<Case> cases = {
        {"[]", {}, false},
        {" [ ] ", {}, false},
        {two, {"b", "a"}, false},
        {"plain", {}, true},
        {R"({"key":"a"})", {}, true},
        {one_lacks_order, {}, true},
        {"[] []", {}, true},
        {"", {}, true},
    };
    for (const auto& c : cases) {
        const LmudStoredPayload p = build_lmud_default_payload(c.text);
        if (c.built_in) {
            EXPECT_EQ(p.checklist, lmud_default_checklist()) << c.text;
        } else {
            std::vector<std::string> keys;
            for (const auto& i : p.checklist) keys.push_back(i.key);
            EXPECT_EQ(keys, c.keys) << c.text;
        }
        // The steps, the queries and the execution list have fixed sizes here whichever checklist
        // was used, so a faulty settings text cannot take the other lists down with it.
        EXPECT_EQ(p.compliance.steps.size(), 7u) << c.text;
        EXPECT_EQ(p.queries.size(), 5u) << c.text;
        EXPECT_EQ(p.execution_checklist.size(), 7u) << c.text;
    }
    // A new matter's sections, written as the store writes them, read back the same.
    const LmudStoredPayload fresh = build_lmud_default_payload("");
    auto back = tb::json::from_text<LmudStoredPayload>(tb::json::to_text(fresh));
    ASSERT_TRUE(back.ok()) << back.error().detail();
    // The comparison is between records, so a member that the writer left out, or that the reader
    // changed, would make the new file differ from the stored one from its first day.
    EXPECT_EQ(back.value(), fresh);
    const auto builtin = lmud_default_checklist();
    ASSERT_EQ(builtin.size(), 10u);
    // The numbers go up in tens, from 10 to 100, in the order of the list. The gaps leave room for
    // an item to be put between two others without renumbering them.
    for (std::size_t i = 0; i < builtin.size(); ++i) EXPECT_EQ(builtin[i].sort_order, static_cast<int>(10 * (i + 1)));
}

// Each builder gives one record as a new file holds it, and the default
// lists are made of them.
TEST(LmudDefaults, EachRecordBuilderLeavesTheOtherFieldsAsANewFileHasThem) {
    // The builder takes the four things that differ between items. The status starts as pending,
    // and the notes, the due date and the document list start empty, as the comparison with the
    // fully written record shows.
    const ChecklistItem item = new_lmud_checklist_item("k", "Sec", "Label", 30);
    EXPECT_EQ(item, (ChecklistItem{"k", "Sec", "Label", ChecklistItemStatus::pending, std::nullopt, std::nullopt, {}, 30}));
    EXPECT_EQ(lmud_default_checklist()[2],
              new_lmud_checklist_item("service_charge_cert", "Certificates", "Obtain service charge certificate", 30));

    // A step starts as not started, a state that raises no risk flag. If the builder used
    // outstanding instead, a new file would show a compliance risk for each of its seven steps.
    const ComplianceStep step = new_lmud_compliance_step("k", "Label");
    EXPECT_EQ(step, (ComplianceStep{"k", "Label", ComplianceStepStatus::not_started, std::nullopt, {}}));
    EXPECT_EQ(lmud_default_compliance_steps()[6],
              new_lmud_compliance_step("omc_separation", "OMC independent from developer / builder"));

    // A query starts open, with its four remaining members empty. The comparison lists them all,
    // so a member added to the record makes this line worth another look.
    const QueryEntry query = new_lmud_query("q", "Cat", "Text");
    EXPECT_EQ(query, (QueryEntry{"q", "Cat", "Text", QueryStatus::open, std::nullopt, std::nullopt, std::nullopt,
                                 std::nullopt}));
    EXPECT_EQ(lmud_default_queries()[4],
              new_lmud_query("mud_act_status", "Compliance",
                             "Please confirm MUD Act 2011 registration and annual return status."));
}

// The words of the four default lists, in their order: what a solicitor
// reads on every new file's tabs and in its letters.
TEST(LmudDefaults, TheDefaultListsHoldTheirOwnWordsInOrder) {
    // Turns a list of records into one line of text each. It is generic in both the list and the
    // function that makes the line, so the four lists with their different records share it, and a
    // failure prints readable lines.
    const auto lines = [](const auto& list, auto line) {
        std::vector<std::string> out;
        for (const auto& r : list) out.push_back(line(r));
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(lines(lmud_default_checklist(),
                    [](const ChecklistItem& i) {
                        return i.key + " | " + i.section + " | " + i.label + " | " + std::to_string(i.sort_order);
                    }),
              (V{"lease_review | Lease & title | Review head lease and supplemental deeds | 10",
                 "management_consent | Management company | Confirm assignment consent requirements | 20",
                 "service_charge_cert | Certificates | Obtain service charge certificate | 30",
                 "sinking_fund_cert | Certificates | Obtain sinking fund certificate | 40",
                 "insurance_cert | Insurance | Confirm building insurance cover | 50",
                 "share_transfer | OMC | Prepare share / membership transfer | 60",
                 "deed_of_covenant | Closing documents | Draft deed of covenant | 70",
                 "deed_of_assignment | Closing documents | Draft deed of assignment | 80",
                 "apportionment | Financial | Prepare apportionment schedule | 90",
                 "mud_act_checks | Compliance | Verify MUD Act 2011 compliance | 100"}));
    // The order of the steps matters beyond how they look, because the risk flag tests reach for
    // single steps by position: the second is the building management plan, the third the annual
    // return and the seventh the separation of the company from the developer.
    EXPECT_EQ(lines(lmud_default_compliance_steps(), [](const ComplianceStep& s) { return s.key + " | " + s.label; }),
              (V{"mud_registration | MUD registration on Building Management Register",
                 "building_mgmt_plan | Building management plan filed and current",
                 "annual_return | Annual return filed with MUD register",
                 "sinking_fund | Sinking fund established and adequately funded",
                 "service_charge_budget | Service charge budget issued for current year",
                 "insurance_policy | Valid building insurance policy in place",
                 "omc_separation | OMC independent from developer / builder"}));
    EXPECT_EQ(lines(lmud_default_queries(),
                    [](const QueryEntry& q) { return q.id + " | " + q.category + " | " + q.text; }),
              (V{"lease_term | Title | Please confirm unexpired term of lease and ground rent provisions.",
                 "service_charge_arrears | Financial | Please confirm whether any service charge or sinking fund "
                 "arrears affect the unit.",
                 "management_consent | Management company | Please confirm status of management company consent "
                 "to assignment.",
                 "insurance_cover | Insurance | Please provide building insurance policy schedule and certificate of "
                 "currency.",
                 "mud_act_status | Compliance | Please confirm MUD Act 2011 registration and annual return status."}));
    // Kept in a variable because it is read twice: once for its words and once more to check that
    // each step starts as pending with nothing else filled in.
    const auto execution = lmud_default_execution_checklist();
    EXPECT_EQ(lines(execution, [](const ExecutionChecklistItem& e) { return e.key + " | " + e.label; }),
              (V{"deed_assignment_executed | Deed of assignment executed",
                 "deed_covenant_executed | Deed of covenant executed",
                 "share_transfer_completed | Share transfer completed with OMC",
                 "management_company_notified | Management company notified of change of ownership",
                 "keys_fobs_delivered | Keys, fobs and parking permits delivered",
                 "apportionment_settled | Service charge apportionment settled on closing",
                 "registration_instructions | Registration instructions issued to PRA / Land Registry"}));
    for (const auto& e : execution)
        EXPECT_EQ(e, (ExecutionChecklistItem{e.key, e.label, ExecutionStepStatus::pending, std::nullopt, std::nullopt,
                                             std::nullopt}))
            << e.key;
}

TEST(LmudEngine, AvailableFieldsFillTheCatalogueAndListWhatItLacks) {
    const std::vector<LmudFieldEntry> catalogue = lmud_placeholder_catalog();
    // Each case names what goes in and what should change. The filled values belong to catalogue
    // entries and stay in their places; the extra entries are expected behind the whole catalogue.
    struct Case {
        const char* what;
        std::map<std::string, std::string> values;
        std::map<std::string, std::string> filled;
        std::vector<LmudFieldEntry> extra;
    };
    // For a key the catalogue lacks, the label is the key with its underscores as blanks and its
    // capitals kept, the source is "matter" and the group is "Other". A key that differs in letter
    // case alone counts as lacking, so it gets an entry of its own and the catalogue's field stays
    // unfilled. An empty value changes nothing.
    const Case cases[] = {
        {"no values", {}, {}, {}},
        {"a catalogue key", {{"unit_number", "Apt 12"}}, {{"unit_number", "Apt 12"}}, {}},
        {"an empty value", {{"unit_number", ""}}, {}, {}},
        {"a key the catalogue lacks",
         {{"service_charge_payer", "Ann Byrne"}},
         {},
         {{"service_charge_payer", "service charge payer", "Ann Byrne", "matter", "Other"}}},
        {"a key in other letter case",
         {{"Unit_Number", "Apt 12"}},
         {},
         {{"Unit_Number", "Unit Number", "Apt 12", "matter", "Other"}}},
    };
    for (const auto& c : cases) {
        // The expected list starts as a copy of the catalogue, so the cases state the differences
        // alone, and an entry that was lost, moved or changed by accident makes the comparison
        // fail.
        std::vector<LmudFieldEntry> want = catalogue;
        for (auto& e : want)
            if (auto it = c.filled.find(e.key); it != c.filled.end()) e.value = it->second;
        want.insert(want.end(), c.extra.begin(), c.extra.end());
        // As answered: the same entries, each written key, label, value, source, group.
        EXPECT_EQ(tb::json::to_text(tb::firm_templates::merge_available_fields(catalogue, c.values)),
                  tb::json::to_text(want))
            << c.what;
    }
}

// The whole leasehold file as the workspace sends it back: every member but
// the constitution required, a member it does not know dropped, its version a
// 32-bit integer, its two times instants held in UTC, its lists never null.
TEST(LmudReaders, TheMatterFileReadsEachMemberByItsOwnRule) {
    const auto base = nlohmann::ordered_json::parse(tb::json::to_text(LmudMatterDetail{}));
    // Sets one member of a copy, or removes it when the value is the discarded marker. The marker
    // is a state that no parsed document would contain, so it cannot be mistaken for a value to be
    // set, as null could be: null is a case of its own here.
    const auto with = [&](const char* key, nlohmann::ordered_json value) {
        auto d = base;
        if (value.is_discarded()) d.erase(key);
        else d[key] = std::move(value);
        return d.dump();
    };
    const nlohmann::ordered_json gone = nlohmann::ordered_json::value_t::discarded;
    // The input differs from the sample in three ways at once: the optional constitution is
    // missing, the creation time has an offset, and there is an unknown member. The expected text
    // differs in one, the time in UTC, with the constitution back as null and the unknown member
    // gone.
    auto shifted = base;
    shifted.erase("mud_constitution");
    shifted["created_at"] = "2026-03-01T10:00:00.120+01:00";
    shifted["workspace_tab"] = {{"open", "lease"}};
    auto back = base;
    back["created_at"] = "2026-03-01T09:00:00.120Z";
    const std::string written = base.dump(), shifted_back = back.dump(), max = with("schema_version", 2147483647);
    // The seven steps a new file starts with read; one more step of no known
    // status fails the list, and with it the file.
    auto steps = nlohmann::ordered_json::parse(tb::json::to_text(lmud_default_execution_checklist()));
    // The list is turned into text now, with its seven good steps, and the faulty eighth is added
    // after that. The order of these lines matters, because the same variable serves both the case
    // that is read and the case that is refused.
    ASSERT_EQ(steps.size(), 7u);
    const std::string seven = with("execution_checklist", steps);
    steps.push_back({{"key", "x"}, {"label", "X"}, {"status", "done"}});
    // The constitution is the one member that may be absent or null, but anything else in its
    // place must be a proper record: a text, zero or false does not pass for "none". The lists
    // must be sent even when they are empty, and an object is not taken for a list of one.
    const std::vector<std::pair<std::string, ReadCase>> cases = {
        {shifted.dump(), {nullptr, shifted_back.c_str()}},
        {with("mud_constitution", nullptr), {nullptr, written.c_str()}},
        {with("mud_constitution", "none"), {"invalid type: string \"none\", expected struct MudConstitutionUpload"}},
        {with("mud_constitution", 0), {"invalid type: integer `0`, expected struct MudConstitutionUpload"}},
        {with("mud_constitution", false), {"invalid type: boolean `false`, expected struct MudConstitutionUpload"}},
        {max, {nullptr, max.c_str()}},
        {with("schema_version", -1), {nullptr}},
        {with("checklist", nlohmann::ordered_json::array()), {nullptr, written.c_str()}},
        {"{}", {"missing field `schema_version`"}},
        {with("matter_id", gone), {"missing field `matter_id`"}},
        {with("updated_at", gone), {"missing field `updated_at`"}},
        {with("schema_version", 2147483648LL), {"invalid value: integer `2147483648`, expected i32"}},
        {with("schema_version", 1.5), {"invalid type: floating point `1.5`, expected i32"}},
        {with("schema_version", "1"), {"expected i32"}},
        {with("matter_id", 7), {"invalid type: integer `7`, expected a string"}},
        {with("checklist", nullptr), {"invalid type: null, expected a sequence"}},
        {seven, {nullptr, seven.c_str()}},
        {with("execution_checklist", steps), {"unknown variant `done`, expected one of `pending`, `complete`, `na`"}},
        {with("execution_checklist", {{"key", "x"}}), {"expected a sequence"}},
        {with("suggestions", nlohmann::ordered_json::object()), {"expected a sequence"}},
        {with("created_at", 7), {"expected an RFC 3339 formatted date and time string"}},
        {with("created_at", "2026-03-01"), {""}},
        {"true", {"invalid type: boolean `true`, expected struct LmudMatterDetail"}},
    };
    expect_reads<LmudMatterDetail>(cases);
}

// The settings record the settings page sends back whole: only its folder may
// be missing or null, texts are kept as sent, and the time is held in UTC.
TEST(LmudReaders, TheSettingsRecordReadsByItsRecordsRules) {
    // The sample is split around the folder and before the time, so that rows can leave either of
    // them out. The checklist text is "not json" on purpose: the record keeps it as it came, and
    // whether it can be used is decided when a new file is made from it.
    const std::string tail = R"("disclaimer_text":"D","default_closing_checklist_json":"not json",)"
                             R"("default_letterhead_mode":"firm","permissions_json":"{}",)";
    const std::string head = R"("default_mode":"full_mud","restrict_archive_by_profile":true,)"
                             R"("auto_attach_to_new_matters":false,)";
    const std::string written = "{" + head + R"("default_exports_path":null,)" + tail +
                                R"("updated_at":"2026-03-01T09:30:00Z"})";
    // An empty disclaimer is kept as the empty text, not refused or defaulted.
    const auto blanked = [](std::string t) { return t.replace(t.find(R"("D")"), 3, R"("")"); };
    // The replacement swaps the three characters of the quoted D for an empty pair of quotation
    // marks. It finds the first place where they occur, which in this sample is the disclaimer.
    const std::string blank_written = blanked(written);
    // A complete record but for the flag, which is passed as raw JSON. The number 1, the quoted
    // word true and null can thus be tried in the same place, and each must be refused, since none
    // of them is a boolean.
    const auto with = [&](const std::string& flag) {
        return R"({"default_mode":"leasehold","restrict_archive_by_profile":)" + flag +
               R"(,"auto_attach_to_new_matters":false,)" + tail + R"("updated_at":"2026-03-01T09:30:00Z"})";
    };
    // Rows that drop the time also cut the last character of the common part, which is a comma;
    // otherwise the text would fail as broken JSON and not for the missing field. The row with a
    // list for the checklist text is refused for that type although other fields are missing,
    // because values are checked as they are met and missing ones at the end.
    const std::vector<std::pair<std::string, ReadCase>> cases = {
        {"{" + head + tail + R"("updated_at":"2026-03-01T10:30:00+01:00","other":[1]})", {nullptr, written.c_str()}},
        {R"(["full_mud",true,false,null,"D","not json","firm","{}","2026-03-01T09:30:00Z"])", {nullptr, written.c_str()}},
        {R"({"default_mode":{"full_mud":null},"restrict_archive_by_profile":true,"auto_attach_to_new_matters":false,)" +
             tail + R"("updated_at":"2026-03-01T09:30:00Z"})",
         {nullptr, written.c_str()}},
        {R"([{"full_mud":null},true,false,null,"D","not json","firm","{}","2026-03-01T09:30:00Z"])",
         {nullptr, written.c_str()}},
        {blanked("{" + head + tail + R"("updated_at":"2026-03-01T09:30:00Z"})"), {nullptr, blank_written.c_str()}},
        // The store stamps its own time on save, yet the time must still come in.
        {"{" + head + tail.substr(0, tail.size() - 1) + "}", {"missing field `updated_at`"}},
        {R"(["full_mud",true,false,null,"D","not json","firm","{}"])",
         {"invalid length 8, expected struct LmudSettings with 9 elements"}},
        {with("1"), {"expected a boolean"}},
        {with("\"true\""), {"expected a boolean"}},
        {with("null"), {"expected a boolean"}},
        {"{" + head + R"("default_exports_path":5,)" + tail + R"("updated_at":"2026-03-01T09:30:00Z"})",
         {"invalid type: integer `5`, expected a string"}},
        {R"({"default_mode":null,"restrict_archive_by_profile":true,"auto_attach_to_new_matters":false,)" + tail +
             R"("updated_at":"2026-03-01T09:30:00Z"})",
         {"expected value"}},
        {R"({"default_closing_checklist_json":[]})", {"invalid type: sequence, expected a string"}},
        {std::string("{") + R"("restrict_archive_by_profile":true,"auto_attach_to_new_matters":false,)" + tail.substr(0, tail.size() - 1) + "}",
         {"missing field `default_mode`"}},
        {"{" + head + tail + R"("updated_at":7})", {"expected an RFC 3339 formatted date and time string"}},
        {"{" + head + tail + R"("updated_at":"1 March"})", {""}},
        {"true", {"expected struct LmudSettings"}},
    };
    expect_reads<LmudSettings>(cases);
    // Nine values are right for this record, and the tenth is refused by its count in the parsed
    // form.
    const std::string ten = R"(["full_mud",true,false,null,"D","c","firm","{}","2026-03-01T09:30:00Z",1])";
    EXPECT_NE(tb::json::from_value<LmudSettings>(nlohmann::json::parse(ten)).error().detail().find(
                  "invalid length 10, expected fewer elements in array"),
              std::string::npos);
}

// How one generated document was executed, as the execution save reads it:
// the two free-text times optional, every other text required (the notes
// too, which a checklist step may leave null), the status by its exact
// lower-case name, the two instants held in UTC; as an object or as its
// sixteen values.
TEST(LmudReaders, TheExecutionRecordReadsByItsRecordsRules) {
    // The status and the notes come as raw JSON, so that any type can be tried in their place. The
    // two optional times are left out and an unknown member is added, which means that the plain
    // case also checks the nulls and the dropped key.
    const auto record = [](const std::string& status, const std::string& notes) {
        return R"({"id":"x","generated_document_id":"d","executing_party_name":"Aoife Byrne",)"
               R"("executing_party_address":"Dublin","counterpart_party_name":"Quay OMC","signed_place":"Galway",)"
               R"("witness_name":"W","witness_address":"WA","witness_occupation":"Clerk","authorised_signatory":"S",)"
               R"("notes":)" + notes + R"(,"status":)" + status +
               R"(,"created_at":"2026-12-18T10:00:00.120+01:00","updated_at":"2026-12-18T09:00:00Z","page":[1]})";
    };
    // The signing times are written as null at their own places in the order and not at the end.
    // The offset in the creation time is worked in while its milliseconds are kept.
    const std::string written =
        R"({"id":"x","generated_document_id":"d","executing_party_name":"Aoife Byrne",)"
        R"("executing_party_address":"Dublin","counterpart_party_name":"Quay OMC","signed_at":null,)"
        R"("signed_place":"Galway","witness_name":"W","witness_address":"WA","witness_occupation":"Clerk",)"
        R"("authorised_signatory":"S","document_executed_at":null,"notes":"","status":"signed",)"
        R"("created_at":"2026-12-18T09:00:00.120Z","updated_at":"2026-12-18T09:00:00Z"})";
    // The sixteen values without their brackets, so that the same text can serve as a complete
    // array here and as one with a value too many further down.
    const std::string values =
        R"("x","d","Aoife Byrne","Dublin","Quay OMC",null,"Galway","W","WA","Clerk","S",null,"","signed",)"
        R"("2026-12-18T09:00:00.120Z","2026-12-18T09:00:00Z")";
    const std::string completed =
        "unknown variant `completed`, expected one of `pending`, `signed`, `witnessed`, `registered`, `complete`";
    // The status "completed" is close to the valid "complete" and must still be refused. The notes
    // accept nothing but a text: neither null nor another type is turned into one.
    const std::vector<std::pair<std::string, ReadCase>> cases = {
        {record(R"("signed")", R"("")"), {nullptr, written.c_str()}},
        {record(R"({"signed":null})", R"("")"), {nullptr, written.c_str()}},
        {"[" + values + "]", {nullptr, written.c_str()}},
        {"{}", {"missing field `id`"}},
        {record(R"("signed")", "null"), {"invalid type: null, expected a string"}},
        {record(R"("signed")", "5"), {"invalid type: integer `5`, expected a string"}},
        {record(R"("signed")", "true"), {"invalid type: boolean `true`, expected a string"}},
        {record(R"("signed")", "[]"), {"invalid type: sequence, expected a string"}},
        {record(R"("signed")", "{}"), {"invalid type: map, expected a string"}},
        {record(R"("completed")", R"("")"), {completed.c_str()}},
        {record(R"("Pending")", R"("")"), {"unknown variant `Pending`"}},
        {record(R"({})", R"("")"), {"expected value"}},
        {record(R"({"signed":null,"complete":null})", R"("")"), {"expected value"}},
        {R"(["x","d","Aoife Byrne","Dublin","Quay OMC",null,"Galway","W","WA","Clerk","S",null,"","signed",)"
         R"("2026-12-18T09:00:00Z"])",
         {"invalid length 15, expected struct ExecutionRecord with 16 elements"}},
        {"\"x\"", {"expected struct ExecutionRecord"}},
    };
    expect_reads<ExecutionRecord>(cases);
    // The execution save reads its record from the parsed argument, where a
    // status of another type is named as such.
    EXPECT_NE(tb::json::from_value<ExecutionRecord>(nlohmann::json::parse(record("3", R"("")")))
                  .error()
                  .detail()
                  .find("invalid type: integer `3`, expected string or map"),
              std::string::npos);
    // The 31 characters are the time with its quotation marks, so that a bare number takes the
    // place of the whole text. The update time has a different value, which keeps the search from
    // hitting the wrong one.
    std::string unstamped = record(R"("complete")", R"("")");
    unstamped.replace(unstamped.find(R"("2026-12-18T10:00:00.120+01:00")"), 31, "7");
    EXPECT_NE(tb::json::from_text<ExecutionRecord>(unstamped).error().detail().find(
                  "invalid type: integer `7`, expected an RFC 3339 formatted date and time string"),
              std::string::npos)
        << unstamped;
    std::string dated = record(R"("complete")", R"("")");
    // Here 29 characters are replaced, without the quotation marks, and the value stays a text. A
    // day without a time of day is not enough for an instant, so the record is refused and not
    // filled up with midnight.
    dated.replace(dated.find("2026-12-18T10:00:00.120+01:00"), 29, "2026-12-18");
    EXPECT_FALSE(tb::json::from_text<ExecutionRecord>(dated).ok());
    EXPECT_NE(tb::json::from_value<ExecutionRecord>(nlohmann::json::parse("[" + values + ",null]"))
                  .error()
                  .detail()
                  .find("invalid length 17, expected fewer elements in array"),
              std::string::npos);

    // A step of the closing execution checklist: its own three statuses, its
    // notes optional.
    const std::vector<std::pair<std::string, ReadCase>> steps = {
        {R"(["keys","Keys delivered","na",null,"2026-12-18",null])",
         {nullptr,
          R"({"key":"keys","label":"Keys delivered","status":"na","responsible_party":null,)"
          R"("completed_at":"2026-12-18","notes":null})"}},
        {R"({"key":"keys","label":"Keys delivered","status":"pending","notes":null})", {nullptr}},
        {R"({"key":"keys","label":"Keys delivered","status":"in_progress"})",
         {"unknown variant `in_progress`, expected one of `pending`, `complete`, `na`"}},
        {R"({"key":"keys","label":"Keys delivered"})", {"missing field `status`"}},
    };
    // The steps' statuses differ from those of the closing checklist: "in_progress" is valid there
    // and refused here. The completion day is kept as the text it was given as.
    expect_reads<ExecutionChecklistItem>(steps);
}

// A risk flag read from stored text: its six keys written back in their
// order with absent notes as null, a key it does not know dropped, a key
// given twice refused; the array form of six values, any value past the sixth
// refused by the text reader itself. A list may mix both forms, and one
// element of any other kind refuses the whole list.
TEST(LmudReaders, ARiskFlagReadsByItsRecordsRules) {
    // All members except the notes, without braces, so that the rows can put an unknown key in
    // front or a second severity behind. The expected text below is made from the same part with
    // the notes as null.
    const std::string head = R"("key":"insurance","label":"Insurance","severity":"high",)"
                             R"("description":"No block policy on file","mitigated":false)";
    const std::string written = "{" + head + R"(,"notes":null})";
    // The object form of a severity follows the same rules as the plain name, letter case
    // included, so "Medium" is refused in both. Empty texts for the key, label and description are
    // accepted as values.
    const std::vector<std::pair<std::string, ReadCase>> flags = {
        {"{" + head + "}", {nullptr, written.c_str()}},
        {R"({"extra":{"a":[1]},)" + head + R"(,"notes":null})", {nullptr, written.c_str()}},
        {R"(["insurance","Insurance","high","No block policy on file",false,null])", {nullptr, written.c_str()}},
        {R"({"notes":"Broker","mitigated":true,"description":"","severity":{"critical":null},"label":"","key":""})",
         {nullptr, R"({"key":"","label":"","severity":"critical","description":"","mitigated":true,"notes":"Broker"})"}},
        {"{" + head + R"(,"severity":"low"})", {"duplicate field `severity`"}},
        {R"(["k","K","medium","d",true,null,1])", {"trailing characters"}},
        {R"(["k","K","medium","d",true,null,])", {"trailing comma"}},
        {R"(["k","K","medium","d",true])", {"invalid length 5, expected struct RiskFlag with 6 elements"}},
        {R"({"key":"k","label":"K","severity":"Medium","description":"d","mitigated":true})",
         {"unknown variant `Medium`, expected one of `low`, `medium`, `high`, `critical`"}},
        {R"({"key":"k","label":"K","severity":{"Medium":null},"description":"d","mitigated":true})",
         {"unknown variant `Medium`"}},
    };
    expect_reads<RiskFlag>(flags);
    // The list expected back holds both flags as objects, although the second is sent as an array.
    // A flag is therefore stored in one form, however it arrived.
    const std::string both =
        "[" + written + R"(,{"key":"k","label":"K","severity":"low","description":"d","mitigated":true,"notes":"n"}])";
    const std::vector<std::pair<std::string, ReadCase>> lists = {
        {"[]", {nullptr, "[]"}},
        {"[{" + head + R"(},["k","K","low","d",true,"n"]])",
         {nullptr, both.c_str()}},
        {"[{" + head + "},true]", {"invalid type: boolean `true`, expected struct RiskFlag"}},
    };
    // The helper is used on the list as a whole, so a bad second element must refuse the list even
    // though the first could be read by itself. An empty list is read and written as an empty
    // list.
    expect_reads<std::vector<RiskFlag>>(lists);
}

}  // namespace
}  // namespace tbtest
