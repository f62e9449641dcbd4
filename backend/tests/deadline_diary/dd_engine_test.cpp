// The diary's rules against worked figures, today fixed at 2025-06-02:
// derived risk, reminder dates, the case diary's calendar rows, the summary
// lines and preview rows, the court vacation presets and Easter, the
// suggested dates and the sources' items.
#include <gtest/gtest.h>

#include "modules/deadline_diary/engine/calendar_dates.hpp"
#include "modules/deadline_diary/engine/calendar_file.hpp"
#include "modules/deadline_diary/engine/reminders.hpp"
#include "modules/deadline_diary/engine/risk.hpp"
#include "modules/deadline_diary/engine/suggestions.hpp"
#include "modules/deadline_diary/engine/sync_sources.hpp"
#include "modules/deadline_diary/engine/vacation.hpp"
#include "modules/deadline_diary/docgen/diary_documents.hpp"
#include "modules/contract_for_sale/db/publication.hpp"
#include "modules/inheritance_tax/db/publication.hpp"
#include "modules/leasehold_mud/db/publication.hpp"
#include "modules/matter_intake/db/publication.hpp"
#include "modules/pra_builder/db/publication.hpp"
#include "modules/requisitions_on_title/db/publication.hpp"
#include "modules/searches_due_diligence/db/publication.hpp"
#include "modules/stamp_duty/db/publication.hpp"
#include "modules/time_billing/db/publication.hpp"

namespace {

using namespace tb::diary;
using namespace std::chrono;

class DiaryEngine : public ::testing::Test {
protected:
    void SetUp() override { fix_diary_today(Day{2025y / June / 2}); }
    void TearDown() override { fix_diary_today(std::nullopt); }

