// The commands around the calculation and the sample estate: evaluation,
// stored calculation, comparison, intestacy, the two sample variants and the
// matter facts they take (a begun estate kept as a version first, nothing
// written when the sample is refused), the gifts register and the context.
#include <limits>

#include "inheritance_tax/it_fixture.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

using ItCommands = InheritanceFixture;

// Walks one estate through the export gate. The evaluation answers can_export false until the
// professional review is acknowledged, while the calculation's own can_export is already true
// before that. Ticked steps do not take part in the gate: at the end five required steps are still
// open and the evaluation allows the export.
TEST_F(ItCommands, TheEvaluationCountsRequiredStepsAndWantsTheReview) {
    const std::string id = make_matter();
    json e = ok("it_evaluate", {{"matterId", id}});
    EXPECT_EQ(e["can_export"], false);
    EXPECT_EQ(e["checklist_complete_pct"], 0.0);
    // The missing beneficiaries come second in the list because the standing assistance notice
    // comes first; the residue share test further down pins that order. A new warning placed ahead
    // of this one would move the index.
    EXPECT_EQ(e["warnings"][1]["code"], "no_beneficiaries");

    json d = get_detail(id);
    d["beneficiaries"] = json::array({beneficiary("b1", "Aoife Walsh")});
    int done = 0;
    // Ticks the first five required steps and leaves the optional ones alone. The loop variable is
    // a reference, so the ticks land in d and go out with the save. Five of the ten required steps
    // give the 50.0 expected below; counting all fourteen would give about 35.7.
    for (auto& item : d["checklist"])
        if (item["required"] == true && done < 5) {
            item["completed"] = true;
            ++done;
        }
    save_detail(d);
    e = ok("it_evaluate", {{"matterId", id}});
    EXPECT_EQ(e["checklist_complete_pct"], 50.0);
    EXPECT_EQ(e["can_export"], false);
    // Same stored estate, two answers: the calculation looks at its own errors and finds none,
    // while the evaluation just above also wants the review acknowledged and says false.
    EXPECT_EQ(ok("it_calculate", {{"matterId", id}})["can_export"], true);
    // Read again because the calculation has just been stored into the estate, so the copy in d is
    // older than the row.
    d = get_detail(id);
    d["meta"]["professional_review_acknowledged"] = true;
    save_detail(d);
    EXPECT_EQ(ok("it_evaluate", {{"matterId", id}})["can_export"], true);
}

// A matter never opened in the tool answers the fourteen steps of estate
// administration in their order, ten of them required (the evaluation's
// share counts those ten), none ticked, and nothing is stored by asking.
TEST_F(ItCommands, TheChecklistOfAnEstateNeverOpenedIsTheFourteenStepsInOrder) {
    struct Step {
        const char* key;
        const char* section;
        bool required;
    };
    const Step steps[] = {
        {"death_cert", "initial", true},         {"locate_will", "initial", true},
        {"identify_executors", "initial", true}, {"revenue_notify", "initial", false},
        {"ca1_prepare", "grant", true},          {"inventory", "grant", true},
        {"grant_apply", "grant", true},          {"bank_notify", "assets", true},
        {"folio_update", "assets", false},       {"debts_pay", "assets", true},
        {"cat_return", "tax", true},             {"distribute", "distribution", true},
        {"executor_accounts", "distribution", false}, {"releases", "distribution", false},
    };
    const std::string id = make_matter();
    const json list = ok("it_get_checklist", {{"matterId", id}});
    // ASSERT rather than EXPECT: the loop below indexes a const list by position, and
    // nlohmann::json does not check that index, so a shorter list has to stop the test here.
    ASSERT_EQ(list.size(), std::size(steps));
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        // Names the step in every failure of this pass, since the checks themselves would show
        // only the differing values.
        SCOPED_TRACE(steps[i].key);
        EXPECT_EQ(list[i]["key"], steps[i].key);
        EXPECT_EQ(list[i]["section"], steps[i].section);
        EXPECT_EQ(list[i]["required"], steps[i].required);
        EXPECT_EQ(list[i]["completed"], false);
        EXPECT_NULL_MEMBER(list[i], "notes");
        EXPECT_NULL_MEMBER(list[i], "due_date");
    }
    EXPECT_EQ(stored_rows(id), 0);
}

// An intestate estate with a spouse and one descendant, followed through the suggested shares, the
// calculation and the comparison. The shares and the comparison must agree with what is stored.
// Changing the estate to testate at the end empties the suggestion.
TEST_F(ItCommands, CalculateStoresWhatCompareAndIntestacyOnlyShow) {
    const std::string id = make_matter();
    json d = get_detail(id);
    d["deceased"]["date_of_death"] = "2025-03-01";
    d["meta"]["estate_type"] = "intestate";
    d["surviving_spouse"] = "Mary";
    // A grandchild stands in for the children on purpose: the suggestion must still give one-third
    // to the issue per stirpes, and not treat the spouse as the sole heir because no child is
    // listed.
    d["beneficiaries"] = json::array({beneficiary("b1", "Mary", "group_a", {{"relationship", "Spouse"}}),
                                      beneficiary("b2", "Cian", "group_a", {{"relationship", "Grandchild"}})});
    // Added behind the asset an estate opens with, which carries no value of its own, so the gross
    // estate below is exactly the 500,000 of this one.
    d["assets"].push_back(asset("c1", 500000));
    save_detail(d);
    // Two-thirds and one-third are rounded to the hundredth, 66.67 and 33.33, which still make
    // 100. The second share is labelled as the children's as a class and does not name Cian.
    json shares = ok("it_suggest_intestacy", {{"matterId", id}});
    EXPECT_EQ(shares, json::parse(R"J([{"beneficiary_label":"Mary","share_pct":66.67,"notes":"Two-thirds to the surviving spouse (Succession Act 1965, s.67(2)) or civil partner (s.67A(2)) — confirm the facts"},
        {"beneficiary_label":"Children (per stirpes)","share_pct":33.33,"notes":"One-third to the issue, equally or per stirpes (Succession Act 1965, s.67(2) beside a spouse, s.67A(2) beside a civil partner)"}])J"));
    // These stored shares come from the save above, which recalculates the estate; asking for the
    // suggestion does not write them, as the next test proves.
    EXPECT_EQ(stored(id)["intestacy_suggestion"], shares);

    // One result has to appear the same in four places: the answer, the stored calculation, the
    // result of the first scenario, and the comparison, which is a list holding just this result.
    json calc = ok("it_calculate", {{"matterId", id}});
    EXPECT_EQ(calc["gross_estate"], 500000.0);
    EXPECT_EQ(stored(id)["calculation"], calc);
    EXPECT_EQ(stored(id)["scenarios"][0]["result"], calc);
    EXPECT_EQ(ok("it_compare_scenarios", {{"matterId", id}}), json::array({calc}));

    d = get_detail(id);
    d["meta"]["estate_type"] = "testate";
    save_detail(d);
    // With a will the statutory shares do not apply. The answer is then an empty list and not
    // null, so a caller can loop over it without a special case.
    EXPECT_EQ(ok("it_suggest_intestacy", {{"matterId", id}}), json::array());
}

// The evaluation, the comparison and the suggested shares are worked out
// from the stored estate each time and leave it as it was, even where its
// stored figures and shares are out of date; only a calculation stores them.
TEST_F(ItCommands, TheShownFiguresAreWorkedAfreshAndStoreNothing) {
    const std::string id = make_matter();
    json d = get_detail(id);
    d["deceased"]["date_of_death"] = "2025-03-01";
    d["meta"]["estate_type"] = "intestate";
    d["surviving_spouse"] = "Mary";
    d["beneficiaries"] = json::array({beneficiary("b1", "Mary", "group_a", {{"relationship", "Spouse"}}),
                                      beneficiary("b2", "Cian", "group_a", {{"relationship", "Son"}})});
    d["assets"].push_back(asset("c1", 900000));
    save_detail(d);
    // Written by SQL because a save would recalculate and overwrite the stale figures at once. The
    // inner json() matters: without it SQLite's json_set would store the list as one quoted string
    // and the estate would no longer have the shape of a suggestion.
    exec("UPDATE it_matter_data SET data_json = json_set(data_json, '$.calculation.total_cat', 1.0, "
         "'$.intestacy_suggestion', json('[{\"beneficiary_label\":\"Stale\",\"share_pct\":1.0,\"notes\":null}]')) "
         "WHERE matter_id = ?1",
         id);
    // Joins the text and the row's version, so that a command which writes back identical text but
    // raises the version is caught too.
    const auto row = [&] {
        return text("SELECT data_json || ' v' || sync_version FROM it_matter_data WHERE matter_id = '" + id + "'");
    };
    const std::string before = row();
    // The matter carries a version of its own, and a read-only command must leave that as it was
    // as well as the estate's row.
    const std::int64_t marked = matter_version(id);

    const char* shown[] = {"it_evaluate", "it_compare_scenarios", "it_suggest_intestacy", "it_get_checklist"};
    json answers;
    for (const char* command : shown) {
        // The answers are kept for comparison after the loop. The json value starts as null and
        // becomes an object with the first key assigned.
        answers[command] = ok(command, {{"matterId", id}});
        EXPECT_EQ(row(), before) << command;
        EXPECT_EQ(matter_version(id), marked) << command;
    }
    // Has to come after the loop, because this command replaces the stale figures. The answers
    // collected earlier are then held against its fresh result: had the comparison or the
    // suggestion read the stored values, they would show 1.0 or "Stale" instead.
    const json calc = ok("it_calculate", {{"matterId", id}});
    EXPECT_NE(calc["total_cat"], 1.0);
    EXPECT_EQ(answers["it_compare_scenarios"], json::array({calc}));
    EXPECT_EQ(answers["it_evaluate"]["warnings"], calc["warnings"]);
    EXPECT_EQ(answers["it_suggest_intestacy"], stored(id)["intestacy_suggestion"]);
    EXPECT_NE(answers["it_suggest_intestacy"][0]["beneficiary_label"], "Stale");
}

