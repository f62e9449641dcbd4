// The small list builders a defect register fills its documents and its
// resolution packs from: which defects are open, the numbered defect lines
// and the "Resolve:" lines, the library entries a defect's pack suggests,
// and the merge fields made of them; and the searches' findings as a context
// candidate carries them; the suggestion a template key gives; and the
// default checklist of each mode.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "modules/title_defects_resolver/engine/catalogue.hpp"
#include "modules/title_defects_resolver/records/records.hpp"
#include "services/defect_register/documents.hpp"
#include "services/defect_register/findings.hpp"
#include "services/defect_register/rules_impl.hpp"

namespace {

using tb::defect_register::CommonLibraryEntry;
using tb::defect_register::DefectRiskLevel;
using tb::defect_register::DefectStatus;
using tb::title::TitleDefect;
namespace dr = tb::defect_register;

// Takes the fields the tests below vary and leaves the rest of the record at its defaults, so a
// test that needs a defect key or an item key sets it on the result. The default risk and
// description show up in the expected lines: Charge gives neither and is listed as "[medium]" with
// "About it".
TitleDefect defect(std::string title, DefectStatus status, DefectRiskLevel risk = DefectRiskLevel::medium,
                   std::string description = "About it") {
    TitleDefect d;
    d.title = std::move(title);
    d.status = status;
    d.risk_level = risk;
    d.description = std::move(description);
    return d;
}

// An entry built without defect keys can be found by its category alone. Passing keys makes it
// eligible for the tag match too.
CommonLibraryEntry entry(std::string key, std::string category, std::vector<std::string> defect_keys = {}) {
    CommonLibraryEntry e;
    e.library_key = std::move(key);
    e.category = std::move(category);
    e.defect_keys = std::move(defect_keys);
    return e;
}

// Reduces entries to their library keys in the order given, so one comparison checks which entries
// were picked, how many and in what order.
std::vector<std::string> keys(const std::vector<CommonLibraryEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.library_key);
    return out;
}

// Walks one list through each builder in turn: the open filter, the two line formats, then the
// merge fields that combine them. The six defects have six different statuses. Resolved and waived
// are dropped, while open, investigating, escalated and proposed_resolution all count as open.
TEST(DefectListBuilders, OpenDefectsAndTheirLines) {
    const std::vector<TitleDefect> defects = {
        defect("Right of way", DefectStatus::open, DefectRiskLevel::high, "Unregistered easement"),
        defect("Boundary", DefectStatus::resolved),
        defect("Planning", DefectStatus::investigating, DefectRiskLevel::critical, ""),
        defect("Folio", DefectStatus::waived),
        defect("Judgment", DefectStatus::escalated, DefectRiskLevel::low),
        defect("Charge", DefectStatus::proposed_resolution),
    };
    // The result points into `defects`, so that vector must outlive `open` and must not grow or be
    // reordered while the pointers are in use.
    const auto open = dr::list_open_defects(defects);
    // An ASSERT rather than an EXPECT, because the lines below index up to open[3] and would read
    // past the end of a shorter result.
    ASSERT_EQ(open.size(), 4u);
    // Pointers into the caller's list, in its order: nothing is copied.
    EXPECT_EQ(open[0], &defects[0]);
    // The index jumps from 0 to 2 because the resolved Boundary at position 1 is left out. The
    // waived Folio at position 3 causes the next jump.
    EXPECT_EQ(open[1], &defects[2]);
    EXPECT_EQ(open[2], &defects[4]);
    EXPECT_EQ(open[3], &defects[5]);
    // Numbers count places in the open list, not in the caller's: Planning is third among the
    // defects but is written "2.". Its empty description still gets the separator and a trailing
    // space. In the literals the space after \x94 also ends the hex escape, and a hex digit there
    // would be read as part of it.
    EXPECT_EQ(dr::format_defect_list(open),
              (std::vector<std::string>{"1. Right of way [high] \xE2\x80\x94 Unregistered easement",
                                        "2. Planning [critical] \xE2\x80\x94 ", "3. Judgment [low] \xE2\x80\x94 About it",
                                        "4. Charge [medium] \xE2\x80\x94 About it"}));
    // These lines carry no number and no risk, only the title and the status in its stored
    // spelling, such as proposed_resolution with its underscore.
    EXPECT_EQ(dr::format_defect_resolution_lines(open),
              (std::vector<std::string>{"Resolve: Right of way (open)", "Resolve: Planning (investigating)",
                                        "Resolve: Judgment (escalated)", "Resolve: Charge (proposed_resolution)"}));
    // The optional second argument is put in front of the line, which lets a caller indent the
    // lines inside a document.
    EXPECT_EQ(dr::format_defect_resolution_lines(open, "\t").front(), "\tResolve: Right of way (open)");

    tb::defect_register::RenderContext ctx;
    // Takes the full list, closed defects included, and does its own filtering: six go in and the
    // count below is 4.
    dr::add_defect_fields(ctx, defects, "Indemnity: ", "");
    EXPECT_EQ(ctx["open_defect_count"], "4");
    // Counts are stored as text like the other merge fields. Planning is the one critical defect
    // here, and it counts while still under investigation.
    EXPECT_EQ(ctx["critical_defect_count"], "1");
    // The expected text is built with the line builders instead of being written out again, so the
    // merge field has to stay equal to those lines joined by a newline.
    EXPECT_EQ(ctx["defects_list"], tb::text::join(dr::format_defect_list(open), "\n"));
    EXPECT_EQ(ctx["investigation_summary"], ctx["defects_list"]);
    EXPECT_EQ(ctx["recommended_actions"], tb::text::join(dr::format_defect_resolution_lines(open), "\n"));
    // The single-defect fields come from the first open defect in list order, not from the
    // gravest: Right of way is high, yet it is taken ahead of the critical Planning.
    EXPECT_EQ(ctx["defect_title"], "Right of way");
    EXPECT_EQ(ctx["risk_level"], "high");
    // With the last argument empty, the text "Indemnity: " comes back unchanged in both fields,
    // its trailing space kept.
    EXPECT_EQ(ctx["resolution_text"], "Indemnity: ");
    EXPECT_EQ(ctx["requisitions_text"], "Indemnity: ");

    // With none open the lists are empty texts and the first defect's
    // fields are gone, not left from an earlier fill.
    dr::add_defect_fields(ctx, std::vector<TitleDefect>{defects[1], defects[3]}, "", "");
    // The same context is filled a second time on purpose, with only the resolved Boundary and the
    // waived Folio. A value surviving from the first fill would show up here.
    EXPECT_EQ(ctx["open_defect_count"], "0");
    EXPECT_EQ(ctx["defects_list"], "");
    EXPECT_EQ(ctx["recommended_actions"], "");
    // Looked up with count, since reading through [] on a standard map would insert an empty value
    // and hide the difference between a missing field and an empty one.
    EXPECT_EQ(ctx.count("defect_title"), 0u);
    EXPECT_EQ(ctx.count("risk_level"), 0u);
}