    static std::string in_days(int n) { return format_iso_date(diary_today() + days{n}); }
    static Deadline deadline(DeadlinePriority p, DeadlineStatus s, std::optional<std::string> due,
                             RiskLevel sent = RiskLevel::low) {
        Deadline d;
        d.priority = p;
        d.status = s;
        d.due_date = std::move(due);
        d.risk_level = sent;
        return d;
    }
};

TEST_F(DiaryEngine, DerivedRisk) {
    using P = DeadlinePriority;
    using S = DeadlineStatus;
    struct Case {
        const char* what;
        Deadline d;
        RiskLevel expect;
    };
    const Case cases[] = {
        {"critical priority", deadline(P::critical, S::pending, in_days(30)), RiskLevel::critical},
        {"normal pending due yesterday", deadline(P::normal, S::pending, in_days(-1)), RiskLevel::high},
        {"high overdue", deadline(P::high, S::pending, in_days(-1)), RiskLevel::critical},
        {"high due in two days", deadline(P::high, S::pending, in_days(2)), RiskLevel::high},
        {"low due in five days", deadline(P::low, S::pending, in_days(5)), RiskLevel::medium},
        {"due in thirty days keeps the sent level", deadline(P::normal, S::pending, in_days(30), RiskLevel::low),
         RiskLevel::low},
        {"completed low due last week", deadline(P::low, S::completed, in_days(-7), RiskLevel::low), RiskLevel::medium},
        {"no readable date keeps the level", deadline(P::high, S::pending, "01/06/2025", RiskLevel::low),
         RiskLevel::low},
    };
    for (const auto& c : cases) EXPECT_EQ(derive_deadline_risk(c.d), c.expect) << c.what;
}

TEST_F(DiaryEngine, ReminderDates) {
    struct Case {
        const char* what;
        std::optional<std::string> due;
        std::vector<std::int32_t> offsets;
        std::vector<std::pair<std::string, std::int32_t>> expect;
    };
    const Case cases[] = {
        {"due in 20 days", in_days(20), {7, 3, 1}, {{in_days(13), 7}, {in_days(17), 3}, {in_days(19), 1}}},
        {"due in 2 days keeps yesterday", in_days(2), {7, 3, 1}, {{in_days(-1), 3}, {in_days(1), 1}}},
        {"offset 0 and a negative one", in_days(10), {-2, 0}, {{in_days(10), 0}, {in_days(12), -2}}},
        {"one offset twice", in_days(10), {3, 3}, {{in_days(7), 3}, {in_days(7), 3}}},
        {"an offset beyond the calendar is skipped", in_days(10), {INT32_MIN, 3, INT32_MAX}, {{in_days(7), 3}}},
        {"no offsets", in_days(10), {}, {}},
        {"date day first", "12/06/2025", {7}, {}},
        {"no due date", std::nullopt, {7}, {}},
    };
    for (const auto& c : cases) {
        Deadline d;
        d.due_date = c.due;
        EXPECT_EQ(compute_reminder_dates(d, c.offsets), c.expect) << c.what;
    }
}

TEST_F(DiaryEngine, CountsTakeTheEffectiveDate) {
    Deadline completed_today = deadline(DeadlinePriority::normal, DeadlineStatus::completed, in_days(0));
    Deadline postponed_into_week = deadline(DeadlinePriority::normal, DeadlineStatus::postponed, in_days(-1));
    postponed_into_week.postponed_to = in_days(3);
    Deadline critical_undated = deadline(DeadlinePriority::normal, DeadlineStatus::pending, "soon");
    critical_undated.is_critical_path = true;
    DiaryStats s = tally_diary_stats({completed_today, postponed_into_week, critical_undated});
    EXPECT_EQ(s, (DiaryStats{3, 1, 1, 1, 0, 1, 2, 1}));
}

TEST_F(DiaryEngine, EasterSundays) {
    const std::pair<int, const char*> cases[] = {{2024, "2024-03-31"}, {2025, "2025-04-20"}, {2026, "2026-04-05"},
                                                 {2027, "2027-03-28"}, {1818, "1818-03-22"}, {2285, "2285-03-22"},
                                                 {1943, "1943-04-25"}, {2038, "2038-04-25"}};
    for (auto [year, expect] : cases) EXPECT_EQ(format_iso_date(easter_sunday(year)), expect) << year;
}

TEST_F(DiaryEngine, PresetDays) {
    auto dates = [](const std::vector<CourtVacationDay>& days) {
        std::vector<std::string> out;
        for (const auto& d : days) out.push_back(d.date);
        return out;
    };
    EXPECT_EQ(dates(preview_vacation_preset("easter", 2025)),
              (std::vector<std::string>{"2025-04-18", "2025-04-19", "2025-04-20", "2025-04-21", "2025-04-22"}));
    auto christmas = preview_vacation_preset("christmas", 2025);
    ASSERT_EQ(christmas.size(), 10u);
    EXPECT_EQ(christmas.front().date, "2025-12-24");
    EXPECT_EQ(christmas.back().date, "2026-01-02");
    EXPECT_EQ(christmas.front().label, "Christmas vacation");
    EXPECT_EQ(christmas.front().preset_key, "christmas");
    // The long vacation of the Superior Courts: August and September.
    auto summer = preview_vacation_preset("summer", 2024);
    ASSERT_EQ(summer.size(), 61u);
    EXPECT_EQ(summer.front().date, "2024-08-01");
    EXPECT_EQ(summer.back().date, "2024-09-30");
    EXPECT_NE(vacation_presets()[2].description.find("1 August through 30 September"), std::string::npos);
    EXPECT_TRUE(preview_vacation_preset("Easter", 2025).empty());
    EXPECT_TRUE(preview_vacation_preset("whitsun", 2025).empty());

    std::vector<CourtVacationDay> mine{{"2026-12-25", "Office closed", std::nullopt}};
    auto twice = merge_vacation_preset(merge_vacation_preset(mine, christmas, "christmas"),
                                       preview_vacation_preset("christmas", 2026), "christmas");
    std::vector<std::string> expect{"2026-12-24", "2026-12-25"};
    for (int d = 26; d <= 31; ++d) expect.push_back("2026-12-" + std::to_string(d));
    expect.push_back("2027-01-01");
    expect.push_back("2027-01-02");
    EXPECT_EQ(dates(twice), expect);
    EXPECT_EQ(twice[1].label, "Office closed");  // the hand-made day keeps its date
    EXPECT_EQ(dates(vacation_presets_except(twice, "christmas")), std::vector<std::string>{"2026-12-25"});

    // A date another preset's day holds is left to it, and days of one date
    // keep the order they had.
    const CourtVacationDay others{"2025-12-26", "Easter vacation", "easter"};
    auto merged = merge_vacation_preset({others}, christmas, "christmas");
    ASSERT_EQ(merged.size(), 10u);
    EXPECT_EQ(merged[2], others);
    auto labels = [](const std::vector<CourtVacationDay>& days) {
        std::vector<std::string> out;
        for (const auto& d : days) out.push_back(d.label);
        return out;
    };
    const std::vector<CourtVacationDay> same_day{{"2025-05-01", "First", std::nullopt},
                                                 {"2025-01-01", "New Year", std::nullopt},
                                                 {"2025-05-01", "Second", std::nullopt}};
    EXPECT_EQ(labels(merge_vacation_preset(same_day, {}, "easter")),
              (std::vector<std::string>{"New Year", "First", "Second"}));
}

TEST_F(DiaryEngine, SuggestedDeadlinesFromKeyDates) {
    struct Case {
        const char* what;
        tb::matter::KeyDates dates;
        std::vector<std::pair<std::string, std::optional<std::string>>> expect;  // template key, due date
    };
    tb::matter::KeyDates contract;
    contract.contract_signed = "2024-03-01";
    tb::matter::KeyDates completion;
    completion.completion = "2024-06-28";
    tb::matter::KeyDates with_stamp = completion;
    with_stamp.stamp_duty_due = "2024-07-01";
    tb::matter::KeyDates instruction;
    instruction.instruction_date = "2024-02-10";
    tb::matter::KeyDates not_a_date;
    not_a_date.contract_signed = "";
    const Case cases[] = {
        {"contract signed", contract, {{"requisitions_due", "2024-03-22"}}},
        {"completion", completion, {{"stamp_duty_filing", "2024-08-11"}, {"registration_lodged", "2024-07-05"}}},
        {"stamp duty due", with_stamp, {{"stamp_duty_filing", "2024-07-01"}, {"registration_lodged", "2024-07-05"}}},
        {"instruction", instruction, {{"search_target", "2024-02-24"}}},
        {"set but empty", not_a_date, {{"requisitions_due", std::nullopt}}},
        {"no key dates", {}, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<std::string, std::optional<std::string>>> got;
        for (const auto& s : suggest_from_templates(builtin_template_catalog(), c.dates, {}))
            got.emplace_back(s.template_key, s.suggested_due_date);
        EXPECT_EQ(got, c.expect) << c.what;
    }
    auto s = suggest_from_templates(builtin_template_catalog(), contract, {}).at(0);
    EXPECT_EQ(s.reason, "Triggered by contract_signed");
    EXPECT_EQ(s.priority, DeadlinePriority::high);
    EXPECT_EQ(s.source_tool, "case-hub");
    EXPECT_TRUE(suggest_from_templates(builtin_template_catalog(), contract, {"suggest:requisitions_due"}).empty());
}

// A due date is the base day moved by the offset, or none: without an
// offset, a base that is not a whole "%Y-%m-%d" date, or a day past the dates
// the diary writes. A trigger names its key date exactly, letter case and all.
TEST_F(DiaryEngine, ADueDateFromItsBaseAndOffsetAndATriggersKeyDate) {
    struct Case {
        const char* base;
        std::optional<std::int32_t> offset;
        std::optional<std::string> due;
    };
    const Case cases[] = {
        {"2024-03-01", 21, "2024-03-22"},
        {"2024-03-01", -7, "2024-02-23"},
        {"2024-02-28", 1, "2024-02-29"},
        {"2024-03-01", 0, "2024-03-01"},
        {"2024-03-01", std::nullopt, std::nullopt},
        {"2024-02-30", 1, std::nullopt},
        {"2024-03-01x", 1, std::nullopt},
        {"01/03/2024", 1, std::nullopt},
        {"", 1, std::nullopt},
        {"9999-12-31", 1, std::nullopt},
        {"2024-03-01", INT32_MAX, std::nullopt},
        {"2024-03-01", INT32_MIN, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(suggested_due_date_from_offset(c.base, c.offset), c.due)
            << c.base << " " << (c.offset ? std::to_string(*c.offset) : "none");

    tb::matter::KeyDates k;
    k.completion = "2024-06-28";
    k.contract_signed = "2024-03-01";
    k.instruction_date = "";
    const std::pair<const char*, std::optional<std::string>> triggers[] = {
        {"completion", "2024-06-28"},     {"execution_date", "2024-06-28"}, {"contract_signed", "2024-03-01"},
        {"instruction_date", ""},         {"filing_deadline", std::nullopt}, {"Completion", std::nullopt},
        {"stamp_duty_due", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& [trigger, base] : triggers) EXPECT_EQ(trigger_base_date(k, trigger), base) << trigger;
    EXPECT_EQ(trigger_base_date(k, "execution_date", std::string("2024-06-20")), "2024-06-20");
}

// The stamp duty return is due 44 days after the deed's execution (the date
// the stamp duty tool publishes, else completion); a stamp duty due date is
// that deadline already and stands as it is.
TEST_F(DiaryEngine, TheStampDutyReturnFallsDueFortyFourDaysAfterExecution) {
    struct Case {
        const char* what;
        std::optional<std::string> completion, stamp_duty_due, executed;
        std::optional<std::string> due;
    };
    const Case cases[] = {
        {"completion, no execution date", "2026-12-23", std::nullopt, std::nullopt, "2027-02-05"},
        {"the published execution date", "2026-12-23", std::nullopt, "2026-12-10", "2027-01-23"},
        {"execution date without completion", std::nullopt, std::nullopt, "2027-03-01", "2027-04-14"},
        {"stamp duty due as it stands", "2026-12-23", "2027-01-20", "2026-12-10", "2027-01-20"},
        {"stamp duty due alone", std::nullopt, "2027-01-20", std::nullopt, "2027-01-20"},
    };
    for (const auto& c : cases) {
        tb::matter::KeyDates dates;
        dates.completion = c.completion;
        dates.stamp_duty_due = c.stamp_duty_due;
        std::optional<std::string> due;
        for (const auto& s : suggest_from_templates(builtin_template_catalog(), dates, {}, c.executed))
            if (s.template_key == "stamp_duty_filing") due = s.suggested_due_date;
        EXPECT_EQ(due, c.due) << c.what;
    }
}

// The searches and billing tools publish these dated facts; the diary links
// each back to its tool, and a document that does not read withdraws nothing.
TEST_F(DiaryEngine, SearchesAndInvoicesDueDates) {
    auto searches = harvest_facts("searches-due-diligence", "Searches & Due Diligence",
                                  tb::sdd::search_dated_facts_of(R"({"searches":[
        {"key":"a","status":"ordered","title":"Planning","ordered_date":"2024-03-01"},
        {"key":"b","status":"ordered","ordered_date":"2024-03-01","expected_turnaround_days":21},
        {"key":"c","status":"ordered","ordered_date":"2024-03-01","expected_turnaround_days":2.5},
        {"key":"d","status":"ordered","ordered_date":"01/03/2024"},
        {"key":"e","status":"reviewed","ordered_date":"2024-03-01"},
        {"key":"","status":"ordered","ordered_date":"2024-03-01"},
        {"key":"f","status":"ordered"},
        {"key":"g","status":"ordered","ordered_date":"2024-03-01x"},
        {"key":"h","status":"ordered","ordered_date":"2024-03-01","expected_turnaround_days":-1},
        {"key":"i","status":"ordered","ordered_date":"2024-03-01","expected_turnaround_days":9223372036854775807},
        {"key":"j","status":"ordered","ordered_date":"2024-03-01","expected_turnaround_days":9223372036854775808},
        {"status":"ordered","ordered_date":"2024-03-01"},
        {"key":"l","title":"Water","ordered_date":"2024-03-01"},
        {"key":"m","status":"awaiting","ordered_date":"2024-03-01"},
        {"key":"k","status":7,"title":null,"ordered_date":"2024-03-01"}]})"));
    std::vector<std::pair<std::string, std::optional<std::string>>> got;
    for (const auto& i : searches.items) got.emplace_back(i.source_key, i.due_date);
    EXPECT_EQ(got, (std::vector<std::pair<std::string, std::optional<std::string>>>{
                       {"sdd:item:a", "2024-03-15"},
                       {"sdd:item:b", "2024-03-22"},
                       {"sdd:item:c", "2024-03-15"},
                       {"sdd:item:d", "01/03/2024"},
                       {"sdd:item:f", std::nullopt},
                       {"sdd:item:g", "2024-03-01x"},
                       {"sdd:item:h", "2024-02-29"},
                       {"sdd:item:i", std::nullopt},  // beyond the calendar: kept, undated
                       {"sdd:item:j", "2024-03-15"},
                       // No status, or one the searches tool does not name: not finished, so still due.
                       {"sdd:item:l", "2024-03-15"},
                       {"sdd:item:m", "2024-03-15"},
                       {"sdd:item:k", "2024-03-15"}}));
    EXPECT_EQ(searches.items[0].title, "Search: Planning");
    EXPECT_EQ(searches.items[0].description, "Synced search item (ordered) from Searches & Due Diligence.");
    // A title or status that is no text: the key names the search, the status is left blank.
    EXPECT_EQ(searches.items.back().title, "Search: k");
    EXPECT_EQ(searches.items.back().description, "Synced search item () from Searches & Due Diligence.");
    EXPECT_EQ(searches.items[0].tool_links, (std::vector<ToolLink>{{"searches-due-diligence", "Searches & Due Diligence", std::nullopt}}));

    auto invoices = tb::billing::invoice_dated_facts_of(
        std::nullopt, {{"i1", "INV-7", "2024-05-01T09:00:00Z", "2024-05-01"}, {"i2", "INV-8", "May", std::nullopt}});
    ASSERT_EQ(invoices.facts.size(), 1u);
    EXPECT_EQ(invoices.facts[0].date, "2024-05-31");
    EXPECT_EQ(invoices.facts[0].description,
              "Synced from Time & Billing invoice INV-7 (issued 2024-05-01T09:00:00Z, 30 day terms).");
    // Terms that carry the day beyond the calendar give no payment date.
    EXPECT_TRUE(tb::billing::invoice_dated_facts_of(INT32_MAX, {{"i1", "INV-7", "2024-05-01", "2024-05-01"}}).facts.empty());
    EXPECT_FALSE(harvest_facts("stamp-duty", "Stamp Duty", tb::stamp_duty::duty_dated_facts_of("not json")).read);
    auto empty = harvest_facts("stamp-duty", "Stamp Duty", tb::stamp_duty::duty_dated_facts_of("{}"));
    EXPECT_TRUE(empty.read);
    EXPECT_FALSE(empty.listed);
}

// What a stored document that only half holds its dates gives each source:
// whether the tool is named in the run and which items, with which dates.
// A value that is there but is no text ends the contract's search; an empty
// text is a date where the date is taken as stored; the stamp duty
// scenario is the first marked primary by a true boolean, else the first.
TEST_F(DiaryEngine, HalfFilledDocumentsGiveTheirSourcesAndItems) {
    using Items = std::vector<std::pair<std::string, std::optional<std::string>>>;
    using Read = tb::Result<tb::published::DatedFacts> (*)(std::string_view);
    struct Case {
        Read read;
        const char* stored;
        bool listed;
        Items items;
    } cases[] = {
        {tb::cfs::contract_dated_facts_of,
         R"({"data":{"transaction":{"proposedCompletionDate":null,"proposed_completion_date":"2025-07-04"}}})", false, {}},
        {tb::cfs::contract_dated_facts_of, R"({"transaction":{"proposed_completion_date":"2025-07-04"}})", true,
         {{"cfs:proposed_completion", "2025-07-04"}}},
        {tb::cfs::contract_dated_facts_of, R"({"data":{"transaction":{"proposedCompletionDate":""}}})", true,
         {{"cfs:proposed_completion", ""}}},
        {tb::stamp_duty::duty_dated_facts_of,
         R"({"scenarios":[{"result":{"filing_deadline":"2025-01-01"}},{"is_primary":"true","result":{"filing_deadline":"2025-02-01"}}]})",
         true, {{"stamp:filing", "2025-01-01"}}},
        {tb::stamp_duty::duty_dated_facts_of, R"({"scenarios":[{"is_primary":true,"result":{}}]})", true, {}},
        {tb::stamp_duty::duty_dated_facts_of, R"({"scenarios":[{"is_primary":true}]})", true, {}},
        {tb::stamp_duty::duty_dated_facts_of, R"({"scenarios":[]})", false, {}},
        {tb::rot::requisition_dated_facts_of, R"({"meta":{"deadlines":{"completion_date":""}}})", true,
         {{"rot:completion", ""}}},
        {tb::rot::requisition_dated_facts_of, R"({"meta":{"deadlines":{"completion_date":7}}})", false, {}},
        {tb::sdd::search_dated_facts_of, R"({"searches":[{"key":"a","status":"not_required"}]})", true, {}},
        {tb::inheritance::probate_dated_facts_of, R"({"checklist":[{"key":"ca24","due_date":""},{"due_date":"2025-10-01"}]})",
         false, {}},
        {tb::intake::intake_dated_facts_of, R"({"dates":{"closing":"2025-07-01"}})", true, {}},
        {tb::intake::intake_dated_facts_of, R"({"dates":{"completion":"","stamp_duty_due":"2025-08-01"}})", true,
         {{"intake:stamp_duty_due", "2025-08-01"}}},
        {tb::intake::intake_dated_facts_of, R"({"dates":{}})", false, {}},
        {tb::leasehold::leasehold_dated_facts_of,
         R"({"apportionment":{"completion_date":""},"checklist":[{"key":"mgmt","label":"Management pack","due_date":"2025-07-10"}]})",
         true, {{"lmud:checklist:mgmt", "2025-07-10"}}},
        {tb::leasehold::leasehold_dated_facts_of, R"({"apportionment":{"completion_date":""}})", false, {}},
    };
    for (const auto& c : cases) {
        auto facts = c.read(c.stored);
        ASSERT_TRUE(facts.ok()) << c.stored;
        Items got;
        for (const auto& f : facts.value().facts) got.emplace_back(f.key, f.date);
        EXPECT_EQ(facts.value().listed, c.listed) << c.stored;
        EXPECT_EQ(got, c.items) << c.stored;
    }

    // The registry's lodged date is cut to its day; a date in another form
    // gives an undated item, still naming the tool.
    const std::pair<std::optional<std::string>, Items> lodged[] = {
        {"2024-06-10", {{"pra:lodged", "2024-06-10"}}},
        {"2024-06-10T10:15:00Z", {{"pra:lodged", "2024-06-10"}}},
        {"10/06/2024", {{"pra:lodged", std::nullopt}}},
        {"", {}},
        {std::nullopt, {}},
    };
    for (const auto& [stored, want] : lodged) {
        auto facts = tb::pra::registry_dated_facts_of(stored);
        Items got;
        for (const auto& f : facts.facts) got.emplace_back(f.key, f.date);
        EXPECT_EQ(got, want) << stored.value_or("(none)");
        EXPECT_EQ(facts.listed, !want.empty()) << stored.value_or("(none)");
    }
}

// A matter's calendar rows: one per dated deadline in the document's order;
// a postponed deadline is tentative yet keeps its due date; the property
// address is the location once trimmed, none when only spaces.
TEST_F(DiaryEngine, CalendarRowsFromTheDatedDeadlines) {
    auto dated = [](std::string id, std::string title, DeadlineStatus s, std::optional<std::string> due) {
        Deadline d = deadline(DeadlinePriority::high, s, std::move(due));
        d.id = std::move(id);
        d.title = std::move(title);
        d.category = "completion";
        d.source_tool = "manual";
        return d;
    };
    DdMatterDetail doc;
    doc.property.address = "  12 Main St  ";
    doc.deadlines = {dated("a", "Completion", DeadlineStatus::completed, "2025-07-01"),
                     dated("b", "Undated", DeadlineStatus::pending, std::nullopt),
                     dated("c", "Closing", DeadlineStatus::postponed, "2025-07-08")};
    doc.deadlines[2].postponed_to = "2025-08-01";
    doc.deadlines[2].due_time = "09:30";
    doc.deadlines[2].description = "Bring the keys";
    doc.deadlines[2].is_critical_path = true;
    const std::string label = calendar_matter_label("Main St", "R1");
    const auto rows = collect_calendar_events(doc, label, "Main St", "R1");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].uid, "a@tollbrae");
    EXPECT_EQ(rows[0].summary, "Main St (R1) \xE2\x80\x94 Completion");
    EXPECT_EQ(rows[0].description,
              "Client file: Main St\nReference: R1\nPriority: high \xC2\xB7 Source: manual\nExported from Tollbrae");
    EXPECT_EQ(rows[0].status, "CONFIRMED");
    EXPECT_EQ(rows[0].location, "12 Main St");
    EXPECT_EQ(rows[0].time, std::nullopt);
    EXPECT_EQ(rows[1].uid, "c@tollbrae");
    EXPECT_EQ(rows[1].status, "TENTATIVE");
    EXPECT_EQ(rows[1].date, "2025-07-08");
    EXPECT_EQ(rows[1].time, "09:30");
    EXPECT_EQ(rows[1].kind, "due");
    EXPECT_EQ(rows[1].categories, "completion");
    // The deadline's own words and its place on the critical path come after
    // the file's lines; the property is the event's location, not a line.
    EXPECT_EQ(rows[1].description, "Client file: Main St\nReference: R1\nBring the keys\nCritical path item\n"
                                   "Priority: high \xC2\xB7 Source: manual\nExported from Tollbrae");

    // Without a reference the label is the title alone and no reference line
    // is written.
    doc.property.address = "   ";
    const auto bare = collect_calendar_events(doc, calendar_matter_label("Main St", std::nullopt), "Main St", std::nullopt);
    ASSERT_EQ(bare.size(), 2u);
    EXPECT_EQ(bare[0].location, std::nullopt);
    EXPECT_EQ(bare[0].summary, "Main St \xE2\x80\x94 Completion");
    EXPECT_EQ(bare[0].description, "Client file: Main St\nPriority: high \xC2\xB7 Source: manual\nExported from Tollbrae");
    doc.deadlines.erase(doc.deadlines.begin() + 2);
    doc.deadlines.erase(doc.deadlines.begin());
    EXPECT_TRUE(collect_calendar_events(doc, label, "Main St", "R1").empty());
    // A pending deadline, once dated, is as firm as a completed one.
    doc.deadlines[0].due_date = "2025-07-03";
    const auto pending = collect_calendar_events(doc, label, "Main St", "R1");
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].status, "CONFIRMED");
    EXPECT_EQ(pending[0].date, "2025-07-03");
    doc.deadlines.clear();
    EXPECT_TRUE(collect_calendar_events(doc, label, "Main St", "R1").empty());
}