// What one variant of the sample should contain. Without a client the deceased takes the sample's
// own name, Patrick Byrne. The last name in the cat list is also the one who received the lifetime
// gift, and the length of that list tells the variants apart: one heir for the probate matter, two
// for the purchase.
struct SampleCase {
    const char* type;
    std::optional<std::string> client;
    const char* address;
    double house, cash;
    std::vector<std::pair<std::string, double>> cat;  // name, CAT due
};

// The matter type picks the variant. The probate matter has one daughter taking 310,000 + 45,000 =
// 355,000, under the 400,000 threshold, so no tax. The purchase has 850,000 + 120,000 = 970,000,
// half each: the spouse is exempt, and the son owes 33% of 485,000 - 400,000, which is 28,050.
TEST_F(ItCommands, TheSampleEstateHasItsTwoVariants) {
    const SampleCase cases[] = {
        {"probate_administration", std::nullopt, "The Bungalow, Main Street, Ennis, Co. Clare", 310000, 45000,
         {{"Siobhán Byrne", 0}}},
        {"residential_purchase", std::string("Eoin Kelly"), "14 Merrion Square, Dublin 2", 850000, 120000,
         {{"Mary Byrne", 0}, {"Conor Byrne", 28050}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const std::string id = make_matter(std::string("Sample ") + c.type, json(), c.type, c.client);
        json d = ok("it_load_sample_data", {{"matterId", id}});
        EXPECT_EQ(d["deceased"]["date_of_death"], "2026-01-15");
        EXPECT_EQ(d["deceased"]["full_name"], c.client.value_or("Patrick Byrne"));
        ASSERT_EQ(d["assets"].size(), 2u);
        EXPECT_EQ(d["assets"][0]["description"], c.address);
        EXPECT_EQ(d["assets"][0]["value"], c.house);
        EXPECT_EQ(d["assets"][1]["value"], c.cash);
        const json& results = d["calculation"]["beneficiary_results"];
        // The names and tax figures below are matched by position, so the results must be as many
        // as the expected heirs and in the same order as the beneficiaries.
        ASSERT_EQ(results.size(), c.cat.size());
        double total = 0;
        for (std::size_t i = 0; i < c.cat.size(); ++i) {
            EXPECT_EQ(results[i]["beneficiary_name"], c.cat[i].first);
            EXPECT_NEAR(results[i]["cat_due"].get<double>(), c.cat[i].second, 1e-6);
            total += c.cat[i].second;
        }
        EXPECT_NEAR(d["calculation"]["total_cat"].get<double>(), total, 1e-6);
        // The ids are made new at each load, so the gift's link can only be checked against the
        // beneficiary in the same answer. The last beneficiary is the daughter in one variant and
        // the son in the other.
        EXPECT_EQ(d["lifetime_gifts"][0]["beneficiary_id"], d["beneficiaries"].back()["id"]);
        // An estate nobody had begun has nothing worth keeping, so no version is made. The
        // counterpart, where a begun estate is kept first, has its own test below.
        EXPECT_EQ(count("SELECT COUNT(*) FROM it_versions WHERE matter_id = '" + id + "'"), 0);

        // The fixed sample values, field by field; ids are new each load.
        const std::string deceased = c.client.value_or("Patrick Byrne");
        EXPECT_EQ(d["deceased"], json({{"full_name", deceased},
                                       {"date_of_death", "2026-01-15"},
                                       {"date_of_birth", "1948-06-02"},
                                       {"pps_number", "1234567A"},
                                       {"domicile", "Ireland"}}));
        EXPECT_EQ(d["meta"]["mode"], "full");
        EXPECT_EQ(d["meta"]["wizard_completed"], true);
        EXPECT_EQ(d["meta"]["estate_type"], "testate");
        // Takes the list by value, so the ids are removed from a copy and d still has them for
        // other checks.
        auto without_ids = [](json list) {
            for (auto& e : list) e.erase("id");
            return list;
        };
        const bool probate = c.cat.size() == 1;
        json people = json::array();
        for (const auto& [name, _] : c.cat) {
            const bool spouse = name == "Mary Byrne";
            // Borrows the set of answer keys from the first beneficiary and blanks each value,
            // which avoids repeating the key names here. The comparison below then requires that
            // every heir has this same set of keys and that nothing is answered except the
            // spouse's one question.
            json answers = d["beneficiaries"][0]["relief_answers"];
            for (auto& [key, value] : answers.items()) value = nullptr;
            // The spouse's exemption needs the answer as well as the code.
            if (spouse) answers["spouse_inheritance"] = true;
            // The residue shares make 100 in both variants, 100 for the sole heir or 50 and 50, so
            // the sample raises no share warning. The relief code for the spouse is present only
            // on Mary Byrne.
            people.push_back({{"full_name", name},
                              {"relationship", probate ? "Daughter" : spouse ? "Spouse" : "Son"},
                              {"group", "group_a"},
                              {"residue_pct", probate ? 100.0 : 50.0},
                              {"specific_legacy", nullptr},
                              {"is_minor", false},
                              {"pps_number", nullptr},
                              {"reliefs", spouse ? json::array({"surviving_spouse"}) : json::array()},
                              {"relief_answers", answers}});
        }
        EXPECT_EQ(without_ids(d["beneficiaries"]), people);
        // Compares whole objects, so a field added to the asset record has to be added here too.
        // Only the house has a valuer and a valuation date; the cash leaves both null.
        EXPECT_EQ(without_ids(d["assets"]),
                  json::array({{{"asset_type", "property"}, {"description", c.address}, {"value", c.house},
                                {"beneficiary_id", nullptr}, {"folio_number", nullptr}, {"jurisdiction", "Ireland"},
                                {"valuer", "Sample valuation"}, {"valuation_date", "2026-02-01"},
                                {"disponer_farming", nullptr}},
                               {{"asset_type", "cash"}, {"description", "Bank balances and investments"},
                                {"value", c.cash}, {"beneficiary_id", nullptr}, {"folio_number", nullptr},
                                {"jurisdiction", "Ireland"}, {"valuer", nullptr}, {"valuation_date", nullptr},
                                {"disponer_farming", nullptr}}}));
        json gift = d["lifetime_gifts"];
        ASSERT_EQ(gift.size(), 1u);
        // The link was checked against the beneficiary's id above and is different at each load,
        // so it is taken out before the fixed values are compared.
        gift[0].erase("beneficiary_id");
        // The donor is the deceased of this very matter, not always the sample name. The gift of
        // 3,000 falls under the small gift exemption and leaves the tax alone: the son's 28,050 is
        // exactly 33% of the 85,000 above his threshold, with nothing aggregated.
        EXPECT_EQ(without_ids(gift), json::array({{{"donor_name", deceased},
                                                   {"beneficiary_name", c.cat.back().first},
                                                   {"gift_date", "2025-12-24"},
                                                   {"value", 3000.0},
                                                   {"small_gift_exemption_applied", true},
                                                   {"notes", "Annual small gift exemption"},
                                                   {"group", nullptr}}}));
        if (probate) EXPECT_NULL_MEMBER(d, "surviving_spouse");
        else EXPECT_EQ(d["surviving_spouse"], "Mary Byrne");
    }
    // The same variant for a matter that keeps the fixture's usual client. The spouse stays Mary
    // Byrne whoever the client is, and the second heir's benefit is half of 970,000, which is
    // 485,000.
    const std::string other = make_matter("Other", json(), "residential_purchase");
    json d = ok("it_load_sample_data", {{"matterId", other}});
    EXPECT_EQ(d["surviving_spouse"], "Mary Byrne");
    EXPECT_EQ(d["beneficiaries"][0]["relief_answers"]["spouse_inheritance"], true);
    EXPECT_EQ(d["calculation"]["beneficiary_results"][1]["gross_benefit"], 485000.0);
}

// The sample takes the matter's own facts where it has them: the client's
// name (an empty one included) and the case profile's address (an empty one
// included) and price, each on its own.
struct SampleFacts {
    // Shown with each failure and also used as the matter's title.
    const char* what;
    const char* type;
    std::optional<std::string> client;  // "" is stored as it is, not as no name
    // The case profile, with the address and the price each optional; the expected values below
    // say which of them the sample took over.
    json profile;
    const char* deceased;
    const char* address;
    // The house follows the profile's price where there is one. The cash always stays the figure
    // of the variant, 120,000 or 45,000, because the profile has nothing to replace it with.
    double house, cash;
};

TEST_F(ItCommands, TheSampleTakesTheMattersOwnFactsWhereItHasThem) {
    // The three cases separate the facts from each other: all of them given, a price alone while
    // name and address fall back, and empty texts, which count as given and must not fall back to
    // the sample's. The last case also shows a third matter type getting the variant with one
    // heir.
    const SampleFacts cases[] = {
        {"named client, address and price", "residential_purchase", std::string("Eoin Kelly"),
         {{"property_address", "3 Quay Street, Galway"}, {"purchase_price", 400000.0}}, "Eoin Kelly",
         "3 Quay Street, Galway", 400000, 120000},
        {"a price and no address", "probate_administration", std::nullopt, {{"purchase_price", 250000.0}},
         "Patrick Byrne", "The Bungalow, Main Street, Ennis, Co. Clare", 250000, 45000},
        {"an empty name and an empty address", "probate_estate_sale", std::string(""), {{"property_address", ""}}, "",
         "", 310000, 45000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string id = make_matter(c.what, c.profile, c.type, std::nullopt);
        // The name is put straight into the row so that an empty one is stored exactly as an empty
        // text. Where the case has none, the matter stays without a client name.
        if (c.client) exec("UPDATE matters SET client_name = ?1 WHERE id = ?2", *c.client, id);
        const json d = ok("it_load_sample_data", {{"matterId", id}});
        EXPECT_EQ(d["deceased"]["full_name"], c.deceased);
        ASSERT_EQ(d["assets"].size(), 2u);
        EXPECT_EQ(d["assets"][0]["description"], c.address);
        EXPECT_EQ(d["assets"][0]["value"], c.house);
        EXPECT_EQ(d["assets"][1]["value"], c.cash);
        ASSERT_EQ(d["lifetime_gifts"].size(), 1u);
        // The deceased's name is used twice in the sample, and the gift's donor has to follow the
        // matter's own name along with the deceased, an empty one included.
        EXPECT_EQ(d["lifetime_gifts"][0]["donor_name"], c.deceased);
        EXPECT_EQ(d["lifetime_gifts"][0]["beneficiary_id"], d["beneficiaries"].back()["id"]);
        EXPECT_EQ(d["lifetime_gifts"][0]["beneficiary_name"], d["beneficiaries"].back()["full_name"]);
        // Only the purchase matter gets a spouse. There the surviving spouse must be the first
        // beneficiary by name; in the other types the field stays null and the one heir takes the
        // whole residue.
        if (std::string(c.type) == "residential_purchase") {
            ASSERT_EQ(d["beneficiaries"].size(), 2u);
            EXPECT_EQ(d["surviving_spouse"], d["beneficiaries"][0]["full_name"]);
        } else {
            EXPECT_NULL_MEMBER(d, "surviving_spouse");
            ASSERT_EQ(d["beneficiaries"].size(), 1u);
            EXPECT_EQ(d["beneficiaries"][0]["residue_pct"], 100.0);
        }
    }

    // A client from the directory is named as the directory now names them.
    const std::string client = ok("create_client", {{"input", {{"display_name", "Bríd Kelly"}}}})["id"];
    const std::string id = ok("create_matter", {{"input",
                                                 {{"title", "Directory client"},
                                                  {"profile_id", "profile-master"},
                                                  {"matter_type", "probate_administration"},
                                                  {"client_id", client},
                                                  {"tool_ids", {"inheritance-tax"}}}}})["id"];
    // Renamed after the matter was made, so a name copied into the matter at its creation would
    // show up here as the old one.
    ok("update_client", {{"input", {{"id", client}, {"display_name", "Bríd Ní Cheallaigh"}}}});
    EXPECT_EQ(ok("it_load_sample_data", {{"matterId", id}})["deceased"]["full_name"], "Bríd Ní Cheallaigh");
}

// The sample replaces the people, the assets and the gifts whole, with new
// ids each time, and leaves the rest of the estate as it was.
TEST_F(ItCommands, TheSampleReplacesTheEstatesListsAndKeepsTheRest) {
    // Begins with more heirs and assets than the sample brings, five and ten against one and two,
    // so that anything merged or left over would show in the sizes below.
    const std::string id = make_matter();
    json d = get_detail(id);
    // Deliberately the opposite of the sample's testate, to show that this one value of the meta
    // section is replaced while the notes beside it are kept.
    d["meta"]["estate_type"] = "intestate";
    d["meta"]["notes"] = "Kept";
    d["beneficiaries"] = json::array();
    for (int i = 0; i < 5; ++i)
        d["beneficiaries"].push_back(beneficiary("b" + std::to_string(i), "Heir " + std::to_string(i), "group_a",
                                                 {{"residue_pct", 20.0}}));
    d["assets"] = json::array();
    for (int i = 0; i < 10; ++i) d["assets"].push_back(asset("a" + std::to_string(i), 1000.0 * (i + 1)));
    d["checklist"][0]["completed"] = true;
    d["checklist"][2]["notes"] = "Two executors";
    // A second scenario that is not the primary one and has no result. It must come through the
    // sample load untouched.
    d["scenarios"].push_back({{"id", "s2"}, {"name", "Sell first"}, {"is_primary", false}});
    // The answer of the save is kept as the yardstick, not d, because it shows the estate as it
    // was really stored, with its recalculated parts.
    const json begun = save_detail(d);

    const std::int64_t version = row_version(id);
    const json first = ok("it_load_sample_data", {{"matterId", id}});
    EXPECT_EQ(first["meta"]["estate_type"], "testate");
    EXPECT_EQ(first["meta"]["notes"], "Kept");
    EXPECT_EQ(first["beneficiaries"].size(), 1u);
    EXPECT_EQ(first["assets"].size(), 2u);
    EXPECT_EQ(first["checklist"], begun["checklist"]);
    EXPECT_EQ(first["intestacy_suggestion"], begun["intestacy_suggestion"]);
    // Both scenarios survive by id. The primary one, at index 0, takes the new calculation as its
    // result, while the second must equal its earlier self in full.
    ASSERT_EQ(first["scenarios"].size(), 2u);
    EXPECT_EQ(first["scenarios"][0]["id"], begun["scenarios"][0]["id"]);
    EXPECT_EQ(first["scenarios"][1], begun["scenarios"][1]);
    EXPECT_EQ(first["scenarios"][0]["result"], first["calculation"]);
    // What the command answers is what it stored, including the new calculation, so a caller need
    // not read the estate again.
    EXPECT_EQ(first, stored(id));
    EXPECT_GT(row_version(id), version);

    // The second load works on an estate that already is the sample. It must still write, shown by
    // the raised row version, and must not reuse the ids of the first load.
    const std::int64_t again = row_version(id);
    const json second = ok("it_load_sample_data", {{"matterId", id}});
    EXPECT_GT(row_version(id), again);
    for (const char* list : {"beneficiaries", "assets", "lifetime_gifts"})
        for (std::size_t i = 0; i < first[list].size(); ++i)
            EXPECT_NE(second[list][i]["id"], first[list][i]["id"]) << list << " " << i;
    // The gift has to point at the new id of its beneficiary. A link left from the first load
    // would refer to somebody no longer in the estate.
    EXPECT_EQ(second["lifetime_gifts"][0]["beneficiary_id"], second["beneficiaries"][0]["id"]);
}

// Comparing answers the current calculation alone, whatever scenarios the
// estate holds; a recalculation stores into the primary scenario only.
TEST_F(ItCommands, TheComparisonIsTheCurrentCalculationWhateverTheScenarios) {
    // Sets up three versions of the truth: the figures saved at 600,000, two scenarios holding an
    // outdated result, and the estate now at 700,000. Comparison and calculation must both answer
    // for the last.
    const std::string id = make_matter();
    json d = get_detail(id);
    d["deceased"]["date_of_death"] = "2025-03-01";
    d["beneficiaries"] = json::array({beneficiary("b1", "Aoife Walsh")});
    d["assets"].push_back(asset("c1", 600000));
    // The saved answer is taken back into d because it holds a real calculation, which the
    // scenarios below copy, so their results have the full shape and only the tax figure is false.
    d = save_detail(d);
    json old_result = d["calculation"];
    old_result["total_cat"] = 1.0;  // figures the estate no longer gives
    for (const char* name : {"Sell the house", "Keep the house"})
        d["scenarios"].push_back(
            {{"id", name}, {"name", name}, {"is_primary", false}, {"result", old_result}});
    // Index 1 is the asset added above: an estate opens with one asset already in its list. That
    // first one adds nothing, as the gross estate of exactly 700,000 below confirms.
    d["assets"][1]["value"] = 700000.0;
    save_detail(d);

    // Asked before the calculation, so the answer cannot be borrowed from what that command
    // stores.
    const json compared = ok("it_compare_scenarios", {{"matterId", id}});
    const json calc = ok("it_calculate", {{"matterId", id}});
    EXPECT_EQ(compared, json::array({calc}));
    EXPECT_EQ(calc["gross_estate"], 700000.0);
    // A second calculation of an unchanged estate gives an equal result in every field, so nothing
    // in it may depend on the time or on how often it was run.
    EXPECT_EQ(ok("it_calculate", {{"matterId", id}}), calc);
    const json s = stored(id)["scenarios"];
    // No scenario was added or dropped. The first one, which the estate opened with, is the
    // primary and holds the new result; the other two keep their outdated 1.0.
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0]["result"], calc);
    EXPECT_EQ(s[1]["result"], old_result);
    EXPECT_EQ(s[2]["result"], old_result);
}

// Two beneficiaries sent as new ("" ids) are two people: each takes half a
// residue of 1,000,000 and is taxed on 500,000 alone (Group A, threshold
// 400,000 at the date of death, 33% above it: 33,000 each, 66,000 in all),
// and a gift to one of them is aggregated with that one's benefit only.
TEST_F(ItCommands, TwoNewBeneficiariesAreTaxedEachOnTheirOwnShare) {
    const std::string id = make_matter();
    json d = get_detail(id);
    d["deceased"]["date_of_death"] = "2026-01-15";
    d["beneficiaries"] = json::array({beneficiary("", "Aoife Walsh", "group_a", {{"residue_pct", 50.0}}),
                                      beneficiary("", "Cian Walsh", "group_a", {{"residue_pct", 50.0}})});
    d["assets"] = json::array({asset("", 1000000.0)});
    const json saved = save_detail(d);
    ASSERT_EQ(saved["beneficiaries"].size(), 2u);
    // Each empty id is replaced by its own new one. If both stayed empty, whatever is looked up by
    // id would treat the two heirs as one person.
    EXPECT_NE(saved["beneficiaries"][0]["id"], saved["beneficiaries"][1]["id"]);
    const json& results = saved["calculation"]["beneficiary_results"];
    ASSERT_EQ(results.size(), 2u);
    for (const auto& r : results) {
        SCOPED_TRACE(r["beneficiary_name"].dump());
        EXPECT_DOUBLE_EQ(r["gross_benefit"].get<double>(), 500000.0);
        EXPECT_DOUBLE_EQ(r["threshold"].get<double>(), 400000.0);
        EXPECT_NEAR(r["cat_due"].get<double>(), 0.33 * (500000.0 - 400000.0), 1e-6);
    }
    EXPECT_NEAR(saved["calculation"]["total_cat"].get<double>(), 66000.0, 1e-6);

    // A new gift to Aoife, named and linked with "": hers alone.
    json with_gift = saved;
    // Larger than a small gift and not marked as exempt, so it has to be aggregated. It names its
    // recipient, but its link is empty.
    with_gift["lifetime_gifts"] = json::array({{{"id", ""},
                                                {"donor_name", "Se\u00e1n Walsh"},
                                                {"beneficiary_id", ""},
                                                {"beneficiary_name", "Aoife Walsh"},
                                                {"gift_date", "2020-03-01"},
                                                {"value", 100000.0},
                                                {"small_gift_exemption_applied", false}}});
    const json gifted = save_detail(with_gift);
    EXPECT_EQ(gifted["lifetime_gifts"][0]["id"].get<std::string>().size(), 36u);
    // The empty link is stored as null, not as an empty text. Aoife's prior gifts below are still
    // above nothing, so the gift reached her through her name.
    EXPECT_NULL_MEMBER(gifted["lifetime_gifts"][0], "beneficiary_id");
    const json& after = gifted["calculation"]["beneficiary_results"];
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0]["beneficiary_name"], "Aoife Walsh");
    EXPECT_GT(after[0]["prior_gifts"].get<double>(), 0.0);
    // The gift uses up part of her threshold, so she owes more than the 33,000 she would owe on
    // her 500,000 alone. Cian's figures must not move at all.
    EXPECT_GT(after[0]["cat_due"].get<double>(), 33000.0);
    EXPECT_EQ(after[1]["prior_gifts"].get<double>(), 0.0);
    EXPECT_NEAR(after[1]["cat_due"].get<double>(), 33000.0, 1e-6);

    // No amount below nothing.
    json negative = gifted;
    // Each refused estate is made from the good one, with a single bad figure, so the message can
    // only be about that figure.
    negative["assets"][0]["value"] = -5.0;
    EXPECT_EQ(fail("it_save_detail", {{"detail", negative}}), "Validation error: Asset value must not be negative");
    negative = gifted;
    negative["lifetime_gifts"][0]["value"] = -5.0;
    EXPECT_EQ(fail("it_save_detail", {{"detail", negative}}), "Validation error: Gift value must not be negative");
    // Both refusals leave the stored estate alone; the gift still has its earlier value.
    EXPECT_EQ(stored(id)["lifetime_gifts"][0]["value"], 100000.0);

    // A figure near the largest number a double holds would make the totals
    // no number: it is refused as the bad figure it is, and nothing is saved.
    const json before = stored(id);
    // One amount to spoil: where it sits in the estate, and the words the refusal must use for it.
    struct Huge {
        json::json_pointer at;
        std::string label;
    };
    for (const Huge& h : {Huge{json::json_pointer("/assets/0/value"), "Asset value"},
                          Huge{json::json_pointer("/lifetime_gifts/0/value"), "Gift value"},
                          Huge{json::json_pointer("/beneficiaries/0/residue_pct"), "Residue share"},
                          Huge{json::json_pointer("/beneficiaries/1/specific_legacy"), "Specific legacy"}}) {
        json huge = gifted;
        // Finite by itself, so a check for finite numbers alone would let it pass. Adding two such
        // figures goes over the range of a double and gives infinity, which is why the upper limit
        // exists.
        huge[h.at] = 1.7e308;
        EXPECT_EQ(fail("it_save_detail", {{"detail", huge}}),
                  "Validation error: " + h.label + " must be at most 1,000,000,000,000")
            << h.label;
    }
    EXPECT_EQ(stored(id), before);
    json largest = gifted;
    // The limit itself is allowed: exactly 1,000,000,000,000 is saved and calculated, and only
    // figures above it are refused.
    largest["assets"][0]["value"] = 1e12;
    EXPECT_EQ(save_detail(largest)["calculation"]["gross_estate"], 1e12);
}