TEST(DefectListBuilders, TheLibraryEntriesADefectSuggests) {
    // The five general entries are interleaved with the planning ones, so a result in library
    // order cannot come from simply taking neighbours. "twice" names the same defect key two times
    // and "upper" has it in capitals.
    const std::vector<CommonLibraryEntry> library = {
        entry("g1", "general"), entry("twice", "planning", {"defect_planning", "defect_planning"}),
        entry("g2", "general"), entry("upper", "planning", {"DEFECT_PLANNING"}),
        entry("g3", "general"), entry("p1", "planning"),
        entry("g4", "general"), entry("g5", "general"),
    };
    TitleDefect tagged = defect("Planning", DefectStatus::open);
    tagged.defect_key = "defect_planning";
    // One entry comes back: "twice" is listed once although its key matches two times, "upper" is
    // missed because the comparison respects case, and "p1" has no keys to match.
    EXPECT_EQ(keys(dr::filter_catalogue_by_tag(library, tagged)), std::vector<std::string>{"twice"});

    // One category lookup with its limit and the library keys expected from it. The member `keys`
    // does not clash with the helper of that name, which the loop below calls from outside the
    // struct.
    struct Case {
        std::string category;
        std::size_t limit;
        std::vector<std::string> keys;
    };
    // A limit of 3 cuts the five general entries to the first three, 0 means none and not "no
    // limit", and 9 returns the five there are. "General" finds nothing because case counts. The
    // planning case ignores defect keys, so "upper" and "p1" appear beside "twice".
    const std::vector<Case> cases = {
        {"general", 3, {"g1", "g2", "g3"}},
        {"general", 0, {}},
        {"general", 9, {"g1", "g2", "g3", "g4", "g5"}},
        {"General", 3, {}},
        {"planning", 3, {"twice", "upper", "p1"}},
    };
    // The category and limit are printed on failure, as the cases share one line of code. EXPECT
    // lets the remaining cases run after a failure.
    for (const auto& c : cases)
        EXPECT_EQ(keys(dr::filter_catalogue_by_category(library, c.category, c.limit)), c.keys)
            << c.category << " " << c.limit;

    // A pack falls back to three of the category its item key begins with,
    // "general" without an item key.
    TitleDefect untagged = defect("Other", DefectStatus::open);
    // No library entry names this key, so the tag match is empty and the fallback to a category is
    // what gets tested.
    untagged.defect_key = "defect_other";
    // A tag match replaces the fallback and is not topped up: the one tagged entry is returned
    // alone, with no general entries added to reach three.
    EXPECT_EQ(keys(dr::suggested_library_entries(library, tagged)), std::vector<std::string>{"twice"});
    EXPECT_EQ(keys(dr::suggested_library_entries(library, untagged)), (std::vector<std::string>{"g1", "g2", "g3"}));
    // "planning_permission" begins with "planning", so the fallback moves from the general entries
    // to the three planning ones, although the defect key still matches nothing.
    untagged.investigation_item_key = "planning_permission";
    EXPECT_EQ(keys(dr::suggested_library_entries(library, untagged)),
              (std::vector<std::string>{"twice", "upper", "p1"}));
}

