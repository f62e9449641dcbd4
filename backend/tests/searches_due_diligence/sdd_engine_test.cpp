// The searches tool's pure rules: the catalogue and its rebuild, the
// evaluation against the worked figures, the mapping of other tools' words,
// the sample profiles and the requisition text.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/iso_date.hpp"
#include "modules/contract_for_sale/db/publication.hpp"
#include "modules/searches_due_diligence/engine/catalogue.hpp"
#include "modules/searches_due_diligence/engine/clipboard.hpp"
#include "modules/searches_due_diligence/engine/context_merge.hpp"
#include "modules/searches_due_diligence/engine/evaluation.hpp"
#include "modules/searches_due_diligence/engine/sample_data.hpp"

namespace tb::sdd {
namespace {

using namespace std::chrono;

// Keeps the list's order and any repeated key, so comparing its result with a literal list checks
// order and duplicates as well as membership.
std::vector<std::string> keys_of(const std::vector<SearchItem>& list) {
    std::vector<std::string> out;
    for (const auto& s : list) out.push_back(s.key);
    return out;
}

// The title is set to the key and the rest of the item stays at its defaults: no dates, cost or
// provider. Tests rely on those gaps. An ordered search built here has no order date and no
// provider, so it raises both the missing-date action and the missing-provider warning unless the
// test fills them in.
SearchItem item(const std::string& key, SearchStatus status, bool visible = true) {
    SearchItem s;
    s.key = key;
    s.section = "title";
    s.title = key;
    s.status = status;
    s.visible = visible;
    return s;
}

// Each finding points at land_registry_folio whether or not the document under test holds that
// search. Findings are therefore judged apart from the list of searches, and a test that cares
// about the link overwrites search_key afterwards.
Finding finding(const std::string& id, RiskLevel risk, FindingStatus status, const std::string& description = "d") {
    Finding f;
    f.id = id;
    f.search_key = "land_registry_folio";
    f.title = "Finding " + id;
    f.description = description;
    f.risk = risk;
    f.status = status;
    return f;
}

// The chrono type is written in full because, inside this namespace, plain `day` names this
// function and hides the type brought in by the using directive. The result is a count of days,
// which is what the evaluation takes as today, so no clock enters the tests.
sys_days day(int y, unsigned m, unsigned d) { return sys_days{year{y} / month{m} / ::std::chrono::day{d}}; }

// The value stands in for a search without its own turnaround. Tests pass 14 where it plays no
// part in the outcome and 30 where it has to differ from a search's own 14.
SddSettings reminder_days(std::int32_t days) {
    SddSettings s;
    s.default_reminder_days = days;
    return s;
}

// Each row turns on one fact and names the keys it adds to the blank checklist of the same mode.
// The rows cover both how many searches appear and where they sit, since the blank checklist has
// to survive in order inside the longer one. An apartment adds two keys in quick mode and three in
// full mode, because fire_safety_cert joins in full mode alone.
TEST(SddCatalogue, ChecklistSizesFollowModeAndFacts) {
    using Keys = std::vector<std::string>;
    struct Case {
        const char* name;
        SddMode mode;
        // The lambdas capture nothing, so they convert to plain function pointers. The second
        // argument is the flag for a company selling, which travels beside the property facts
        // because default_sdd_searches takes it as a separate parameter.
        void (*set)(SddPropertyInfo&, bool&);
        std::size_t expected;
        Keys added;  // beyond the blank checklist of the same mode, in checklist order
    } cases[] = {
        {"quick, blank", SddMode::quick, [](SddPropertyInfo&, bool&) {}, 15, {}},
        {"full, blank", SddMode::full, [](SddPropertyInfo&, bool&) {}, 29, {}},
        {"quick apartment", SddMode::quick, [](SddPropertyInfo& p, bool&) { p.is_apartment = true; }, 17,
         {"mud_search", "management_company"}},
        {"full apartment", SddMode::full, [](SddPropertyInfo& p, bool&) { p.is_apartment = true; }, 32,
         {"fire_safety_cert", "mud_search", "management_company"}},
        {"full commercial", SddMode::full, [](SddPropertyInfo& p, bool&) { p.is_commercial = true; }, 33,
         {"rates_arrears", "vat_clearance", "commercial_lease_search", "health_safety"}},
        {"full agricultural", SddMode::full, [](SddPropertyInfo& p, bool&) { p.is_agricultural = true; }, 32,
         {"agricultural_entitlements", "nitrates_directive", "forestry_licence"}},
        {"full leasehold", SddMode::full, [](SddPropertyInfo& p, bool&) { p.is_leasehold = true; }, 31,
         {"leasehold_title", "ground_rent"}},
        {"quick company", SddMode::quick, [](SddPropertyInfo&, bool& company) { company = true; }, 16,
         {"cro_company_search"}},
        {"full company", SddMode::full, [](SddPropertyInfo&, bool& company) { company = true; }, 30,
         {"cro_company_search"}},
        {"quick POSSESSORY", SddMode::quick, [](SddPropertyInfo& p, bool&) { p.tenure = "POSSESSORY"; }, 16,
         {"registry_of_deeds"}},
        {"full Unregistered", SddMode::full, [](SddPropertyInfo& p, bool&) { p.tenure = "Unregistered"; }, 30,
         {"registry_of_deeds"}},
        {"quick \" possessory\"", SddMode::quick, [](SddPropertyInfo& p, bool&) { p.tenure = " possessory"; }, 15,
         {}},
        {"quick freehold", SddMode::quick, [](SddPropertyInfo& p, bool&) { p.tenure = "freehold"; }, 15, {}},
    };
    // The keys of `keys` outside `base`, after checking that `base` keeps its order within `keys`.
    auto beyond = [](const Keys& keys, const Keys& base, const char* name) {
        // Splits the keys into those the base also holds and the rest, both in their original
        // order. Comparing the first part with the whole base fails when a base key is missing,
        // repeated or moved, so the returned rest is exactly what the fact or mode added.
        Keys inside, outside;
        for (const auto& k : keys)
            (std::ranges::find(base, k) != base.end() ? inside : outside).push_back(k);
        EXPECT_EQ(inside, base) << name;
        return outside;
    };
    // Both baselines are built from default property facts and no company seller. The rows below
    // are measured against them, and their own contents are pinned after the loop, so a change in
    // a baseline shows up there and not just as odd differences in the rows.
    const Keys quick_blank = keys_of(default_sdd_searches(SddMode::quick, {}, false));
    const Keys full_blank = keys_of(default_sdd_searches(SddMode::full, {}, false));
    for (const auto& c : cases) {
        // Fresh facts for each row keep one row's flag from leaking into the next.
        SddPropertyInfo p;
        bool company = false;
        c.set(p, company);
        const Keys keys = keys_of(default_sdd_searches(c.mode, p, company));
        // The size equals the baseline plus the added keys: for the commercial property in full
        // mode, 29 + 4 = 33.
        EXPECT_EQ(keys.size(), c.expected) << c.name;
        EXPECT_EQ(beyond(keys, c.mode == SddMode::quick ? quick_blank : full_blank, c.name), c.added) << c.name;
    }
    EXPECT_EQ(quick_blank,
              (Keys{"land_registry_folio", "land_direct_ldi", "judgment_search", "bankruptcy_search",
                    "planning_search", "planning_enforcement", "building_compliance", "environmental_search",
                    "flood_risk", "local_authority_search", "water_charges", "nppr_charge", "lpt_clearance",
                    "ber_certificate", "integrated_search_pack"}));
    // Full mode keeps all fifteen quick searches and adds these fourteen, giving 29. The list
    // shows their relative order only; in the checklist itself they stand among the quick ones.
    EXPECT_EQ(beyond(full_blank, quick_blank, "full over quick"),
              (Keys{"lis_pendens", "radon_search", "archaeological_heritage", "pyrite_mica",
                    "search_bureau_planning_env", "search_bureau_title", "wayleaves_easements",
                    "compulsory_purchase", "defective_grant", "mining_rights", "air_pollution", "pra_registration",
                    "family_home_consent", "revenue_commissioners"}));
    // The whole catalogue is the 29 searches of a blank full checklist plus the fourteen that
    // depend on a fact: three for an apartment, four commercial, three agricultural, two
    // leasehold, one for a company and one for unregistered title. A new catalogue entry changes
    // this figure and usually a row above.
    EXPECT_EQ(SDD_SEARCH_CATALOGUE.size(), 43u);
}

// Saves four items, rebuilds in quick mode, then feeds that result into a full rebuild. The second
// step shows that hiding a search for the mode loses nothing: what was saved on it comes back when
// the mode allows it again.
TEST(SddCatalogue, RebuildKeepsValuesHidesAndKeepsOwnSearchesOnce) {
    SddParties parties;
    SddPropertyInfo p;
    SearchItem folio = item("land_registry_folio", SearchStatus::reviewed);
    folio.title = "Folio";
    folio.section = "Title matters";
    folio.provider = "Land Registry";
    // With no turnaround saved, the rebuild has to supply the catalogue's figure, which is three
    // days for this search.
    folio.expected_turnaround_days.reset();
    // The user's own figures and choices, each unlike the catalogue's.
    folio.risk_level = RiskLevel::green;
    folio.ordered_by = OrderedBy::vendor;
    folio.order_reference = "LR-9";
    folio.cost_eur = 42.5;
    folio.ordered_date = "2026-01-05";
    folio.received_date = "2026-01-07";
    folio.reviewed_date = "2026-01-08";
    folio.result_summary = "Clear";
    folio.notes = "Burdens checked";
    SearchItem radon = item("radon_search", SearchStatus::ordered);  // full mode only
    radon.ordered_date = "2026-01-02";
    // A key the catalogue does not know marks a search the user added. It is saved as hidden here,
    // so the test can tell the user's choice to hide from the hiding that the mode causes.
    SearchItem own = item("septic_tank", SearchStatus::received, false);
    SearchItem own_again = item("septic_tank", SearchStatus::ordered);
    // The saved items are passed out of catalogue order on purpose. The result follows the
    // catalogue and puts the user's own search at the end, so the order of saving has no bearing
    // on it.
    const auto quick = build_sdd_search_list(SddMode::quick, p, parties, {own, folio, radon, own_again});
    ASSERT_EQ(quick.size(), 17u);  // fifteen, the hidden radon search, and one septic tank
    EXPECT_EQ(quick[0].title, "Land Registry / Folio Search");
    EXPECT_EQ(quick[0].provider, "Land Registry");
    EXPECT_EQ(quick[0].status, SearchStatus::reviewed);
    EXPECT_EQ(quick[0].expected_turnaround_days, 3);
    EXPECT_EQ(quick[0].section, "title");
    // Comparing the whole item guards every field that takes part in its equality, not just those
    // named above. The title, section and turnaround come from the catalogue; the risk level, who
    // ordered it, cost, dates and notes must come through as saved.
    SearchItem kept = folio;  // all else as saved
    kept.title = quick[0].title;
    kept.section = "title";
    kept.expected_turnaround_days = 3;
    EXPECT_EQ(quick[0], kept);
    // The nine searches up to flood_risk hold places 0 to 8, so radon takes place 9 and pushes
    // local_authority_search to 10. It was saved as visible; the quick mode hides it, yet its
    // status and date have to stay because work was already recorded on it.
    const auto& hidden = quick[9];  // in its catalogue place, after the flood search
    EXPECT_EQ(hidden.key, "radon_search");
    EXPECT_FALSE(hidden.visible);
    EXPECT_EQ(hidden.ordered_date, "2026-01-02");
    EXPECT_EQ(hidden.ordered_by, OrderedBy::purchaser);  // the catalogue's, as none was saved
    EXPECT_EQ(hidden.title, "Radon Risk Assessment");
    EXPECT_EQ(hidden.section, "environment");
    // Sixteen catalogue searches, counting the hidden radon one, fill places 0 to 15, so the
    // user's own search is the seventeenth and last.
    EXPECT_EQ(quick[16].key, "septic_tank");
    EXPECT_EQ(quick[16].status, SearchStatus::received);  // the first of the two
    EXPECT_FALSE(quick[16].visible);                      // the user's own choice stays

    // Radon is already among the 29 searches of the blank full checklist, so only the septic tank
    // adds to it: 29 + 1 = 30.
    const auto full = build_sdd_search_list(SddMode::full, p, parties, quick);
    EXPECT_EQ(full.size(), 30u);
    for (const auto& s : full)
        if (s.key == "radon_search") {
            // Visibility of a catalogue search follows the mode again on each rebuild, so the
            // false stored by the quick rebuild does not stick, unlike the false on the user's own
            // search.
            EXPECT_TRUE(s.visible);
            EXPECT_EQ(s.status, SearchStatus::ordered);
        }
}

// A finished search in another tool becomes received and not reviewed, so it still asks for
// someone to read the result. An empty word counts as ordered, which keeps the search outstanding
// instead of dropping it from the work to be done.
TEST(SddCatalogue, ImportedStatusWordsMapOntoSearchStatuses) {
    struct Case {
        const char* word;
        SearchStatus expected;
    } cases[] = {{"Completed", SearchStatus::received}, {"N/A", SearchStatus::not_required},
                 {"In progress", SearchStatus::ordered}, {"OK", SearchStatus::reviewed},
                 {"adverse", SearchStatus::issues_found}, {"", SearchStatus::ordered},
                 {"Cleared", SearchStatus::reviewed}};
    for (const auto& c : cases) EXPECT_EQ(map_imported_search_status(c.word), c.expected) << c.word;
}

// Builds up one document in steps, and each evaluation depends on the changes made before it. The
// result held in e is replaced only where it is assigned, so the checks on actions and risks
// further down read the evaluation made when the findings were added.
TEST(SddEvaluation, WorkedFiguresFromFourSearches) {
    SddDetail d;
    d.searches = {item("a", SearchStatus::reviewed), item("b", SearchStatus::ordered),
                  item("c", SearchStatus::received), item("d", SearchStatus::issues_found),
                  item("hidden", SearchStatus::ordered, false)};
    // The costs are 80 on a visible search and 120.5 on the hidden one. Their sum of 200.50 in the
    // warning shows that money spent counts whether or not the search is shown.
    d.searches[1].cost_eur = 80;
    d.searches[4].cost_eur = 120.5;
    auto e = evaluate_sdd(d, reminder_days(14), day(2026, 3, 1));
    // Four of the five searches are visible, and two of those four count as complete, hence 50 per
    // cent. Readiness is a separate, weighted figure that gives part credit to unfinished
    // searches, so it can stand above the share completed.
    EXPECT_EQ(e.progress.total_visible, 4);
    EXPECT_DOUBLE_EQ(e.progress.pct_complete, 50.0);
    EXPECT_DOUBLE_EQ(e.readiness_pct, 63.8);
    // Only "b" is both visible and ordered, so the count is one although the others have no
    // provider either. The euro sign is given as bytes and the literal is split after it because a
    // hex escape takes in every hex digit that follows: joined up, the figure's digits would
    // become part of the last byte.
    EXPECT_EQ(e.warnings, (std::vector<std::string>{"1 ordered search(es) missing provider details",
                                                    "Total recorded search costs: \xE2\x82\xAC" "200.50"}));
    // One red finding is open and the other resolved. Adding the pair lowers readiness by five
    // points, from 63.8 to 58.8, while the open one alone appears among the actions and risks.
    d.findings = {finding("f1", RiskLevel::red, FindingStatus::open, "Boundary"),
                  finding("f2", RiskLevel::red, FindingStatus::resolved)};
    e = evaluate_sdd(d, reminder_days(14), day(2026, 3, 1));
    EXPECT_DOUBLE_EQ(e.readiness_pct, 58.8);
    // However large, the total is written whole.
    const auto costs = d.searches;
    // The nearest double to 1e70 is not a round number, so the expected text spells out its exact
    // 71 digits and two decimals. A fixed-size buffer or a cast to an integer type would not hold
    // it. The other cost is cleared so that it plays no part in the sum.
    d.searches[1].cost_eur = 1e70;
    d.searches[4].cost_eur.reset();
    EXPECT_EQ(evaluate_sdd(d, reminder_days(14), day(2026, 3, 1)).warnings.back(),
              "Total recorded search costs: \xE2\x82\xAC"
              "10000000000000000725314363815292351261583744096465219555182101554790400.00");
    // Puts the ordinary costs back for the later evaluation. The checks that follow use e, which
    // was computed before the huge cost was set.
    d.searches = costs;
    // Searches first (ordered without a date, received), then the open red finding.
    ASSERT_EQ(e.action_required.size(), 3u);
    EXPECT_EQ(e.action_required[0].kind, "ordered_no_date");
    EXPECT_EQ(e.action_required[1].kind, "received_not_reviewed");
    EXPECT_EQ(e.action_required[2].kind, "open_red_finding");
    EXPECT_EQ(e.action_required[2].message, "Open red finding: Boundary");
    EXPECT_EQ(e.action_required[2].severity, WarningSeverity::critical);
    // Risks: only the adverse search (a, b, c are not red searches), then the open finding.
    ASSERT_EQ(e.risks.size(), 2u);
    EXPECT_EQ(e.risks[0].reason, "Search returned adverse result");
    EXPECT_EQ(e.risks[0].risk, RiskLevel::red);
    EXPECT_EQ(e.risks[1].finding_id, "f1");
    EXPECT_TRUE(e.suggest_full_mode);  // a red finding, even a resolved one, in quick mode
    // The red finding is still there, so the mode alone turns the suggestion off: there is nothing
    // fuller to suggest.
    d.meta.mode = SddMode::full;
    EXPECT_FALSE(evaluate_sdd(d, reminder_days(14), day(2026, 3, 1)).suggest_full_mode);
}

TEST(SddEvaluation, EdgeFigures) {
    // With no searches there is nothing to divide by, so the percentages have to come out as plain
    // zeros and not as NaN. The open red finding that lowers readiness elsewhere must not push it
    // below zero here, yet it still gives its action and its risk.
    SddDetail none;
    none.findings = {finding("f", RiskLevel::red, FindingStatus::open)};
    auto e = evaluate_sdd(none, reminder_days(14), day(2026, 1, 1));
    EXPECT_EQ(e.progress.total_visible, 0);
    EXPECT_DOUBLE_EQ(e.readiness_pct, 0.0);
    EXPECT_EQ(e.action_required.size(), 1u);
    EXPECT_EQ(e.risks.size(), 1u);

    // Searches that are all hidden count as none: no figures, no search
    // actions, risks or warnings of their own, but their cost still counts
    // and the open red finding still speaks.
    SddDetail hidden = none;
    hidden.searches = {item("a", SearchStatus::ordered, false), item("b", SearchStatus::received, false),
                       item("c", SearchStatus::issues_found, false), item("d", SearchStatus::reviewed, false)};
    // If it were visible, this search would be long overdue on 1 January 2026: ordered on 10
    // January 2025, it had a default of 14 days. Red levels and a near completion date are set
    // below as well, so that each rule has something to react to and being hidden is the only
    // reason for silence.
    hidden.searches[0].ordered_date = "2025-01-10";
    hidden.searches[0].risk_level = RiskLevel::red;
    hidden.searches[1].risk_level = RiskLevel::red;
    hidden.searches[2].cost_eur = 120.5;
    hidden.meta.deadlines.completion_date = "2026-02-01";
    e = evaluate_sdd(hidden, reminder_days(14), day(2026, 1, 1));
    EXPECT_EQ(e.progress.total_visible, 0);
    // The counts by status are summed, so a hidden search that slips into any one of these four
    // makes the check fail.
    EXPECT_EQ(e.progress.ordered + e.progress.received + e.progress.issues_found + e.progress.reviewed, 0);
    EXPECT_DOUBLE_EQ(e.progress.pct_complete, 0.0);
    EXPECT_DOUBLE_EQ(e.readiness_pct, 0.0);
    ASSERT_EQ(e.action_required.size(), 1u);
    EXPECT_EQ(e.action_required[0].kind, "open_red_finding");
    ASSERT_EQ(e.risks.size(), 1u);
    EXPECT_EQ(e.risks[0].finding_id, "f");
    EXPECT_EQ(e.warnings, (std::vector<std::string>{"Total recorded search costs: \xE2\x82\xAC" "120.50"}));

    SddDetail ordered;
    ordered.searches = {item("a", SearchStatus::ordered), item("b", SearchStatus::ordered),
                        item("c", SearchStatus::ordered)};
    ordered.searches[0].cost_eur = 0;  // a cost recorded as nothing: no total to give
    e = evaluate_sdd(ordered, reminder_days(14), day(2026, 1, 1));
    // An ordered search earns a quarter of full readiness, and three of them average out at 25.0.
    // None is complete, so the completed share stays at zero.
    EXPECT_DOUBLE_EQ(e.readiness_pct, 25.0);
    EXPECT_DOUBLE_EQ(e.progress.pct_complete, 0.0);
    EXPECT_EQ(e.warnings, (std::vector<std::string>{"3 ordered search(es) missing provider details"}));

    SddDetail risks;
    risks.searches = {item("a", SearchStatus::ordered), item("b", SearchStatus::issues_found)};
    // An outstanding search is a risk only when its level is red, so this amber one gives none.
    // The adverse search below is green and still becomes a red risk, because an adverse result
    // outweighs the level the search was given.
    risks.searches[0].risk_level = RiskLevel::amber;
    // Naming a provider keeps the missing-provider warning away, which leaves the completion
    // warning alone in the list.
    risks.searches[0].provider = "Search Bureau";
    risks.searches[1].risk_level = RiskLevel::green;
    // Completion is 120 days after the day of evaluation and already counts as approaching. Both
    // searches count as incomplete, since an adverse result is unfinished business just as an
    // ordered search is.
    risks.meta.deadlines.completion_date = "2026-05-01";
    e = evaluate_sdd(risks, reminder_days(14), day(2026, 1, 1));
    ASSERT_EQ(e.risks.size(), 1u);
    EXPECT_EQ(e.risks[0].risk, RiskLevel::red);
    EXPECT_EQ(e.warnings, (std::vector<std::string>{"2 search(es) incomplete with completion date approaching"}));

    // A total far longer than a price: the whole figure is written.
    risks.searches[1].cost_eur = 1e70;
    e = evaluate_sdd(risks, reminder_days(14), day(2026, 1, 1));
    // The cost total comes after the other warnings, so it is the second here. The size is
    // asserted first because indexing past the end would be undefined.
    ASSERT_EQ(e.warnings.size(), 2u);
    EXPECT_EQ(e.warnings[1], "Total recorded search costs: \xE2\x82\xAC"
                             "10000000000000000725314363815292351261583744096465219555182101554790400.00");
}

// The three selections the figures and warnings are taken over: visible
// searches only, in document order; a provider left blank is none.
TEST(SddEvaluation, TheSelectionsTakeVisibleSearchesByStatusAndProvider) {
    // The selections return pointers into the vector they were given and not copies. That vector
    // has to outlive the result and must not grow while the pointers are in use.
    auto keys = [](const std::vector<const SearchItem*>& list) {
        std::vector<std::string> out;
        for (const SearchItem* s : list) out.push_back(s->key);
        return out;
    };
    std::vector<SearchItem> searches = {
        item("none", SearchStatus::not_required), item("ord", SearchStatus::ordered),
        item("got", SearchStatus::received),      item("seen", SearchStatus::reviewed),
        item("bad", SearchStatus::issues_found),  item("ord_named", SearchStatus::ordered),
        item("ord_blank", SearchStatus::ordered), item("hidden", SearchStatus::ordered, false),
    };
    // One named and one blank provider, against "ord" with none at all. The string of two spaces
    // separates a test for blank text from a test for a missing or empty value.
    searches[5].provider = "Search Bureau";
    searches[6].provider = "  ";
    using V = std::vector<std::string>;
    EXPECT_EQ(keys(collect_marked_searches(searches)), (V{"none", "ord", "got", "seen", "bad", "ord_named", "ord_blank"}));
    // Not-required and reviewed searches drop out. "bad" stays, since an adverse result still has
    // to be dealt with. The next selection is narrower: "got" has no provider either, but it is no
    // longer on order, so it is not listed.
    EXPECT_EQ(keys(collect_incomplete_searches(searches)), (V{"ord", "got", "bad", "ord_named", "ord_blank"}));
    EXPECT_EQ(keys(collect_searches_missing_provider(searches)), (V{"ord", "ord_blank"}));
    // Changes visibility and nothing else, so the empty results that follow are due to hiding
    // alone. The empty list at the end of the loop covers input that has no searches at all.
    for (auto& s : searches) s.visible = false;
    for (const auto& none : {collect_marked_searches(searches), collect_incomplete_searches(searches),
                             collect_searches_missing_provider(searches), collect_marked_searches({})})
        EXPECT_TRUE(none.empty());
}

// The day the turnaround ends is still in time. Ordered on 10 January with 14 days, the search is
// due on 24 January and overdue from the 25th. The settings' 30 days must not stretch this,
// because the search has its own figure.
TEST(SddEvaluation, OrderedSearchIsOverdueTheDayAfterItsTurnaround) {
    SddDetail d;
    d.searches = {item("a", SearchStatus::ordered)};
    d.searches[0].ordered_date = "2025-01-10";
    d.searches[0].expected_turnaround_days = 14;
    EXPECT_TRUE(sdd_reminders(d, reminder_days(30), day(2025, 1, 24)).empty());
    auto items = sdd_reminders(d, reminder_days(30), day(2025, 1, 25));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].kind, "overdue_ordered");
    EXPECT_EQ(items[0].message, "Ordered on 2025-01-10 \xE2\x80\x94 expected within 14 days (overdue)");
    EXPECT_EQ(items[0].severity, WarningSeverity::warning);