// Residue shares are read as parts of their own total, so each heir's figure
// stays the same whatever they add up to; but shares giving away more than
// the whole residue are an error that holds back the CAT documents, and
// shares short of it are flagged for checking against the will.
TEST_F(ItCommands, ResidueSharesThatDoNotMakeUpTheWholeAreReportedWithTheirTotal) {
    // One set of residue shares and the warning it should raise. An empty message stands for no
    // warning about the shares, and the severity then stays empty too.
    struct Case {
        const char* what;
        std::vector<double> shares;
        std::string message;  // "" when no share warning is raised
        std::string severity;
    };
    // The message writes the total with thousands separators and only the decimals it needs, as in
    // 8,000%, 120% and 100.02%. Both sides of the limit are tried closely: 33.33 + 33.33 + 33.34
    // passes, and 33.34 three times is already an error.
    const Case cases[] = {
        {"two halves", {50, 50}, "", ""},
        {"thirds to the hundredth", {33.33, 33.33, 33.34}, "", ""},
        {"one heir given it all", {100}, "", ""},
        {"eighty heirs each given it all", std::vector<double>(80, 100.0), "Residue shares add to 8,000%, not 100%",
         "error"},
        {"two of 60%", {60, 60}, "Residue shares add to 120%, not 100%", "error"},
        {"a hundredth over", {33.34, 33.34, 33.34}, "Residue shares add to 100.02%, not 100%", "error"},
        {"30% and 30%", {30, 30}, "Residue shares add to 60%, not 100%", "warning"},
        {"one heir given half", {50}, "Residue shares add to 50%, not 100%", "warning"},
    };
    const double estate = 355000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string id = make_matter(std::string("Estate ") + c.what);
        json d = get_detail(id);
        d["deceased"]["date_of_death"] = "2026-01-15";
        // Acknowledged for every case, because the evaluation would otherwise refuse the export
        // for want of the review and hide whether the shares are the cause.
        d["meta"]["professional_review_acknowledged"] = true;
        d["beneficiaries"] = json::array();
        double total = 0;
        for (std::size_t i = 0; i < c.shares.size(); ++i) {
            d["beneficiaries"].push_back(
                beneficiary("b" + std::to_string(i), "Heir " + std::to_string(i), "group_a",
                            {{"residue_pct", c.shares[i]}}));
            total += c.shares[i];
        }
        d["assets"] = json::array({asset("a1", estate)});
        const json calc = save_detail(d)["calculation"];

        const json& results = calc["beneficiary_results"];
        ASSERT_EQ(results.size(), c.shares.size());
        // Each heir's benefit is the estate times the share over the sum of the shares. With 60
        // and 60 that is 355,000 x 60 / 120 = 177,500, the same as for two halves or for 30 and
        // 30. One heir given 50 alone receives the whole 355,000.
        for (std::size_t i = 0; i < c.shares.size(); ++i)
            EXPECT_NEAR(results[i]["gross_benefit"].get<double>(), estate * c.shares[i] / total, 1e-6) << i;

        // The whole list is compared as severity and message together, so an unexpected extra
        // warning fails the case as much as a missing one.
        std::vector<std::string> seen;
        for (const auto& w : calc["warnings"])
            seen.push_back(w["severity"].get<std::string>() + " " + w["message"].get<std::string>());
        std::vector<std::string> expected = {
            "info Assistance tool only \u2014 verify with Revenue and professional advisors"};
        if (!c.message.empty()) expected.push_back(c.severity + " " + c.message);
        EXPECT_EQ(seen, expected);
        // Only the error severity holds the export back. Shares that fall short give a warning,
        // and the three answers below, from the calculation, the evaluation and the export itself,
        // must all still allow it.
        const bool clean = c.severity != "error";
        EXPECT_EQ(calc["can_export"], clean);
        EXPECT_EQ(ok("it_evaluate", {{"matterId", id}})["can_export"], clean);
        const json summary = {{"matterId", id}, {"exportType", "cat_summary_docx"}};
        if (clean)
            EXPECT_EQ(ok("it_export_document", summary)["files"], json::array({"CAT_Summary.docx"}));
        else
            EXPECT_EQ(fail("it_export_document", summary),
                      "Validation error: Resolve calculation errors before exporting CAT documents");
    }
}