// A suggestion names the first template of its key exactly, in the list's
// order; a key no template has adds nothing, and an earlier suggestion of
// the same template is not looked for.
TEST(DefectListBuilders, ASuggestionNamesTheFirstTemplateOfItsKey) {
    using tb::defect_register::TemplateCategory;
    // Sets only the four fields a suggestion copies from its template. The others stay at their
    // defaults.
    auto tpl = [](std::string id, std::string key, std::string title, TemplateCategory category) {
        tb::title::TdrTemplate t;
        t.id = std::move(id);
        t.template_key = std::move(key);
        t.title = std::move(title);
        t.category = category;
        return t;
    };
    // "b" and "c" share a key but differ in title and category, so the expected result shows which
    // of them was taken.
    const std::vector<tb::title::TdrTemplate> templates = {
        tpl("a", "memo", "Memo", TemplateCategory::internal),
        tpl("b", "investigation_report", "Report", TemplateCategory::investigation),
        tpl("c", "investigation_report", "Second report", TemplateCategory::client_advice),
    };
    // One list is passed through all five calls, each adding to what is already there, so the
    // comparison at the end also covers the order in which suggestions build up.
    std::vector<dr::DocumentSuggestion> got;
    dr::find_template_by_key(got, templates, "investigation_report", "Open defects", 95);
    // Differs from the key above only in its capital letter, which is enough to add nothing.
    dr::find_template_by_key(got, templates, "Investigation_report", "Wrong case", 90);
    dr::find_template_by_key(got, templates, "missing", "No such key", 80);
    dr::find_template_by_key(got, templates, "memo", "First", 10);
    // The higher number does not replace or overtake the earlier memo suggestion: both stay, in
    // the order of the calls.
    dr::find_template_by_key(got, templates, "memo", "Again", 20);
    // Five calls leave three suggestions. Id, key, title and category come from the template; the
    // reason and the number come from the call.
    EXPECT_EQ(got, (std::vector<dr::DocumentSuggestion>{
                       {"b", "investigation_report", "Report", TemplateCategory::investigation, "Open defects", 95},
                       {"a", "memo", "Memo", TemplateCategory::internal, "First", 10},
                       {"a", "memo", "Memo", TemplateCategory::internal, "Again", 20},
                   }));
}

// Every finding is carried, in its order and whatever its risk or status,
// with its id; written out, a finding without an id leads with a null.
TEST(DefectListBuilders, SearchFindingsAreCarriedWholeAndInOrder) {
    EXPECT_TRUE(dr::convert_sdd_findings({}).empty());
    // Waived and resolved findings are included because, unlike the open defect list, this
    // conversion filters nothing. The third has no id, title or description, which exercises the
    // optional fields.
    const std::vector<tb::published::SearchFinding> findings = {
        {"f-red", "planning_search", "Extension", "No permission on file", "red", "waived"},
        {"f-green", "building_compliance", "Cert", "On file", "green", "resolved"},
        {std::nullopt, "import", std::nullopt, std::nullopt, "amber", "open"},
    };
    const auto converted = dr::convert_sdd_findings(findings);
    ASSERT_EQ(converted.size(), 3u);
    EXPECT_EQ(converted[0], (dr::ImportedFinding{"f-red", "planning_search", "Extension", "No permission on file", "red",
                                                 "waived"}));
    EXPECT_EQ(converted[1].finding_id, "f-green");
    EXPECT_EQ(converted[1].status, "resolved");
    // Missing values are not treated alike: the id stays null, while title and description become
    // empty strings. The comparison is on text, so the order of the JSON keys is checked as well.
    EXPECT_EQ(tb::json::to_text(converted[2]),
              R"({"finding_id":null,"search_key":"import","title":"","description":"","risk":"amber","status":"open"})");
}