    // With the default of 30 days, 10 January runs to 9 February, so the first overdue day is 10
    // February.
    d.searches[0].expected_turnaround_days.reset();  // the settings' default stands in
    EXPECT_TRUE(sdd_reminders(d, reminder_days(30), day(2025, 2, 9)).empty());
    EXPECT_EQ(sdd_reminders(d, reminder_days(30), day(2025, 2, 10)).size(), 1u);
    // This is the largest 32-bit signed value. Added to a day number in 32 bits it would overflow,
    // so the due date needs wider arithmetic or a guard. The day checked next is the one on which
    // the same search was overdue a moment ago.
    d.searches[0].expected_turnaround_days = 2147483647;  // never overdue, never a crash
    EXPECT_TRUE(sdd_reminders(d, reminder_days(30), day(2025, 2, 10)).empty());
    d.searches[0].ordered_date = "10/01/2025";
    EXPECT_TRUE(sdd_reminders(d, reminder_days(30), day(2030, 1, 1)).empty());
}

// An order date is a day to the evaluation exactly when it is one to the
// reader the diary and the other tools date stored texts by: a sign, a year
// of five or six digits or anything around the date is no day, and such a
// search is never overdue.
TEST(SddEvaluation, AnOrderDateIsADayExactlyWhereTheSharedReaderReadsOne) {
    // Each text goes both to the shared date reader and through the reminders. A true row has to
    // be overdue, as five years have passed since the order; a false row gives no action of any
    // kind, so an unreadable date is not reported as a missing one either.
    struct Case {
        const char* ordered;
        bool a_day;
    };
    const std::vector<Case> cases{{"2025-01-10", true},    {"2025-1-9", true},     {"+2025-01-10", false},
                                  {"-2025-01-10", false},  {"02025-01-10", false}, {"202501-01-10", false},
                                  {"2025-01-10 ", false},  {"2025-02-30", false},  {"10/01/2025", false}};
    for (const auto& c : cases) {
        SddDetail d;
        d.searches = {item("a", SearchStatus::ordered)};
        d.searches[0].ordered_date = c.ordered;
        d.searches[0].expected_turnaround_days = 14;
        const auto items = sdd_reminders(d, reminder_days(30), day(2030, 1, 1));
        // Checking the reader beside the evaluation ties the two together: if either starts to
        // accept or refuse a form on its own, one of these two lines fails.
        EXPECT_EQ(tb::dates::parse_iso_date(c.ordered).has_value(), c.a_day) << c.ordered;
        EXPECT_EQ(items.size(), c.a_day ? 1u : 0u) << c.ordered;
    }
}

