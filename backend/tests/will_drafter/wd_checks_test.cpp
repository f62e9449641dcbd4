// The will drafter's checks as tables of cases: the warnings, the shares on
// intestacy, the small gift exemption, the planning summary and the capital
// acquisitions tax estimate (its dated thresholds and the import of an
// inheritance tax calculation).
#include <array>

#include <nlohmann/json.hpp>

#include "records/drafting/draft_detail.hpp"
#include "services/cat/estimate.hpp"
#include "services/cat/thresholds.hpp"
#include "will_drafter/wd_fixture.hpp"

namespace tbtest {
namespace {

// Adds two shortcuts to the shared fixture: a copy of the stored draft to alter, and a run of the
// warnings command cut down to its keys. The other commands are called directly in the tests.
class WdChecks : public WdFixture {
protected:
    // Returned by value, so a case can change or erase fields without touching the stored draft. A
    // change reaches storage only when a test saves it.
    json base() { return detail(); }
    // Keeps the order in which the command lists its warnings, so comparing against a vector
    // checks the sequence of the rules as well as which of them fired.
    std::vector<std::string> warning_keys(const json& d) {
        std::vector<std::string> out;
        for (const auto& w : ok("wd_recompute_warnings", {{"detail", d}})) out.push_back(w["key"]);
        return out;
    }
};

const json kExecutor = json::parse(
    R"({"id":"e","full_name":"A","address":"B","is_primary":true,"is_substitute":false,"is_professional":false})");
const json kGift = json::parse(R"({"id":"g","description":"Watch","beneficiary_name":"A","fails_if_predeceases":true})");

TEST_F(WdChecks, Warnings) {
    struct Case {
        const char* name;
        // Applied to a fresh clean draft. Each case thus states only what differs from it, and the
        // keys listed are the complete result, so a warning raised by accident fails the case as
        // well.
        std::function<void(json&)> change;
        std::vector<std::string> keys;
    };
    // Every case starts from a draft that raises nothing.
    auto clean = [&] {
        // The stored draft raises warnings of its own for the name, date of birth, executors and
        // residue. The four assignments below silence one each.
        json d = base();
        d["testator"]["full_name"] = "Seán Byrne";
        // An empty text counts as a recorded date of birth. The warning comes when the field is
        // null or left out, as two of the cases below show.
        d["testator"]["date_of_birth"] = "";
        // A single executor and no gift stays below the witness rule, which the cases show firing
        // for two executors, for two gifts, or for one of each.
        d["executors"] = {kExecutor};
        d["residuary"]["primary_beneficiaries"] = {"Mary"};
        return d;
    };
    // Several rows mark the edge of a rule. A name made of white space, Unicode spaces included,
    // counts as blank. A mirror will needs a second testator to be present, but one whose name and
    // address are empty is enough. Trustees are asked for when the discretionary trust is enabled,
    // and a life interest without them raises nothing.
    const std::vector<Case> cases = {
        {"a clean draft", [](json&) {}, {}},
        {"a name of white space only", [](json& d) { d["testator"]["full_name"] = " \t\n\xC2\xA0"; }, {"capacity_name"}},
        {"a name of wider Unicode spaces only",
         [](json& d) { d["testator"]["full_name"] = "\xE2\x80\x83\xE3\x80\x80\xE2\x80\xA8\xC2\x85\xE1\x9A\x80"; },
         {"capacity_name"}},
        {"no date of birth", [](json& d) { d["testator"]["date_of_birth"] = nullptr; }, {"capacity_age"}},
        {"a date of birth left out", [](json& d) { d["testator"].erase("date_of_birth"); }, {"capacity_age"}},
        {"married", [](json& d) { d["marital_status"] = "married"; }, {"spousal_legal_right_share"}},
        {"civil partnership", [](json& d) { d["marital_status"] = "civil_partnership"; }, {"spousal_legal_right_share"}},
        {"separated", [](json& d) { d["marital_status"] = "separated"; }, {}},
        {"widowed", [](json& d) { d["marital_status"] = "widowed"; }, {}},
        {"divorced", [](json& d) { d["marital_status"] = "divorced"; }, {}},
        {"an executor and a gift", [](json& d) { d["specific_gifts"] = {kGift}; }, {"witness_beneficiary"}},
        {"two executors", [](json& d) { d["executors"] = {kExecutor, kExecutor}; }, {"witness_beneficiary"}},
        {"two gifts and no executor",
         [](json& d) {
             // Two gifts set off the witness rule without an executor, and that warning is listed
             // before the one about missing executors.
             d["executors"] = json::array();
             d["specific_gifts"] = {kGift, kGift};
         },
         {"witness_beneficiary", "no_executors"}},
        {"no residuary beneficiary", [](json& d) { d["residuary"]["primary_beneficiaries"] = json::array(); },
         {"incomplete_residuary"}},
        {"no executor", [](json& d) { d["executors"] = json::array(); }, {"no_executors"}},
        {"mirror without a second testator", [](json& d) { d["meta"]["mode"] = "mirror"; }, {"mirror_incomplete"}},
        {"mirror with the second testator left out",
         [](json& d) {
             // Erasing the field must give the same result as the draft's own null, so the check
             // has to treat an absent second testator and a null one alike.
             d["meta"]["mode"] = "mirror";
             d.erase("mirror_testator");
         },
         {"mirror_incomplete"}},
        {"full planning without a second testator", [](json& d) { d["meta"]["mode"] = "full_planning"; }, {}},
        {"mirror with a blank second testator",
         [](json& d) {
             d["meta"]["mode"] = "mirror";
             d["mirror_testator"] = {{"full_name", ""}, {"address", ""}, {"is_married", true}};
         },
         {}},
        {"a discretionary trust without trustees",
         [](json& d) {
             d["trusts"]["discretionary_trust_enabled"] = true;
             d["trusts"]["discretionary_trust_beneficiaries"] = {"Children"};
         },
         {"trust_no_trustees"}},
        {"a disabled trust without trustees", [](json& d) { d["trusts"]["discretionary_trust_enabled"] = false; }, {}},
        {"a life interest without trustees", [](json& d) { d["trusts"]["life_interest_enabled"] = true; }, {}},
        {"a discretionary trust with one trustee",
         [](json& d) {
             d["trusts"]["discretionary_trust_enabled"] = true;
             d["trusts"]["discretionary_trust_trustees"] = {"Niamh Ryan"};
         },
         {}},
    };
    for (const auto& c : cases) {
        // Built anew for each case, so that changes do not carry over from one case to the next.
        json d = clean();
        c.change(d);
        EXPECT_EQ(warning_keys(d), c.keys) << c.name;
    }
    // Every rule at once: each raises its one warning, in rule order, in its
    // own words.
    json all = base();
    // Starts from the stored draft, not the clean one. Its missing name, date of birth, executors
    // and residue supply four of the eight warnings, and the four changes here supply the rest:
    // the legal right share, the witness rule, the mirror will and the trust.
    all["marital_status"] = "civil_partnership";
    all["specific_gifts"] = {kGift, kGift};
    all["meta"]["mode"] = "mirror";
    all["trusts"]["discretionary_trust_enabled"] = true;
    const json every = ok("wd_recompute_warnings", {{"detail", all}});
    const std::vector<std::array<std::string, 4>> expected = {
        {"capacity_name", "Testator identity incomplete", "error",
         "Full name should be recorded before preparing a will."},
        {"capacity_age", "Date of birth not recorded", "warning",
         "Consider recording date of birth to support capacity assessment."},
        {"spousal_legal_right_share", "Spousal legal right share may apply", "warning",
         "A surviving spouse or civil partner may have a legal right share under the Succession Act 1965."},
        {"witness_beneficiary", "Witness-beneficiary rule", "critical",
         "A beneficiary (or spouse of a beneficiary) should not witness the will under Irish law."},
        {"incomplete_residuary", "Residuary clause incomplete", "error",
         "The residuary estate should be disposed of to avoid partial intestacy."},
        {"no_executors", "No executors appointed", "error", "At least one executor should be appointed."},
        // An em dash with a space on each side.
        {"mirror_incomplete", "Mirror will \u2014 second testator missing", "warning",
         "Mirror mode selected but mirror testator details are not recorded."},
        {"trust_no_trustees", "Trust without trustees", "error",
         "Discretionary trust enabled but no trustees appointed."},
    };
    ASSERT_EQ(every.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& [key, label, severity, description] = expected[i];
        // Compares whole objects, so a field added to a warning fails here too. A freshly raised
        // warning is not mitigated and has null notes.
        EXPECT_EQ(every[i], json({{"key", key}, {"label", label}, {"severity", severity},
                                  {"description", description}, {"mitigated", false}, {"notes", nullptr}}))
            << i;
    }

    // Marks the user set do not survive a recompute.
    json d = clean();
    d["testator"]["full_name"] = "";
    // The stored entry has the key of a warning that is raised again, but another label, severity
    // and description, is marked mitigated and carries a note. The result must take none of these
    // over.
    d["warnings"] = json::parse(
        R"([{"key":"capacity_name","label":"x","severity":"info","description":"y","mitigated":true,"notes":"done"}])");
    json w = ok("wd_recompute_warnings", {{"detail", d}});
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0], json::parse(R"({"key":"capacity_name","label":"Testator identity incomplete","severity":"error",
        "description":"Full name should be recorded before preparing a will.","mitigated":false,"notes":null})"));
    d["marital_status"] = "married";
    // Index 1, because the blank name raises the first warning and the empty date of birth raises
    // none. The wording is the same for a spouse as for a civil partner above.
    EXPECT_EQ(ok("wd_recompute_warnings", {{"detail", d}})[1]["description"],
              "A surviving spouse or civil partner may have a legal right share under the Succession Act 1965.");
}