// The quick checklist skips the full-only points and keeps the others'
// catalogue positions; the full one holds all forty. Every new item is
// pending, of no matter, without notes or links, stamped with the one time.
TEST(DefectListBuilders, TheDefaultChecklistOfEachModeKeepsCataloguePositions) {
    // A fixed instant, midnight UTC on 1 March 2026, is passed in so that the timestamps can be
    // compared for equality without depending on the clock.
    const auto now = tb::json::UtcDateTime::from_sys(std::chrono::sys_days{std::chrono::year{2026} / 3 / 1});
    // The boolean chooses the mode: false builds the quick checklist, true the full one. Both
    // start from the same catalogue.
    const auto quick = dr::default_items<tb::title::InvestigationItem>(tb::title::DEFAULT_INVESTIGATION_ITEMS, false, now);
    const auto full = dr::default_items<tb::title::InvestigationItem>(tb::title::DEFAULT_INVESTIGATION_ITEMS, true, now);
    // Seven of the forty points are full-only, which leaves 33. Both sizes are asserted first
    // because fixed indexes are read below.
    ASSERT_EQ(quick.size(), 33u);
    ASSERT_EQ(full.size(), 40u);
    EXPECT_EQ(quick.front().item_key, "root_deed_chain");
    EXPECT_EQ(quick.front().sort_order, 0);
    EXPECT_EQ(quick[10].item_key, "eas_drainage");
    // The eleventh quick item has sort order 11, not 10, because catalogue position 10 is a
    // full-only point. Numbering the quick list afresh would break this.
    EXPECT_EQ(quick[10].sort_order, 11);
    EXPECT_EQ(quick.back().item_key, "comp_lender_requirements");
    // The last of 33 items still has position 39, so a sort order must not be used as an index
    // into the quick list.
    EXPECT_EQ(quick.back().sort_order, 39);
    // Collects the ids to show they are distinct: a repeated id, or one left empty on several
    // items, would make the set smaller than forty.
    std::set<std::string> ids;
    for (std::size_t n = 0; n < full.size(); ++n) {
        const auto& i = full[n];
        EXPECT_EQ(i.sort_order, static_cast<int>(n));
        EXPECT_EQ(i.status, tb::defect_register::InvestigationItemStatus::pending) << i.item_key;
        EXPECT_TRUE(i.matter_id.empty() && !i.notes && i.linked_defect_ids.empty()) << i.item_key;
        EXPECT_TRUE(i.created_at == now && i.updated_at == now) << i.item_key;
        ids.insert(i.id);
    }
    EXPECT_EQ(ids.size(), 40u);
    // The two points checked here are full-only, so the quick list above could not show them or
    // their risk.
    EXPECT_EQ(full[35].item_key, "env_radon");
    EXPECT_EQ(full[35].risk_level, DefectRiskLevel::low);
    EXPECT_EQ(full[18].item_key, "bnd_adverse_possession");
    EXPECT_EQ(full[18].risk_level, DefectRiskLevel::critical);
}