// Each visible search gives at most one action and at most one risk, by its
// status and how much the search matters; a hidden one gives neither. Then
// every open finding is a risk at its own level, and an open red one an action.
TEST(SddEvaluation, EachSearchAndOpenFindingGivesTheActionAndRiskOfItsStatus) {
    struct Expect {
        // A null kind is the mark for no action, and the severity and message beside it are then
        // placeholders that the loop does not read. In the same way, an empty risk goes with a
        // null reason.
        const char* kind;  // none: no action
        WarningSeverity severity;
        const char* message;
    };
    struct Case {
        SearchStatus status;
        RiskLevel level;
        bool visible;
        Expect action;
        std::optional<RiskLevel> risk;
        const char* reason;
    } cases[] = {
        {SearchStatus::ordered, RiskLevel::red, true,
         {"ordered_no_date", WarningSeverity::info, "Search marked as ordered but no order date recorded"},
         RiskLevel::amber, "High-priority search still outstanding"},
        {SearchStatus::ordered, RiskLevel::amber, true,
         {"ordered_no_date", WarningSeverity::info, "Search marked as ordered but no order date recorded"},
         std::nullopt, nullptr},
        {SearchStatus::received, RiskLevel::red, true,
         {"received_not_reviewed", WarningSeverity::warning, "Search result received but not yet reviewed"},
         RiskLevel::amber, "Critical search received but not yet reviewed"},
        {SearchStatus::received, RiskLevel::green, true,
         {"received_not_reviewed", WarningSeverity::warning, "Search result received but not yet reviewed"},
         std::nullopt, nullptr},
        {SearchStatus::issues_found, RiskLevel::green, true, {nullptr, {}, nullptr}, RiskLevel::red,
         "Search returned adverse result"},
        {SearchStatus::issues_found, RiskLevel::red, true, {nullptr, {}, nullptr}, RiskLevel::red,
         "Search returned adverse result"},
        {SearchStatus::reviewed, RiskLevel::red, true, {nullptr, {}, nullptr}, std::nullopt, nullptr},
        {SearchStatus::not_required, RiskLevel::red, true, {nullptr, {}, nullptr}, std::nullopt, nullptr},
        {SearchStatus::ordered, RiskLevel::red, false, {nullptr, {}, nullptr}, std::nullopt, nullptr},
        {SearchStatus::issues_found, RiskLevel::red, false, {nullptr, {}, nullptr}, std::nullopt, nullptr},
    };
    for (const auto& c : cases) {
        SddDetail d;
        // The search has no order date, so an ordered row gives the missing-date action and cannot
        // become overdue.
        d.searches = {item("radon_search", c.status, c.visible)};
        d.searches[0].title = "Radon Risk Assessment";
        d.searches[0].risk_level = c.level;
        // The cases carry no name of their own, so the label shown on failure is put together from
        // status, level and visibility.
        const std::string name = std::string(json::enum_name(c.status)) + " " + std::string(json::enum_name(c.level)) +
                                 (c.visible ? "" : " hidden");
        const auto actions = sdd_reminders(d, reminder_days(14), day(2026, 3, 1));
        if (!c.action.kind) {
            EXPECT_TRUE(actions.empty()) << name;
        } else {
            // ASSERT stops the test here, which protects the index on the next line when the list
            // is empty.
            ASSERT_EQ(actions.size(), 1u) << name;
            // The whole action is compared, including the empty finding id: an action that comes
            // from a search names the search key alone, while one from a finding carries both.
            EXPECT_EQ(actions[0], (SddActionItem{c.action.kind, "radon_search", std::nullopt, "Radon Risk Assessment",
                                                 c.action.message, c.action.severity}))
                << name;
        }
        const auto risks = sdd_risks(d);
        if (!c.risk) {
            EXPECT_TRUE(risks.empty()) << name;
        } else {
            ASSERT_EQ(risks.size(), 1u) << name;
            EXPECT_EQ(risks[0], (SddRiskItem{"radon_search", std::nullopt, "Radon Risk Assessment", *c.risk, c.reason}))
                << name;
        }
    }

    // Findings follow the searches, whatever search they belong to: every open
    // one is a risk at its own level with its description as the reason; only
    // an open red one is an action; resolved and waived ones give neither.
    SddDetail d;
    // This adverse search would be a red risk if shown. Hidden, it adds nothing, so whatever
    // appears below comes from the findings.
    d.searches = {item("radon_search", SearchStatus::issues_found, false)};
    d.findings = {finding("amber", RiskLevel::amber, FindingStatus::open, "Shared drive"),
                  finding("red", RiskLevel::red, FindingStatus::open, "No planning for the extension"),
                  finding("waived", RiskLevel::red, FindingStatus::waived),
                  finding("resolved", RiskLevel::red, FindingStatus::resolved),
                  finding("green", RiskLevel::green, FindingStatus::open, "Minor")};
    // No search in the document has this key. The finding is reported all the same, with its key
    // passed through as it stands.
    d.findings[1].search_key = "septic_tank";
    // The open findings keep the order of the document, amber, red, green, and are not sorted by
    // how serious they are.
    EXPECT_EQ(sdd_risks(d), (std::vector<SddRiskItem>{
                                {"land_registry_folio", "amber", "Finding amber", RiskLevel::amber, "Shared drive"},
                                {"septic_tank", "red", "Finding red", RiskLevel::red, "No planning for the extension"},
                                {"land_registry_folio", "green", "Finding green", RiskLevel::green, "Minor"}}));
    EXPECT_EQ(sdd_reminders(d, reminder_days(14), day(2026, 3, 1)),
              (std::vector<SddActionItem>{{"open_red_finding", "septic_tank", "red", "Finding red",
                                           "Open red finding: No planning for the extension",
                                           WarningSeverity::critical}}));
}