TEST_F(WdChecks, IntestacyUnderTheSuccessionAct) {
    // On an intestacy the spouse's share is fixed by s.67, a civil partner's
    // by s.67A; the legal right share (s.111, a civil partner's s.111A) is
    // named only as what a will must leave, with its fraction.
    const json spouse_row = json::parse(R"(["Mary Byrne","spouse","2/3",66.67,
        "On an intestacy the spouse takes two-thirds where there are children and the whole estate where there are none (Succession Act 1965, s.67). Where there is a will, the spouse has instead a legal right share, which the will cannot take away: one-third of the estate where there are children, one-half where there are none (s.111)."])");
    // The raw string needs its own delimiter because the text contains a closing bracket directly
    // followed by a quote, in "Issue (children)", which would end a plain raw string there.
    const json issue_row = json::parse(
        R"j(["Issue (children)","children","1/3",33.33,"If no issue, the spouse takes the whole estate (s.67(1))."])j");
    const json civil_partner_row = json::parse(R"(["Mary Byrne","spouse","2/3",66.67,
        "On an intestacy the civil partner takes two-thirds where there are children and the whole estate where there are none (Succession Act 1965, s.67A). Where there is a will, the civil partner has instead a legal right share, which the will cannot take away: one-third of the estate where there are children, one-half where there are none (s.111A)."])");
    const json partners_issue_row = json::parse(R"j(["Issue (children)","children","1/3",33.33,
        "If no issue, the civil partner takes the whole estate (s.67A(1))."])j");
    // Cuts each row to five values by position: label, relationship, fraction, percentage and
    // notes. The indexes used below follow this order, so [0][2] is the first row's fraction and
    // [0][4] its notes.
    auto rows = [&](const std::string& status, const json& spouse) {
        json d = base();
        d["marital_status"] = status;
        d["testator"]["spouse_name"] = spouse;
        json out = json::array();
        for (const auto& r : ok("wd_compare_intestacy", {{"detail", d}}))
            out.push_back({r["beneficiary_label"], r["relationship"], r["share_fraction"], r["share_percent"], r["notes"]});
        return out;
    };
    EXPECT_EQ(rows("married", "Mary Byrne"), json({spouse_row, issue_row}));
    EXPECT_EQ(rows("civil_partnership", "Mary Byrne"), json({civil_partner_row, partners_issue_row}));
    // A null name falls back to the general label, while an empty text is taken as the name and
    // shown as it is. The two must not be merged into one test for blank.
    EXPECT_EQ(rows("married", nullptr)[0][0], "Spouse / civil partner");
    EXPECT_EQ(rows("married", "")[0][0], "");
    // Only the status and the spouse's name count: an absent name is no name,
    // and the testator's own married flag moves no row.
    json unflagged = base();
    unflagged["marital_status"] = "married";
    unflagged["testator"].erase("spouse_name");
    unflagged["testator"]["is_married"] = false;
    EXPECT_EQ(ok("wd_compare_intestacy", {{"detail", unflagged}})[0]["beneficiary_label"], "Spouse / civil partner");
    json flagged = base();
    flagged["marital_status"] = "divorced";
    flagged["testator"]["is_married"] = true;
    flagged["testator"]["spouse_name"] = "Mary Byrne";
    EXPECT_EQ(ok("wd_compare_intestacy", {{"detail", flagged}})[0]["relationship"], "parents");
    // A separated spouse still takes two-thirds, and the row for the children is the same as in a
    // marriage. What differs is the spouse's note, which must mention both desertion and judicial
    // separation.
    json separated = rows("separated", "Mary Byrne");
    ASSERT_EQ(separated.size(), 2u);
    EXPECT_EQ(separated[0][2], "2/3");
    EXPECT_NE(separated[0][4].get<std::string>().find("two years' desertion (s.120)"), std::string::npos);
    EXPECT_NE(separated[0][4].get<std::string>().find("judicial separation"), std::string::npos);
    EXPECT_EQ(separated[1], issue_row);
    EXPECT_EQ(rows("widowed", nullptr),
              json::parse(R"([["Issue or next of kin","children_or_kin","1/1",100.0,
                  "Distribution depends on surviving issue and degree of kinship."]])"));
    // A spouse's name is passed on purpose: for these statuses it must not bring a spouse's row
    // back, and the whole share goes to a single row.
    for (const char* status : {"single", "divorced"}) {
        json r = rows(status, "Mary Byrne");
        ASSERT_EQ(r.size(), 1u) << status;
        EXPECT_EQ(r[0][1], "parents");
        EXPECT_EQ(r[0][2], "1/1");
        EXPECT_EQ(r[0][3], 100.0);
        const std::string note = r[0][4];
        // Looks at where the sections stand in the note and not at its full wording, so the text
        // can be rephrased as long as s.67(3), s.68 and s.69 keep this sequence.
        EXPECT_LT(note.find("s.67(3)"), note.find("s.68")) << note;
        EXPECT_LT(note.find("s.68"), note.find("s.69")) << note;
    }
    // The share is written with its decimal point.
    json d = base();
    d["marital_status"] = "widowed";
    // Read from the raw reply, because parsed JSON numbers compare by value: 100 and 100.0 would
    // be equal and a lost decimal point would go unnoticed.
    EXPECT_NE(call("wd_compare_intestacy", {{"detail", d}}).json.find("\"share_percent\":100.0"), std::string::npos);
}