// The forty points in their order, each in the words the checklist, the
// reports and the detection show, with its risk and whether only a full
// investigation takes it: a quick checklist is the others, in the same order.
TEST(DefectListBuilders, TheDefaultChecklistHoldsEachPointInItsOwnWords) {
    using R = DefectRiskLevel;
    // One expected catalogue point. Its place in the table below is part of the expectation too,
    // being compared with the item at the same index.
    struct Point {
        const char* key;
        const char* section;
        const char* title;
        R risk;
        bool full_only;
    };
    // A point added, moved or reworded in the catalogue needs the same change here. Changing a
    // full-only flag also shifts the quick count of 33 that the previous test expects.
    const std::vector<Point> points = {
        {"root_deed_chain", "root_of_title", "Root of title deed chain", R::high, false},
        {"root_15_year_chain", "root_of_title", "15-year title chain verification", R::high, false},
        {"root_identity_vendor", "root_of_title", "Vendor identity and capacity", R::high, false},
        {"root_capacity_vendor", "root_of_title", "Vendor authority to sell", R::medium, false},
        {"reg_folio_match", "registration", "Folio matches contract property", R::critical, false},
        {"reg_burdens_review", "registration", "Registered burdens and rights review", R::high, false},
        {"reg_pending_apps", "registration", "Pending Land Registry applications", R::high, false},
        {"reg_unregistered_title", "registration", "Unregistered title / Registry of Deeds chain", R::high, false},
        {"eas_rights_of_way", "easements", "Rights of way and access", R::medium, false},
        {"eas_services_easements", "easements", "Services easements (water, ESB, telecoms)", R::medium, false},
        {"eas_right_to_light", "easements", "Rights of light / support / air", R::medium, true},
        {"eas_drainage", "easements", "Drainage and sewerage rights", R::medium, false},
        {"cov_restrictive_review", "covenants", "Restrictive covenants review", R::high, false},
        {"cov_positive_obligations", "covenants", "Positive covenants and maintenance", R::medium, false},
        {"cov_breach_history", "covenants", "Covenant breach history", R::high, true},
        {"cov_enforcement_risk", "covenants", "Covenant enforcement risk", R::medium, false},
        {"bnd_physical_match", "boundaries", "Physical boundaries match folio", R::high, false},
        {"bnd_folio_plan", "boundaries", "Folio plan / mapping accuracy", R::medium, false},
        {"bnd_adverse_possession", "boundaries", "Adverse possession / encroachment", R::critical, true},
        {"bnd_party_wall", "boundaries", "Party wall / shared boundary issues", R::medium, true},
        {"plan_permission_status", "planning", "Planning permission status", R::high, false},
        {"plan_enforcement_notices", "planning", "Planning enforcement / warning notices", R::critical, false},
        {"plan_unauthorised_works", "planning", "Unauthorised works / retention", R::high, false},
        {"plan_section_150", "planning", "Section 150 planning replies", R::high, false},
        {"fh_spousal_consent", "family_home", "Spousal / civil partner consent", R::critical, false},
        {"fh_family_home_declaration", "family_home", "Family Home Protection Act declarations", R::high, false},
        {"fh_judgment_family_home", "family_home", "Judgment / lis pendens affecting family home", R::critical, false},
        {"fh_separation_agreement", "family_home", "Separation / consent orders", R::high, true},
        {"lh_lease_term", "leasehold", "Lease term and ground rent", R::high, false},
        {"lh_service_charge", "leasehold", "Service charge arrears / estimates", R::medium, false},
        {"lh_management_company", "leasehold", "Management company / MUD status", R::medium, false},
        {"lh_consent_to_assign", "leasehold", "Landlord consent to assignment", R::high, false},
        {"env_contamination", "environmental", "Contamination / EPA liability", R::high, false},
        {"env_flood_risk", "environmental", "Flood risk assessment", R::medium, false},
        {"env_nama_bond", "environmental", "NAMA / receiver encumbrances", R::high, true},
        {"env_radon", "environmental", "Radon risk mitigation", R::low, true},
        {"comp_title_insurance", "completion", "Title insurance requirements", R::medium, false},
        {"comp_indemnity_cover", "completion", "Indemnity cover assessment", R::medium, false},
        {"comp_certificate_compliance", "completion", "Compliance certificates (BER, fire, etc.)", R::medium, false},
        {"comp_lender_requirements", "completion", "Lender certificate of title requirements", R::high, false},
    };
    const auto now = tb::json::UtcDateTime::from_sys(std::chrono::sys_days{std::chrono::year{2026} / 3 / 1});
    const auto quick = dr::default_items<tb::title::InvestigationItem>(tb::title::DEFAULT_INVESTIGATION_ITEMS, false, now);
    const auto full = dr::default_items<tb::title::InvestigationItem>(tb::title::DEFAULT_INVESTIGATION_ITEMS, true, now);
    // Stops the test if the sizes differ, since the loop uses one index for both lists.
    ASSERT_EQ(full.size(), points.size());
    std::vector<std::string> quick_keys, expected_quick;
    for (const auto& i : quick) quick_keys.push_back(i.item_key);
    for (std::size_t n = 0; n < points.size(); ++n) {
        const Point& p = points[n];
        // Reports the index, because a wrong key usually means the order has shifted. The checks
        // after it report the key.
        EXPECT_EQ(full[n].item_key, p.key) << n;
        EXPECT_EQ(full[n].section, p.section) << p.key;
        EXPECT_EQ(full[n].title, p.title) << p.key;
        EXPECT_EQ(full[n].risk_level, p.risk) << p.key;
        // Builds the expected quick list from the flags in the table, so membership and order are
        // checked together without a second list to maintain.
        if (!p.full_only) expected_quick.push_back(p.key);
    }
    EXPECT_EQ(quick_keys, expected_quick);
}

}  // namespace