// Loading the sample over an estate somebody has begun must not lose their work. The estate is
// kept as a version before it is replaced, and restoring that version brings the user's own
// beneficiary back.
TEST_F(ItCommands, TheSampleKeepsABegunEstateAsAVersionFirst) {
    const std::string id = make_matter();
    json d = get_detail(id);
    d["beneficiaries"] = json::array({beneficiary("b1", "My own")});
    save_detail(d);
    ok("it_load_sample_data", {{"matterId", id}});
    json versions = ok("it_list_versions", {{"matterId", id}});
    ASSERT_EQ(versions.size(), 1u);
    // The label is all that tells a user which version holds their own data, so its wording is
    // pinned.
    EXPECT_EQ(versions[0]["label"], "Before sample data");
    json kept = ok("it_restore_version", {{"versionId", versions[0]["id"]}});
    EXPECT_EQ(kept["beneficiaries"][0]["full_name"], "My own");
}

// Where the matter is gone or its stored estate does not read, the sample is
// refused and writes nothing: no estate made, no stored text replaced by the
// sample (the user's own estate would be lost), no version kept, the matter
// left unmarked.
TEST_F(ItCommands, TheSampleWritesNothingWhereTheMatterOrItsEstateDoesNotRead) {
    struct Case {
        const char* what;
        bool opened;          // the estate stored before the sample is asked for
        bool deleted;         // the matter deleted before the sample is asked for
        const char* estate;   // the stored text put in place, or none
        const char* refusal;  // what the answer begins with (then the id for a missing matter)
    };
    // The first two cases lack a live matter, and the last two lack a readable estate. For the
    // missing key the refusal names the key; for text that is no JSON only the opening words are
    // pinned.
    const Case cases[] = {
        {"a deleted matter never opened", false, true, nullptr, "Not found: Matter not found: "},
        {"a deleted matter with its estate stored", true, true, nullptr, "Not found: Matter not found: "},
        {"a stored estate missing its keys", true, false, "{\"schema_version\":1}",
         "A saved record could not be read: missing field `matter_id`"},
        {"a stored estate that is no JSON", true, false, "not json", "A saved record could not be read: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string id = make_matter(c.what);
        if (c.opened) {
            json d = get_detail(id);
            d["beneficiaries"] = json::array({beneficiary("b1", "Aoife Walsh")});
            save_detail(d);
        }
        // A broken text can only be put in place by SQL, and only where the estate was opened
        // first, since the update needs a row to change.
        if (c.estate) exec("UPDATE it_matter_data SET data_json = ?2 WHERE matter_id = ?1", id, std::string(c.estate));
        // Done last, because the steps that open and fill the estate need the matter to be there.
        if (c.deleted) exec("UPDATE matters SET deleted_at = '2026-01-01T00:00:00Z' WHERE id = ?1", id);
        // Gives a marker when there is no row, so that the case of an estate never opened is
        // compared in the same way: a row made by the refused sample would change the marker into
        // text.
        const auto row = [&] {
            const std::string sql = "SELECT data_json || ' v' || sync_version FROM it_matter_data WHERE matter_id = '";
            return stored_rows(id) ? text(sql + id + "'") : std::string("(no row)");
        };
        const std::string before = row();
        const std::int64_t marked = matter_version(id);

        const std::string refusal = fail("it_load_sample_data", {{"matterId", id}});
        const std::string expected = std::string(c.refusal) + (c.deleted ? id : "");
        // rfind with position 0 tests whether the answer begins with the expected words. More may
        // follow them, such as where in the text the reading stopped.
        EXPECT_EQ(refusal.rfind(expected, 0), 0u) << refusal;
        EXPECT_EQ(row(), before);
        EXPECT_EQ(count("SELECT COUNT(*) FROM it_versions WHERE matter_id = '" + id + "'"), 0);
        EXPECT_EQ(matter_version(id), marked);
    }
    // A matter that never existed is refused in the same words as a deleted one, and no estate row
    // is made under its id.
    EXPECT_EQ(fail("it_load_sample_data", {{"matterId", "nope"}}), "Not found: Matter not found: nope");
    EXPECT_EQ(stored_rows("nope"), 0);
}

// The matter fixture with a profile signed in. The register belongs to a profile and not to a
// matter, and its commands refuse both another profile and nobody at all, so the tests built on
// this class need the session set up here.
class ItGifts : public InheritanceFixture {
protected:
    // The base set-up has to run first, because the session is then set on the state_ it works
    // with.
    void SetUp() override {
        InheritanceFixture::SetUp();
        state_->set_session(tb::Session{"profile-a", false});
    }
    // A complete gift as a caller sends it, without the four optional fields. The times are the
    // marker "x", which no real time equals, so a test can tell a time that was sent from one
    // stamped while storing.
    json entry(const std::string& id, const std::string& profile, const std::string& date, double value) {
        return {{"id", id},           {"profile_id", profile}, {"donor_name", "Áine"},
                {"beneficiary_name", "Liam"}, {"gift_date", date},  {"value", value},
                {"small_gift_exemption_applied", true}, {"created_at", "x"}, {"updated_at", "x"}};
    }
};

TEST_F(ItGifts, TheRegisterKeepsToTheSignedInProfile) {
    EXPECT_EQ(ok("it_list_gifts", {{"profileId", "profile-a"}}), json::array());
    ok("it_add_gift", {{"entry", entry("g1", "profile-a", "2023-05-01", 2000)}});
    json answer = ok("it_add_gift", {{"entry", entry("g2", "profile-a", "2024-02-10", 1500)}});
    EXPECT_EQ(answer["created_at"], "x");  // answered as sent, stored with the time of storing
    for (const char* absent : {"donor_id_hint", "beneficiary_id_hint", "source_matter_id", "notes"})
        EXPECT_TRUE(answer.contains(absent) && answer[absent].is_null()) << absent;
    json list = ok("it_list_gifts", {{"profileId", "profile-a"}});
    ASSERT_EQ(list.size(), 2u);
    // The later gift comes first: the list is in descending order of gift date.
    EXPECT_EQ(list[0]["id"], "g2");
    EXPECT_NE(list[0]["created_at"], "x");
    // On the first save both times are stamped alike; they part only when the gift is saved again.
    EXPECT_EQ(list[0]["updated_at"], list[0]["created_at"]);
    EXPECT_NULL_MEMBER(list[0], "donor_id_hint");

    // Another profile's register is out of reach.
    EXPECT_EQ(fail("it_add_gift", {{"entry", entry("g3", "profile-b", "2024-01-01", 1)}}),
              "Validation error: Signed in as a different profile.");
    EXPECT_EQ(fail("it_list_gifts", {{"profileId", "profile-b"}}), "Validation error: Signed in as a different profile.");
    // Put in by SQL, since the command has just refused to add for another profile. No value is
    // given, and the column then holds 0, which the check further down relies on.
    exec("INSERT INTO it_gifts_register (id, profile_id, gift_date, created_at, updated_at) "
         "VALUES ('theirs', 'profile-b', '2024-01-01', 't', 't')");
    // The entry claims the signed-in profile but uses an id that already belongs to another one.
    // Checking the entry's profile alone is not enough: without a look at the stored row, this
    // save would overwrite somebody else's gift.
    EXPECT_EQ(fail("it_add_gift", {{"entry", entry("theirs", "profile-a", "2024-01-01", 1)}}),
              "Validation error: Gift belongs to another profile");
    // Deleting a gift of another profile answers null, just as a successful delete does, so the
    // answer does not give away that the id exists. The count that follows shows that the row is
    // still there.
    EXPECT_EQ(ok("it_delete_gift", {{"giftId", "theirs"}}), nullptr);
    EXPECT_EQ(count("SELECT COUNT(*) FROM it_gifts_register WHERE id = 'theirs' AND value = 0"), 1);
    EXPECT_EQ(ok("it_delete_gift", {{"giftId", "g1"}}), nullptr);
    // Of the signed-in profile's two gifts only g2 is left, which the update below works on.
    EXPECT_EQ(ok("it_list_gifts", {{"profileId", "profile-a"}}).size(), 1u);

    // An update keeps the first creation time and raises the version.
    const json created = ok("it_list_gifts", {{"profileId", "profile-a"}})[0]["created_at"];
    json changed = entry("g2", "profile-a", "2024-02-11", 1600);
    changed["donor_name"] = "Bríd";
    changed["small_gift_exemption_applied"] = false;
    changed["notes"] = "cheque";
    ok("it_add_gift", {{"entry", changed}});
    // A new row starts at version 1 and the second save raises it to 2.
    EXPECT_EQ(count("SELECT sync_version FROM it_gifts_register WHERE id = 'g2'"), 2);
    const json updated = ok("it_list_gifts", {{"profileId", "profile-a"}})[0];
    EXPECT_EQ(updated["created_at"], created);
    EXPECT_EQ(updated["donor_name"], "Bríd");
    EXPECT_EQ(updated["gift_date"], "2024-02-11");
    EXPECT_EQ(updated["value"], 1600.0);
    EXPECT_EQ(updated["small_gift_exemption_applied"], false);
    EXPECT_EQ(updated["notes"], "cheque");

    json bad = entry("g4", "profile-a", "2024-01-01", 1);
    // JSON has no way to write a NaN, so the refusal is expected from the reading of the entry.
    // Only part of the message is pinned.
    bad["value"] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NE(fail("it_add_gift", {{"entry", bad}}).find("expected a finite number"), std::string::npos);
    bad = entry("g4", "profile-a", "2024-01-01", 1);
    // Unlike the four optional fields, the exemption flag has no default: leaving it out is
    // refused and is not read as false.
    bad.erase("small_gift_exemption_applied");
    EXPECT_EQ(fail("it_add_gift", {{"entry", bad}}),
              "invalid args `entry` for command `it_add_gift`: missing field `small_gift_exemption_applied`");
    EXPECT_EQ(count("SELECT COUNT(*) FROM it_gifts_register WHERE id = 'g4'"), 0);

    // An empty session stands for nobody signed in. The delete is then refused in words, in
    // contrast to the silent null for a gift of another profile.
    state_->set_session(tb::Session{});
    EXPECT_EQ(fail("it_delete_gift", {{"giftId", "g2"}}), "Validation error: Nobody is signed in. Choose a profile first.");
}

// A later save of the same id rewrites each of the gift's facts, an optional
// one sent as null clearing what was stored, stamps the time of that save
// and keeps the row's first creation time, whatever the entry carries.
TEST_F(ItGifts, ASaveOfAStoredIdRewritesEachFactAndKeepsItsCreation) {
    json first = entry("g1", "profile-a", "2023-05-01", 2000);
    first["donor_id_hint"] = "d1";
    first["beneficiary_id_hint"] = "b1";
    first["source_matter_id"] = "m1";
    first["notes"] = "Cash";
    ok("it_add_gift", {{"entry", first}});

    // Changes every field except the id and the profile, so a column forgotten in the update
    // statement shows up under its own name. The two times are sent as well and must be ignored.
    const json changes = {{"donor_name", "Bríd"},       {"donor_id_hint", "d2"},
                          {"beneficiary_name", "Cian"}, {"beneficiary_id_hint", "b2"},
                          {"gift_date", "2024-03-09"},  {"value", 250.5},
                          {"small_gift_exemption_applied", false}, {"source_matter_id", "m2"},
                          {"notes", "Cheque"},          {"created_at", "later"},
                          {"updated_at", "later"}};
    json changed = first;
    changed.update(changes);
    // The second save starts from the first one's values, so the four nulls meet columns that are
    // filled. Sending null first would prove nothing about clearing.
    json cleared = changed;
    for (const char* key : {"donor_id_hint", "beneficiary_id_hint", "source_matter_id", "notes"}) cleared[key] = nullptr;

    json before = ok("it_list_gifts", {{"profileId", "profile-a"}})[0];
    for (const json& sent : {changed, cleared}) {
        SCOPED_TRACE(sent.dump());
        ok("it_add_gift", {{"entry", sent}});
        const json after = ok("it_list_gifts", {{"profileId", "profile-a"}})[0];
        for (const auto& [key, value] : sent.items()) {
            // The two times are the only fields not stored as sent; they have their own checks
            // below.
            if (key == "created_at" || key == "updated_at") continue;
            EXPECT_EQ(after[key], value) << key;
        }
        EXPECT_EQ(after["created_at"], before["created_at"]);
        // Compared with the save just before, so the stamp must be fine enough to differ between
        // two saves made one right after the other.
        EXPECT_NE(after["updated_at"], before["updated_at"]);
        EXPECT_NE(after["updated_at"], "later");
        // Moves the reference on, so the second pass is measured against the first save. The
        // creation time is thereby carried through both.
        before = after;
    }
    // Saving under a stored id changes the row in place and never adds another.
    EXPECT_EQ(count("SELECT COUNT(*) FROM it_gifts_register"), 1);
}

// Two new gifts are two gifts of the register, which feeds the aggregation;
// a negative value or a date that is none is refused, nothing stored.
TEST_F(ItGifts, EachNewGiftIsItsOwnAndNoneIsNegative) {
    // Everything about the two entries is equal, the empty id included. They must still become two
    // rows with an id each, since two equal gifts on one day may both be real.
    const json first = ok("it_add_gift", {{"entry", entry("", "profile-a", "2023-05-01", 2000)}});
    const json second = ok("it_add_gift", {{"entry", entry("", "profile-a", "2023-05-01", 2000)}});
    EXPECT_EQ(first["id"].get<std::string>().size(), 36u);
    EXPECT_NE(first["id"], second["id"]);
    EXPECT_EQ(ok("it_list_gifts", {{"profileId", "profile-a"}}).size(), 2u);
    struct Refused {
        json entry;
        std::string error;
    };
    // 30 February has the right shape but is no day of the calendar, so a check of the pattern
    // alone would let it through. The last id is refused for its slashes, and the refusal comes
    // before anything is stored.
    const Refused refused[] = {
        {entry("", "profile-a", "2023-05-01", -5), "Validation error: Gift value must not be negative"},
        {entry("", "profile-a", "2023-02-30", 5), "Validation error: Gift date must be a date (YYYY-MM-DD)"},
        {entry("", "profile-a", "yesterday", 5), "Validation error: Gift date must be a date (YYYY-MM-DD)"},
        {entry("../../g", "profile-a", "2023-05-01", 5), "Validation error: Id must not contain \"/\" or \"\\\""},
    };
    for (const auto& r : refused) EXPECT_EQ(fail("it_add_gift", {{"entry", r.entry}}), r.error);
    EXPECT_EQ(count("SELECT COUNT(*) FROM it_gifts_register"), 2);
}

// The entry's reading rules: its thirteen values as an array, the missing
// field named first in the record's order, a key it does not have skipped.
TEST_F(ItGifts, AnEntryReadsByItsOwnRules) {
    // The values stand in the record's own order, which is the order of the keys in the answer
    // below, with null in the place of each optional field that is not given.
    const json as_array = json::parse(
        R"(["g1","profile-a","Áine",null,"Liam","b1","2024-02-10",3000,false,null,null,"x","x"])");
    // Takes the raw answer text, not a parsed value, because the order of the keys and the way
    // numbers are written are part of the check: the whole number 3000 comes back as 3000.0.
    const std::string answer = call("it_add_gift", {{"entry", as_array}}).json;
    EXPECT_EQ(answer, R"({"id":"g1","profile_id":"profile-a","donor_name":"Áine","donor_id_hint":null,)"
                      R"("beneficiary_name":"Liam","beneficiary_id_hint":"b1","gift_date":"2024-02-10",)"
                      R"("value":3000.0,"small_gift_exemption_applied":false,"source_matter_id":null,"notes":null,)"
                      R"("created_at":"x","updated_at":"x"})");
    json extra = entry("g2", "profile-a", "2024-01-01", 10);
    // The row has a column of this name, but it is no field of the entry. The 7 is skipped and the
    // new row starts at version 1.
    extra["sync_version"] = 7;
    ok("it_add_gift", {{"entry", extra}});
    EXPECT_EQ(count("SELECT sync_version FROM it_gifts_register WHERE id = 'g2'"), 1);

    const std::string prefix = "invalid args `entry` for command `it_add_gift`: ";
    // One value short. An array has no names to say what is missing, so the refusal gives the
    // length it found and the one it wanted.
    json twelve = as_array;
    twelve.erase(twelve.size() - 1);
    // Two fields are gone, and the one removed first is the later of the two in the record. The
    // refusal must name donor_name, by the record's order and not the order of removal.
    json no_names = entry("g3", "profile-a", "2024-01-01", 10);
    no_names.erase("value");
    no_names.erase("donor_name");
    json no_time = entry("g3", "profile-a", "2024-01-01", 10);
    no_time.erase("created_at");
    const std::pair<json, std::string> refused[] = {
        {twelve, "invalid length 12, expected struct GiftRegisterEntry with 13 elements"},
        {"g3", "invalid type: string \"g3\", expected struct GiftRegisterEntry"},
        {no_names, "missing field `donor_name`"},
        {no_time, "missing field `created_at`"},
    };
    for (const auto& [sent, error] : refused) EXPECT_EQ(fail("it_add_gift", {{"entry", sent}}), prefix + error);
    // Only the array entry g1 and the entry with the extra key, g2, were stored.
    EXPECT_EQ(count("SELECT COUNT(*) FROM it_gifts_register"), 2);
}

// A stored row is read by its columns' own rules: a flag true for any
// non-zero number; a value or name that is no value or name fails the list
// in words rather than listing a gift of nothing.
TEST_F(ItGifts, AStoredRowThatDoesNotReadFailsTheList) {
    // Written by SQL because the flag of 7 cannot come from an entry. It must be listed as plain
    // true, not as the number.
    exec("INSERT INTO it_gifts_register (id, profile_id, donor_name, gift_date, value, small_gift_exemption_applied, "
         "created_at, updated_at) VALUES ('g1', 'profile-a', 'Áine', '2024-01-01', 2000, 7, 't', 't')");
    json list = ok("it_list_gifts", {{"profileId", "profile-a"}});
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["value"], 2000.0);
    EXPECT_EQ(list[0]["small_gift_exemption_applied"], true);
    // SQLite column types are only a preference, so a text or a blob can sit in a column meant for
    // another type. The index in each message is the column's place in the list's own query,
    // counted from 0, so reordering that query changes these words.
    const std::pair<std::string, std::string> broken[] = {
        {"value = 'unknown'", "Database error: Invalid column type Text at index: 7, name: value"},
        {"donor_name = X'00'", "Database error: Invalid column type Blob at index: 2, name: donor_name"},
    };
    for (const auto& [change, error] : broken) {
        // Puts both columns right before each change, so that each case has a single fault and the
        // message is about that one.
        exec("UPDATE it_gifts_register SET value = 2000, donor_name = 'Áine'");
        exec("UPDATE it_gifts_register SET " + change);
        EXPECT_EQ(fail("it_list_gifts", {{"profileId", "profile-a"}}), error) << change;
    }
}