TEST_F(WdChecks, SmallGiftExemptionAndPlanningSummary) {
    // Niamh's 5,000 is cut to the limit of 3,000 and Oisín's 2,000 counts in full. Pádraig's gift
    // is not claimed and Róisín's has no amount, so both add nothing: 3,000 + 2,000 = 5,000. Only
    // the gift over the limit earns a note of its own.
    json gifts = json::parse(R"([
        {"id":"1","recipient_name":"Niamh","amount":5000,"uses_small_gift_exemption":true},
        {"id":"2","recipient_name":"Oisín","amount":2000,"uses_small_gift_exemption":true},
        {"id":"3","recipient_name":"Pádraig","amount":1000,"uses_small_gift_exemption":false},
        {"id":"4","recipient_name":"Róisín","uses_small_gift_exemption":true}])");
    json calc = ok("wd_calculate_gifts", {{"giftsList", gifts}});
    EXPECT_EQ(calc["gifts"], ok("wd_calculate_gifts", {{"giftsList", gifts}})["gifts"]);
    // The list comes back complete. Gifts that add nothing to the exemption, being unclaimed or
    // without an amount, are kept in it.
    EXPECT_EQ(calc["gifts"].size(), 4u);
    EXPECT_EQ(calc["total_exemption_used"], 5000.0);
    EXPECT_EQ(calc["annual_limit"], 3000.0);
    EXPECT_EQ(calc["notes"], json({"Gift to Niamh exceeds annual €3,000 exemption; only €3,000 applied.",
                                   "Total small gift exemption applied: EUR 5000.00"}));
    const std::string written = call("wd_calculate_gifts", {{"giftsList", json::array()}}).json;
    // The raw text fixes the order of the fields and the decimals on whole numbers. With nothing
    // exempted there is no note about a total either.
    EXPECT_EQ(written, R"({"gifts":[],"total_exemption_used":0.0,"annual_limit":3000.0,"notes":[]})");

    json d = base();
    d["assets"] = json::parse(R"([{"id":"a","description":"Home","asset_type":"property","estimated_value":650000}])");
    d["lifetime_gifts"] = json::parse(R"([{"id":"g","recipient_name":"A","amount":5000,"uses_small_gift_exemption":true}])");
    json s = ok("wd_get_planning_summary", {{"detail", d}});
    EXPECT_EQ(s["total_assets"], 650000.0);
    EXPECT_EQ(s["total_lifetime_gifts"], 5000.0);
    EXPECT_EQ(s["small_gift_exemption_total"], 3000.0);
    // The gifts are added to the assets in full: 650,000 + 5,000 = 655,000. The 3,000 exemption is
    // reported beside this figure and not taken from it.
    EXPECT_EQ(s["net_estate_estimate"], 655000.0);
    EXPECT_EQ(s["trust_clauses_preview"], "No trust provisions selected.");
    const json gift_notes = {"Gift to A exceeds annual €3,000 exemption; only €3,000 applied.",
                             "Total small gift exemption applied: EUR 3000.00"};
    // The gift notes come first, in the same words as from the gift calculation, and the note on
    // the tax estimate follows because the draft carries one.
    EXPECT_EQ(s["notes"], json({gift_notes[0], gift_notes[1],
                                "CAT estimate available — review inheritance tax implications."}));
    EXPECT_EQ(call("wd_get_planning_summary", {{"detail", d}}).json.rfind(
                  R"({"total_assets":650000.0,"total_lifetime_gifts":5000.0,"small_gift_exemption_total":3000.0,)"
                  R"("net_estate_estimate":655000.0,"trust_clauses_preview":"No trust provisions selected.","notes":[)",
                  0),
              0u);
    // Without an estimate the notes are the gifts' alone.
    json without = d;
    without["cat_estimate"] = nullptr;
    EXPECT_EQ(ok("wd_get_planning_summary", {{"detail", without}})["notes"], gift_notes);
    // Every gift with an amount counts towards the gifts and the estimate,
    // claimed or not; one without an amount, like an asset without a value,
    // adds nothing, and only the claimed gift is exempt.
    json more = without;
    more["assets"].push_back(json::parse(R"({"id":"b","description":"Car","asset_type":"vehicle"})"));
    more["lifetime_gifts"].push_back(
        json::parse(R"({"id":"h","recipient_name":"B","amount":1000,"uses_small_gift_exemption":false})"));
    more["lifetime_gifts"].push_back(json::parse(R"({"id":"i","recipient_name":"C","uses_small_gift_exemption":true})"));
    json m = ok("wd_get_planning_summary", {{"detail", more}});
    EXPECT_EQ(m["total_assets"], 650000.0);
    EXPECT_EQ(m["total_lifetime_gifts"], 6000.0);
    EXPECT_EQ(m["small_gift_exemption_total"], 3000.0);
    // The car without a value and the gift without an amount add nothing, while the unclaimed
    // 1,000 does count: 650,000 + 5,000 + 1,000 = 656,000. The exemption stays at the 3,000 of the
    // first gift.
    EXPECT_EQ(m["net_estate_estimate"], 656000.0);
    EXPECT_EQ(m["notes"], gift_notes);
    // Only the life interest is enabled, without a tenant's name, so the clause falls back to "the
    // life tenant". Notes made of spaces add no paragraph after it.
    d["trusts"] = json::parse(R"({"discretionary_trust_enabled":false,"discretionary_trust_beneficiaries":[],
        "discretionary_trust_trustees":[],"life_interest_enabled":true,"remainder_beneficiaries":["Ann","Bob"],
        "trust_duration_years":1,"notes":"  "})");
    EXPECT_EQ(ok("wd_get_planning_summary", {{"detail", d}})["trust_clauses_preview"],
              "I GIVE my Trustees the sum/assets subject to this Will upon trust to pay the income to the life tenant "
              "during 1 years, and upon the determination of the life interest to hold the capital for Ann, Bob.");
}

