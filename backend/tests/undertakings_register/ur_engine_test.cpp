// The status engine, the register evaluation and the letter texts, against
// the worked figures, with today held at 1 March 2026.
#include <gtest/gtest.h>

#include <ctime>

#include <nlohmann/json.hpp>

#include "db/clock.hpp"
#include "json/json.hpp"
#include "modules/undertakings_register/docgen/documents.hpp"
#include "modules/undertakings_register/engine/letters.hpp"
#include "modules/undertakings_register/engine/status.hpp"
#include "modules/undertakings_register/engine/clock.hpp"
#include "modules/undertakings_register/records/detail.hpp"
#include "support/scoped_env.hpp"

namespace tb::undertakings {
namespace {

using S = UndertakingStatus;
using std::chrono::year;

// gtest builds a fresh fixture for each test, so the held date is in force for the whole body and
// ends with it. The helpers make records in memory and no test here opens a database.
struct EngineTest : ::testing::Test {
    // The due dates in these tests are literals, so every day count depends on this member:
    // 2026-02-28 is one day back because 2026 has no 29 February. Without it the same rows would
    // drift into overdue as real time passes.
    ScopedUrToday today{year{2026} / 3 / 1};

    // Starts from a new undertaking, so every field not named here keeps its default. A due of
    // std::nullopt, or {} at a call, means no date at all; an empty string is due text that cannot
    // be read, and the engine treats the two differently.
    static Undertaking u(std::string title, S status, std::optional<std::string> due, bool chase = false) {
        Undertaking x = new_undertaking("m1");
        x.title = std::move(title);
        x.status = status;
        x.due_date = std::move(due);
        x.chase_required = chase;
        return x;
    }
    // Keeps the order of the warnings, so comparing the result with a list checks the sequence and
    // the absence of extra findings as well as the codes.
    static std::vector<std::string> codes(const std::vector<UrWarning>& ws) {
        std::vector<std::string> out;
        for (const auto& w : ws) out.push_back(w.code);
        return out;
    }
    // The default text is not blank, which keeps missing_disclaimer out of tests about something
    // else. A test that wants that warning passes a blank text.
    static UrSettings settings(std::string disclaimer = "Not advice.") {
        UrSettings s;
        s.disclaimer_text = std::move(disclaimer);
        return s;
    }
};

// Overdue needs a readable date before today and a status that is still open: fulfilled,
// discharged, waived and expired never turn overdue in these rows, while draft, pending, active
// and breached do. due_soon covers 0 to 3 days ahead and is raised even for a fulfilled
// undertaking, so day 3 warns and day 4 does not.
TEST_F(EngineTest, EachUndertakingByStatusAndDueDate) {
    struct Case {
        const char* name;
        S status;
        std::optional<std::string> due;
        bool chase;
        bool overdue;
        // Empty when there is no date or the text is not a real day, such as 2026-02-30. That must
        // stay distinct from 0, which means due today.
        std::optional<int> days;
        // The chase flag is enough by itself. Without it an active undertaking is recommended as
        // soon as it has any due text, even unreadable or 30 days off, whereas a draft or a breach
        // needs a date that has passed. An active one with no due date gets missing_due_date
        // instead of a recommendation.
        bool recommended;
        // In the engine's order: a late breach gives overdue first, then breached.
        std::vector<std::string> warnings;
    };
    // The rows due on 2025-03-01 count -365, since no 29 February lies between that day and the
    // held one. They show that a closed status silences the warning while the day count is still
    // worked out.
    const std::vector<Case> cases = {
        {"active, due yesterday", S::active, "2026-02-28", false, true, -1, true, {"overdue"}},
        {"active, due today", S::active, "2026-03-01", false, false, 0, true, {"due_soon"}},
        {"fulfilled, due in two days", S::fulfilled, "2026-03-03", false, false, 2, false, {"due_soon"}},
        {"fulfilled, due in two days, flagged", S::fulfilled, "2026-03-03", true, false, 2, true, {"due_soon"}},
        {"waived, due last year", S::waived, "2025-03-01", false, false, -365, false, {}},
        {"fulfilled, due last year", S::fulfilled, "2025-03-01", false, false, -365, false, {}},
        {"discharged, due last year", S::discharged, "2025-03-01", false, false, -365, false, {}},
        {"expired, due last year", S::expired, "2025-03-01", false, false, -365, false, {}},
        {"pending fulfilment, due yesterday", S::pending_fulfilment, "2026-02-28", false, true, -1, true, {"overdue"}},
        {"draft, due yesterday", S::draft, "2026-02-28", false, true, -1, true, {"overdue"}},
        {"breached, due last week", S::breached, "2026-02-22", false, true, -7, true, {"overdue", "breached"}},
        {"draft, no due date", S::draft, std::nullopt, false, false, std::nullopt, false, {}},
        {"active, no due date", S::active, std::nullopt, false, false, std::nullopt, false, {"missing_due_date"}},
        {"active, due soon as text", S::active, "soon", false, false, std::nullopt, true, {}},
        // Empty text is due text too; the screen sends a cleared date as none.
        {"active, due as empty text", S::active, "", false, false, std::nullopt, true, {}},
        {"draft in 30 days, flagged", S::draft, "2026-03-31", true, false, 30, true, {}},
        // A draft is not yet given: its due date alone is no reason to chase.
        {"draft in 30 days", S::draft, "2026-03-31", false, false, 30, false, {}},
        {"active in 30 days", S::active, "2026-03-31", false, false, 30, true, {}},
        {"fulfilled, due tomorrow", S::fulfilled, "2026-03-02", false, false, 1, false, {"due_soon"}},
        {"active in 3 days", S::active, "2026-03-04", false, false, 3, true, {"due_soon"}},
        {"active in 4 days", S::active, "2026-03-05", false, false, 4, true, {}},
        {"active, due on a day February never has", S::active, "2026-02-30", false, false, std::nullopt, true, {}},
        {"breached, due on a day February never has", S::breached, "2026-02-30", false, false, std::nullopt, false,
         {"breached"}},
        // A month or day of one digit reads as the diary and every other tool read it.
        {"active, due yesterday, one-digit month", S::active, "2026-2-28", false, true, -1, true, {"overdue"}},
        {"active, due in three days, one-digit day", S::active, "2026-03-4", false, false, 3, true, {"due_soon"}},
    };
    for (const auto& c : cases) {
        // All rows share the same assertions, so the trace is what tells which row failed.
        SCOPED_TRACE(c.name);
        // The title is the same non-blank text in every row, so missing_title cannot join the
        // expected codes.
        auto e = evaluate_undertaking(u("Keys", c.status, c.due, c.chase));
        EXPECT_EQ(e.is_overdue, c.overdue);
        EXPECT_EQ(e.days_until_due, c.days);
        EXPECT_EQ(e.chase_recommended, c.recommended);
        EXPECT_EQ(codes(e.warnings), c.warnings);
    }
}

// Today is the date in UTC, whatever zone the machine keeps: at half past
// midnight Irish summer time on 1 July the register's today is still 30 June,
// and at five past midnight UTC it is 1 July where New York is still on 30 June.
TEST(UrToday, IsTheDateInUtcNotTheMachinesOwn) {
    using namespace std::chrono;
    // Each row is chosen so that the local date would give the opposite answer. 23:30 UTC on 30
    // June is 00:30 on 1 July in Dublin, which would count -1 instead of 0; 00:05 UTC on 1 July is
    // 20:05 on 30 June in New York, which would count 0 instead of -1.
    const struct {
        const char* zone;
        db::Timestamp at;
        bool overdue;
        int days;
        std::vector<std::string> warnings;
    } cases[] = {
        {"Europe/Dublin", sys_days{year{2026} / 6 / 30} + hours{23} + minutes{30}, false, 0, {"due_soon"}},
        {"America/New_York", sys_days{year{2026} / 7 / 1} + minutes{5}, true, -1, {"overdue"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        tbtest::ScopedEnv zone("TZ", std::string(c.zone));
        // The C library keeps the zone it last read, so TZ has to be set first and then taken up
        // here; otherwise the row would run under the previous zone and prove nothing.
        tzset();
        // This test stands outside EngineTest, so no held date is in force and today comes from
        // this clock's instant.
        db::FixedClock clock(c.at);
        Undertaking keys = new_undertaking("m1");
        keys.title = "Keys";
        keys.status = S::active;
        keys.due_date = "2026-06-30";
        const UndertakingEvaluation e = evaluate_undertaking(keys);
        EXPECT_EQ(e.is_overdue, c.overdue);
        EXPECT_EQ(e.days_until_due, c.days);
        std::vector<std::string> codes;
        for (const auto& w : e.warnings) codes.push_back(w.code);
        EXPECT_EQ(codes, c.warnings);
    }
    // The last ScopedEnv has gone out of scope by now. Reading TZ again keeps the New York rules
    // from staying in the C library for later tests in the same process.
    tzset();
}

TEST_F(EngineTest, MessagesQuoteTheTitleAsStored) {
    auto overdue = undertaking_warnings(u("Keys", S::active, "2026-02-28"));
    // Stops the test here if the list is empty, since the next lines index into it.
    ASSERT_EQ(overdue.size(), 1u);
    EXPECT_EQ(overdue[0].message, "'Keys' is overdue.");
    EXPECT_EQ(overdue[0].severity, UrSeverity::critical);
    auto today = undertaking_warnings(u("Keys", S::active, "2026-03-01"));
    // The message carries the actual day count, 0 for today, and not the length of the three-day
    // window.
    EXPECT_EQ(today.at(0).message, "'Keys' is due within 0 day(s).");
    // A title of spaces counts as missing, yet the message quotes it untrimmed. The title is
    // checked before the date, which fixes the order of the two codes.
    auto blank = undertaking_warnings(u("  ", S::active, std::nullopt));
    EXPECT_EQ(codes(blank), (std::vector<std::string>{"missing_title", "missing_due_date"}));
    EXPECT_EQ(blank[1].message, "'  ' has no due date.");
}

// The answer as the page receives it: every key, in its place, a day count
// that cannot be worked out written as null, a register finding about no
// undertaking as null.
TEST_F(EngineTest, AnEvaluationIsWrittenWithItsKeysInOrder) {
    // Due text that is no date gives a null count and no warning, but still recommends a chase
    // because the undertaking is active.
    Undertaking keys = u("Keys", S::active, "TBC");
    // A known id lets the whole written text be compared.
    keys.id = "u1";
    // Compared as text on purpose: nlohmann's default object sorts its keys, so parsing the answer
    // first would hide a change in their order.
    EXPECT_EQ(json::to_text(evaluate_undertaking(keys)),
              R"({"undertaking_id":"u1","status":"active","is_overdue":false,"days_until_due":null,"warnings":[],)"
              R"("chase_recommended":true})");
    // Removing the text turns both answers round: missing_due_date appears and the chase
    // recommendation goes.
    keys.due_date.reset();
    EXPECT_EQ(json::to_text(evaluate_undertaking(keys)),
              R"({"undertaking_id":"u1","status":"active","is_overdue":false,"days_until_due":null,"warnings":[)"
              R"({"undertaking_id":"u1","code":"missing_due_date","message":"'Keys' has no due date.",)"
              R"("severity":"warning"}],"chase_recommended":false})");
    // A new detail has no undertakings, so the first register warning is the one that belongs to
    // no single record.
    EXPECT_EQ(json::to_text(ur_register_warnings(new_ur_detail("m1"), settings()).at(0)),
              R"({"undertaking_id":null,"code":"no_undertakings","message":"No undertakings recorded for this matter.",)"
              R"("severity":"info"})");
}

TEST_F(EngineTest, DueThisWeekRunsFromTodayToASevenDaysAhead) {
    // Both ends of the window count: 8 March is 7 days ahead and is in, 9 March is 8 and is out.
    // The status is fulfilled throughout, so the answer goes by the date alone, and text that is
    // no date is never due this week.
    for (auto [due, expected] : std::vector<std::pair<const char*, bool>>{
             {"2026-02-28", false}, {"2026-03-01", true}, {"2026-03-08", true}, {"2026-03-09", false}, {"TBC", false}})
        EXPECT_EQ(is_due_this_week(u("x", S::fulfilled, due)), expected) << due;
}

TEST_F(EngineTest, AnEmptyMatterWarnsOfEverythingMissing) {
    UrMatterDetail d = new_ur_detail("m1");
    // The disclaimer is a single space, so the expected missing_disclaimer shows that blank text
    // counts as empty.
    auto r = evaluate_ur_register(d, settings(" "));
    EXPECT_EQ(codes(r.warnings), (std::vector<std::string>{"no_undertakings", "missing_property", "missing_disclaimer"}));
    EXPECT_EQ(r.warnings[0].message, "No undertakings recorded for this matter.");
    // The em dash is spelled as its three UTF-8 bytes. A hex escape takes in every hex digit that
    // follows it, so the space after \x94 is also what ends it; a letter such as "a" directly
    // behind it would change the byte.
    EXPECT_EQ(r.warnings[1].message, "Property address is not set \xE2\x80\x94 register exports may be incomplete.");
    EXPECT_EQ(r.warnings[2].message, "Firm disclaimer text is empty in undertakings settings.");
    EXPECT_FALSE(r.warnings[0].undertaking_id.has_value());
    // With no undertakings the share complete has nothing to divide by; the answer must be plain
    // 0, and the missing address must not pull it below that.
    EXPECT_EQ(r.readiness_pct, 0);
    EXPECT_FALSE(r.suggest_full_mode);
    EXPECT_NE(json::to_text(r.warnings[0]).find("\"undertaking_id\":null"), std::string::npos);
}

// Readiness is the percentage complete less deductions: 10 for a blank address and, in these rows,
// 10 more for two overdue undertakings, so 50 becomes 40 and then 30. The result stops at zero.
TEST_F(EngineTest, ReadinessFollowsProgressAddressAndOverdueItems) {
    struct Case {
        const char* name;
        std::vector<Undertaking> items;
        std::string address;
        // Fulfilled and discharged count as complete, over all undertakings. A waived one stays in
        // the total without counting as done, which is why one fulfilled, one waived and one draft
        // give 33.3.
        double pct_complete;
        double readiness;
    };
    // Two of the four are always complete, which fixes the percentage at 50. The two dates then
    // change only how many of the open ones are overdue.
    auto four = [&](std::optional<std::string> due_a, std::optional<std::string> due_b) {
        return std::vector<Undertaking>{u("a", S::fulfilled, std::nullopt), u("b", S::discharged, std::nullopt),
                                        u("c", S::active, due_a), u("d", S::active, due_b)};
    };
    // One done in twenty is 5 %, less than the deduction for an address, so 5 - 10 would be
    // negative and the row proves the floor.
    std::vector<Undertaking> one_of_twenty(19, u("open", S::draft, std::nullopt));
    one_of_twenty.push_back(u("done", S::fulfilled, std::nullopt));
    // In the rows at 25 % the active and the draft undertaking are overdue and the waived one,
    // though past its date, is not: 25 - 10 - 10 = 5. The address of one space in the last row
    // counts as no address.
    const std::vector<Case> cases = {
        {"4, 1 fulfilled and 1 discharged, address set", four("2026-04-01", "2026-04-01"), "1 Main St", 50, 50},
        {"the same without an address", four("2026-04-01", "2026-04-01"), "", 50, 40},
        {"plus two overdue", four("2026-02-01", "2026-02-01"), "", 50, 30},
        {"1 of 3 fulfilled", {u("a", S::fulfilled, {}), u("b", S::waived, {}), u("c", S::draft, {})}, "x", 33.3, 33.3},
        {"2 of 3 fulfilled", {u("a", S::fulfilled, {}), u("b", S::fulfilled, {}), u("c", S::draft, {})}, "x", 66.7, 66.7},
        {"never below zero", {u("a", S::active, "2026-02-01"), u("b", S::draft, {})}, "x", 0, 0},
        {"1 of 4 fulfilled, no address, two overdue",
         {u("a", S::fulfilled, {}), u("b", S::active, "2026-02-01"), u("c", S::draft, "2026-02-27"),
          u("d", S::waived, "2026-02-01")},
         "", 25, 5},
        {"the same with the overdue dates written with one-digit months",
         {u("a", S::fulfilled, {}), u("b", S::active, "2026-2-1"), u("c", S::draft, "2026-2-27"),
          u("d", S::waived, "2026-2-1")},
         "", 25, 5},
        {"no address takes 5 % to zero", one_of_twenty, " ", 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UrMatterDetail d = new_ur_detail("m1");
        d.property.address = c.address;
        d.undertakings = c.items;
        auto r = evaluate_ur_register(d, settings());
        // This comparison allows only a few units in the last place, so the percentage must really
        // be rounded to one decimal: 33.333 would fail against 33.3.
        EXPECT_DOUBLE_EQ(r.progress.pct_complete, c.pct_complete);
        EXPECT_DOUBLE_EQ(r.readiness_pct, c.readiness);
    }
}

// Each status in its own counter: waived, expired and draft only in the
// total, a draft past its date and a breach past its date overdue too.
TEST_F(EngineTest, ProgressCountsEachStatusInItsCounters) {
    // The address is set and the dates are spread so that each counter has a near miss: the active
    // undertaking is due today, and the fulfilled, waived and expired ones are past their dates
    // without being overdue.
    UrMatterDetail d = new_ur_detail("m1");
    d.property.address = "x";
    d.undertakings = {u("draft late", S::draft, "2026-02-27"),     u("draft", S::draft, std::nullopt),
                      u("active", S::active, "2026-03-01"),        u("pending", S::pending_fulfilment, std::nullopt),
                      u("fulfilled", S::fulfilled, "2026-01-01"),  u("discharged", S::discharged, std::nullopt),
                      u("waived", S::waived, "2026-01-01"),        u("expired", S::expired, "2026-01-01"),
                      u("breached late", S::breached, "2026-02-28")};
    // Active counts active and pending fulfilment, and fulfilled counts fulfilled and discharged.
    // Overdue is the late draft and the late breach, so that breach stands in two counters and the
    // counters need not add up to the total. Complete is 2 of 9, rounded to 22.2.
    const UrProgress p = evaluate_ur_register(d, settings()).progress;
    EXPECT_EQ(p.total, 9);
    EXPECT_EQ(p.active, 2);
    EXPECT_EQ(p.fulfilled, 2);
    EXPECT_EQ(p.overdue, 2);
    EXPECT_EQ(p.breached, 1);
    EXPECT_DOUBLE_EQ(p.pct_complete, 22.2);
}

TEST_F(EngineTest, ActionItemsTakeOverdueBeforeTheChaseFlag) {
    UrMatterDetail d = new_ur_detail("m1");
    d.property.address = "x";
    // "late" is both overdue and flagged, to show that it yields one item and not two. "quiet" is
    // active and due today: evaluate_undertaking recommends chasing such a record, but that alone
    // puts no item in this list.
    d.undertakings = {u("late", S::active, "2026-02-28", true), u("flagged", S::fulfilled, std::nullopt, true),
                      u("quiet", S::active, "2026-03-01"), u("flagged today", S::active, "2026-03-01", true),
                      u("flagged long done", S::fulfilled, "2026-01-01", true)};
    auto r = evaluate_ur_register(d, settings());
    // Five undertakings give four items, in register order. The count is asserted because the
    // lines below index up to 3.
    ASSERT_EQ(r.action_required.size(), 4u);
    EXPECT_EQ(r.action_required[0].message, "Undertaking is overdue \xE2\x80\x94 chase or update status.");
    EXPECT_EQ(r.action_required[0].severity, UrSeverity::critical);
    EXPECT_EQ(r.action_required[1].message, "Chase flagged for this undertaking.");
    EXPECT_EQ(r.action_required[1].due_date, std::nullopt);
    // Due today is not yet overdue: only its flag asks for a chase. A closed
    // undertaking past its date is chased by its flag alone, its date carried.
    for (std::size_t i : {2u, 3u}) {
        SCOPED_TRACE(r.action_required[i].title);
        EXPECT_EQ(r.action_required[i].message, "Chase flagged for this undertaking.");
        EXPECT_EQ(r.action_required[i].severity, UrSeverity::warning);
        // "quiet" at index 2 has no item, so from there on an item's undertaking sits one place
        // further along: item 2 is undertaking 3 and item 3 is undertaking 4.
        EXPECT_EQ(r.action_required[i].undertaking_id, d.undertakings[i + 1].id);
        EXPECT_EQ(r.action_required[i].due_date, d.undertakings[i + 1].due_date);
    }
}

TEST_F(EngineTest, QuickModeSuggestsFullModeFromNineUndertakingsOrOneCritical) {
    // The records are undated drafts, so the number of them, the mode and the one risk level are
    // all that varies.
    auto with = [&](int n, UrMode mode, bool critical) {
        UrMatterDetail d = new_ur_detail("m1");
        d.meta.mode = mode;
        for (int i = 0; i < n; ++i) d.undertakings.push_back(u("x", S::draft, {}));
        // front() needs at least one undertaking, so a call with critical set must pass n of 1 or
        // more.
        if (critical) d.undertakings.front().risk_level = RiskLevel::critical;
        return evaluate_ur_register(d, settings()).suggest_full_mode;
    };
    // Nine suggests full mode and eight does not; a single critical risk does so at any count. In
    // full mode there is nothing to suggest, even when both conditions hold.
    EXPECT_TRUE(with(9, UrMode::quick, false));
    EXPECT_FALSE(with(8, UrMode::quick, false));
    EXPECT_TRUE(with(1, UrMode::quick, true));
    EXPECT_FALSE(with(9, UrMode::full, true));
}

// One pass: a title holding "{{date}}" prints as typed.
TEST_F(EngineTest, TemplatesAreFilledInOnePassWithTheLineLists) {
    UrMatterDetail d = new_ur_detail("m1");
    d.property.address = "7 Larchmere Court";
    // One undertaking for each status the three lists take, with only the first dated, so the
    // summary shows both a date and the words for none.
    d.undertakings = {u("Keys", S::active, "2026-03-08"), u("Rates", S::discharged, std::nullopt),
                      u("Deeds", S::fulfilled, std::nullopt), u("Levy", S::pending_fulfilment, std::nullopt)};
    const std::string out = fill_ur_template(
        "{{matter_reference}}|{{matter_title}}|{{property_address}}|{{date}}|{{firm_name}}\n{{outstanding_undertakings}}\n"
        "{{fulfilled_undertakings}}\n{{discharged_undertakings}}\n{{undertakings_summary}}\n{{disclaimer}}",
        d, settings(), "Sale {{date}}", std::nullopt);
    // {{matter_reference}} becomes empty while {{firm_name}} comes out as typed. Outstanding takes
    // active and pending together, and the summary keeps the stored order whatever the status. The
    // date is the held today.
    EXPECT_EQ(out,
              "|Sale {{date}}|7 Larchmere Court|01 March 2026|{{firm_name}}\n"
              "- Keys (active)\n- Levy (pending_fulfilment)\n- Deeds\n- Rates\n"
              "- Keys [active] \xE2\x80\x94 2026-03-08\n- Rates [discharged] \xE2\x80\x94 no due date\n"
              "- Deeds [fulfilled] \xE2\x80\x94 no due date\n- Levy [pending_fulfilment] \xE2\x80\x94 no due date\n"
              "Not advice.");
}

// An undertaking neither live nor closed by fulfilment or discharge is in the
// summary alone: none of the three status lists names it.
TEST_F(EngineTest, ARegisterLineOutsideTheThreeStatusListsIsInTheSummaryAlone) {
    const struct {
        S status;
        const char* summary;
    } cases[] = {
        {S::draft, "- Bond [draft] \xE2\x80\x94 no due date"},
        {S::breached, "- Bond [breached] \xE2\x80\x94 no due date"},
        {S::waived, "- Bond [waived] \xE2\x80\x94 no due date"},
        {S::expired, "- Bond [expired] \xE2\x80\x94 no due date"},
    };
    for (const auto& c : cases) {
        UrMatterDetail d = new_ur_detail("m1");
        d.undertakings = {u("Bond", c.status, std::nullopt)};
        // The three bars with nothing between them are the three empty lists. The expected text
        // starts from a std::string because two character pointers cannot be added.
        EXPECT_EQ(fill_ur_template("{{outstanding_undertakings}}|{{fulfilled_undertakings}}|"
                                   "{{discharged_undertakings}}|{{undertakings_summary}}",
                                   d, settings(), "Sale", std::nullopt),
                  std::string("|||") + c.summary)
            << c.summary;
    }
}

TEST_F(EngineTest, LongTitlesAreCutOnACharacterBoundary) {
    // The limit is 120 bytes: 121 are cut to 117 plus the three-byte ellipsis, which makes 120
    // again, while a title of exactly 120 is left alone.
    const std::string ascii121(121, 'a');
    EXPECT_EQ(truncate_undertaking_title(ascii121), std::string(117, 'a') + "\xE2\x80\xA6");
    EXPECT_EQ(truncate_undertaking_title(std::string(120, 'a')), std::string(120, 'a'));
    // "é" (two bytes) straddling byte 117: the cut steps back to keep it whole.
    const std::string accented = std::string(116, 'a') + "\xC3\xA9" + std::string(10, 'b');
    // The two bytes of "é" are the 117th and 118th, so cutting after 117 would leave half a
    // character and invalid UTF-8. Stepping back keeps 116 bytes, and the result is 119 long.
    EXPECT_EQ(truncate_undertaking_title(accented), std::string(116, 'a') + "\xE2\x80\xA6");
}

TEST_F(EngineTest, DueDaysBeyondTheCalendarAreRefusedNotOverflowed) {
    // Counts from the held 1 March; a negative number goes back, so -3 crosses into February and
    // gives the 26th.
    EXPECT_EQ(day_after_today(7).value(), "2026-03-08");
    EXPECT_EQ(day_after_today(-3).value(), "2026-02-26");
    // The largest 32-bit integer as a number of days lies millions of years ahead, far past the
    // last year std::chrono can hold. It must come back as a validation error, not as a wrapped
    // date.
    auto huge = day_after_today(2147483647LL);
    ASSERT_FALSE(huge.ok());
    EXPECT_EQ(huge.error().kind(), AppError::Kind::Validation);
}

TEST_F(EngineTest, StoredTextsReadLenientlyAndJsonStrictly) {
    // The match is exact in case, and text that does not match becomes the column's default, so a
    // stored "Active" reads as draft without any error.
    EXPECT_EQ(parse_undertaking_status_text("Active"), S::draft);
    EXPECT_EQ(parse_undertaking_status_text("waived"), S::waived);
    // Each scale has its own middle name: "medium" is no priority and "normal" is no risk level,
    // so each falls back to the other column's word for the middle.
    EXPECT_EQ(priority_from_text("medium"), UndertakingPriority::normal);
    EXPECT_EQ(risk_level_from_text("normal"), RiskLevel::medium);
    EXPECT_EQ(direction_from_text("GIVEN"), UndertakingDirection::received);
    // Each stored name reads as its own variant; any other text, near forms
    // included, is the column's default.
    const struct {
        const char* text;
        S status;
        UndertakingPriority priority;
        RiskLevel risk;
        UndertakingDirection direction;
        UrMode mode;
    } columns[] = {
        {"draft", S::draft, UndertakingPriority::normal, RiskLevel::medium, UndertakingDirection::received, UrMode::quick},
        {"active", S::active, UndertakingPriority::normal, RiskLevel::medium, UndertakingDirection::received, UrMode::quick},
        {"pending_fulfilment", S::pending_fulfilment, UndertakingPriority::normal, RiskLevel::medium,
         UndertakingDirection::received, UrMode::quick},
        {"fulfilled", S::fulfilled, UndertakingPriority::normal, RiskLevel::medium, UndertakingDirection::received, UrMode::quick},
        {"breached", S::breached, UndertakingPriority::normal, RiskLevel::medium, UndertakingDirection::received, UrMode::quick},
        {"discharged", S::discharged, UndertakingPriority::normal, RiskLevel::medium, UndertakingDirection::received,
         UrMode::quick},
        {"expired", S::expired, UndertakingPriority::normal, RiskLevel::medium, UndertakingDirection::received, UrMode::quick},
        {"low", S::draft, UndertakingPriority::low, RiskLevel::low, UndertakingDirection::received, UrMode::quick},
        {"high", S::draft, UndertakingPriority::high, RiskLevel::high, UndertakingDirection::received, UrMode::quick},
        {"critical", S::draft, UndertakingPriority::critical, RiskLevel::critical, UndertakingDirection::received,
         UrMode::quick},
        {"given", S::draft, UndertakingPriority::normal, RiskLevel::medium, UndertakingDirection::given, UrMode::quick},
        {"full", S::draft, UndertakingPriority::normal, RiskLevel::medium, UndertakingDirection::received, UrMode::full},
        {"", S::draft, UndertakingPriority::normal, RiskLevel::medium, UndertakingDirection::received, UrMode::quick},
        {"pending", S::draft, UndertakingPriority::normal, RiskLevel::medium, UndertakingDirection::received, UrMode::quick},
        {"Draft", S::draft, UndertakingPriority::normal, RiskLevel::medium, UndertakingDirection::received, UrMode::quick},
        {"Given", S::draft, UndertakingPriority::normal, RiskLevel::medium, UndertakingDirection::received, UrMode::quick},
        {"FULL", S::draft, UndertakingPriority::normal, RiskLevel::medium, UndertakingDirection::received, UrMode::quick},
        {"High ", S::draft, UndertakingPriority::normal, RiskLevel::medium, UndertakingDirection::received, UrMode::quick},
    };
    // Every text goes through all five readers, so a name from one column is also tried as a
    // stranger in the others. "critical" is known to both priority and risk and is the default
    // elsewhere, and "High " shows that neither case nor a trailing space is forgiven.
    for (const auto& c : columns) {
        EXPECT_EQ(parse_undertaking_status_text(c.text), c.status) << c.text;
        EXPECT_EQ(priority_from_text(c.text), c.priority) << c.text;
        EXPECT_EQ(risk_level_from_text(c.text), c.risk) << c.text;
        EXPECT_EQ(direction_from_text(c.text), c.direction) << c.text;
        EXPECT_EQ(mode_from_text(c.text), c.mode) << c.text;
    }
    // The same "Draft" that a stored column turns quietly into its default is an error when it
    // arrives as JSON, and the message names the refused text.
    auto bad = json::from_text<UndertakingStatus>("\"Draft\"");
    ASSERT_FALSE(bad.ok());
    EXPECT_NE(bad.error().message().find("unknown variant `Draft`"), std::string::npos);
}

// Every variant of the seven is written as its name and read back as itself;
// an argument's reader also takes the general form {"name": null} and
// nothing near it.
template <class E>
std::vector<std::string> round_trip(std::initializer_list<E> variants) {
    std::vector<std::string> names;
    for (E v : variants) {
        const std::string text = json::to_text(v);
        names.push_back(text);
        // UrSeverity is only written here. The constexpr branch is dropped at compile time for it,
        // so a reader for that type is not even asked for.
        if constexpr (!std::is_same_v<E, UrSeverity>) {
            auto back = json::from_text<E>(text);
            // The test on ok() comes first because value() may only be taken from a successful
            // read.
            EXPECT_TRUE(back.ok() && back.value() == v) << text;
        }
    }
    return names;
}

TEST_F(EngineTest, EachEnumerationWritesItsNamesAndReadsThemBackStrictly) {
    using V = std::vector<std::string>;
    // The names come back in the order given, so the comparison pins each spelling to its variant;
    // reading back alone would still pass if a name were changed in the writer and the reader
    // together.
    EXPECT_EQ(round_trip({S::draft, S::active, S::pending_fulfilment, S::fulfilled, S::breached, S::discharged,
                          S::waived, S::expired}),
              (V{"\"draft\"", "\"active\"", "\"pending_fulfilment\"", "\"fulfilled\"", "\"breached\"",
                 "\"discharged\"", "\"waived\"", "\"expired\""}));
    using P = UndertakingPriority;
    EXPECT_EQ(round_trip({P::low, P::normal, P::high, P::critical}),
              (V{"\"low\"", "\"normal\"", "\"high\"", "\"critical\""}));
    using R = RiskLevel;
    EXPECT_EQ(round_trip({R::low, R::medium, R::high, R::critical}),
              (V{"\"low\"", "\"medium\"", "\"high\"", "\"critical\""}));
    EXPECT_EQ(round_trip({UndertakingDirection::given, UndertakingDirection::received}),
              (V{"\"given\"", "\"received\""}));
    EXPECT_EQ(round_trip({UrMode::quick, UrMode::full}), (V{"\"quick\"", "\"full\""}));
    using M = UrMatterStatus;
    EXPECT_EQ(round_trip({M::draft, M::active, M::monitoring, M::complete, M::archived}),
              (V{"\"draft\"", "\"active\"", "\"monitoring\"", "\"complete\"", "\"archived\""}));
    EXPECT_EQ(round_trip({UrSeverity::info, UrSeverity::warning, UrSeverity::critical}),
              (V{"\"info\"", "\"warning\"", "\"critical\""}));

    // The general form reads from text and from a parsed value alike.
    auto general = json::from_value<S>(nlohmann::json::parse(R"({"breached":null})"));
    ASSERT_TRUE(general.ok()) << general.error().message();
    EXPECT_EQ(general.value(), S::breached);
    auto general_text = json::from_text<S>(R"({"breached":null})");
    ASSERT_TRUE(general_text.ok()) << general_text.error().message();
    EXPECT_EQ(general_text.value(), S::breached);
    struct Refused {
        const char* text;
        // Only a part is compared, so the wording around it may change.
        const char* message;  // a part of the reader's error
    };
    // These are the near misses: wrong case, a leading space, a value other than null, two keys, a
    // number and a bare null.
    for (const Refused& r : std::initializer_list<Refused>{
             {R"("Draft")", "expected one of `draft`, `active`, `pending_fulfilment`, `fulfilled`, `breached`, "
                            "`discharged`, `waived`, `expired`"},
             {R"(" draft")", "unknown variant ` draft`"},
             {R"({"breached":1})", "invalid type"},
             {R"({"breached":null,"waived":null})", "invalid value: map, expected map with a single key"},
             {"4", "invalid type: integer `4`"},
             {"null", "invalid type: null"},
         }) {
        // Each text is valid JSON, so parse succeeds and the refusal comes from the enumeration's
        // own reader.
        auto read = json::from_value<S>(nlohmann::json::parse(r.text));
        ASSERT_FALSE(read.ok()) << r.text;
        const std::string message = read.error().message();
        EXPECT_NE(message.find(r.message), std::string::npos) << r.text << " -> " << message;
        // Read from text, each is refused as well (in the text reader's words).
        EXPECT_FALSE(json::from_text<S>(r.text).ok()) << r.text;
    }
}

// An export is named by its document kind and extension, the cover letter's
// name plural and the other letters' singular; each export type the command
// takes is written under the name of its kind, the register table under its
// own two fixed names, and no near form of a type is taken.
TEST_F(EngineTest, EachExportIsNamedByItsDocumentKind) {
    // A kind that is not known, including "Register" with a capital, falls back to the stem Export
    // and keeps the extension. The kinds register and register_xlsx share one stem and differ by
    // extension alone.
    const struct {
        const char *kind, *extension, *name;
    } kinds[] = {
        {"register", "pdf", "Undertakings_Register.pdf"},
        {"register", "docx", "Undertakings_Register.docx"},
        {"register_xlsx", "xlsx", "Undertakings_Register.xlsx"},
        {"chase_letter", "pdf", "Undertaking_Chase_Letter.pdf"},
        {"fulfilment_letter", "docx", "Undertaking_Fulfilment_Letter.docx"},
        {"discharge_letter", "pdf", "Undertaking_Discharge_Letter.pdf"},
        {"cover_letter", "docx", "Undertakings_Cover_Letter.docx"},
        {"Register", "pdf", "Export.pdf"},
        {"", "xlsx", "Export.xlsx"},
    };
    for (const auto& k : kinds) EXPECT_EQ(ur_export_file_name(k.kind, k.extension), k.name) << k.kind;

    // A type without a suffix means the PDF, so "register" and "register_pdf" lead to the same
    // name; the workbook is asked for as register_xlsx.
    const struct {
        const char *type, *kind, *extension;
    } types[] = {
        {"register", "register", "pdf"},
        {"register_pdf", "register", "pdf"},
        {"register_docx", "register", "docx"},
        {"register_xlsx", "register_xlsx", "xlsx"},
        {"chase_letter", "chase_letter", "pdf"},
        {"chase_letter_pdf", "chase_letter", "pdf"},
        {"chase_letter_docx", "chase_letter", "docx"},
        {"fulfilment_letter", "fulfilment_letter", "pdf"},
        {"fulfilment_letter_pdf", "fulfilment_letter", "pdf"},
        {"fulfilment_letter_docx", "fulfilment_letter", "docx"},
        {"discharge_letter", "discharge_letter", "pdf"},
        {"discharge_letter_pdf", "discharge_letter", "pdf"},
        {"discharge_letter_docx", "discharge_letter", "docx"},
        {"cover_letter", "cover_letter", "pdf"},
        {"cover_letter_pdf", "cover_letter", "pdf"},
        {"cover_letter_docx", "cover_letter", "docx"},
    };
    for (const auto& t : types) {
        const UrExportType* found = find_ur_export_type(t.type);
        // An unknown type is answered with a null pointer, so this must stop the test before
        // file_name is read.
        ASSERT_NE(found, nullptr) << t.type;
        // Ties the table of export types to the naming function, so changing a file name in one
        // place alone fails here.
        EXPECT_EQ(found->file_name, ur_export_file_name(t.kind, t.extension)) << t.type;
    }
    // The register table is checked against literal names because no document kind yields them
    // through ur_export_file_name.
    ASSERT_NE(find_ur_export_type("register_table_pdf"), nullptr);
    EXPECT_EQ(find_ur_export_type("register_table_pdf")->file_name, "Undertakings_Register_Table.pdf");
    ASSERT_NE(find_ur_export_type("register_table_docx"), nullptr);
    EXPECT_EQ(find_ur_export_type("register_table_docx")->file_name, "Undertakings_Register_Table.docx");
    // "register_table" is refused although the other documents accept their name without a suffix.
    // "zip" is not in this table either, because the package has its own command.
    for (const char* near : {"Register", "register_table", "register_xlsx_pdf", "cover_letters", "zip", ""})
        EXPECT_EQ(find_ur_export_type(near), nullptr) << near;
}

}  // namespace
}  // namespace tb::undertakings