// A deadline's line in the templates' list and its row in the preview: the
// line holds the title as written and the due date even of a postponed
// deadline; the row escapes what it shows, shows the due date too, and is
// marked overdue by the date the deadline now falls due.
TEST_F(DiaryEngine, ADeadlinesSummaryLineAndPreviewRow) {
    struct Case {
        std::string title;
        DeadlineStatus status;
        std::optional<std::string> due, postponed_to;
        std::string line, row;
    };
    const std::string dash = " \xE2\x80\x94 ";
    for (const auto& c : std::vector<Case>{
             {"<b>Keys</b> & co", DeadlineStatus::pending, in_days(-1), std::nullopt,
              "- <b>Keys</b> & co [pending]" + dash + in_days(-1),
              "<tr class=\"overdue\"><td>&lt;b&gt;Keys&lt;/b&gt; &amp; co</td><td>" + in_days(-1) +
                  "</td><td>pending</td><td>searches</td><td>manual</td></tr>"},
             {"Done", DeadlineStatus::completed, in_days(-1), std::nullopt, "- Done [completed]" + dash + in_days(-1),
              "<tr><td>Done</td><td>" + in_days(-1) + "</td><td>completed</td><td>searches</td><td>manual</td></tr>"},
             {"Moved", DeadlineStatus::postponed, in_days(-1), in_days(7), "- Moved [postponed]" + dash + in_days(-1),
              "<tr><td>Moved</td><td>" + in_days(-1) + "</td><td>postponed</td><td>searches</td><td>manual</td></tr>"},
             {"Moved back", DeadlineStatus::postponed, in_days(3), in_days(-2),
              "- Moved back [postponed]" + dash + in_days(3),
              "<tr class=\"overdue\"><td>Moved back</td><td>" + in_days(3) +
                  "</td><td>postponed</td><td>searches</td><td>manual</td></tr>"},
             {"Undated", DeadlineStatus::pending, std::nullopt, std::nullopt, "- Undated [pending]" + dash + "no due date",
              "<tr><td>Undated</td><td>\xE2\x80\x94</td><td>pending</td><td>searches</td><td>manual</td></tr>"},
             // A date that does not read is shown as stored and marks nothing,
             // though a lenient reading would put both before today.
             {"Someday", DeadlineStatus::pending, "soon", std::nullopt, "- Someday [pending]" + dash + "soon",
              "<tr><td>Someday</td><td>soon</td><td>pending</td><td>searches</td><td>manual</td></tr>"},
             {"No such day", DeadlineStatus::pending, "2025-02-30", std::nullopt,
              "- No such day [pending]" + dash + "2025-02-30",
              "<tr><td>No such day</td><td>2025-02-30</td><td>pending</td><td>searches</td><td>manual</td></tr>"},
             {"Moved nowhere", DeadlineStatus::postponed, in_days(-1), "later",
              "- Moved nowhere [postponed]" + dash + in_days(-1),
              "<tr><td>Moved nowhere</td><td>" + in_days(-1) +
                  "</td><td>postponed</td><td>searches</td><td>manual</td></tr>"},
         }) {
        Deadline d = deadline(DeadlinePriority::normal, c.status, c.due);
        d.title = c.title;
        d.postponed_to = c.postponed_to;
        d.category = "searches";
        d.source_tool = "manual";
        EXPECT_EQ(render_deadlines_summary_lines({d}), std::vector<std::string>{c.line}) << c.title;
        EXPECT_EQ(render_preview_deadline_rows({d}), std::vector<std::string>{c.row}) << c.title;
    }
    EXPECT_TRUE(render_deadlines_summary_lines({}).empty());
    EXPECT_TRUE(render_preview_deadline_rows({}).empty());
}