// In quick mode the full search is suggested by a commercial, agricultural or
// leasehold property, a company selling, or a red finding of any status; an
// apartment and findings of other levels do not; in full mode, never.
TEST(SddEvaluation, TheFullModeIsSuggestedByTheMattersFactsButNotByAnApartment) {
    struct Case {
        const char* name;
        void (*set)(SddDetail&);
        bool suggested;
    } cases[] = {
        {"nothing", [](SddDetail&) {}, false},
        {"commercial", [](SddDetail& d) { d.property.is_commercial = true; }, true},
        {"agricultural", [](SddDetail& d) { d.property.is_agricultural = true; }, true},
        {"leasehold", [](SddDetail& d) { d.property.is_leasehold = true; }, true},
        {"a company selling", [](SddDetail& d) { d.parties.vendor_is_company = true; }, true},
        {"an apartment", [](SddDetail& d) { d.property.is_apartment = true; }, false},
        {"an open amber finding",
         [](SddDetail& d) { d.findings = {finding("f", RiskLevel::amber, FindingStatus::open)}; }, false},
        {"a waived red finding",
         [](SddDetail& d) { d.findings = {finding("f", RiskLevel::red, FindingStatus::waived)}; }, true},
    };
    for (const auto& c : cases) {
        // A new document starts in quick mode, so each row sets only the fact it is about.
        SddDetail d;
        c.set(d);
        EXPECT_EQ(sdd_suggest_full_mode(d), c.suggested) << c.name;
        // The same answer has to come out of the full evaluation, which is where callers that use
        // evaluate_sdd read it.
        EXPECT_EQ(evaluate_sdd(d, reminder_days(14), day(2026, 3, 1)).suggest_full_mode, c.suggested) << c.name;
        d.meta.mode = SddMode::full;
        EXPECT_FALSE(sdd_suggest_full_mode(d)) << c.name << " in full mode";
    }
}