// Follows one matter's two gifts into the register, then tries each way the import can fail. After
// every failure the register must still hold exactly the two rows of the first import.
TEST_F(ItGifts, AnImportCopiesTheMattersGiftsInOneGo) {
    const std::string id = make_matter();
    json d = get_detail(id);
    d["lifetime_gifts"] = json::parse(R"([
        {"id":"l1","donor_name":"Seán","beneficiary_id":"b1","beneficiary_name":"Aoife","gift_date":"2024-01-05","value":2000,"small_gift_exemption_applied":true},
        {"id":"l2","donor_name":"Seán","beneficiary_name":"Aoife","gift_date":"2024-06-05","value":1500,"small_gift_exemption_applied":false,"notes":"Birthday"}])");
    save_detail(d);
    json imported = ok("it_import_gifts_from_matter", {{"profileId", "profile-a"}, {"sourceMatterId", id}});
    ASSERT_EQ(imported.size(), 2u);
    // The beneficiary's id inside the estate becomes only a hint in the register, and the source
    // matter is recorded on the row. The gift itself gets a new id, so it does not take the place
    // of the estate's own.
    EXPECT_EQ(imported[0]["beneficiary_id_hint"], "b1");
    EXPECT_EQ(imported[1]["source_matter_id"], id);
    EXPECT_NE(imported[0]["id"], "l1");

    // A failing row leaves none of the import behind.
    exec("CREATE TRIGGER second_fails BEFORE INSERT ON it_gifts_register WHEN NEW.value = 1500 "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // The trigger lets the first gift, of 2,000, go in and stops the second, of 1,500. Without one
    // transaction around the import the first would stay and the count below would be 3.
    EXPECT_NE(fail("it_import_gifts_from_matter", {{"profileId", "profile-a"}, {"sourceMatterId", id}}).find("refused"),
              std::string::npos);
    EXPECT_EQ(count("SELECT COUNT(*) FROM it_gifts_register"), 2);
    EXPECT_EQ(fail("it_import_gifts_from_matter", {{"profileId", "profile-a"}, {"sourceMatterId", "nope"}}),
              "Not found: Matter not found: nope");
    // Removed so that the refusals further down come from their own cause and not from this
    // trigger.
    exec("DROP TRIGGER second_fails");

    // A stored estate that does not read is no source of gifts: the import
    // says so in the reader's words rather than adding none as a success.
    const std::string kept = text("SELECT data_json FROM it_matter_data WHERE matter_id = '" + id + "'");
    // Replaces the estate by an empty object, which is valid JSON but lacks every field. The
    // refusal names the first one missing and where the reading stopped.
    exec("UPDATE it_matter_data SET data_json = '{}' WHERE matter_id = ?1", id);
    EXPECT_EQ(fail("it_import_gifts_from_matter", {{"profileId", "profile-a"}, {"sourceMatterId", id}}),
              "A saved record could not be read: missing field `schema_version` at line 1 column 2");
    EXPECT_EQ(count("SELECT COUNT(*) FROM it_gifts_register"), 2);
    // The readable estate goes back in before the matter is deleted, so the last refusal can only
    // be due to the deletion.
    exec("UPDATE it_matter_data SET data_json = ?2 WHERE matter_id = ?1", id, kept);

    // A deleted matter is no source, though its estate and gifts are still
    // stored.
    exec("UPDATE matters SET deleted_at = '2026-01-01T00:00:00Z' WHERE id = ?1", id);
    EXPECT_EQ(fail("it_import_gifts_from_matter", {{"profileId", "profile-a"}, {"sourceMatterId", id}}),
              "Not found: Matter not found: " + id);
    EXPECT_EQ(count("SELECT COUNT(*) FROM it_gifts_register"), 2);
}