// The chase letter's overdue lines and the critical path lines, in the
// diary's order: overdue by the date a deadline now falls on, yet each line
// shows the first due date ("no due date" when there is none); the critical
// path takes every status. No deadline of a list leaves its field empty.
TEST_F(DiaryEngine, TheOverdueAndCriticalPathListsOfALetter) {
    struct Row {
        std::string title;
        DeadlineStatus status;
        std::optional<std::string> due, postponed_to;
        bool critical;
    };
    std::vector<Deadline> diary;
    for (const auto& r : std::vector<Row>{
             {"Late", DeadlineStatus::pending, in_days(-1), std::nullopt, true},
             {"Today", DeadlineStatus::pending, in_days(0), std::nullopt, false},
             {"Done", DeadlineStatus::completed, in_days(-400), std::nullopt, true},
             {"Moved on", DeadlineStatus::postponed, in_days(-7), in_days(1), false},
             {"Moved past", DeadlineStatus::postponed, in_days(-7), in_days(-2), false},
             {"Moved undated", DeadlineStatus::postponed, std::nullopt, in_days(-2), true},
         }) {
        Deadline d = deadline(DeadlinePriority::normal, r.status, r.due);
        d.title = r.title;
        d.postponed_to = r.postponed_to;
        d.is_critical_path = r.critical;
        diary.push_back(d);
    }
    const std::string dash = " \xE2\x80\x94 ";
    struct Case {
        const char* field;
        std::string with, without;
    };
    for (const auto& c : std::vector<Case>{
             {"{{overdue_deadlines}}",
              "- Late (pending)" + dash + in_days(-1) + "\n- Moved past (postponed)" + dash + in_days(-7) +
                  "\n- Moved undated (postponed)" + dash + "no due date",
              ""},
             {"{{critical_path_summary}}",
              "- Late" + dash + in_days(-1) + "\n- Done" + dash + in_days(-400) + "\n- Moved undated" + dash +
                  "no due date",
              ""},
         }) {
        DdMatterDetail detail;
        const std::string tmpl = std::string("[") + c.field + "]";
        EXPECT_EQ(render_dd_template(tmpl, detail, DdSettings{}, std::nullopt, "T"), "[" + c.without + "]") << c.field;
        detail.deadlines = diary;
        EXPECT_EQ(render_dd_template(tmpl, detail, DdSettings{}, std::nullopt, "T"), "[" + c.with + "]") << c.field;
    }
}