// The trust clauses the planning screen previews, in their fixed order with a
// blank line between them, and the exemption total written to the cent.
TEST_F(WdChecks, TrustClausesAndTheExemptionTotalAsThePlanningScreenShowsThem) {
    // Empty lists are joined to an empty text and the sentence keeps its shape, which leaves two
    // spaces after "of" and a full stop standing alone at the end.
    const std::string discretionary_empty =
        "I DIRECT my Trustees to hold the Trust Fund upon discretionary trust for the benefit of  with full "
        "discretionary powers of appointment and advancement. The Trustees appointed shall be .";
    // The tenant and the duration have wording to fall back on when they are left out. The
    // remainder beneficiaries have none, so their place stays empty.
    const std::string life_defaults =
        "I GIVE my Trustees the sum/assets subject to this Will upon trust to pay the income to the life tenant "
        "during the life of the life tenant, and upon the determination of the life interest to hold the capital "
        "for .";
    struct Case {
        const char* what;
        const char* trusts;
        std::string preview;
    };
    // Notes are tested for being blank but are not trimmed: " Review in 2030. " is added with its
    // outer spaces, while "   " counts as no notes at all. A tenant given as an empty text is used
    // as the name, unlike one that is left out. The closing sentence about no provisions appears
    // only when neither trust nor notes give any text.
    const Case cases[] = {
        {"both trusts without names", R"({"discretionary_trust_enabled":true,"life_interest_enabled":true})",
         discretionary_empty + "\n\n" + life_defaults},
        {"names, a tenant, a term and notes",
         R"({"discretionary_trust_enabled":true,"discretionary_trust_beneficiaries":["Ann","Bob"],
             "discretionary_trust_trustees":["Cian"],"life_interest_enabled":true,"life_tenant_name":"Mary",
             "remainder_beneficiaries":["Ann"],"trust_duration_years":10,"notes":" Review in 2030. "})",
         "I DIRECT my Trustees to hold the Trust Fund upon discretionary trust for the benefit of Ann, Bob with full "
         "discretionary powers of appointment and advancement. The Trustees appointed shall be Cian.\n\n"
         "I GIVE my Trustees the sum/assets subject to this Will upon trust to pay the income to Mary during 10 "
         "years, and upon the determination of the life interest to hold the capital for Ann.\n\n Review in 2030. "},
        {"a tenant named by the empty text", R"({"life_interest_enabled":true,"life_tenant_name":""})",
         "I GIVE my Trustees the sum/assets subject to this Will upon trust to pay the income to  during the life of "
         "the life tenant, and upon the determination of the life interest to hold the capital for ."},
        {"notes alone", R"({"notes":"Letter of wishes held on file."})", "Letter of wishes held on file."},
        {"nothing chosen", R"({"notes":"   "})", "No trust provisions selected."},
    };
    for (const Case& c : cases) {
        json d = base();
        // Both trusts start disabled with empty lists. The tenant, the duration and the notes are
        // absent on purpose, so that a case which does not set them exercises the fallback
        // wording.
        json trusts = {{"discretionary_trust_enabled", false}, {"discretionary_trust_beneficiaries", json::array()},
                       {"discretionary_trust_trustees", json::array()}, {"life_interest_enabled", false},
                       {"remainder_beneficiaries", json::array()}};
        // update overwrites the top-level keys that the case names and keeps the others, so a case
        // needs to write down its differences only.
        trusts.update(json::parse(c.trusts));
        d["trusts"] = trusts;
        EXPECT_EQ(ok("wd_get_planning_summary", {{"detail", d}})["trust_clauses_preview"], c.preview) << c.what;
    }

    struct Gifts {
        const char* what;
        const char* gifts;
        double total;
        json notes;
    };
    // Claims are grouped by recipient and calendar year. Names are compared without outer spaces
    // or capitals, Irish letters included, though a note shows the name as it was typed, hence the
    // two spaces before "a". A date that cannot be read, such as "spring", falls into the same
    // group as no date: after 2,000, the second 2,000 finds 1,000 left. With cents, 3,000 -
    // 2,999.50 leaves 0.50 and 3,000 - 1,000.25 leaves 1,999.75.
    const Gifts totals[] = {
        {"a fraction of a euro", R"([{"id":"1","recipient_name":"A","amount":1200.5,"uses_small_gift_exemption":true},
            {"id":"2","recipient_name":"B","amount":800,"uses_small_gift_exemption":true}])",
         2000.5, {"Total small gift exemption applied: EUR 2000.50"}},
        {"a negative amount brings the total to nothing",
         R"([{"id":"1","recipient_name":"A","amount":1000,"uses_small_gift_exemption":true},
            {"id":"2","recipient_name":"B","amount":-1000,"uses_small_gift_exemption":true}])",
         0.0, json::array()},
        // One limit for each person in each calendar year, however many gifts.
        {"two gifts of the limit to one person in one year",
         R"([{"id":"1","recipient_name":"A","amount":3000,"gift_date":"2026-02-01","uses_small_gift_exemption":true},
            {"id":"2","recipient_name":" a","amount":3000,"gift_date":"2026-11-30","uses_small_gift_exemption":true}])",
         3000.0, {"Gift to  a exceeds annual €3,000 exemption; only €0 applied.",
                  "Total small gift exemption applied: EUR 3000.00"}},
        {"one person written in capitals with Irish letters",
         R"([{"id":"1","recipient_name":"Síle Ó Briain","amount":3000,"gift_date":"2026-02-01","uses_small_gift_exemption":true},
            {"id":"2","recipient_name":"SÍLE Ó BRIAIN","amount":3000,"gift_date":"2026-06-01","uses_small_gift_exemption":true}])",
         3000.0, {"Gift to SÍLE Ó BRIAIN exceeds annual €3,000 exemption; only €0 applied.",
                  "Total small gift exemption applied: EUR 3000.00"}},
        {"gifts to one person in two years, and to another person",
         R"([{"id":"1","recipient_name":"A","amount":2000,"gift_date":"2025-12-31","uses_small_gift_exemption":true},
            {"id":"2","recipient_name":"A","amount":2000,"gift_date":"2026-01-01","uses_small_gift_exemption":true},
            {"id":"3","recipient_name":"B","amount":2000,"gift_date":"2026-01-01","uses_small_gift_exemption":true}])",
         6000.0, {"Total small gift exemption applied: EUR 6000.00"}},
        {"undated gifts to one person share one limit",
         R"([{"id":"1","recipient_name":"A","amount":2000,"uses_small_gift_exemption":true},
            {"id":"2","recipient_name":"A","amount":2000,"gift_date":"spring","uses_small_gift_exemption":true}])",
         3000.0, {"Gift to A exceeds annual €3,000 exemption; only €1,000 applied.",
                  "Total small gift exemption applied: EUR 3000.00"}},
        // What is left of the limit can hold cents; the note names it to the cent.
        {"a limit partly used leaving cents",
         R"([{"id":"1","recipient_name":"A","amount":2999.5,"gift_date":"2026-02-01","uses_small_gift_exemption":true},
            {"id":"2","recipient_name":"A","amount":2000,"gift_date":"2026-06-01","uses_small_gift_exemption":true},
            {"id":"3","recipient_name":"B","amount":1000.25,"gift_date":"2026-06-01","uses_small_gift_exemption":true},
            {"id":"4","recipient_name":"B","amount":5000,"gift_date":"2026-07-01","uses_small_gift_exemption":true}])",
         6000.0, {"Gift to A exceeds annual €3,000 exemption; only €0.50 applied.",
                  "Gift to B exceeds annual €3,000 exemption; only €1,999.75 applied.",
                  "Total small gift exemption applied: EUR 6000.00"}},
    };
    for (const Gifts& g : totals) {
        json calc = ok("wd_calculate_gifts", {{"giftsList", json::parse(g.gifts)}});
        // Both the figure and the notes are checked, since a total of zero must also drop the note
        // about the total.
        EXPECT_EQ(calc["total_exemption_used"], g.total) << g.what;
        EXPECT_EQ(calc["notes"], g.notes) << g.what;
    }
}