// A matter's estate keeps a gift's date as it was typed, and a stored estate
// may carry what no save takes: the import holds each gift to the checks of
// an add, naming the gift it refuses, and then imports none of them.
TEST_F(ItGifts, AnImportTakesOnlyGiftsItsOwnAddWouldTake) {
    const std::string id = make_matter();
    // Saving creates the stored row that the cases below overwrite, and base is its text as a
    // readable estate with nothing wrong but the gifts each case puts in.
    save_detail(get_detail(id));
    const json base = stored(id);
    // The name serves as the gift's id and as its recipient, which makes the refusals easy to
    // follow back to the gift they mean.
    const auto gift = [](const char* name, const char* date, double value) {
        return json{{"id", name},        {"donor_name", "Seán"}, {"beneficiary_name", name},
                    {"gift_date", date}, {"value", value},      {"small_gift_exemption_applied", false}};
    };
    struct Case {
        const char* what;
        json gifts;
        const char* refusal;  // nullptr: imported whole
    };
    // Gifts are counted from 1 in the message. The recipient is named only where there is a name
    // fit to print: an empty one and one with a control character are left out. Where a good gift
    // stands before the bad one, it must not be imported either. A value of 0 and an empty date
    // are both accepted.
    const Case cases[] = {
        {"a day that is none", {gift("Cian", "2024-01-05", 900), gift("Aoife", "2023-02-30", 1500)},
         "Validation error: Gift 2 of the matter (to Aoife) cannot be imported: Gift date must be a date (YYYY-MM-DD). "
         "Nothing was imported."},
        {"a negative value", {gift("Cian", "2024-01-05", -500), gift("Aoife", "2024-02-01", 1500)},
         "Validation error: Gift 1 of the matter (to Cian) cannot be imported: Gift value must not be negative. "
         "Nothing was imported."},
        {"words for a date, no recipient named", {gift("Cian", "2024-01-05", 900), gift("", "next week", 100)},
         "Validation error: Gift 2 of the matter cannot be imported: Gift date must be a date (YYYY-MM-DD). "
         "Nothing was imported."},
        {"a control character in the recipient's name", {gift("Cian\x07", "2024-01-05", 900)},
         "Validation error: Gift 1 of the matter cannot be imported: Beneficiary name must not contain control "
         "characters. Nothing was imported."},
        {"good gifts, one not dated yet", {gift("Cian", "2024-01-05", 0), gift("Aoife", "", 1500)}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        json estate = base;
        estate["lifetime_gifts"] = c.gifts;
        // Written past the save, which would refuse the negative value before the import ever saw
        // it.
        exec("UPDATE it_matter_data SET data_json = ?2 WHERE matter_id = ?1", id, estate.dump());
        // Counted afresh for each case, so a refusal is measured against the register as it stood
        // and the cases do not depend on their order.
        const std::int64_t rows = count("SELECT COUNT(*) FROM it_gifts_register");
        const std::int64_t marked = matter_version(id);
        const json args = {{"profileId", "profile-a"}, {"sourceMatterId", id}};
        if (c.refusal) {
            EXPECT_EQ(fail("it_import_gifts_from_matter", args), c.refusal);
            EXPECT_EQ(count("SELECT COUNT(*) FROM it_gifts_register"), rows);
            // A refused import also leaves the source matter's version as it was.
            EXPECT_EQ(matter_version(id), marked);
            continue;
        }
        const json imported = ok("it_import_gifts_from_matter", args);
        ASSERT_EQ(imported.size(), c.gifts.size());
        for (std::size_t i = 0; i < imported.size(); ++i) {
            // The accepted gifts come through unchanged, including the empty date, which is not
            // filled in with another one.
            EXPECT_EQ(imported[i]["gift_date"], c.gifts[i]["gift_date"]);
            EXPECT_EQ(imported[i]["value"], c.gifts[i]["value"]);
        }
        EXPECT_EQ(count("SELECT COUNT(*) FROM it_gifts_register"), rows + 2);
    }
}

// Nothing looks for copies: each import adds the matter's gifts again, a
// matter with no estate stored adds none (and stores no estate), and a gift
// deleted twice is gone both times.
TEST_F(ItGifts, EachImportAddsTheGiftsAgainAndAnEstateNeverStoredAddsNone) {
    // Importing from a matter whose tool was never opened is a success with nothing in it. It must
    // not open the estate as a side effect.
    const std::string never = make_matter("Never opened");
    EXPECT_EQ(ok("it_import_gifts_from_matter", {{"profileId", "profile-a"}, {"sourceMatterId", never}}), json::array());
    EXPECT_EQ(stored_rows(never), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM it_gifts_register"), 0);

    const std::string id = make_matter();
    json d = get_detail(id);
    // The dates are in neither rising nor falling order, so the import's order, which is the
    // estate's, can be told from the list's order, which is by date.
    d["lifetime_gifts"] = json::parse(R"([
        {"id":"l1","donor_name":"Seán","beneficiary_name":"Aoife","gift_date":"2024-01-05","value":2000,"small_gift_exemption_applied":true},
        {"id":"l2","donor_name":"Seán","beneficiary_name":"Aoife","gift_date":"2023-06-05","value":1500,"small_gift_exemption_applied":false},
        {"id":"l3","donor_name":"Seán","beneficiary_name":"Cian","gift_date":"2025-03-01","value":900,"small_gift_exemption_applied":false}])");
    save_detail(d);
    const json first = ok("it_import_gifts_from_matter", {{"profileId", "profile-a"}, {"sourceMatterId", id}});
    const json again = ok("it_import_gifts_from_matter", {{"profileId", "profile-a"}, {"sourceMatterId", id}});
    ASSERT_EQ(first.size(), 3u);
    ASSERT_EQ(again.size(), 3u);
    // The same gifts in the same places, but with different ids, so the second import is three
    // more rows and not a rewrite of the first three.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NE(first[i]["id"], again[i]["id"]);
        EXPECT_EQ(first[i]["gift_date"], again[i]["gift_date"]);  // in the estate's order
        EXPECT_NULL_MEMBER(again[i], "donor_id_hint");
    }
    const json listed = ok("it_list_gifts", {{"profileId", "profile-a"}});
    // Two imports of three gifts. The two copies of the newest gift lead the list and the two of
    // the oldest end it.
    ASSERT_EQ(listed.size(), 6u);
    EXPECT_EQ(listed[0]["gift_date"], "2025-03-01");  // newest first
    EXPECT_EQ(listed[5]["gift_date"], "2023-06-05");

    const json gone = first[0]["id"];
    // The second delete finds no row and still answers null, so a repeated request does no harm;
    // the count of five shows that only one row went.
    EXPECT_EQ(ok("it_delete_gift", {{"giftId", gone}}), nullptr);
    EXPECT_EQ(ok("it_delete_gift", {{"giftId", gone}}), nullptr);
    EXPECT_EQ(ok("it_list_gifts", {{"profileId", "profile-a"}}).size(), 5u);
}

