// The estate calculation against worked figures: thresholds by the date of
// death, reliefs, earlier gifts, legacies out of the residue, warnings, the
// intestacy shares of s.67 and the evaluation for export.
#include <gtest/gtest.h>

#include <algorithm>

#include "modules/inheritance_tax/engine/calculate.hpp"

namespace tbtest {
namespace {

using namespace tb::inheritance;

// The relationship is fixed at "Son", which the intestacy rules count as issue, so the tests of
// s.67 overwrite it. No legacy or residue weight is set: a beneficiary made here gets a share only
// by being the sole one, by being named on an asset, or once the test sets a weight or legacy.
Beneficiary person(std::string id, std::string name, RelationshipGroup g = RelationshipGroup::group_a) {
    Beneficiary b;
    b.id = std::move(id);
    b.full_name = std::move(name);
    b.relationship = "Son";
    b.group = g;
    return b;
}

// Without an id the asset falls into the residue; with one it is a specific gift to that
// beneficiary. The id is not checked against the beneficiaries, which lets a test name one that
// does not exist.
EstateAsset cash(std::string id, double value, std::optional<std::string> to = std::nullopt) {
    EstateAsset a;
    a.id = std::move(id);
    a.asset_type = AssetType::cash;
    a.value = value;
    a.beneficiary_id = std::move(to);
    return a;
}

// The donor and the date are the same for all gifts made here, so two exempt gifts to one
// beneficiary share a single year's small gift exemption. The braces fill LifetimeGift by
// position, so reordering its fields means reordering these values. With no id, the gift is
// matched by the name.
LifetimeGift gift(std::optional<std::string> to, std::string name, double value, bool exempt = false) {
    return LifetimeGift{"g", "Deceased", std::move(to), std::move(name), "2022-03-01", value, exempt, std::nullopt};
}

// The smallest estate that calculates with the disclaimer as its one warning: a named deceased and
// a single beneficiary who, being alone, takes the unassigned asset as the whole residue. Tests
// rely on beneficiaries[0] and assets[0] being present and change them in place.
InheritanceTaxDetail estate(std::string died, double value) {
    InheritanceTaxDetail d = new_it_detail("m1");
    d.deceased.full_name = "Tomás Ó Briain";
    d.deceased.date_of_death = std::move(died);
    d.beneficiaries = {person("b1", "Niamh")};
    d.assets = {cash("a1", value)};
    return d;
}

// The engine's order is kept, so comparing this list with an expected one checks which warnings
// were raised, that none were added or repeated, and the sequence they came in.
std::vector<std::string> codes(const CatCalculationResult& r) {
    std::vector<std::string> out;
    for (const auto& w : r.warnings) out.push_back(w.code);
    return out;
}

TEST(ItEngine, TheEmptyEstateCannotBeExported) {
    InheritanceTaxDetail d = new_it_detail("m1");
    CatCalculationResult r = cat_per_beneficiary(d);
    EXPECT_EQ(r.gross_estate, 0);
    EXPECT_TRUE(r.beneficiary_results.empty());
    EXPECT_EQ(codes(r), (std::vector<std::string>{"disclaimer", "no_beneficiaries", "no_deceased"}));
    // These positions depend on the order checked just above. The error is the missing
    // beneficiary; a missing deceased is a mere warning.
    EXPECT_EQ(r.warnings[0].severity, WarningSeverity::info);
    EXPECT_EQ(r.warnings[1].severity, WarningSeverity::error);
    EXPECT_EQ(r.warnings[2].severity, WarningSeverity::warning);
    EXPECT_FALSE(r.can_export);
    EXPECT_EQ(r.rules_version, "2026.4");
}

TEST(ItEngine, ADeceasedNamedInWhiteSpaceAloneIsNotEntered) {
    // No-break and typographic spaces are as blank as ASCII ones, as the
    // estate form and the matter's autofill take them.
    const std::pair<const char*, bool> cases[] = {
        {"", true}, {" \t ", true}, {"\xC2\xA0", true}, {"\xE2\x80\x83 \xC2\xA0", true},
        {"Tom\xC3\xA1s", false}, {"\xC2\xA0Tom\xC3\xA1s\xC2\xA0", false},
    };
    for (const auto& [name, warned] : cases) {
        InheritanceTaxDetail d = estate("2025-06-30", 100);
        d.deceased.full_name = name;
        const auto c = codes(cat_per_beneficiary(d));
        // Looks for the one code instead of comparing the whole list, so a warning added for
        // another reason does not disturb this test. The brackets in the message make a blank name
        // visible when a case fails.
        EXPECT_EQ(std::find(c.begin(), c.end(), "no_deceased") != c.end(), warned) << "[" << name << "]";
    }
}

// One row of the table below. The tax is 33% of what the inheritance and the earlier gift together
// exceed the threshold by: 400,000 + 20,000 - 335,000 = 85,000, which gives 28,050. A prior_gift
// of 0 means no gift is added at all.
struct TaxCase {
    const char* died;
    RelationshipGroup group;
    double inherited;
    double prior_gift;
    double threshold;
    double cat;
};

TEST(ItEngine, TheThresholdIsTheOneInForceOnTheDateOfDeath) {
    using G = RelationshipGroup;
    const TaxCase cases[] = {
        {"2023-05-01", G::group_a, 400000, 0, 335000, 21450},
        {"2023-05-01", G::group_a, 400000, 20000, 335000, 28050},
        {"2024-10-01", G::group_a, 400000, 0, 335000, 21450},  // the last day of the old figures
        {"2024-10-02", G::group_a, 400000, 0, 400000, 0},
        {"2025-06-30", G::group_a, 500000, 0, 400000, 33000},
        {"2025-06-30", G::group_b, 50000, 0, 40000, 3300},
        {"2025-06-30", G::group_c, 30000, 0, 20000, 3300},
        {"2020-01-01", G::group_b, 42500, 0, 32500, 3300},
        {"2020-01-01", G::group_c, 26250, 0, 16250, 3300},
    };
    for (const auto& c : cases) {
        InheritanceTaxDetail d = estate(c.died, c.inherited);
        d.beneficiaries[0].group = c.group;
        // The gift is not marked exempt, so its full value is expected back in prior_gifts and
        // uses up the threshold before the inheritance does.
        if (c.prior_gift > 0) d.lifetime_gifts = {gift("b1", "Niamh", c.prior_gift)};
        CatCalculationResult r = cat_per_beneficiary(d);
        // An assertion, not an expectation, because the next line takes the first result and would
        // read past the end of an empty list.
        ASSERT_EQ(r.beneficiary_results.size(), 1u);
        const auto& b = r.beneficiary_results[0];
        SCOPED_TRACE(std::string(c.died) + " " + std::to_string(c.inherited));
        EXPECT_EQ(b.threshold, c.threshold);
        // Thresholds are whole numbers and are compared exactly; the tax is multiplied by 0.33,
        // which a double cannot hold exactly, so it gets a small tolerance.
        EXPECT_NEAR(b.cat_due, c.cat, 1e-6);
        EXPECT_NEAR(r.total_cat, c.cat, 1e-6);
        EXPECT_EQ(b.prior_gifts, c.prior_gift);
    }
    // The 21450 case's effective rate: 21450 / 400000.
    EXPECT_NEAR(cat_per_beneficiary(estate("2023-05-01", 400000)).beneficiary_results[0].effective_rate_pct, 5.3625,
                1e-9);
    // Each earlier row holds the figures then in force: 310,000 in May 2018.
    auto earlier = cat_per_beneficiary(estate("2018-05-01", 400000));
    // The tax below follows from this figure: 400,000 - 310,000 = 90,000, and 33% of that is
    // 29,700.
    EXPECT_EQ(earlier.beneficiary_results[0].threshold, 310000);
    EXPECT_NEAR(earlier.beneficiary_results[0].cat_due, 29700, 1e-6);
    EXPECT_EQ(codes(earlier), (std::vector<std::string>{"disclaimer"}));
    // Before the table's first day: no figures, and an error.
    auto old = cat_per_beneficiary(estate("2015-10-13", 400000));
    EXPECT_TRUE(old.beneficiary_results.empty());
    EXPECT_EQ(old.total_cat, 0);
    EXPECT_FALSE(old.can_export);
    EXPECT_EQ(codes(old), (std::vector<std::string>{"disclaimer", "thresholds_before_table"}));
    // A date well inside the table, where the sole warning is the standing disclaimer, so the
    // error above belongs to dates before the table starts.
    EXPECT_EQ(codes(cat_per_beneficiary(estate("2019-10-09", 1))), (std::vector<std::string>{"disclaimer"}));
    // No date of death: today's figures.
    InheritanceTaxDetail undated = estate("", 400000);
    // The helper stored an empty string; the reset makes the date truly absent, which is the case
    // meant here. The expected 400,000 is the current threshold, so it has to be updated when a
    // newer one takes effect.
    undated.deceased.date_of_death.reset();
    EXPECT_EQ(cat_per_beneficiary(undated).beneficiary_results[0].threshold, 400000);
}

TEST(ItEngine, ReliefsReduceTheTaxableBenefit) {
    InheritanceTaxDetail d = estate("2023-05-01", 200000);
    d.assets[0].asset_type = AssetType::business;
    // Listing the relief is a claim; the answer on the next line is what qualifies it. Relief is
    // 90% of 200,000, or 180,000, and the 20,000 left is far below the 335,000 threshold, so no
    // tax is due.
    d.beneficiaries[0].reliefs = {ReliefCode::business};
    d.beneficiaries[0].relief_answers.trading_company = true;
    auto r = cat_per_beneficiary(d).beneficiary_results[0];
    ASSERT_EQ(r.reliefs.size(), 1u);
    // Compares the whole line, label included, so rewording the label in the engine fails here
    // too.
    EXPECT_EQ(r.reliefs[0], (ReliefAdjustment{"business", "Business Relief (90%)", 180000}));
    EXPECT_NEAR(r.taxable_benefit, 20000, 1e-6);
    EXPECT_EQ(r.cat_due, 0);

    // Answers that are absent or false qualify nothing.
    d.beneficiaries[0].reliefs = {ReliefCode::dwelling_house, ReliefCode::agricultural, ReliefCode::small_gift};
    // Clears the trading_company answer left from the case above, so the answers set next are the
    // only ones given.
    d.beneficiaries[0].relief_answers = {};
    d.beneficiaries[0].relief_answers.beneficiary_lived_in_dwelling = true;
    d.beneficiaries[0].relief_answers.dwelling_main_residence = false;
    d.beneficiaries[0].relief_answers.active_farmer = true;
    EXPECT_TRUE(cat_per_beneficiary(d).beneficiary_results[0].reliefs.empty());

    // The spouse is exempt whatever the earlier gifts.
    d.beneficiaries[0].reliefs = {ReliefCode::surviving_spouse};
    d.beneficiaries[0].relief_answers.spouse_inheritance = true;
    // The gift alone is above the 335,000 threshold. If it were still taxed the result would be
    // 33% of 565,000, or 186,450, so the zero below shows the exemption covers more than the
    // inheritance.
    d.lifetime_gifts = {gift("b1", "Niamh", 900000)};
    auto spouse = cat_per_beneficiary(d).beneficiary_results[0];
    EXPECT_EQ(spouse.taxable_benefit, 0);
    EXPECT_EQ(spouse.cat_due, 0);
}

TEST(ItEngine, AReliefClaimedTwiceIsGivenOnce) {
    // A second listing of the same relief must not take 90% of what the first
    // left, nor give a second line.
    InheritanceTaxDetail d = estate("2023-05-01", 200000);
    d.assets[0].asset_type = AssetType::business;
    // Applied twice, the relief would take another 18,000 from the remaining 20,000 and leave
    // 2,000 taxable instead of 20,000.
    d.beneficiaries[0].reliefs = {ReliefCode::business, ReliefCode::business};
    d.beneficiaries[0].relief_answers.trading_company = true;
    auto r = cat_per_beneficiary(d).beneficiary_results[0];
    ASSERT_EQ(r.reliefs.size(), 1u);
    EXPECT_EQ(r.reliefs[0].amount_reduced, 180000);
    EXPECT_NEAR(r.taxable_benefit, 20000, 1e-6);
}

TEST(ItEngine, LegaciesComeOutOfTheResidue) {
    InheritanceTaxDetail d = estate("2025-06-30", 500000);
    d.beneficiaries = {person("b1", "Legatee"), person("b2", "Residuary")};
    // The legacy is taken off first: 500,000 - 100,000 leaves a residue of 400,000, all of it
    // going to the second beneficiary. That is exactly the group A threshold, so no tax arises.
    d.beneficiaries[0].specific_legacy = 100000;
    d.beneficiaries[1].residue_pct = 100;
    auto r = cat_per_beneficiary(d);
    EXPECT_EQ(r.beneficiary_results[0].gross_benefit, 100000);
    EXPECT_EQ(r.beneficiary_results[1].gross_benefit, 400000);
    EXPECT_EQ(codes(r), (std::vector<std::string>{"disclaimer"}));

    // Specific gifts first, then legacies, the residue never below nothing.
    d.assets = {cash("a1", 300000, "b2"), cash("a2", 50000)};
    r = cat_per_beneficiary(d);
    EXPECT_EQ(r.beneficiary_results[0].gross_benefit, 100000);
    EXPECT_EQ(r.beneficiary_results[1].gross_benefit, 300000);
    EXPECT_EQ(codes(r), (std::vector<std::string>{"disclaimer", "legacies_exceed_estate"}));

    // Weights are shares of their own total.
    d.assets = {cash("a1", 600000)};
    // The legacy has to go, or it would come off the 600,000 before the split. The weights 30 and
    // 30 add up to 60, so each beneficiary takes 30/60, half of the estate, and not 30% of it.
    d.beneficiaries[0].specific_legacy.reset();
    d.beneficiaries[0].residue_pct = 30;
    d.beneficiaries[1].residue_pct = 30;
    r = cat_per_beneficiary(d);
    EXPECT_EQ(r.beneficiary_results[0].gross_benefit, 300000);
    EXPECT_EQ(r.beneficiary_results[1].gross_benefit, 300000);
}

TEST(ItEngine, AnAssetGivenToNoBeneficiaryIsKeptOutOfTheResidue) {
    // Given to an id no beneficiary holds: part of the estate, not of what
    // is left to share, and nobody's benefit.
    InheritanceTaxDetail d = estate("2025-06-30", 800000);
    // If this asset fell into the residue, the sole beneficiary would show 900,000 instead of
    // 800,000.
    d.assets.push_back(cash("a2", 100000, "gone"));
    auto r = cat_per_beneficiary(d);
    EXPECT_EQ(r.gross_estate, 900000);
    ASSERT_EQ(r.beneficiary_results.size(), 1u);
    EXPECT_EQ(r.beneficiary_results[0].gross_benefit, 800000);
}

TEST(ItEngine, AResidueThatReachesNobodyIsWarnedOf) {
    InheritanceTaxDetail d = estate("2025-06-30", 500000);
    // Two beneficiaries with no weights, legacies or assets of their own: the engine does not
    // split the residue equally by default but leaves it unshared and warns.
    d.beneficiaries = {person("b1", "One"), person("b2", "Two")};
    auto r = cat_per_beneficiary(d);
    EXPECT_EQ(r.beneficiary_results[0].gross_benefit, 0);
    EXPECT_EQ(codes(r), (std::vector<std::string>{"disclaimer", "residue_unassigned"}));
    EXPECT_EQ(r.warnings[1].severity, WarningSeverity::warning);
    // A sole beneficiary needs no weight, so the same estate now reaches someone in full.
    d.beneficiaries.pop_back();  // one beneficiary takes the whole residue
    EXPECT_EQ(cat_per_beneficiary(d).beneficiary_results[0].gross_benefit, 500000);
}

TEST(ItEngine, GiftsWithoutAnIdCountForTheBeneficiaryOfThatName) {
    InheritanceTaxDetail d = estate("2023-05-01", 400000);
    d.beneficiaries.push_back(person("b2", "Other"));
    // With a second beneficiary added, the first needs a weight to receive the estate at all; the
    // tax expected below assumes the full 400,000 plus the 20,000 gift.
    d.beneficiaries[0].residue_pct = 100;
    // The name is matched without regard to case or outer spaces, and a gift to a name nobody
    // bears counts for no one. Exempting the two gifts to b2 one by one would leave 0 + 2,000, not
    // the 4,500 expected.
    d.lifetime_gifts = {gift(std::nullopt, "  niamh ", 20000), gift(std::nullopt, "Nobody", 50000),
                        gift("b2", "Other", 2500, true), gift("b2", "Other", 5000, true)};
    auto r = cat_per_beneficiary(d);
    EXPECT_EQ(r.beneficiary_results[0].prior_gifts, 20000);
    EXPECT_NEAR(r.beneficiary_results[0].cat_due, 28050, 1e-6);
    // Both gifts are the one donor's in 2022: 7,500 less one exemption of 3,000.
    EXPECT_EQ(r.beneficiary_results[1].prior_gifts, 4500);
}

TEST(ItEngine, AssetsInTheStateRaiseNoForeignWarning) {
    // The spellings vary in case and outer spaces, so the comparison has to ignore both.
    for (const char* j : {"IE", "Ireland", "ireland", "Republic of Ireland", " REPUBLIC OF IRELAND "}) {
        InheritanceTaxDetail d = estate("2025-06-30", 100);
        d.assets[0].jurisdiction = j;
        EXPECT_EQ(codes(cat_per_beneficiary(d)), (std::vector<std::string>{"disclaimer"})) << j;
    }
    InheritanceTaxDetail d = estate("2025-06-30", 100);
    d.assets.push_back(cash("a2", 100));
    d.assets.push_back(cash("a3", 100));
    d.assets[1].jurisdiction = "GB";
    // Contains the word Ireland but is foreign, so the name must match as a whole and not in part.
    // Two foreign assets still raise one warning.
    d.assets[2].jurisdiction = "Northern Ireland";
    EXPECT_EQ(codes(cat_per_beneficiary(d)), (std::vector<std::string>{"disclaimer", "foreign_assets"}));
}

TEST(ItEngine, LargeEstatesHighTaxAndMinorsAreWarnedOf) {
    // One cent above 2,000,000, which is enough for the large estate warning. Tax is about
    // 528,000, which also brings the high tax warning.
    InheritanceTaxDetail d = estate("2025-06-30", 2000000.01);
    d.beneficiaries[0].is_minor = true;
    EXPECT_EQ(codes(cat_per_beneficiary(d)),
              (std::vector<std::string>{"disclaimer", "large_estate", "high_cat", "minor_beneficiary"}));
    EXPECT_EQ(cat_per_beneficiary(d).warnings[3].message, "Minor beneficiary: Niamh");
    // Acknowledging the review silences the high tax warning: at 2,000,000 the tax is still
    // 528,000, far above the limit.
    d.meta.professional_review_acknowledged = true;
    d.assets[0].value = 2000000;
    d.beneficiaries[0].is_minor = false;
    EXPECT_EQ(codes(cat_per_beneficiary(d)), (std::vector<std::string>{"disclaimer"}));
}

TEST(ItEngine, ATotalOfExactlyOneHundredThousandNeedsNoReview) {
    // 66,000 + 34,000 (to the last bit) on the 400,000 threshold: the total
    // is exactly the limit, which warns only above it.
    InheritanceTaxDetail d = estate("2025-06-30", 0);
    d.beneficiaries = {person("b1", "One"), person("b2", "Two")};
    // Both assets are given outright, so there is no residue and the missing weights raise no
    // warning.
    d.assets = {cash("a1", 600000, "b1"), cash("a2", 503030.30303030304, "b2")};
    CatCalculationResult r = cat_per_beneficiary(d);
    // Exact equality is the precondition of the test: one bit above the limit would warn. Changing
    // the order of the engine's arithmetic may change the rounding and stop the test here, before
    // the warnings are compared.
    ASSERT_EQ(r.total_cat, 100000);
    EXPECT_EQ(codes(r), (std::vector<std::string>{"disclaimer"}));
    // One more euro adds 33 cents of tax, which takes the total past the limit.
    d.assets[1].value += 1;
    EXPECT_EQ(codes(cat_per_beneficiary(d)), (std::vector<std::string>{"disclaimer", "high_cat"}));
}

// An absent spouse and an empty name differ: the empty string still means a spouse survives and
// takes a share under a blank label. The shares are listed in the order expected, the spouse
// before the children.
struct Family {
    std::optional<std::string> spouse;
    std::vector<std::string> relationships;
    std::vector<std::pair<std::string, double>> shares;
};

TEST(ItEngine, IntestacySharesFollowSection67) {
    const Family cases[] = {
        {"Mary", {"Spouse", "Grandchild"}, {{"Mary", 66.67}, {"Children (per stirpes)", 33.33}}},
        {"Mary", {"Daughter"}, {{"Mary", 66.67}, {"Children (per stirpes)", 33.33}}},
        {"Mary", {"son"}, {{"Mary", 66.67}, {"Children (per stirpes)", 33.33}}},
        {"Mary", {"Stepchild", "Step-son", "Son-in-law"}, {{"Mary", 100.0}}},
        // The person a possessive names: a son's wife or a brother's son is not issue, a son's daughter is.
        {"Mary", {"Son's wife", "Daughter\xE2\x80\x99s husband", "Brother's son"}, {{"Mary", 100.0}}},
        {"Mary", {"Son's daughter"}, {{"Mary", 66.67}, {"Children (per stirpes)", 33.33}}},
        {"Mary", {"The deceased's son"}, {{"Mary", 66.67}, {"Children (per stirpes)", 33.33}}},
        {"Mary", {"Deceased's brother's son"}, {{"Mary", 100.0}}},
        {"", {}, {{"", 100.0}}},
        {std::nullopt, {"Grandson"}, {{"Children (per stirpes)", 100.0}}},
        {std::nullopt, {"Brother", "Person"}, {{"Next of kin per Succession Act tables", 100.0}}},
    };
    for (const auto& f : cases) {
        InheritanceTaxDetail d = new_it_detail("m1");
        d.surviving_spouse = f.spouse;
        for (const auto& r : f.relationships) {
            d.beneficiaries.push_back(person("b", "x"));
            // Replaces the helper's "Son", which would otherwise make each person issue. The ids
            // are all the same here, as the shares turn on the relationships.
            d.beneficiaries.back().relationship = r;
        }
        auto shares = suggest_intestacy_shares(d);
        ASSERT_EQ(shares.size(), f.shares.size());
        for (std::size_t i = 0; i < shares.size(); ++i) {
            EXPECT_EQ(shares[i].beneficiary_label, f.shares[i].first);
            EXPECT_EQ(shares[i].share_pct, f.shares[i].second);
        }
    }
    InheritanceTaxDetail d = new_it_detail("m1");
    d.surviving_spouse = "Mary";
    auto alone = suggest_intestacy_shares(d);
    EXPECT_NE(alone[0].notes->find("whole estate"), std::string::npos);
    EXPECT_NE(alone[0].notes->find("s.67(1)"), std::string::npos);
    EXPECT_NE(alone[0].notes->find("civil partner does (s.67A(1))"), std::string::npos);
    d.beneficiaries = {person("b1", "Ciara")};
    d.beneficiaries[0].relationship = "Daughter";
    // The search text leaves out the first letter, so it finds the phrase with or without a
    // capital.
    for (const auto& s : suggest_intestacy_shares(d))
        EXPECT_EQ(s.notes->find("egal right"), std::string::npos) << *s.notes;  // not the legal right share

    // An intestate estate's shares are refreshed by each calculation; a
    // testate one's are left as stored.
    d.meta.estate_type = EstateType::intestate;
    calculate_estate(d);
    EXPECT_EQ(d.intestacy_suggestion.size(), 2u);
    d.meta.estate_type = EstateType::testate;
    // A row the engine would not produce itself, so finding it afterwards shows the stored
    // suggestion was not replaced.
    d.intestacy_suggestion = {{"Kept", 1.0, std::nullopt}};
    calculate_estate(d);
    EXPECT_EQ(d.intestacy_suggestion[0].beneficiary_label, "Kept");
}

TEST(ItEngine, TheCalculationGoesToTheFirstPrimaryScenarioOnly) {
    InheritanceTaxDetail d = estate("2025-06-30", 500000);
    // A new estate already holds a primary scenario at index 0; this second one is marked primary
    // as well, and must still be left without a result.
    d.scenarios.push_back(Scenario{"s2", "Second", true, std::nullopt, std::nullopt});
    calculate_estate(d);
    ASSERT_TRUE(d.calculation);
    EXPECT_EQ(d.scenarios[0].result, d.calculation);
    EXPECT_FALSE(d.scenarios[1].result);
}

TEST(ItEngine, AStoredCalculationIsAnsweredAsStoredUntilTheNextRecalculation) {
    InheritanceTaxDetail d = estate("2025-06-30", 500000);
    EXPECT_FALSE(d.calculation);
    // With nothing stored, calculate_cat works the figures out and returns them without touching
    // the document. Storing them is left to calculate_estate.
    EXPECT_NEAR(calculate_cat(d).total_cat, 0.33 * (500000 - 400000), 1e-6);
    EXPECT_FALSE(d.calculation);  // worked out, not stored
    calculate_estate(d);
    // A copy, so the comparison below does not depend on what later happens to the document's own
    // result.
    const CatCalculationResult stored = *d.calculation;
    d.assets[0].value = 900000;  // the stored figures are now out of date
    EXPECT_EQ(calculate_cat(d).gross_estate, 500000);
    EXPECT_EQ(calculate_cat(d), stored);
    calculate_estate(d);
    EXPECT_EQ(calculate_cat(d).gross_estate, 900000);
}

TEST(ItEngine, TheEvaluationCountsRequiredStepsAndNeedsTheReview) {
    InheritanceTaxDetail d = estate("2025-06-30", 500000);
    int done = 0;
    for (auto& item : d.checklist) {
        // Completes the optional steps and the first five required ones. The 50 expected below
        // therefore relies on a new estate's checklist having ten required steps; adding one to
        // the template changes it.
        if (!item.required) item.completed = true;  // optional steps never count
        else if (done < 5) item.completed = ++done > 0;
    }
    // Must run before the checks below, which read through d.calculation and need it to be set.
    calculate_estate(d);
    EstateEvaluation e = evaluate_it_detail(d);
    EXPECT_EQ(e.checklist_complete_pct, 50);
    EXPECT_TRUE(d.calculation->can_export);
    // A clean calculation is not enough: the evaluation also waits for the review to be
    // acknowledged. Once it is, export is allowed although half of the required steps are still
    // open.
    EXPECT_FALSE(e.can_export);
    d.meta.professional_review_acknowledged = true;
    EXPECT_TRUE(evaluate_it_detail(d).can_export);
    // The share is not rounded: one of three required steps is a third.
    for (std::size_t i = 0; i < d.checklist.size(); ++i) {
        d.checklist[i].required = i < 3;
        // The optional steps are completed on purpose: if they counted, the share would come out
        // well above a third.
        d.checklist[i].completed = i == 0 || i >= 3;
    }
    EXPECT_DOUBLE_EQ(evaluate_it_detail(d).checklist_complete_pct, 100.0 / 3);
    for (auto& item : d.checklist) item.required = false;  // none required: nothing left to do
    d.checklist[0].completed = false;
    EXPECT_EQ(evaluate_it_detail(d).checklist_complete_pct, 100);
    // With no steps at all there is nothing to divide by, and the answer is again 100 and not zero
    // or an undefined number.
    d.checklist.clear();
    EXPECT_EQ(evaluate_it_detail(d).checklist_complete_pct, 100);
}

}  // namespace
}  // namespace tbtest