TEST_F(WdChecks, TheTaxEstimateUsesTheThresholdInForceOnItsDate) {
    using std::chrono::day;
    using std::chrono::month;
    using std::chrono::year;
    // Spares the table the three chrono wrappers. The month and day are unsigned because the
    // chrono types are built from unsigned values.
    auto on = [](int y, unsigned m, unsigned d) { return std::chrono::year_month_day{year{y}, month{m}, day{d}}; };
    struct Row {
        tb::cat::Group group;
        std::chrono::year_month_day date;
        // Empty means that no threshold is known for the date. This differs from a threshold of
        // zero, which would make the whole amount taxable.
        std::optional<double> threshold;
    };
    // Most rows come in pairs around a change, the last day of one figure and the first day of the
    // next, so an error of one day in the table shows. Group A, for instance, is 335,000 on 1
    // October 2024 and 400,000 on 2 October.
    for (const Row& r : std::vector<Row>{
             {tb::cat::Group::a, on(2015, 10, 13), std::nullopt},
             {tb::cat::Group::a, on(2015, 10, 14), 280000.0},
             {tb::cat::Group::b, on(2016, 10, 11), 30150.0},
             {tb::cat::Group::c, on(2016, 10, 12), 16250.0},
             {tb::cat::Group::a, on(2018, 10, 9), 310000.0},
             {tb::cat::Group::a, on(2018, 10, 10), 320000.0},
             {tb::cat::Group::a, on(2019, 10, 8), 320000.0},
             {tb::cat::Group::a, on(2019, 10, 9), 335000.0},
             {tb::cat::Group::a, on(2024, 10, 1), 335000.0},
             {tb::cat::Group::a, on(2024, 10, 2), 400000.0},
             {tb::cat::Group::a, on(2026, 12, 18), 400000.0},
             {tb::cat::Group::b, on(2024, 10, 1), 32500.0},
             {tb::cat::Group::b, on(2024, 10, 2), 40000.0},
             {tb::cat::Group::c, on(2020, 1, 1), 16250.0},
             {tb::cat::Group::c, on(2025, 1, 1), 20000.0},
         })
        EXPECT_EQ(tb::cat::group_threshold(r.group, r.date), r.threshold) << static_cast<int>(r.group);
    EXPECT_EQ(tb::cat::rate(on(2026, 12, 18)), 0.33);
    EXPECT_EQ(tb::cat::small_gift_exemption(on(2026, 12, 18)), 3000.0);


    // One child takes the residue of 350,000 after the testator's gifts to
    // them of 10,000 (less the 3,000 exemption) and 20,000: 27,000 of the
    // threshold used.
    using namespace tb::drafting;
    // The car has no value and adds nothing, so the estate is 300,000 + 50,000 = 350,000.
    StoredPayload will;
    will.assets = {{"a", "Home", "property", 300000.0, std::nullopt, std::nullopt},
                   {"b", "Shares", "investment", 50000.0, std::nullopt, std::nullopt},
                   {"c", "Car", "other", std::nullopt, std::nullopt, std::nullopt}};
    // The flag after the amount claims the exemption. The first gift counts as 10,000 - 3,000 =
    // 7,000 and the second, unclaimed, as its full 20,000. The recipient's name matches the
    // residuary beneficiary's, which is what sets these gifts against her threshold.
    will.lifetime_gifts = {{"g1", "Aoife", "2023-05-01", 10000.0, std::nullopt, true, std::nullopt},
                           {"g2", "Aoife", "2024-05-01", 20000.0, std::nullopt, false, std::nullopt}};
    will.residuary.primary_beneficiaries = {"Aoife"};
    will.residuary.tax_groups = {TaxGroup::group_a};
    // The estate and gifts together make 377,000. Against 335,000 that leaves 42,000, and 0.33 x
    // 42,000 = 13,860; against 310,000 it leaves 67,000, and 0.33 x 67,000 = 22,110. From 2
    // October 2024 the threshold of 400,000 covers it all.
    for (auto [date, liability] : std::vector<std::pair<std::chrono::year_month_day, double>>{
             {on(2026, 12, 18), 0.0}, {on(2024, 10, 2), 0.0}, {on(2024, 10, 1), 13860.0}, {on(2019, 10, 9), 13860.0},
             {on(2017, 6, 15), 22110.0},   // 377,000 over the 310,000 of 12 October 2016
             {on(2015, 10, 13), 0.0}}) {  // before the thresholds held: no figure is guessed
        // The date passed in selects the threshold. The estate, the exemption and the taxable
        // gifts must come out the same for each date in the list, and only the liability moves.
        CatEstimate e = tb::cat::estimate_from_draft(will, date);
        EXPECT_EQ(e.estimated_estate_value, 350000.0);
        EXPECT_EQ(e.small_gift_exemption_used, 3000.0);
        EXPECT_EQ(e.estimated_taxable_gifts, 27000.0);
        EXPECT_EQ(e.estimated_cat_liability, liability) << static_cast<int>(date.year());
        EXPECT_EQ(e.source, "simplified_estimator");
    }
}