// The first pattern to match decides, even where a closer catalogue key exists: "planning" with an
// enforcement title goes to planning_search, and "Management company" to cro_company_search. When
// nothing matches, the key is made from the type alone, with runs of other characters turned into
// single underscores and the ends trimmed. Accented letters stay, and a type of only dashes leaves
// an empty key.
TEST(SddContext, ImportedSearchKeysFollowTheFirstWordPattern) {
    struct Case {
        const char* type;
        const char* title;
        const char* key;
    } cases[] = {
        {"planning", "Planning Enforcement / Warning Notice Search", "planning_search"},
        {"search", "Land Registry / Folio Search", "land_registry_folio"},
        {"Management company", "Management company", "cro_company_search"},
        {"Building control", "Building control", "land_direct_ldi"},
        {"Radon Risk Assessment", "Radon Risk Assessment", "Radon_Risk_Assessment"},
        {"septic tank", "Percolation", "septic_tank"},
        {"--Déjà vu!--", "x", "Déjà_vu"},
        // the Kelvin sign folds to "k" only under full Unicode lower-casing
        {"BAN\u212ARUPTCY", "Check", "bankruptcy_search"},
        // the patterns are looked for in the type and title joined by a space
        {"Lis", "Pendens", "lis_pendens"},
        {"--", "Radon", ""},
    };
    for (const auto& c : cases) {
        ImportedSearch s{c.type, c.title, "pending"};
        EXPECT_EQ(imported_search_key(s), c.key) << c.type;
    }
}