// Follows what is offered about a matter as its sources fill up. The matter itself, as "core", is
// the fallback; the case profile takes its place once it has an address or a price; the land
// registry application is then added beside it.
TEST_F(ItCommands, TheContextOffersTheCaseProfileElseTheMatter) {
    const std::string bare = make_matter("Bare");
    json core = ok("it_get_matter_context", {{"matterId", bare}});
    ASSERT_EQ(core.size(), 1u);
    EXPECT_EQ(core[0]["source_tool"], "core");
    EXPECT_EQ(core[0]["client_name"], "Seán Walsh");
    // Only an address (an empty one too) or a price makes the case profile a
    // source.
    const std::pair<json, const char*> profiles[] = {{{{"purchaser_name", "Orla Walsh"}}, "core"},
                                                     {{{"purchase_price", 1}}, "case-hub"},
                                                     {{{"property_address", ""}}, "case-hub"}};
    for (const auto& [profile, source] : profiles) {
        // A new matter for each profile, so that nothing carries over from the case before.
        const json offered = ok("it_get_matter_context", {{"matterId", make_matter("Profile", profile)}});
        ASSERT_EQ(offered.size(), 1u) << profile.dump();
        EXPECT_EQ(offered[0]["source_tool"], source) << profile.dump();
    }

    // The purchaser alone did not make the profile a source above, but once an address or price
    // does, the purchaser's name is offered among the beneficiaries. The profile's folios are not
    // offered: the folio number stays null.
    const std::string hub = make_matter("Hub", {{"property_address", "2 Mill Lane, Kells"}, {"purchase_price", 275000},
                                                {"purchaser_name", "Orla Walsh"}, {"folios", {"MH1234F"}}});
    json ctx = ok("it_get_matter_context", {{"matterId", hub}});
    ASSERT_EQ(ctx.size(), 1u);
    EXPECT_EQ(ctx[0]["source_tool"], "case-hub");
    EXPECT_EQ(ctx[0]["property_address"], "2 Mill Lane, Kells");
    EXPECT_EQ(ctx[0]["property_value"], 275000.0);
    EXPECT_NULL_MEMBER(ctx[0], "folio_number");
    EXPECT_EQ(ctx[0]["beneficiaries"], json::array({"Orla Walsh"}));

    // The land registry application offers its first property with that
    // property's first folio.
    const std::string now = "2026-01-01T00:00:00Z";
    // The second property is inserted first, so taking rows as they were written would pick the
    // wrong one. The sort order decides.
    exec("INSERT INTO pra_properties (id, matter_id, address, sort_order, created_at, updated_at) VALUES "
         "('p2', ?1, 'Site at Ballyhale', 1, ?2, ?2), ('p1', ?1, '4 Elm Row', 0, ?2, ?2)", hub, now);
    // The rows are mixed to catch two mistakes. KK777 has the lowest sort order too, but belongs
    // to the second property, and DN2 is written before DN12345F, which comes first by its sort
    // order.
    exec("INSERT INTO pra_folios (id, property_id, folio_number, sort_order, created_at, updated_at) VALUES "
         "('f9', 'p2', 'KK777', 0, ?1, ?1), ('f2', 'p1', 'DN2', 1, ?1, ?1), ('f1', 'p1', 'DN12345F', 0, ?1, ?1)", now);
    ctx = ok("it_get_matter_context", {{"matterId", hub}});
    ASSERT_EQ(ctx.size(), 2u) << ctx.dump();
    // The whole record is compared: fields this source has nothing for are present as null, and
    // the beneficiaries are an empty list.
    EXPECT_EQ(ctx[1], json::parse(R"({"source_tool":"pra-builder","deceased_name":null,"client_name":null,
        "reference":null,"property_address":"4 Elm Row","property_value":null,"folio_number":"DN12345F",
        "beneficiaries":[]})"));
    EXPECT_EQ(fail("it_get_matter_context", {{"matterId", "nope"}}), "Not found: Matter not found: nope");
}