// The estimate taxes each residuary beneficiary on their own share against
// their own threshold, a spouse or civil partner not at all, on today's
// figures (Group A 400,000, B 40,000, C 20,000, at 33%).
TEST_F(WdChecks, TheTaxEstimateMeasuresEachBeneficiaryAgainstTheirOwnThreshold) {
    using namespace tb::drafting;
    // A fixed date passed to the estimate, so the expected amounts do not depend on the day the
    // test is run.
    const auto today = std::chrono::year{2026} / 12 / 18;
    struct Case {
        const char* what;
        double estate;
        MaritalStatus status;
        std::vector<std::string> names;
        // Shares are free text as written in the draft: a percentage, a fraction such as "2/3", or
        // nothing. When all are empty, the residue is divided equally.
        std::vector<std::string> shares;
        // May be shorter than the list of names. A beneficiary without an entry counts as having
        // no stated relationship, unless the name is the spouse's.
        std::vector<std::optional<TaxGroup>> groups;
        std::vector<double> cat;  // per beneficiary
        const char* note;         // a part of the notes, or none
    };
    // The spouse is also recognised by name, ignoring capitals and outer spaces, when no group is
    // given. With no stated relationship, 120,000 is measured against Group C's 20,000, and 0.33 x
    // 100,000 = 33,000. A share such as "the rest" is not worked out: Aoife gets no tax and a
    // note, while Cian's 100% gives 0.33 x (800,000 - 400,000) = 132,000.
    const Case cases[] = {
        {"the whole estate to the spouse", 650000, MaritalStatus::married, {"Mary Byrne"}, {"100%"},
         {TaxGroup::spouse_or_civil_partner}, {0}, nullptr},
        {"the spouse known by name alone", 650000, MaritalStatus::married, {" mary byrne "}, {"100%"}, {}, {0},
         nullptr},
        // 500,000 each: 0.33 x 100,000 each, not 0.33 x 600,000 on the whole.
        {"residue of 1,000,000 in halves to two children", 1000000, MaritalStatus::widowed, {"Cian", "Aoife"},
         {"50%", "50%"}, {TaxGroup::group_a, TaxGroup::group_a}, {33000, 33000}, nullptr},
        {"equal shares when none are written", 1000000, MaritalStatus::widowed, {"Cian", "Aoife"}, {"", ""},
         {TaxGroup::group_a, TaxGroup::group_a}, {33000, 33000}, nullptr},
        // Two-thirds to a niece, one-third to a friend: 0.33 x (400,000 - 40,000) and 0.33 x (200,000 - 20,000).
        {"a niece and a friend", 600000, MaritalStatus::single, {"Orla", "Dónal"}, {"2/3", "1/3"},
         {TaxGroup::group_b, TaxGroup::group_c}, {118800, 59400}, nullptr},
        {"a relationship not stated", 120000, MaritalStatus::single, {"Dónal"}, {"100%"}, {}, {33000},
         "The relationship to the testator of Dónal is not stated: measured as Group C"},
        {"a share not read", 800000, MaritalStatus::widowed, {"Cian", "Aoife"}, {"100%", "the rest"},
         {TaxGroup::group_a, TaxGroup::group_a}, {132000, 0}, "The share of Aoife is not given as a percentage"},
        // A third of 60,911.50 is 20,303.83⅓: 0.33 x 303.83⅓ is 100.265, a half cent, so 100.27 each.
        {"a half cent in a third each to three friends", 60911.5, MaritalStatus::single, {"Orla", "Dónal", "Síle"},
         {"", "", ""}, {TaxGroup::group_c, TaxGroup::group_c, TaxGroup::group_c}, {100.27, 100.27, 100.27}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StoredPayload will;
        will.marital_status = c.status;
        will.testator.spouse_name = "Mary Byrne";
        // One asset, and no lifetime gifts, so the residue to be divided equals the estate figure
        // of the case and the thresholds start unused.
        will.assets = {{"a", "Estate", "property", c.estate, std::nullopt, std::nullopt}};
        will.residuary.primary_beneficiaries = c.names;
        will.residuary.shares = c.shares;
        will.residuary.tax_groups = c.groups;
        const CatEstimate e = tb::cat::estimate_from_draft(will, today);
        // One estimate is expected for each beneficiary, also where no tax is due. The assertion
        // guards the indexing that follows.
        ASSERT_EQ(e.beneficiary_estimates.size(), c.cat.size());
        double total = 0;
        for (std::size_t i = 0; i < c.cat.size(); ++i) {
            EXPECT_EQ(e.beneficiary_estimates[i].cat_due, c.cat[i]) << i;
            total += c.cat[i];
        }
        // The total is the sum of the amounts already rounded to the cent. In the case of the
        // three friends it is 3 x 100.27 = 300.81, where rounding the unrounded sum of 300.795
        // would give a cent less.
        EXPECT_EQ(e.estimated_cat_liability, total);
        // A case without an expected phrase leaves the notes unchecked. That also avoids
        // dereferencing the optional notes where none may be set.
        if (c.note) {
            EXPECT_NE(e.notes->find(c.note), std::string::npos) << *e.notes;
        }
    }
}

TEST_F(WdChecks, TheEstimateShowsAStoredInheritanceTaxCalculation) {
    json d = detail();
    // The estate is 350,000. The gift to A counts as 7,000 after the exemption and the gift to B
    // as 20,000, so the taxable gifts are 27,000, but only A's 7,000 is set against A's threshold:
    // 357,000 is below 400,000 and no tax is due.
    d["assets"] = json::parse(R"([{"id":"a","description":"Home","asset_type":"property","estimated_value":300000},
        {"id":"b","description":"Shares","asset_type":"investment","estimated_value":50000}])");
    d["lifetime_gifts"] = json::parse(R"([{"id":"1","recipient_name":"A","amount":10000,"uses_small_gift_exemption":true},
        {"id":"2","recipient_name":"B","amount":20000,"uses_small_gift_exemption":false}])");
    d["residuary"]["primary_beneficiaries"] = {"A"};
    d["residuary"]["tax_groups"] = {"group_a"};
    // The estimate is taken from the reply to the save, so it has been worked out from the changed
    // assets, gifts and residue. It serves below as the figure to fall back on.
    json estimated = save(d)["cat_estimate"];
    // The shared note is placed inside a JSON string before parsing, so its text must not contain
    // characters that JSON would need escaped, such as a double quote. The sentence about B is
    // appended to it after a space.
    EXPECT_EQ(estimated, json::parse(std::string(R"({"estimated_estate_value":350000.0,"estimated_taxable_gifts":27000.0,
        "estimated_cat_liability":0.0,"small_gift_exemption_used":3000.0,"source":"simplified_estimator","notes":")") +
        std::string(tb::cat::kEstimatedNote) +
        R"( Lifetime gifts to B, who takes no share of the residue, are aggregated with no share here: any tax on them fell due when each was taken.",
        "beneficiary_estimates":[{"beneficiary_name":"A","tax_group":"group_a","share_value":350000.0,"prior_gifts":7000.0,
        "threshold":400000.0,"cat_due":0.0}]})"));
    // The draft's residuary beneficiaries and their relationships are stored.
    EXPECT_EQ(detail()["residuary"]["tax_groups"], json::array({"group_a"}));

    // The row's id is fixed, so a second call replaces the stored document instead of adding
    // another one to the matter. Nothing is saved to the draft in between, so the next detail()
    // shows that the estimate is settled when the draft is read.
    auto store_it = [&](const std::string& document) {
        exec("INSERT INTO matter_tool_data (id, matter_id, tool_id, data_json, created_at, updated_at) VALUES "
             "('it-1', ?1, 'inheritance-tax', ?2, '2026-12-18T09:00:00+00:00', '2026-12-18T09:00:00+00:00') "
             "ON CONFLICT(id) DO UPDATE SET data_json = excluded.data_json",
             matter_id_, document);
    };
    // A document not yet calculated leaves the will's own estimate.
    store_it(R"({"schema_version":1,"calculation":null,"summary":{"net_estate":1}})");
    // A null calculation counts as none, even though the document has a summary with a figure in
    // it. The comparison covers the whole estimate, so no part of the document may leak in.
    EXPECT_EQ(detail()["cat_estimate"], estimated);
    // Once there is a calculation, it replaces the draft's own estimate entirely. Its gross estate
    // and total tax are taken over, and the taxable gifts and exemption become zero instead of
    // keeping the 27,000 and 3,000 worked out before.
    store_it(R"({"schema_version":1,"calculation":{"gross_estate":812500.5,"total_cat":41250,"beneficiary_results":[]}})");
    EXPECT_EQ(detail()["cat_estimate"], json::parse(R"({"estimated_estate_value":812500.5,"estimated_taxable_gifts":0.0,
        "estimated_cat_liability":41250.0,"small_gift_exemption_used":0.0,"source":"inheritance_tax_tool",
        "notes":"Imported from Inheritance Tax tool data.","beneficiary_estimates":[]})"));
    // A document that cannot be parsed must not make the draft unreadable: the read still succeeds
    // and falls back to the estimate worked out from the will.
    store_it("not json");
    EXPECT_EQ(detail()["cat_estimate"]["source"], "simplified_estimator");
}

}  // namespace
}  // namespace tbtest