// Each of a letter's fields by its exact name, every time it occurs; a name
// written otherwise, or one the diary does not fill, stays as typed.
TEST_F(DiaryEngine, EachFieldOfALetterIsFilledByItsExactName) {
    DdMatterDetail detail;
    detail.property.address = "1 Main St, Naas";
    Deadline d = deadline(DeadlinePriority::normal, DeadlineStatus::pending, in_days(8));
    d.title = "Completion";
    detail.deadlines = {d};
    DdSettings settings;
    settings.disclaimer_text = "Check every date.";
    struct Case {
        std::string tmpl;
        std::optional<std::string> reference;
        std::string filled;
    };
    for (const auto& c : std::vector<Case>{
             {"{{matter_reference}}", "KB-7", "KB-7"},
             {"[{{matter_reference}}]", std::nullopt, "[]"},
             {"{{matter_title}}", "KB-7", "Sale of the yard"},
             {"{{property_address}}", "KB-7", "1 Main St, Naas"},
             {"{{date}} and {{date}}", "KB-7", "02 June 2025 and 02 June 2025"},
             {"{{deadlines_summary}}", "KB-7", "- Completion [pending] \xE2\x80\x94 2025-06-10"},
             {"{{disclaimer}}", "KB-7", "Check every date."},
             {"{{ date }} {{DATE}} {{client_name}} {date}", "KB-7", "{{ date }} {{DATE}} {{client_name}} {date}"},
         }) {
        EXPECT_EQ(render_dd_template(c.tmpl, detail, settings, c.reference, "Sale of the yard"), c.filled) << c.tmpl;
    }
}