// The intake offers what its stored text holds, read member by member: a
// document its editor would refuse still gives its first client and its
// property, a member of another JSON type is left out, and text that is not
// JSON offers nothing.
TEST_F(ItCommands, TheIntakeOffersWhatItsStoredTextHolds) {
    const std::string m = make_matter("Intake");
    // The shape of an intake record that found nothing. Every key is always present, so a case
    // only lists the members it expects to be filled.
    const std::string null_record = R"({"source_tool":"matter-intake","deceased_name":null,"client_name":null,
        "reference":null,"property_address":null,"property_value":null,"folio_number":null,"beneficiaries":[]})";
    auto intake_record = [&](const std::string& fields) {
        json r = json::parse(null_record);
        r.update(json::parse(fields));
        return r;
    };
    struct Case {
        const char* stored;
        std::optional<json> offered;  // the intake's record, none when it offers nothing
    };
    // Only the first client counts: with a number for a name nothing is offered, and the second
    // client does not step in. Empty texts are kept as they are, while a price written as text is
    // left out. An empty object or an array still gives a record, all null; only text that is not
    // JSON gives none.
    const std::vector<Case> cases = {
        {R"({"clients":[{"display_name":"Nora Byrne"},{"display_name":"Cian Byrne"}],
             "property":{"address":"1 Elm Row","purchase_price_eur":320000}})",
         intake_record(R"({"deceased_name":"Nora Byrne","client_name":"Nora Byrne","property_address":"1 Elm Row",
             "property_value":320000.0})")},
        {R"({"clients":[{"display_name":7},{"display_name":"Cian Byrne"}],"property":{"address":12}})",
         intake_record("{}")},
        {R"({"clients":[{"display_name":""}],"property":{"address":"","purchase_price_eur":"320000"}})",
         intake_record(R"({"deceased_name":"","client_name":"","property_address":""})")},
        {"{}", intake_record("{}")},
        {"[1]", intake_record("{}")},
        {"not json", std::nullopt},
    };
    for (const auto& c : cases) {
        // Clears the row of the case before, so that each stored text is read alone.
        exec("DELETE FROM intake_matter_data");
        exec("INSERT INTO intake_matter_data (matter_id, data_json, created_at, updated_at) VALUES "
             "(?1, ?2, '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z')",
             m, std::string(c.stored));
        const json ctx = ok("it_get_matter_context", {{"matterId", m}});
        if (!c.offered) {
            ASSERT_EQ(ctx.size(), 1u) << c.stored;
            // With no other source left, the answer falls back to the matter itself and is not
            // empty.
            EXPECT_EQ(ctx[0]["source_tool"], "core") << c.stored;
            continue;
        }
        ASSERT_EQ(ctx.size(), 1u) << c.stored << ": " << ctx.dump();
        EXPECT_EQ(ctx[0], *c.offered) << c.stored;
    }
}

// The contract for sale offers its property as its stored text holds it: the
// contract inside the record's "data" (or the record itself, as an older
// one was kept), a member of another JSON type left out, and text that is
// not JSON offering nothing.
TEST_F(ItCommands, TheContractOffersItsPropertyAsItsStoredTextHoldsIt) {
    const std::string m = make_matter("Contract");
    const json nothing = json::parse(R"({"source_tool":"contract-for-sale","deceased_name":null,"client_name":null,
        "reference":null,"property_address":null,"property_value":null,"folio_number":null,"beneficiaries":[]})");
    // Lays the expected members over the empty record. Members not named stay null, so a value
    // offered by mistake fails the comparison.
    auto offered = [&](const json& fields) {
        json r = nothing;
        r.update(fields);
        return r;
    };
    struct Case {
        const char* stored;
        std::optional<json> offered;  // the contract's record, none when it offers nothing
    };
    // The first case has the contract inside "data" and two folios, of which the first is offered.
    // The second keeps the contract at the top level and has no folios, so the number is null.
    // Wrong types and an empty "data" still give a record with nothing in it, and unreadable text
    // falls back to the matter.
    const std::vector<Case> cases = {
        {R"({"workflowStatus":"draft","data":{"property":{"address":"4 Main Street, Tuam",
             "folios":[{"folioNumber":"GY1234F"},{"folioNumber":"GY99"}]},"transaction":{"purchasePrice":310000.5}}})",
         offered({{"property_address", "4 Main Street, Tuam"}, {"property_value", 310000.5},
                  {"folio_number", "GY1234F"}})},
        {R"({"property":{"address":"Site at Ballyhale"},"transaction":{"purchasePrice":90000}})",
         offered({{"property_address", "Site at Ballyhale"}, {"property_value", 90000.0}})},
        {R"({"data":{"property":{"address":12,"folios":[]},"transaction":{"purchasePrice":"310000"}}})", nothing},
        {R"({"data":{}})", nothing},
        {"not json", std::nullopt},
    };
    for (const auto& c : cases) {
        // The row is written under the same id each time, so the one from the case before has to
        // go first.
        exec("DELETE FROM matter_tool_data WHERE matter_id = ?1", m);
        exec("INSERT INTO matter_tool_data (id, matter_id, tool_id, data_json, created_at, updated_at) VALUES "
             "('cfs-row', ?1, 'contract-for-sale', ?2, '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z')",
             m, std::string(c.stored));
        const json ctx = ok("it_get_matter_context", {{"matterId", m}});
        // One record in every case, either the contract's or the matter's own, never both and
        // never none. ASSERT, because ctx[0] is read next.
        ASSERT_EQ(ctx.size(), 1u) << c.stored << ": " << ctx.dump();
        if (c.offered) {
            EXPECT_EQ(ctx[0], *c.offered) << c.stored;
        } else {
            EXPECT_EQ(ctx[0]["source_tool"], "core") << c.stored;
        }
    }
}

// Every source that has something answers once, in one fixed order whatever
// order the rows were written in; an intake whose text is not JSON drops out
// alone and the others are still answered, with no "core" record beside them.
TEST_F(ItCommands, TheSourcesAnswerInTheirOrderAndOneThatDoesNotReadDropsOutAlone) {
    const std::string m = make_matter("All sources", {{"property_address", "2 Mill Lane, Kells"}});
    const std::string now = "2026-01-01T00:00:00Z";
    // The rows go in as land registry, contract and intake, the reverse of the order they must be
    // answered in, so an answer that followed the writing would fail.
    exec("INSERT INTO pra_properties (id, matter_id, address, sort_order, created_at, updated_at) VALUES "
         "('p1', ?1, '4 Elm Row', 0, ?2, ?2)", m, now);
    exec("INSERT INTO matter_tool_data (id, matter_id, tool_id, data_json, created_at, updated_at) VALUES "
         "('cfs-row', ?1, 'contract-for-sale', ?2, ?3, ?3)",
         m, std::string(R"({"data":{"property":{"address":"4 Main Street, Tuam"}}})"), now);
    exec("INSERT INTO intake_matter_data (matter_id, data_json, created_at, updated_at) VALUES (?1, ?2, ?3, ?3)", m,
         std::string(R"({"clients":[{"display_name":"Nora Byrne"}]})"), now);
    // Asks anew on each call, so the same lambda shows the sources before and after the intake is
    // spoiled.
    const auto sources = [&] {
        std::vector<std::string> out;
        for (const auto& r : ok("it_get_matter_context", {{"matterId", m}}))
            out.push_back(r["source_tool"].get<std::string>());
        return out;
    };
    using V = std::vector<std::string>;
    // The extra parentheses keep the macro from taking the commas inside the braces as separate
    // arguments.
    EXPECT_EQ(sources(), (V{"case-hub", "matter-intake", "contract-for-sale", "pra-builder"}));
    exec("UPDATE intake_matter_data SET data_json = 'not json' WHERE matter_id = ?1", m);
    // The three others keep their order, and the unreadable intake leaves neither an error nor an
    // empty record in its place.
    EXPECT_EQ(sources(), (V{"case-hub", "contract-for-sale", "pra-builder"}));
}

}  // namespace
}  // namespace tbtest
