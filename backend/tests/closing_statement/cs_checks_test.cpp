// The warnings and the pre-export checklist of a statement.
#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>

#include "modules/closing_statement/engine/new_statement.hpp"
#include "json/json.hpp"
#include "modules/closing_statement/engine/warnings.hpp"

namespace tbtest {
namespace {

using namespace tb::closing;
using namespace std::chrono;

// A fixed day stands in for the clock, so ages such as the 14 and 15 days used below stay the same
// whenever the tests run. Moving it shifts each expected age, and with it which redemption figures
// count as stale.
const sys_days kToday{year{2026} / 5 / 1};

// Runs cs_warnings against kToday and keeps the code of each warning, in the order raised and with
// repeats. Tests can therefore compare the whole list to hold the order, or search it for one
// code.
std::vector<std::string> codes(const CsDetail& d) {
    std::vector<std::string> out;
    for (const auto& w : cs_warnings(d, kToday)) out.push_back(w.code);
    return out;
}

// A new statement comes with six enabled outgoings and no amounts, so missing_amount is raised
// once per line, six times in a row, between the completion date warning and the stamp duty one.
TEST(CsWarnings, ANewStatementWarnsInOrder) {
    const CsDetail d = new_cs_statement("m1", kToday);
    EXPECT_EQ(codes(d), (std::vector<std::string>{"vendor_liable_notice", "missing_completion_date", "missing_amount",
                                                  "missing_amount", "missing_amount", "missing_amount",
                                                  "missing_amount", "missing_amount", "missing_stamp_duty"}));
    // Index 0 is the standing notice and 1 the completion date, so index 2 is the first outgoing.
    // A warning about a line carries that line's id, while one about the whole statement leaves
    // line_id empty.
    const auto w = cs_warnings(d, kToday);
    EXPECT_EQ(w[2].message, "No amount on enabled line: Council / Local Authority Rates");
    EXPECT_EQ(w[2].line_id, d.apportionments[0].id);
    EXPECT_FALSE(w[1].line_id);
}

// Two outgoings and two mortgages are set up in pairs that differ just where a rule turns, so the
// exact list of codes shows both what is raised and what is not.
TEST(CsWarnings, LineMortgageAndStampDutyChecks) {
    CsDetail d = new_cs_detail("m1");
    d.meta.completion_date = "2026-07-01";
    ApportionmentLine l;
    l.id = "l1";
    l.description = "Service charge";
    l.annual_amount = 1000;
    l.period_start = "2026-01-01";
    l.period_end = "2026-06-30";  // completion falls the day after
    l.is_estimate = true;
    l.arrears = 250;
    // Exactly 5000 does not count as a large retention. The warning starts above it, as the change
    // to 5000.01 further down shows.
    l.retention = 5000;
    // A disabled copy that would add missing_amount, estimate_figure, arrears_present and
    // large_retention if it were judged. The expected list holds none of these for it, so disabled
    // lines must be passed over.
    ApportionmentLine off = l;
    off.enabled = false;
    off.annual_amount = std::nullopt;
    off.retention = 9000;
    d.apportionments = {l, off};
    MortgageRedemption fresh, stale;
    fresh.id = "m1";
    fresh.lender = "Harbour Bank";
    fresh.redemption_figure = 100000;
    fresh.redemption_date = "2026-04-17";  // 14 days old
    // A rate of 0 is a rate that has been given, so it raises nothing. The second mortgage has no
    // rate at all, and that is what missing_daily_interest looks for.
    fresh.daily_interest_rate = 0;
    stale = fresh;
    stale.id = "m2";
    stale.redemption_date = "2026-04-16";  // 15 days old
    stale.daily_interest_rate = std::nullopt;
    d.mortgages = {fresh, stale};
    // The source is left as new_cs_detail sets it, and a figure with that source is reported as
    // typed in by hand.
    d.stamp_duty.amount = 1;
    const auto w = cs_warnings(d, kToday);
    // The order is part of what is tested: the notice, then the line warnings, then stamp duty,
    // then the mortgages. Both mortgage warnings belong to the second mortgage.
    EXPECT_EQ(codes(d), (std::vector<std::string>{"vendor_liable_notice", "estimate_figure", "arrears_present",
                                                  "completion_outside_period", "stamp_duty_manual",
                                                  "stale_redemption", "missing_daily_interest"}));
    // The literal is split after the euro sign because a hex escape takes in all the hex digits
    // that follow it. Joined up, \xAC and 250 would be read as one escape too large for a char.
    EXPECT_EQ(w[2].message, "Arrears on Service charge: \xE2\x82\xAC" "250.00");
    EXPECT_EQ(w[5].message, "Redemption figure for Harbour Bank is 15 days old");
    // For a mortgage warning, line_id holds the mortgage's id rather than that of an outgoing.
    EXPECT_EQ(w[5].line_id, "m2");

    // One cent over the limit is enough to turn the retention warning on.
    d.apportionments[0].retention = 5000.01;
    d.apportionments[0].period_end = "2026-07-01";  // completion on the last day is inside
    // An amount of 0 counts as no figure even when the source says it came from the tool, so
    // missing_stamp_duty returns.
    d.stamp_duty = StampDutyRef{0, StampDutySource::stamp_duty, false, std::nullopt, std::nullopt};
    const auto again = codes(d);
    EXPECT_NE(std::find(again.begin(), again.end(), "large_retention"), again.end());
    EXPECT_EQ(std::find(again.begin(), again.end(), "completion_outside_period"), again.end());
    EXPECT_NE(std::find(again.begin(), again.end(), "missing_stamp_duty"), again.end());
    // However large, the figure is written whole.
    d.apportionments[0].arrears = 1e70;
    // The expected text is built by a stream because the double nearest to 1e70 is not a 1
    // followed by zeros. With two decimals it runs to 74 characters, more than a modest fixed
    // buffer would hold.
    std::ostringstream whole;
    whole << std::fixed << std::setprecision(2) << 1e70;
    const auto huge = cs_warnings(d, kToday);
    const auto arrears = std::find_if(huge.begin(), huge.end(), [](const CsWarning& x) { return x.code == "arrears_present"; });
    // This must stop the test when nothing was found, since the next line reads through the
    // iterator.
    ASSERT_NE(arrears, huge.end());
    EXPECT_EQ(arrears->message, "Arrears on Service charge: \xE2\x82\xAC" + whole.str());
    d.meta.completion_date = "01/07/2026";  // unreadable: neither warning 2 nor 7
    const auto unreadable = codes(d);
    EXPECT_EQ(std::find(unreadable.begin(), unreadable.end(), "missing_completion_date"), unreadable.end());
}

// Which date a line's period is held against, and when a mortgage lacks its
// daily interest: each case changes one thing on a line inside its period and
// a mortgage with a rate, and says whether the warning is raised.
TEST(CsWarnings, TheStatementsOwnDateAndAMortgageWithAFigureDecide) {
    // The base raises none of the codes the table looks for: completion on 2026-03-01 lies between
    // 2026-01-01 and 2026-06-30, the line has an amount, and the mortgage has a rate and no
    // redemption date. A case that raises a code therefore does so through its own change.
    CsDetail base = new_cs_detail("m1");
    base.meta.completion_date = "2026-03-01";
    ApportionmentLine l;
    l.id = "l1";
    l.description = "Service charge";
    l.annual_amount = 1000;
    l.period_start = "2026-01-01";
    l.period_end = "2026-06-30";
    MortgageRedemption m;
    m.id = "mo1";
    m.lender = "Harbour Bank";
    m.redemption_figure = 100000;
    m.daily_interest_rate = 12.5;
    base.apportionments = {l};
    base.mortgages = {m};
    // The cases on this figure sit either side of half a cent: 0.004 counts as missing and 0.005
    // as present, matching what rounding to the cent gives, 0.00 and 0.01.
    base.stamp_duty.amount = 3500;
    // The change is a plain function pointer, so a case's lambda cannot capture anything and must
    // work through the CsDetail it is handed.
    const struct {
        const char* what;
        void (*change)(CsDetail&);
        const char* code;
        bool raised;
    } cases[] = {
        {"as it stands", [](CsDetail&) {}, "completion_outside_period", false},
        {"the line's own date inside, the statement's after the period",
         [](CsDetail& d) {
             // The two dates disagree on purpose. The line's own date is inside the period and the
             // statement's is one day past its end, and the warning follows the statement's.
             d.apportionments[0].completion_date = "2026-03-01";
             d.meta.completion_date = "2026-07-01";
         },
         "completion_outside_period", true},
        {"the line's own date after the period, the statement's inside",
         [](CsDetail& d) { d.apportionments[0].completion_date = "2026-07-01"; }, "completion_outside_period", false},
        {"the statement's date on the period's first day",
         [](CsDetail& d) { d.meta.completion_date = "2026-01-01"; }, "completion_outside_period", false},
        {"the statement's date the day before the period starts",
         [](CsDetail& d) { d.meta.completion_date = "2025-12-31"; }, "completion_outside_period", true},
        {"the statement's date one that does not read",
         [](CsDetail& d) { d.meta.completion_date = "2026-13-01"; }, "completion_outside_period", false},
        {"the statement's date one that does not read", [](CsDetail& d) { d.meta.completion_date = "2026-13-01"; },
         "missing_completion_date", false},
        {"no daily rate on a figure of 0",
         [](CsDetail& d) {
             // With a figure of 0 a missing rate is not reported; the next case shows that a
             // single cent owed brings the warning back.
             d.mortgages[0].daily_interest_rate = std::nullopt;
             d.mortgages[0].redemption_figure = 0;
         },
         "missing_daily_interest", false},
        {"no daily rate on a figure of 0.01",
         [](CsDetail& d) {
             d.mortgages[0].daily_interest_rate = std::nullopt;
             d.mortgages[0].redemption_figure = 0.01;
         },
         "missing_daily_interest", true},
        {"a daily rate of 0", [](CsDetail& d) { d.mortgages[0].daily_interest_rate = 0; }, "missing_daily_interest",
         false},
        {"a confirmed mortgage's figure 15 days old",
         [](CsDetail& d) {
             // Confirming a mortgage does not silence the age check: 2026-04-16 is 15 days before
             // kToday, one more than is allowed.
             d.mortgages[0].confirmed = true;
             d.mortgages[0].redemption_date = "2026-04-16";
         },
         "stale_redemption", true},
        {"a figure's date that does not read", [](CsDetail& d) { d.mortgages[0].redemption_date = "16/04/2026"; },
         "stale_redemption", false},
        {"a stamp duty figure taken from its tool",
         [](CsDetail& d) { d.stamp_duty.source = StampDutySource::stamp_duty; }, "stamp_duty_manual", false},
        {"a stamp duty figure marked as typed in",
         [](CsDetail& d) { d.stamp_duty.source = StampDutySource::manual; }, "stamp_duty_manual", true},
        {"a stamp duty figure under half a cent", [](CsDetail& d) { d.stamp_duty.amount = 0.004; },
         "missing_stamp_duty", true},
        {"a stamp duty figure of half a cent", [](CsDetail& d) { d.stamp_duty.amount = 0.005; },
         "missing_stamp_duty", false},
        {"an amount for the period only",
         [](CsDetail& d) {
             // Either amount satisfies the line. Here the annual one is removed and the period one
             // alone keeps missing_amount away.
             d.apportionments[0].annual_amount = std::nullopt;
             d.apportionments[0].period_amount = 50;
         },
         "missing_amount", false},
        {"only a negative annual amount", [](CsDetail& d) { d.apportionments[0].annual_amount = -1000; },
         "missing_amount", true},
    };
    for (const auto& c : cases) {
        // Each case works on its own copy, so a change never carries over into the next one.
        CsDetail d = base;
        c.change(d);
        const auto found = codes(d);
        EXPECT_EQ(std::find(found.begin(), found.end(), c.code) != found.end(), c.raised) << c.what << ": " << c.code;
    }
}

// Every warning in its own words, severity and line: one statement raises all
// but the two that need a completion date or a stamp duty figure, a second
// raises those.
TEST(CsWarnings, EachWarningSaysItsOwnWords) {
    using S = CsWarningSeverity;
    // UTF-8 bytes of the em dash and the euro sign, held as separate strings so that digits joined
    // on after them cannot run into the hex escapes.
    const std::string dash = "\xE2\x80\x94", euro = "\xE2\x82\xAC";
    // This statement has neither completion date nor stamp duty figure, so both are reported
    // missing. Its one line has no amount, is an estimate, has arrears and holds back 6000, over
    // the 5000 limit.
    CsDetail first = new_cs_detail("m1");
    ApportionmentLine l;
    l.id = "l1";
    l.description = "Service charge";
    l.is_estimate = true;
    l.arrears = 250;
    l.retention = 6000;
    first.apportionments = {l};
    MortgageRedemption m;
    m.id = "mo1";
    m.lender = "Harbour Bank";
    m.redemption_figure = 100000;
    m.redemption_date = "2026-04-11";  // 20 days before today
    // No daily rate is set on this mortgage, so it raises missing_daily_interest as well as the
    // stale figure.
    first.mortgages = {m};

    CsDetail second = new_cs_detail("m1");
    second.meta.completion_date = "2026-07-01";
    // The first statement took a copy of the line, so reusing it here leaves that one untouched.
    // Clearing the estimate, arrears and retention and adding an amount leaves the period, which
    // ends the day before completion, as the line's one cause for a warning.
    l.is_estimate = false;
    l.arrears = 0;
    l.retention = 0;
    l.annual_amount = 1000;
    l.period_start = "2026-01-01";
    l.period_end = "2026-06-30";
    second.apportionments = {l};
    second.stamp_duty.amount = 1;

    const std::string notice = "Vendor liability is calculated up to the day before completion (standard Irish practice).";
    const std::string notice_plain = "Outgoings are split so the seller pays up to the day before you complete.";
    // These are optionals so that they compare directly with line_id: an empty one expects a
    // warning tied to no line, the others the id of the outgoing or the mortgage.
    const std::optional<std::string> none, line = "l1", mortgage = "mo1";
    const struct {
        // Points at the local statements above, which outlive the table.
        const CsDetail* d;
        std::vector<CsWarning> want;
    } cases[] = {
        {&first,
         {{S::info, "vendor_liable_notice", notice, notice_plain, none},
          {S::amber, "missing_completion_date", "Completion date is not set.",
           "Set a completion date to calculate apportionments.", none},
          {S::amber, "missing_amount", "No amount on enabled line: Service charge", "Enter an amount for Service charge.",
           line},
          {S::info, "estimate_figure", "Estimated figure on: Service charge",
           "Service charge is marked as an estimate " + dash + " verify before completion.", line},
          {S::amber, "arrears_present", "Arrears on Service charge: " + euro + "250.00",
           "There are arrears on Service charge " + dash + " confirm who is responsible.", line},
          {S::amber, "large_retention", "Large retention (" + euro + "6000.00) on Service charge",
           "A large retention is held back " + dash + " confirm this is agreed.", line},
          {S::amber, "missing_stamp_duty", "Stamp duty figure not set.",
           "Import from Stamp Duty or enter the amount manually.", none},
          {S::amber, "stale_redemption", "Redemption figure for Harbour Bank is 20 days old",
           "The redemption figure for Harbour Bank may be stale " + dash + " request an updated figure.", mortgage},
          {S::info, "missing_daily_interest", "No daily interest rate for Harbour Bank",
           "Daily interest not set for Harbour Bank " + dash + " accrued interest may be understated.", mortgage}}},
        {&second,
         {{S::info, "vendor_liable_notice", notice, notice_plain, none},
          {S::amber, "completion_outside_period", "Completion date outside charge period for Service charge",
           "Completion date falls outside the charge period for Service charge.", line},
          {S::info, "stamp_duty_manual", "Stamp duty entered manually (not linked to Stamp Duty tool).",
           "Stamp duty was entered manually " + dash + " verify against your SD calculation.", none}}},
    };
    for (const auto& c : cases) {
        const auto got = cs_warnings(*c.d, kToday);
        // Equal sizes are required before the loop, because it indexes the expected list by the
        // position in the actual one. The last expected code tells which of the two statements
        // failed.
        ASSERT_EQ(got.size(), c.want.size()) << c.want.back().code;
        for (std::size_t i = 0; i < got.size(); ++i) {
            const auto& w = c.want[i];
            EXPECT_EQ(got[i].code, w.code) << i;
            EXPECT_EQ(got[i].severity, w.severity) << w.code;
            EXPECT_EQ(got[i].message, w.message) << w.code;
            EXPECT_EQ(got[i].plain_language, w.plain_language) << w.code;
            EXPECT_EQ(got[i].line_id, w.line_id) << w.code;
        }
    }
}

TEST(CsChecklist, StandardItemsAreJudgedAfreshOthersKeepTheirStatus) {
    CsDetail d = new_cs_statement("m1", kToday);
    auto e = cs_checklist(d);
    // Blockers have their own wording, distinct from the item labels, and follow the order of the
    // checklist. The mortgage item adds none here because with no mortgage it does not apply.
    EXPECT_EQ(e.blockers, (std::vector<std::string>{"Completion date must be set", "Purchase price must be set",
                                                   "Review apportionments or mark N/A", "Stamp duty figure required",
                                                   "Legal fees must be entered"}));
    EXPECT_EQ(e.items[4].status, ChecklistStatus::na);  // no mortgage
    EXPECT_FALSE(e.can_export);

    // Index 3 is the stamp duty item. Its stored override is dropped, and with no figure present
    // it comes out pending and still blocks.
    d.checklist[3].status = ChecklistStatus::overridden;  // judged again
    d.checklist.push_back(ChecklistItem{"keys", "Keys arranged", ChecklistStatus::overridden, true, "agent"});
    // A key outside the standard six keeps its stored status and adds no blocker. Although
    // required and pending, this item does not stop can_export from becoming true below.
    d.checklist.push_back(ChecklistItem{"searches", "Searches back", ChecklistStatus::pending, true, std::nullopt});
    // With no outgoing enabled there is nothing to review, so that item counts as complete.
    for (auto& l : d.apportionments) l.enabled = false;
    d.meta.completion_date = "2026-07-01";
    d.purchase.price = 350000;
    d.fees.legal_fee = 1500;
    // The mortgage is left unconfirmed, which turns its item from not applicable into one that
    // blocks.
    MortgageRedemption m;
    m.id = "m1";
    d.mortgages = {m};
    e = cs_checklist(d);
    EXPECT_EQ(e.items[2].status, ChecklistStatus::complete);  // nothing enabled
    EXPECT_EQ(e.items[3].status, ChecklistStatus::pending);
    EXPECT_EQ(e.items[6].status, ChecklistStatus::overridden);
    EXPECT_EQ(e.blockers, (std::vector<std::string>{"Stamp duty figure required", "Confirm mortgage redemption figure(s)"}));
    d.stamp_duty.amount = 3500;
    d.mortgages[0].confirmed = true;
    EXPECT_TRUE(cs_checklist(d).can_export);
    // This also drops the two added items, so the count of six comes from the standard list alone.
    d.checklist.clear();  // an empty list is judged as the standard one
    EXPECT_EQ(cs_checklist(d).items.size(), 6u);
    d.meta.completion_date = "01/07/2026";  // present counts, whether or not it reads
    EXPECT_EQ(cs_checklist(d).items[0].status, ChecklistStatus::complete);
}

// A new statement starts with the six standard items, in order, all pending
// and without notes; the evaluation then sets only their statuses, whatever
// labels, flags or notes the stored items carry.
TEST(CsChecklist, TheStandardListAndWhatAnEvaluationLeavesAlone) {
    CsDetail d = new_cs_statement("m1", kToday);
    // Comparing the serialised text holds the keys, their order, the labels, the flags and the
    // null notes all at once. A reworded label or a reordered member fails here.
    EXPECT_EQ(tb::json::to_text(d.checklist),
              R"j([{"key":"completion_date","label":"Completion date set","status":"pending","required":true,"notes":null},)j"
              R"j({"key":"purchase_price","label":"Purchase price set","status":"pending","required":true,"notes":null},)j"
              R"j({"key":"apportionments","label":"Apportionments reviewed or marked N/A","status":"pending",)j"
              R"j("required":true,"notes":null},)j"
              R"j({"key":"stamp_duty","label":"Stamp duty figure present","status":"pending","required":true,"notes":null},)j"
              R"j({"key":"mortgage","label":"Mortgage redemption confirmed (if applicable)","status":"pending",)j"
              R"j("required":false,"notes":null},)j"
              R"j({"key":"legal_fees","label":"Legal fees entered","status":"pending","required":true,"notes":null}])j");
    for (auto& item : d.checklist) {
        item.label = "Own wording of " + item.key;
        // Flipping the flag makes the mortgage item required and the other five optional, so a
        // status that depended on the flag would show.
        item.required = !item.required;
        item.notes = "noted " + item.key;
    }
    const auto e = cs_checklist(d);
    ASSERT_EQ(e.items.size(), d.checklist.size());
    for (std::size_t i = 0; i < e.items.size(); ++i) {
        EXPECT_EQ(e.items[i].key, d.checklist[i].key);
        EXPECT_EQ(e.items[i].label, d.checklist[i].label);
        EXPECT_EQ(e.items[i].required, d.checklist[i].required);
        EXPECT_EQ(e.items[i].notes, d.checklist[i].notes);
    }
    EXPECT_EQ(e.items[4].status, ChecklistStatus::na);  // no mortgage, whatever its flag says
}

// Each standard item by its own rule: one change to a statement that meets
// every rule, and the status the item then takes.
TEST(CsChecklist, EachStandardItemFollowsItsOwnRule) {
    // The base can be exported as it stands, so each case tests one departure from it.
    CsDetail base = new_cs_statement("m1", kToday);
    base.meta.completion_date = "2026-07-01";
    base.purchase.price = 350000;
    base.stamp_duty.amount = 3500;
    base.fees.legal_fee = 1500;
    // Keeps the first two of the new statement's outgoings. One gets an amount and the other is
    // disabled, which leaves a single enabled line to decide the apportionments item.
    base.apportionments.resize(2);
    base.apportionments[0].annual_amount = 1000;
    base.apportionments[1].enabled = false;
    MortgageRedemption m;
    m.id = "mo1";
    m.confirmed = true;
    base.mortgages = {m};
    const struct {
        const char* what;
        void (*change)(CsDetail&);
        const char* key;
        ChecklistStatus status;
    } cases[] = {
        {"as it stands", [](CsDetail&) {}, "apportionments", ChecklistStatus::complete},
        {"the only enabled line carries a calculation and no amount",
         [](CsDetail& d) {
             d.apportionments[0].annual_amount = std::nullopt;
             // A default-constructed calculation is enough: its presence counts as reviewed,
             // whatever figures it holds.
             d.apportionments[0].calculation = ApportionmentCalculation{};
         },
         "apportionments", ChecklistStatus::complete},
        {"the only enabled line has a negative amount",
         [](CsDetail& d) { d.apportionments[0].annual_amount = -1000; }, "apportionments", ChecklistStatus::pending},
        {"the amount sits on the disabled line only",
         [](CsDetail& d) {
             // The amount moves to the disabled line, which is not looked at, so the enabled one
             // is left with neither amount nor calculation.
             d.apportionments[0].annual_amount = std::nullopt;
             d.apportionments[1].annual_amount = 1000;
         },
         "apportionments", ChecklistStatus::pending},
        {"a price of 0", [](CsDetail& d) { d.purchase.price = 0; }, "purchase_price", ChecklistStatus::pending},
        {"a price under half a cent", [](CsDetail& d) { d.purchase.price = 0.004; }, "purchase_price",
         ChecklistStatus::pending},
        {"a price of half a cent", [](CsDetail& d) { d.purchase.price = 0.005; }, "purchase_price",
         ChecklistStatus::complete},
        {"a stamp duty figure of 0", [](CsDetail& d) { d.stamp_duty.amount = 0; }, "stamp_duty",
         ChecklistStatus::pending},
        // Judged as the statement carries the figure, to the cent: under half
        // a cent it prints no line, so it is not present.
        {"a stamp duty figure under half a cent", [](CsDetail& d) { d.stamp_duty.amount = 0.004; }, "stamp_duty",
         ChecklistStatus::pending},
        {"a stamp duty figure of half a cent", [](CsDetail& d) { d.stamp_duty.amount = 0.005; }, "stamp_duty",
         ChecklistStatus::complete},
        {"a negative legal fee", [](CsDetail& d) { d.fees.legal_fee = -1; }, "legal_fees", ChecklistStatus::pending},
        {"a legal fee under half a cent", [](CsDetail& d) { d.fees.legal_fee = 0.004; }, "legal_fees",
         ChecklistStatus::pending},
        {"a second mortgage not confirmed",
         [](CsDetail& d) {
             d.mortgages.push_back(d.mortgages[0]);
             // One unconfirmed mortgage is enough to hold the item back, even though the other is
             // confirmed.
             d.mortgages[1].confirmed = false;
         },
         "mortgage", ChecklistStatus::pending},
        {"two confirmed mortgages", [](CsDetail& d) { d.mortgages.push_back(d.mortgages[0]); }, "mortgage",
         ChecklistStatus::complete},
    };
    // Checked before the table runs: if the base were already blocked, the can_export comparison
    // for each case would say nothing about its change.
    ASSERT_TRUE(cs_checklist(base).can_export);
    for (const auto& c : cases) {
        CsDetail d = base;
        c.change(d);
        const auto e = cs_checklist(d);
        const auto item = std::find_if(e.items.begin(), e.items.end(), [&](const ChecklistItem& i) { return i.key == c.key; });
        ASSERT_NE(item, e.items.end()) << c.what;
        EXPECT_EQ(item->status, c.status) << c.what;
        // One item is moved at a time, so export is refused exactly when that item comes out
        // pending. This takes in the mortgage item, which blocks without being marked required.
        EXPECT_EQ(e.can_export, c.status != ChecklistStatus::pending) << c.what;
    }
}

// A figure dated after today is never stale, however far ahead; a checklist
// key held twice is judged twice and blocks twice, the "mortgage" item
// blocking though not required; the document judged is left as it was.
TEST(CsChecklist, AKeyHeldTwiceBlocksTwiceAndAFigureDatedAheadNeverWarns) {
    CsDetail d = new_cs_statement("m1", kToday);
    MortgageRedemption ahead;
    ahead.id = "m1";
    ahead.lender = "Harbour Bank";
    // A year after kToday, so the figure's age is minus 365 days. An age taken without its sign
    // would be far over 14 and raise the warning.
    ahead.redemption_date = "2027-05-01";
    ahead.daily_interest_rate = 10;
    d.mortgages = {ahead};
    const auto found = codes(d);
    EXPECT_EQ(std::find(found.begin(), found.end(), "stale_redemption"), found.end());

    // Neither stored status survives, since the mortgage above is unconfirmed and both items are
    // judged by their key. The list is not empty, so the other standard items are not added to it.
    d.checklist = {ChecklistItem{"mortgage", "Mortgage redemption confirmed (if applicable)", ChecklistStatus::na, false, std::nullopt},
                   ChecklistItem{"mortgage", "Mortgage again", ChecklistStatus::complete, false, "by hand"}};
    // Copied before the evaluation so that the last check can show the new statuses went into the
    // result and not into the stored checklist.
    const CsDetail before = d;
    const auto e = cs_checklist(d);
    EXPECT_EQ(e.blockers, (std::vector<std::string>{"Confirm mortgage redemption figure(s)",
                                                   "Confirm mortgage redemption figure(s)"}));
    ASSERT_EQ(e.items.size(), 2u);
    EXPECT_EQ(e.items[1].status, ChecklistStatus::pending);
    EXPECT_EQ(e.items[1].notes, std::optional<std::string>("by hand"));
    EXPECT_EQ(d.checklist, before.checklist);
}

}  // namespace
}  // namespace tbtest