// Shows the rule for each kind of field: the address, folios and search details already entered
// win over the offer, while the property type and tenure are taken from it. Empty or blank search
// fields are filled. Three offers are applied in turn to the same document, so the later checks
// build on what the first one left.
TEST(SddContext, ApplyingAnOfferSetsFlagsAndFillsSearches) {
    SddDetail d;
    d.property.address = "1 Main St";
    d.property.folios = {"DN1"};
    d.parties.vendor_is_company = true;
    // Fifteen quick searches, all starting as not required. The copy added below makes sixteen,
    // and the lis pendens search brought in by the offer makes seventeen.
    d.searches = default_sdd_searches(SddMode::quick, d.property, false);
    for (auto& s : d.searches) {
        if (s.key == "flood_risk") {
            s.status = SearchStatus::ordered;
            s.provider = " ";  // cleared on screen: a blank is no provider
            s.visible = false;  // a hidden search is still the one the import fills
        }
        // A reference of the user's own, to be set against the R2 that the offer carries for the
        // same search.
        if (s.key == "judgment_search") s.order_reference = "OWN-1";
    }
    // Only the first search under a key takes the import; a later one is left alone.
    SearchItem second_judgment = d.searches.front();
    second_judgment.key = "judgment_search";
    d.searches.push_back(second_judgment);
    MatterContextImport in;
    in.source_tool = kSourceContract;
    in.property_address = "Elsewhere";
    in.county = "";
    in.property_type = "Apartment";
    in.tenure = "LONG_LEASEHOLD";
    in.folios = {"X"};
    in.buyers = {"B"};
    // After the type, title and status come the ordered date, received date, result, provider and
    // reference. Many of these are plain optional texts side by side, so a value put one place off
    // still compiles and lands in the wrong field.
    in.searches = {ImportedSearch{"Flood", "OPW", "Cleared", "2026-01-01", std::nullopt, "Low", "OPW", "R1"},
                   ImportedSearch{"Radon Risk Assessment", "Radon Risk Assessment", "ok"},
                   ImportedSearch{"search", "Lis pendens", "received"},
                   // The same search again, from the other side: it fills the one just added.
                   ImportedSearch{"Lis Pendens", "Purchaser", "pending", std::nullopt, std::nullopt, std::nullopt,
                                  "Courts Service"},
                   ImportedSearch{"Judgment", "Vendor", "Cleared", std::nullopt, "2026-01-03", std::nullopt, "LRM", "R2"}};
    apply_context_import(d, in);
    EXPECT_EQ(d.property.address, "1 Main St");
    EXPECT_EQ(d.property.county, "");
    EXPECT_TRUE(d.property.is_apartment);
    EXPECT_FALSE(d.property.is_commercial);
    EXPECT_TRUE(d.property.is_leasehold);
    EXPECT_EQ(d.property.folios, std::vector<std::string>{"DN1"});
    EXPECT_EQ(d.parties.purchaser_names, std::vector<std::string>{"B"});
    // The flag was true before, and this offer names no vendor type. Unlike the property type and
    // tenure, a missing vendor type does not leave the flag as it was.
    EXPECT_FALSE(d.parties.vendor_is_company);
    // These pointers are taken only after the import, since adding a search can move the vector's
    // storage and leave earlier pointers dangling. They have to be read before the next offer is
    // applied for the same reason.
    const SearchItem* flood = nullptr;
    const SearchItem* lis = nullptr;
    const SearchItem* judgment = nullptr;
    for (const auto& s : d.searches) {
        if (s.key == "flood_risk" && !flood) flood = &s;
        if (s.key == "lis_pendens" && !lis) lis = &s;
        if (s.key == "judgment_search" && !judgment) judgment = &s;
    }
    ASSERT_TRUE(flood && lis && judgment);
    // A not-required search takes the mapped word; its empty fields fill, its own values stay.
    EXPECT_EQ(judgment->status, SearchStatus::reviewed);
    EXPECT_EQ(judgment->provider, "LRM");
    EXPECT_EQ(judgment->received_date, "2026-01-03");
    EXPECT_EQ(judgment->order_reference, "OWN-1");
    EXPECT_EQ(flood->status, SearchStatus::ordered);  // only a not-required search takes the word
    EXPECT_EQ(flood->provider, "OPW");
    EXPECT_EQ(flood->order_reference, "R1");
    EXPECT_EQ(flood->ordered_date, "2026-01-01");
    EXPECT_EQ(flood->received_date, std::nullopt);  // the import has none to give
    EXPECT_EQ(flood->result_summary, "Low");
    // The first lis pendens entry added the search as received. The second, still pending, finds
    // it no longer not required, so it supplies the missing provider and leaves the status alone.
    EXPECT_EQ(lis->status, SearchStatus::received);
    EXPECT_EQ(lis->provider, "Courts Service");
    EXPECT_EQ(d.searches.size(), 17u);  // radon matched nothing and was dropped
    EXPECT_EQ(d.searches.at(15).key, "judgment_search");
    EXPECT_EQ(d.searches.at(15), second_judgment);

    // An offer holding no type or tenure leaves both, and their flags, as they were.
    MatterContextImport silent;
    silent.source_tool = kSourceCaseHub;
    // The document now holds values from the first offer, so this call shows that an absent type
    // or tenure is told apart from one that is given but matches no flag, like the house and
    // freehold below.
    apply_context_import(d, silent);
    EXPECT_EQ(d.property.property_type, "Apartment");
    EXPECT_EQ(d.property.tenure, "LONG_LEASEHOLD");
    EXPECT_TRUE(d.property.is_apartment && d.property.is_leasehold);

    MatterContextImport house;
    house.source_tool = kSourceCaseHub;
    house.property_type = "house";
    house.tenure = "freehold";
    apply_context_import(d, house);
    EXPECT_FALSE(d.property.is_apartment || d.property.is_leasehold);
}