// An export's file name is its base type's stem and the extension; a base
// the diary does not know is written as "Export".
TEST_F(DiaryEngine, ExportFileNamesByBaseType) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"summary_report", "pdf", "Deadline_Diary_Summary.pdf"},
        {"summary_report", "docx", "Deadline_Diary_Summary.docx"},
        {"chase_letter", "pdf", "Deadline_Chase_Letter.pdf"},
        {"critical_path_report", "docx", "Critical_Path_Report.docx"},
        {"diary_xlsx", "xlsx", "Deadline_Diary.xlsx"},
        {"calendar_ics", "ics", "Deadline_Diary.ics"},
        {"firm_calendar_ics", "ics", "Tollbrae_Firm_Calendar.ics"},
        {"summary_report_pdf", "pdf", "Export.pdf"},
        {"", "zip", "Export.zip"},
    };
    for (const auto& [base, ext, name] : cases) EXPECT_EQ(tb::diary::diary_export_file_name(base, ext), name) << base;
}

// A firm calendar event's label, location and description by what its
// matter has: an empty reference is no reference; an address of spaces is no
// place (the matter's title stands in) though the description gives it as held.
TEST_F(DiaryEngine, FirmCalendarEventsByWhatTheirMatterHas) {
    struct Case {
        std::optional<std::string> reference, address;
        std::string title, summary, description;
        std::optional<std::string> location;
    };
    const std::string tail = "Priority: normal \xC2\xB7 Source: manual\nExported from Tollbrae";
    for (const auto& c : std::vector<Case>{
             {"", "   ", "Main St", "Main St \xE2\x80\x94 Closing", "Client file: Main St\nProperty:    \n" + tail,
              "Main St"},
             {std::nullopt, std::nullopt, "  ", "   \xE2\x80\x94 Closing", "Client file:   \n" + tail, std::nullopt},
             {"R1", " 4 Quay St ", "Main St", "Main St (R1) \xE2\x80\x94 Closing",
              "Client file: Main St\nReference: R1\nProperty:  4 Quay St \n" + tail, "4 Quay St"},
         }) {
        CalendarEvent e;
        e.deadline = deadline(DeadlinePriority::normal, DeadlineStatus::pending, "2025-07-01");
        e.deadline.id = "d1";
        e.deadline.title = "Closing";
        e.deadline.source_tool = "manual";
        e.matter_title = c.title;
        e.matter_reference = c.reference;
        e.property_address = c.address;
        e.event_date = "2025-07-01";
        e.event_kind = "due";
        const auto rows = build_firm_calendar_events({e});
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].uid, "d1-due@tollbrae");
        EXPECT_EQ(rows[0].summary, c.summary) << c.title;
        EXPECT_EQ(rows[0].description, c.description) << c.title;
        EXPECT_EQ(rows[0].location, c.location) << c.title;
        EXPECT_EQ(rows[0].status, "CONFIRMED");
    }
}

}  // namespace
