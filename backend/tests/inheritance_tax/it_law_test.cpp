// The tax on worked estates through it_calculate: each relief reduces only
// the property it is for and only when its conditions are answered yes, the
// earlier gifts aggregate within their group from 5 December 1991 after the
// small gift exemption of each donor's year, a nephew or niece who worked
// the farm takes it under Group A, the thresholds follow the date of death
// (one before the table is refused), and the disponer's farming test waits
// for the day its commencement order appoints.
#include <chrono>
#include <map>
#include <optional>

#include "inheritance_tax/it_fixture.hpp"
#include "json/json.hpp"
#include "modules/inheritance_tax/engine/calculate.hpp"
#include "services/cat/thresholds.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

using ItLaw = InheritanceFixture;

// The matter's estate document with the deceased named, died 15 June 2026,
// and the professional review acknowledged, so that every warning shows.
json reviewed_estate_of(json d) {
    d["deceased"]["full_name"] = "Pádraig Ó Murchú";
    d["deceased"]["date_of_death"] = "2026-06-15";
    d["meta"]["professional_review_acknowledged"] = true;
    return d;
}

json typed(const std::string& id, const std::string& type, double value, const std::string& to) {
    return asset(id, value, {{"asset_type", type}, {"beneficiary_id", to}});
}

// A farm the deceased used as `farming` says ("farmed_half_working_time",
// "leased_to_farmer", "not_met"; none: not answered).
json farm(const std::string& id, double value, const std::string& to, std::optional<std::string> farming) {
    json a = typed(id, "agricultural", value, to);
    if (farming) a["disponer_farming"] = *farming;
    return a;
}

json gift(const std::string& to, const std::string& donor, const std::string& date, double value, bool exempt,
          std::optional<std::string> group = std::nullopt) {
    json g = {{"id", to + donor + date + std::to_string(value)},
              {"donor_name", donor},
              {"beneficiary_id", to},
              {"beneficiary_name", ""},
              {"gift_date", date},
              {"value", value},
              {"small_gift_exemption_applied", exempt}};
    if (group) g["group"] = *group;
    return g;
}

json farmer(double agricultural_pct) {
    return {{"active_farmer", true}, {"agricultural_assets_pct", agricultural_pct}};
}

json claims(const std::string& relief, json answers) {
    return {{"reliefs", {relief}}, {"relief_answers", std::move(answers)}};
}

const json kDwellingMet = {{"beneficiary_lived_in_dwelling", true},
                           {"no_other_residential_property", true},
                           {"dwelling_main_residence", true}};

struct Case {
    const char* what;
    const char* died;
    json beneficiaries;
    json assets;
    json gifts;
    std::vector<double> cat;  // per beneficiary, in order
};