// The type and tenure an offer holds replace the document's and decide its
// flags by the whole word alone, letter case aside: any other text, the empty
// one or a padded word included, clears them; an offer without one leaves the
// text and its flags as they were.
TEST(SddContext, AnOffersTypeAndTenureDecideTheFlagsByTheWholeWord) {
    struct Case {
        std::optional<std::string> type, tenure;
        bool apartment, commercial, agricultural, leasehold;
    };
    const std::vector<Case> cases = {
        {"Apartment", std::nullopt, true, false, false, true},
        {"COMMERCIAL", std::nullopt, false, true, false, true},
        {"agricultural", std::nullopt, false, false, true, true},
        {"house", std::nullopt, false, false, false, true},
        {"", std::nullopt, false, false, false, true},
        {"apartment ", std::nullopt, false, false, false, true},
        {std::nullopt, "LONG_LEASEHOLD", true, true, true, true},
        {std::nullopt, "Leasehold", true, true, true, true},
        {std::nullopt, "freehold", true, true, true, false},
        {std::nullopt, "", true, true, true, false},
        {std::nullopt, "long leasehold", true, true, true, false},
        {std::nullopt, std::nullopt, true, true, true, true},
    };
    for (const auto& c : cases) {
        // Adds the row's type and tenure to every failure reported within this pass of the loop,
        // so the checks below need no labels.
        SCOPED_TRACE(c.type.value_or("(no type)") + " / " + c.tenure.value_or("(no tenure)"));
        SddDetail d;
        d.property.property_type = "own type";
        d.property.tenure = "own tenure";
        // All flags start as true, so a false afterwards can only come from the offer, and the
        // rows without a type or tenure show the flags being left alone.
        d.property.is_apartment = d.property.is_commercial = d.property.is_agricultural = true;
        d.property.is_leasehold = true;
        MatterContextImport in;
        in.source_tool = kSourceContract;
        in.property_type = c.type;
        in.tenure = c.tenure;
        apply_context_import(d, in);
        EXPECT_EQ(d.property.property_type, c.type.value_or("own type"));
        EXPECT_EQ(d.property.tenure, c.tenure.value_or("own tenure"));
        EXPECT_EQ(d.property.is_apartment, c.apartment);
        EXPECT_EQ(d.property.is_commercial, c.commercial);
        EXPECT_EQ(d.property.is_agricultural, c.agricultural);
        EXPECT_EQ(d.property.is_leasehold, c.leasehold);
    }
}

// The document mixes good entries with ones of the wrong type, to show that a bad value is dropped
// by itself and does not spoil its neighbours or the whole offer.
TEST(SddContext, ContractOffersReadTheDocumentUnderDataOrAtTheTop) {
    const auto inner = nlohmann::json::parse(R"({
        "sellers": [{"fullName": "S1"}, {"fullName": 5}, {"fullName": "S2"}],
        "buyers": [{"fullName": "A"}, {"fullName": "B"}],
        "property": {"address": "2 Quay", "propertyType": "house", "tenure": 7,
                     "folios": [{"folioNumber": "GY1"}, {"folioNumber": 3}, "x", {"folioNumber": ""}]},
        "transaction": {"proposedCompletionDate": "2026-06-30"},
        "searches": [{"type": "judgment", "name": "J"}, "bare", {"category": 1, "type": "flood", "status": "ok"}]})");
    // The same content is read twice, once wrapped under "data" and once bare, and both have to
    // give identical offers.
    for (const auto& stored : {nlohmann::json{{"workflowStatus", "draft"}, {"data", inner}}, inner}) {
        const auto o = contract_context_import("contract-for-sale", tb::cfs::contract_facts_of(stored.dump()).value());
        EXPECT_EQ(o.sellers, (std::vector<std::string>{"S1", "S2"}));
        // Two buyers are listed, and the first gives the client's name.
        EXPECT_EQ(o.client_name, "A");
        EXPECT_EQ(o.vendor_type, "individual");
        // Four entries give two folios: the number 3 and the bare string are dropped, but an empty
        // text is still a text and is kept. The tenure of 7 is not a text, so it counts as absent.
        EXPECT_EQ(o.folios, (std::vector<std::string>{"GY1", ""}));
        EXPECT_FALSE(o.tenure.has_value());
        EXPECT_EQ(o.completion_date, "2026-06-30");
        ASSERT_EQ(o.searches.size(), 3u);
        EXPECT_EQ(o.searches[0].search_type, "judgment");
        EXPECT_EQ(o.searches[0].title, "J");
        const auto& j = o.searches[0];
        EXPECT_EQ(j.status, "pending");
        EXPECT_TRUE(!j.ordered_date && !j.received_date && !j.result_summary && !j.provider && !j.order_reference);
        EXPECT_EQ(o.searches[1].search_type, "search");
        EXPECT_EQ(o.searches[1].title, "Search");
        EXPECT_EQ(o.searches[1].status, "pending");
        EXPECT_EQ(o.searches[2].search_type, "flood");
    }
    // An empty object is a readable document without content. It gives an offer with nothing in
    // it, and with no sellers there is no vendor type to state either.
    const auto empty = contract_context_import("contract-for-sale", tb::cfs::contract_facts_of("{}").value());
    EXPECT_TRUE(empty.sellers.empty() && !empty.property_address && !empty.vendor_type);
}

TEST(SddSample, ProfileChoiceAndCounty) {
    // A town the tool knows gives its county. Anything else falls back to Dublin, even an address
    // that names another county, and so does "offaly" in small letters.
    EXPECT_EQ(county_for_sample_address("Main St, Tullamore"), "Offaly");
    EXPECT_EQ(county_for_sample_address("Farm, Co. Meath"), "Dublin");
    EXPECT_EQ(county_for_sample_address("offaly"), "Dublin");
    matter::Matter m;
    EXPECT_EQ(choose_sample_profile(m), SampleProfile::residential);
    m.case_profile.case_summary = "Sale of the FARM";
    EXPECT_EQ(choose_sample_profile(m), SampleProfile::agricultural);
    // The document is changed step by step, and this summary stays in place for the two address
    // checks below. It keeps the second one honest: the farm in the address is what makes it
    // agricultural.
    m.case_profile.case_summary = "120 acres";  // the summary is not read for acres
    m.case_profile.property_address = "Main Street, Tullamore";
    EXPECT_EQ(choose_sample_profile(m), SampleProfile::residential);
    m.case_profile.property_address = "Hill Farm, Navan, Co. Meath";
    EXPECT_EQ(choose_sample_profile(m), SampleProfile::agricultural);

    // The summary is read for either word in any case; the address only for a farm or acres.
    struct Case {
        std::optional<std::string> summary;
        std::optional<std::string> address;
        SampleProfile chosen;
    } cases[] = {
        {"Sale of an AGRICULTURAL holding", "4 Main Street, Tullamore", SampleProfile::agricultural},
        {"Sale of a Farmhouse", std::nullopt, SampleProfile::agricultural},
        {std::nullopt, "Agricultural Road, Navan", SampleProfile::residential},
        {std::nullopt, "Lands of 120 ACRES at Rahan", SampleProfile::agricultural},
        {"Purchase of a house", "   ", SampleProfile::residential},
    };
    // A fresh matter for each row, with either text possibly absent. "Agricultural Road" stays
    // residential because in an address that word is not looked for, though the same word in a
    // summary decides the profile.
    for (const auto& c : cases) {
        matter::Matter one;
        one.case_profile.case_summary = c.summary;
        one.case_profile.property_address = c.address;
        EXPECT_EQ(choose_sample_profile(one), c.chosen) << c.summary.value_or("-") << " / " << c.address.value_or("-");
    }
}

// Covers the two things that vary in the text, the search's name and the suggested action. With a
// name the search is mentioned twice, and without one a general phrase replaces both mentions. The
// finding's level and status do not appear.
TEST(SddClipboard, RequisitionTextNamesTheSearchTwiceOrTheDueDiligenceSearch) {
    Finding f = finding("f", RiskLevel::amber, FindingStatus::open, "D");
    f.title = "F";
    EXPECT_EQ(format_requisition_clipboard(f, std::string("T")),
              "Requisition: F\n\nFollowing review of the T (search: T), please confirm:\n\nD\n\nSuggested action: "
              "Please provide full details and copies of all relevant documentation.");
    // Notes that are present but empty count as the user's own wording, so the line ends after the
    // colon. The stock request for documents is used only when no notes were set, as in the first
    // call.
    f.notes = "";
    EXPECT_EQ(format_requisition_clipboard(f, std::nullopt),
              "Requisition: F\n\nFollowing review of the due diligence search, please confirm:\n\nD\n\n"
              "Suggested action: ");
}

}  // namespace
}  // namespace tb::sdd