TEST_F(ItLaw, WorkedEstatesComeOutAtTheTaxTheLawCharges) {
    const json son_with_business = beneficiary("s", "Dara", "group_a", claims("business", {{"trading_company", true}}));
    const json niece = beneficiary("n", "Orla", "group_b", {{"relationship", "Niece"}});
    const json favourite_niece = beneficiary(
        "n", "Orla", "group_b",
        {{"relationship", "Niece"}, {"relief_answers", {{"worked_in_business_five_years", true}}}});
    const Case cases[] = {
        // 800,000 less 90% of the 200,000 shares = 620,000; 220,000 over 400,000 at 33%.
        {"business relief on the shares only", "2026-06-15", {son_with_business},
         {typed("sh", "shares", 200000, "s"), typed("c", "cash", 600000, "s")}, json::array(), {72600}},
        // The daughter's cash is not agricultural: 300,000 over the threshold. The son's farm fails the
        // farmer test at 50%: 600,000 over it.
        {"agricultural relief needs the farm and the farmer test", "2026-06-15",
         {beneficiary("s", "Dara", "group_a", claims("agricultural", farmer(50))),
          beneficiary("d", "Róisín", "group_a", claims("agricultural", farmer(90)))},
         {typed("f", "agricultural", 1000000, "s"), typed("c", "cash", 700000, "d")}, json::array(), {198000, 99000}},
        // Passing the test at 80%, on land the deceased farmed: 100,000 taxable, within the threshold.
        {"a farmer who passes", "2026-06-15", {beneficiary("s", "Dara", "group_a", claims("agricultural", farmer(80)))},
         {farm("f", 1000000, "s", "farmed_half_working_time")}, json::array(), {0}},
        // The house is exempt, the 400,000 cash is not: 360,000 over Group B's 40,000.
        {"the dwelling exempts only the dwelling", "2026-06-15",
         {beneficiary("n", "Orla", "group_b", claims("dwelling_house", kDwellingMet))},
         {typed("h", "property", 300000, "n"), typed("c", "cash", 400000, "n")}, json::array(), {118800}},
        // Another residential property held: no exemption, 660,000 taxed.
        {"a dwelling condition answered no", "2026-06-15",
         {beneficiary("n", "Orla", "group_b",
                      claims("dwelling_house", {{"beneficiary_lived_in_dwelling", true},
                                                {"no_other_residential_property", false},
                                                {"dwelling_main_residence", true}}))},
         {typed("h", "property", 300000, "n"), typed("c", "cash", 400000, "n")}, json::array(), {217800}},
        // A dependent relative need not show it was the deceased's home.
        {"a dependent relative's dwelling", "2026-06-15",
         {beneficiary("n", "Orla", "group_b",
                      claims("dwelling_house", {{"beneficiary_lived_in_dwelling", true},
                                                {"no_other_residential_property", true},
                                                {"dependent_relative", true}}))},
         {typed("h", "property", 300000, "n")}, json::array(), {0}},
        // A gift of 1990 is before aggregation began: only the 500,000 counts.
        {"a gift before 5 December 1991", "2026-06-15", {beneficiary("s", "Dara")},
         {typed("c", "cash", 500000, "s")}, {gift("s", "Father", "1990-05-01", 100000, false)}, {33000}},
        // The uncle's gift is Group B: it uses none of the Group A threshold.
        {"a gift of another group", "2026-06-15", {beneficiary("s", "Dara")}, {typed("c", "cash", 500000, "s")},
         {gift("s", "Uncle Seamus", "2020-04-01", 30000, true, "group_b")}, {33000}},
        // Two gifts of 2,500 from one donor in 2023: 5,000 less one 3,000 exemption uses 2,000 of the
        // threshold; 102,000 taxed.
        {"one exemption for a donor's year", "2026-06-15", {beneficiary("s", "Dara")},
         {typed("c", "cash", 500000, "s")},
         {gift("s", "Mother", "2023-02-01", 2500, true), gift("s", "Mother", "2023-11-01", 2500, true)}, {33660}},
        // The same gifts in two years are each within that year's exemption.
        {"a donor's gifts in two years", "2026-06-15", {beneficiary("s", "Dara")}, {typed("c", "cash", 500000, "s")},
         {gift("s", "Mother", "2023-02-01", 2500, true), gift("s", "Mother", "2024-02-01", 2500, true)}, {33000}},
        // The niece who worked the farm takes it under Group A's 400,000.
        {"a niece who worked the farm", "2026-06-15", {favourite_niece}, {typed("f", "agricultural", 300000, "n")},
         json::array(), {0}},
        // Without the answer she is Group B: 260,000 over 40,000.
        {"a niece who did not", "2026-06-15", {niece}, {typed("f", "agricultural", 300000, "n")}, json::array(),
         {85800}},
        // The farm under Group A, the cash under Group B: 0.33 x (100,000 - 40,000).
        {"a niece's farm and cash", "2026-06-15", {favourite_niece},
         {typed("f", "agricultural", 300000, "n"), typed("c", "cash", 100000, "n")}, json::array(), {19800}},
        // A brother who worked the farm is no nephew: the whole 400,000 under
        // Group B, 0.33 x (400,000 - 40,000).
        {"a brother who worked the farm", "2026-06-15",
         {beneficiary("b", "Tomás", "group_b",
                      {{"relationship", "Brother"}, {"relief_answers", {{"worked_in_business_five_years", true}}}})},
         {typed("f", "agricultural", 300000, "b"), typed("c", "cash", 100000, "b")}, json::array(), {118800}},
        {"a grand-nephew who worked the farm", "2026-06-15",
         {beneficiary("g", "Cian", "group_b",
                      {{"relationship", "Grand-nephew"}, {"relief_answers", {{"worked_in_business_five_years", true}}}})},
         {typed("f", "agricultural", 300000, "g")}, json::array(), {85800}},
        // A nephew's wife is no nephew: the farm under Group B, 260,000 over 40,000.
        {"a nephew's wife who worked the farm", "2026-06-15",
         {beneficiary("w", "Sadhbh", "group_b",
                      {{"relationship", "Nephew\xE2\x80\x99s wife"},
                       {"relief_answers", {{"worked_in_business_five_years", true}}}})},
         {typed("f", "agricultural", 300000, "w")}, json::array(), {85800}},
        // Words in brackets only explain: she is a niece, the farm under Group A.
        {"a niece described in brackets", "2026-06-15",
         {beneficiary("n", "Orla", "group_b",
                      {{"relationship", "Niece (sister's daughter)"},
                       {"relief_answers", {{"worked_in_business_five_years", true}}}})},
         {typed("f", "agricultural", 300000, "n")}, json::array(), {0}},
        // A brother's son is a nephew: the farm under Group A, the cash
        // under Group B, 0.33 x (100,000 - 40,000).
        {"a brother's son who worked the farm", "2026-06-15",
         {beneficiary("b", "Colm", "group_b",
                      {{"relationship", "Brother's son"},
                       {"relief_answers", {{"worked_in_business_five_years", true}}}})},
         {typed("f", "agricultural", 300000, "b"), typed("c", "cash", 100000, "b")}, json::array(), {19800}},
        // A half-sister's daughter too: the business under Group A's 400,000.
        {"a half-sister's daughter who worked the business", "2026-06-15",
         {beneficiary("h", "Aoife", "group_b",
                      {{"relationship", "The deceased\xE2\x80\x99s half-sister\xE2\x80\x99s daughter"},
                       {"relief_answers", {{"worked_in_business_five_years", true}}}})},
         {typed("bu", "business", 300000, "h")}, json::array(), {0}},
        // A wife's nephew is not the deceased's: 260,000 over 40,000.
        {"a wife's brother's son who worked the farm", "2026-06-15",
         {beneficiary("w", "Eoin", "group_b",
                      {{"relationship", "Wife's brother's son"},
                       {"relief_answers", {{"worked_in_business_five_years", true}}}})},
         {typed("f", "agricultural", 300000, "w")}, json::array(), {85800}},
        // A son takes a farm of 1,500,000 and 400,000 cash, failing the
        // farmer test at 79%: business relief on the farm as a farming
        // business, 150,000 + 400,000 less 400,000 at 33%.
        {"business relief on a farm that fails the farmer test", "2026-06-15",
         {beneficiary("s", "Dara", "group_a",
                      {{"reliefs", {"agricultural", "business"}},
                       {"relief_answers", {{"active_farmer", true}, {"agricultural_assets_pct", 79},
                                           {"farming_business", true}}}})},
         {typed("f", "agricultural", 1500000, "s"), typed("c", "cash", 400000, "s")}, json::array(), {49500}},
        {"business relief alone on a farming business", "2026-06-15",
         {beneficiary("s", "Dara", "group_a", claims("business", {{"farming_business", true}}))},
         {typed("f", "agricultural", 1500000, "s"), typed("c", "cash", 400000, "s")}, json::array(), {49500}},
        // Without the farming business answer the farm is taxed in full: 1,500,000 over 400,000.
        {"business relief on a farm not marked a farming business", "2026-06-15",
         {beneficiary("s", "Dara", "group_a",
                      {{"reliefs", {"agricultural", "business"}},
                       {"relief_answers", {{"active_farmer", true}, {"agricultural_assets_pct", 79}}}})},
         {typed("f", "agricultural", 1500000, "s"), typed("c", "cash", 400000, "s")}, json::array(), {495000}},
        // A farmer who passes gets agricultural relief once, never business
        // relief on top: 100,000 + 400,000 over 400,000.
        {"agricultural and business relief never both on one farm", "2026-06-15",
         {beneficiary("s", "Dara", "group_a",
                      {{"reliefs", {"business", "agricultural"}},
                       {"relief_answers", {{"active_farmer", true}, {"agricultural_assets_pct", 85},
                                           {"farming_business", true}}}})},
         {farm("f", 1000000, "s", "farmed_with_qualification"), typed("c", "cash", 400000, "s")}, json::array(),
         {33000}},
        // A 2017 death takes the 310,000 of 12 October 2016.
        {"a death in 2017", "2017-06-15", {beneficiary("s", "Dara")}, {typed("c", "cash", 500000, "s")},
         json::array(), {62700}},
        {"a death on the first day of a new threshold", "2018-10-10", {beneficiary("s", "Dara")},
         {typed("c", "cash", 500000, "s")}, json::array(), {59400}},
        {"Group C on the first row", "2015-10-14", {beneficiary("s", "Dara", "group_c")},
         {typed("c", "cash", 115075, "s")}, json::array(), {33000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string id = make_matter();
        json d = get_detail(id);
        d["deceased"]["full_name"] = "Pádraig Ó Murchú";
        d["deceased"]["date_of_death"] = c.died;
        d["beneficiaries"] = c.beneficiaries;
        d["assets"] = c.assets;
        d["lifetime_gifts"] = c.gifts;
        save_detail(d);
        json r = ok("it_calculate", {{"matterId", id}});
        ASSERT_EQ(r["beneficiary_results"].size(), c.cat.size());
        double total = 0;
        for (std::size_t i = 0; i < c.cat.size(); ++i) {
            EXPECT_NEAR(r["beneficiary_results"][i]["cat_due"].get<double>(), c.cat[i], 1e-6) << i;
            total += c.cat[i];
        }
        EXPECT_NEAR(r["total_cat"].get<double>(), total, 1e-6);
    }
}

// A son who passes the farmer test inherits a farm of 5,000,000 on a death
// of 1 June 2026: agricultural relief of 4,500,000 leaves 500,000, taxed
// 0.33 x (500,000 - 400,000) = 33,000. The disponer's farming test of the
// Finance Act 2024 awaits its commencement order, so how the deceased farmed
// the land changes nothing: the breakdown says the test is not in force, and
// the answers are stored as given for the day it is.
struct FarmCase {
    const char* what;
    const char* died;
    json heir;
    json assets;
    double relief;
    double cat;
    std::vector<std::string> warnings;  // the codes about the land and its use, in order
};

std::vector<std::string> land_codes(const json& warnings) {
    std::vector<std::string> codes;
    for (const auto& w : warnings) {
        const std::string c = w["code"];
        if (c.starts_with("disponer_test") || c == "farm_use_conflicts_with_business_relief") codes.push_back(c);
    }
    return codes;
}

const json kSon = beneficiary("s", "Dara", "group_a", claims("agricultural", farmer(90)));
const json kSonWithBusiness = beneficiary(
    "s", "Dara", "group_a",
    {{"reliefs", {"agricultural", "business"}},
     {"relief_answers", {{"active_farmer", true}, {"agricultural_assets_pct", 90}, {"farming_business", true}}}});

TEST_F(ItLaw, TheDisponersFarmingTestAwaitsItsCommencementOrder) {
    const std::string kNote = "disponer_test_awaits_commencement";
    const FarmCase cases[] = {
        {"the deceased farmed it", "2026-06-01", kSon, {farm("f", 5000000, "s", "farmed_half_working_time")}, 4500000,
         33000, {kNote}},
        {"the deceased let it to an active farmer", "2026-06-01", kSon, {farm("f", 5000000, "s", "leased_to_farmer")},
         4500000, 33000, {kNote}},
        {"neither farmed nor let to a farmer", "2026-06-01", kSon, {farm("f", 5000000, "s", "not_met")}, 4500000, 33000,
         {kNote}},
        {"neither, on the first day the Bill proposed", "2025-01-01", kSon, {farm("f", 5000000, "s", "not_met")},
         4500000, 33000, {kNote}},
        {"not yet answered", "2026-06-01", kSon, {farm("f", 5000000, "s", std::nullopt)}, 4500000, 33000, {kNote}},
        {"one piece farmed, one not", "2026-06-01", kSon,
         {farm("f", 3000000, "s", "farmed_half_working_time"), farm("g", 2000000, "s", "not_met")}, 4500000, 33000,
         {kNote}},
        // Agricultural relief reaches the farm, so business relief is not
        // given on it too; the answers on its use still conflict.
        {"neither, with business relief claimed on the farming business", "2026-06-01", kSonWithBusiness,
         {farm("f", 5000000, "s", "not_met")}, 4500000, 33000, {kNote, "farm_use_conflicts_with_business_relief"}},
        // A death of 2024, on the 335,000 threshold then: 0.33 x (500,000 - 335,000).
        {"a death in 2024", "2024-06-01", kSon, {farm("f", 5000000, "s", std::nullopt)}, 4500000, 54450, {kNote}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string id = make_matter();
        json d = reviewed_estate_of(get_detail(id));
        d["deceased"]["date_of_death"] = c.died;
        d["beneficiaries"] = {c.heir};
        d["assets"] = c.assets;
        save_detail(d);
        json r = ok("it_calculate", {{"matterId", id}});
        EXPECT_EQ(r["rules_version"], "2026.4");
        const json& b = r["beneficiary_results"][0];
        double relief = 0;
        for (const auto& line : b["reliefs"]) relief += line["amount_reduced"].get<double>();
        EXPECT_NEAR(relief, c.relief, 1e-6);
        EXPECT_NEAR(b["cat_due"].get<double>(), c.cat, 1e-6);
        EXPECT_EQ(land_codes(r["warnings"]), c.warnings);
        // The answers are kept as given, for the day the test starts.
        for (std::size_t i = 0; i < c.assets.size(); ++i)
            EXPECT_EQ(stored(id)["assets"][i]["disponer_farming"], c.assets[i].value("disponer_farming", json()));
    }
    // Without agricultural relief claimed, nothing is said of the test.
    const std::string id = make_matter();
    json d = reviewed_estate_of(get_detail(id));
    d["beneficiaries"] = {beneficiary("s", "Dara")};
    d["assets"] = {farm("f", 500000, "s", "not_met")};
    save_detail(d);
    EXPECT_TRUE(land_codes(ok("it_calculate", {{"matterId", id}})["warnings"]).empty());
}

TEST_F(ItLaw, TheBreakdownSaysTheDisponersTestAwaitsItsOrderAndNamesAConflictOfAnswers) {
    const std::string id = make_matter();
    json d = reviewed_estate_of(get_detail(id));
    d["deceased"]["date_of_death"] = "2026-06-01";
    // The farmer test fails at 79%: business relief on the farm as the
    // farming business, though the answers say the deceased neither farmed
    // nor let it.
    d["beneficiaries"] = {beneficiary("s", "Dara", "group_a",
                                      {{"reliefs", {"agricultural", "business"}},
                                       {"relief_answers", {{"active_farmer", true},
                                                           {"agricultural_assets_pct", 79},
                                                           {"farming_business", true}}}})};
    json let_to_nobody = farm("g", 2000000, "s", "not_met");
    let_to_nobody["description"] = "Outfarm at Killeigh";
    d["assets"] = {let_to_nobody};
    save_detail(d);
    json r = ok("it_calculate", {{"matterId", id}});
    std::map<std::string, json> by_code;
    for (const auto& w : r["warnings"]) by_code[w["code"]] = w;
    struct Said {
        const char* code;
        const char* severity;
        const char* message;
        const char* plain;
    };
    const Said said[] = {
        {"disponer_test_awaits_commencement", "info", "The disponer's farming test awaits its commencement order",
         "The Finance Act 2024 (s. 101, the new s. 89A of the Capital Acquisitions Tax Consolidation Act 2003) adds a "
         "test that the deceased farmed the land, or leased it to a farmer, for the six years before the inheritance. "
         "It comes into operation only on a day the Minister for Finance appoints by order, and no order has been "
         "made, so agricultural relief is worked on the beneficiary's tests alone. How the deceased farmed each piece "
         "of land, where it is answered, is kept for the day the test starts."},
        {"farm_use_conflicts_with_business_relief", "warning", "The answers on Outfarm at Killeigh conflict: Dara",
         "Business relief is claimed on Outfarm at Killeigh as a farming business the deceased carried on, but the "
         "answers say the deceased neither farmed this land nor leased it to a farmer. A farming business the "
         "deceased carried on is land the deceased farmed: check both answers. As they stand, business relief is "
         "given on it."},
    };
    for (const Said& w : said) {
        SCOPED_TRACE(w.code);
        ASSERT_TRUE(by_code.contains(w.code));
        EXPECT_EQ(by_code[w.code]["severity"], w.severity);
        EXPECT_EQ(by_code[w.code]["message"], w.message);
        EXPECT_EQ(by_code[w.code]["plain_language"], w.plain);
    }
    EXPECT_FALSE(by_code.contains("disponer_test_not_met"));
    EXPECT_EQ(r["beneficiary_results"][0]["reliefs"], json::parse(R"j([
        {"relief_id":"business","description":"Business Relief (90%)","amount_reduced":1800000.0}])j"));
}

// The day an order appoints is one entry in the dated rows: from it, the
// answers kept are read, land by land. Here a hypothetical order appoints
// 1 January 2027; the engine is given those rows.
class ItLawOnceInForce : public ItLaw {
protected:
    static constexpr std::chrono::year_month_day kAppointed{std::chrono::year{2027} / 1 / 1};
    std::vector<tb::cat::ReliefFigures> rows_with_order() {
        std::vector<tb::cat::ReliefFigures> rows(tb::cat::relief_figure_rows().begin(),
                                                 tb::cat::relief_figure_rows().end());
        for (auto& r : rows)
            if (!r.from) r.from = kAppointed;
        return rows;
    }
    tb::inheritance::CatCalculationResult calculate(const json& d) {
        auto detail = tb::json::from_value<tb::inheritance::InheritanceTaxDetail>(d);
        EXPECT_TRUE(detail.ok());
        const auto rows = rows_with_order();
        return tb::inheritance::cat_per_beneficiary(detail.value(), rows);
    }
};

TEST_F(ItLawOnceInForce, TheKeptAnswersDecideTheReliefFromTheDayTheOrderAppoints) {
    const FarmCase cases[] = {
        {"the deceased farmed it", "2027-06-01", kSon, {farm("f", 5000000, "s", "farmed_half_working_time")}, 4500000,
         33000, {}},
        {"the deceased let it to an active farmer", "2027-06-01", kSon, {farm("f", 5000000, "s", "leased_to_farmer")},
         4500000, 33000, {}},
        {"part farmed, part let", "2027-06-01", kSon,
         {farm("f", 3000000, "s", "farmed_with_qualification"), farm("g", 2000000, "s", "leased_to_farmer")}, 4500000,
         33000, {}},
        {"neither farmed nor let to a farmer", "2027-06-01", kSon, {farm("f", 5000000, "s", "not_met")}, 0, 1518000,
         {"disponer_test_not_met"}},
        {"neither, with business relief on the farming business", "2027-06-01", kSonWithBusiness,
         {farm("f", 5000000, "s", "not_met")}, 4500000, 33000,
         {"disponer_test_not_met", "farm_use_conflicts_with_business_relief"}},
        {"not yet answered", "2027-06-01", kSon, {farm("f", 5000000, "s", std::nullopt)}, 0, 1518000,
         {"disponer_test_unanswered"}},
        // 3,000,000 relieved to 300,000; the 2,000,000 taxed in full: 0.33 x (2,300,000 - 400,000).
        {"one piece farmed, one not", "2027-06-01", kSon,
         {farm("f", 3000000, "s", "farmed_half_working_time"), farm("g", 2000000, "s", "not_met")}, 2700000, 627000,
         {"disponer_test_not_met"}},
        // The day before the appointed day: the test is not asked.
        {"a death the day before", "2026-12-31", kSon, {farm("f", 5000000, "s", "not_met")}, 4500000, 33000, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        json d = reviewed_estate_of(get_detail(make_matter()));
        d["deceased"]["date_of_death"] = c.died;
        d["beneficiaries"] = {c.heir};
        d["assets"] = c.assets;
        const auto r = calculate(d);
        ASSERT_EQ(r.beneficiary_results.size(), 1u);
        double relief = 0;
        for (const auto& line : r.beneficiary_results[0].reliefs) relief += line.amount_reduced;
        EXPECT_NEAR(relief, c.relief, 1e-6);
        EXPECT_NEAR(r.beneficiary_results[0].cat_due, c.cat, 1e-6);
        EXPECT_EQ(land_codes(tb::json::to_value(r.warnings)), c.warnings);
    }
}

TEST_F(ItLawOnceInForce, TheBreakdownSaysWhyTheDeceasedsFarmingKeepsTheReliefOff) {
    json d = reviewed_estate_of(get_detail(make_matter()));
    d["deceased"]["date_of_death"] = "2027-06-01";
    d["beneficiaries"] = {kSonWithBusiness};
    json unanswered = farm("f", 3000000, "s", std::nullopt);
    unanswered["description"] = "Lands at Rahan";
    json let_to_nobody = farm("g", 2000000, "s", "not_met");
    let_to_nobody["description"] = "Outfarm at Killeigh";
    d["assets"] = {unanswered, let_to_nobody};
    const auto r = calculate(d);
    std::map<std::string, tb::inheritance::CalculationWarning> by_code;
    for (const auto& w : r.warnings) by_code[w.code] = w;
    EXPECT_FALSE(by_code.contains("disponer_test_awaits_commencement"));
    EXPECT_EQ(by_code["disponer_test_unanswered"].message, "Agricultural relief not given on Lands at Rahan: Dara");
    EXPECT_EQ(by_code["disponer_test_unanswered"].plain_language,
              "For an inheritance taken on or after 1 January 2027 the deceased must also have farmed this land on a "
              "commercial basis (for more than 50% of their normal working time, or holding an agricultural "
              "qualification), or leased it to someone who did, over the period that counts: 1 January 2027 to "
              "1 June 2027. That is not yet answered for this land, so agricultural relief is not given on it until "
              "it is. Business relief is given on it as a farming business instead.");
    EXPECT_EQ(by_code["disponer_test_not_met"].message, "Agricultural relief not given on Outfarm at Killeigh: Dara");
    EXPECT_NE(by_code["disponer_test_not_met"].plain_language.find(
                  "(1 January 2027 to 1 June 2027), so agricultural relief is not given on it (Capital Acquisitions "
                  "Tax Consolidation Act 2003, s. 89A, inserted by Finance Act 2024, s. 101)."),
              std::string::npos);
    // Both farms take business relief as the farming business instead, never agricultural relief.
    ASSERT_EQ(r.beneficiary_results[0].reliefs.size(), 1u);
    EXPECT_EQ(r.beneficiary_results[0].reliefs[0].relief_id, "business");
    EXPECT_DOUBLE_EQ(r.beneficiary_results[0].reliefs[0].amount_reduced, 4500000.0);
}

TEST_F(ItLawOnceInForce, TheDisponersPeriodIsSixYearsBackOnceTheTestIsSixYearsOld) {
    // As the law stands, with no order made, the test has no period on any day.
    for (auto day : {std::chrono::year{2025} / 1 / 1, std::chrono::year{2026} / 12 / 30, std::chrono::year{2040} / 1 / 1})
        EXPECT_FALSE(tb::cat::disponer_test_period(day).has_value());
    ASSERT_TRUE(tb::cat::awaiting_commencement().has_value());
    EXPECT_TRUE(tb::cat::awaiting_commencement()->disponer_farming_test);
    const auto rows = rows_with_order();
    EXPECT_FALSE(tb::cat::awaiting_commencement(rows).has_value());
    EXPECT_FALSE(tb::cat::disponer_test_period(std::chrono::year{2026} / 12 / 31, rows).has_value());
    const auto starts = tb::cat::disponer_test_period(kAppointed, rows);
    ASSERT_TRUE(starts.has_value());
    EXPECT_EQ(starts->from, kAppointed);
    const auto later = tb::cat::disponer_test_period(std::chrono::year{2036} / 2 / 29, rows);
    ASSERT_TRUE(later.has_value());
    EXPECT_EQ(later->from, std::chrono::year{2030} / 2 / 28);
    EXPECT_EQ(later->to, std::chrono::year{2036} / 2 / 29);
}

TEST_F(ItLaw, TheResultShowsEachGroupPartAndWhyAReliefWasNotGiven) {
    const std::string id = make_matter();
    json d = reviewed_estate_of(get_detail(id));
    d["beneficiaries"] = {
        beneficiary("n", "Orla", "group_b",
                    {{"relationship", "Niece"}, {"relief_answers", {{"worked_in_business_five_years", true}}}}),
        beneficiary("d", "Róisín", "group_a", claims("agricultural", farmer(90)))};
    d["assets"] = {typed("f", "agricultural", 300000, "n"), typed("c", "cash", 100000, "n"),
                   typed("k", "cash", 700000, "d")};
    d["lifetime_gifts"] = {gift("n", "Aunt Máire", "1989-01-01", 50000, false),
                           gift("n", "Uncle Seamus", "2021-03-01", 13000, true)};
    save_detail(d);
    json r = ok("it_calculate", {{"matterId", id}});
    // The uncle's 13,000 less 3,000 counts against her Group B part only:
    // 0.33 x (100,000 - (40,000 - 10,000)).
    EXPECT_EQ(r["beneficiary_results"][0]["group_parts"], json::parse(R"([
        {"group":"group_b","taxable_benefit":100000.0,"prior_gifts":10000.0,"threshold":40000.0,"threshold_used":10000.0,"cat_due":23100.0},
        {"group":"group_a","taxable_benefit":300000.0,"prior_gifts":0.0,"threshold":400000.0,"threshold_used":0.0,"cat_due":0.0}])"));
    std::vector<std::string> codes;
    for (const auto& w : r["warnings"]) codes.push_back(w["code"]);
    EXPECT_EQ(codes, (std::vector<std::string>{"disclaimer", "gifts_before_aggregation", "no_agricultural_property"}));
    EXPECT_EQ(r["warnings"][2]["message"], "Agricultural relief not given: Róisín");
}

TEST_F(ItLaw, TheResultSaysWhyGroupATreatmentOrAgriculturalReliefWasNotGiven) {
    const std::string id = make_matter();
    json d = reviewed_estate_of(get_detail(id));
    d["beneficiaries"] = {
        beneficiary("b", "Tomás", "group_b",
                    {{"relationship", "Brother"}, {"relief_answers", {{"worked_in_business_five_years", true}}}}),
        beneficiary("s", "Dara", "group_a",
                    {{"reliefs", {"agricultural", "business"}},
                     {"relief_answers", {{"active_farmer", true}, {"agricultural_assets_pct", 79},
                                         {"farming_business", true}}}})};
    d["assets"] = {typed("f", "agricultural", 300000, "b"), typed("g", "agricultural", 1500000, "s")};
    save_detail(d);
    json r = ok("it_calculate", {{"matterId", id}});
    EXPECT_EQ(r["rules_version"], "2026.4");
    std::map<std::string, json> by_code;
    for (const auto& w : r["warnings"]) by_code[w["code"]] = w;
    ASSERT_TRUE(by_code.contains("favourite_not_nephew_niece"));
    EXPECT_EQ(by_code["favourite_not_nephew_niece"]["message"], "Group A treatment not given: Tomás");
    EXPECT_NE(by_code["favourite_not_nephew_niece"]["plain_language"].get<std::string>().find("\"Brother\""),
              std::string::npos);
    ASSERT_TRUE(by_code.contains("farmer_test_not_met"));
    EXPECT_NE(by_code["farmer_test_not_met"]["plain_language"].get<std::string>().find(
                  "Business relief is given on the farm as a farming business instead."),
              std::string::npos);
    EXPECT_EQ(r["beneficiary_results"][1]["reliefs"], json::parse(R"j([
        {"relief_id":"business","description":"Business Relief (90%)","amount_reduced":1350000.0}])j"));
}

TEST_F(ItLaw, ADeathBeforeTheThresholdsHeldIsRefusedNotGuessed) {
    const std::string id = make_matter();
    json d = get_detail(id);
    d["deceased"]["full_name"] = "Pádraig Ó Murchú";
    d["deceased"]["date_of_death"] = "2015-10-13";
    d["beneficiaries"] = {beneficiary("s", "Dara")};
    d["assets"] = {typed("c", "cash", 500000, "s")};
    json saved = save_detail(d);
    EXPECT_NULL_MEMBER(saved, "calculation");  // the estate is kept, with no figures
    EXPECT_EQ(saved["assets"].size(), 1u);
    EXPECT_EQ(fail("it_calculate", {{"matterId", id}}),
              "Validation error: The date of death, 13 October 2015, is before 14 October 2015, the first day whose "
              "CAT group thresholds are held: the tax on that inheritance is not calculated here. Work it out on the "
              "thresholds then in force and check it with Revenue.");
    json e = ok("it_evaluate", {{"matterId", id}});
    EXPECT_EQ(e["can_export"], false);
    EXPECT_EQ(e["warnings"][1]["code"], "thresholds_before_table");
    EXPECT_EQ(e["warnings"][1]["severity"], "error");
    EXPECT_TRUE(ok("it_compare_scenarios", {{"matterId", id}})[0]["beneficiary_results"].empty());
}

}  // namespace
}  // namespace tbtest
