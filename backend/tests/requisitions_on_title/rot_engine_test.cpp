// The standard catalogue, the rebuild and refresh of a checklist, the
// evaluation, and the lender panel, against the worked cases.
#include <gtest/gtest.h>

#include "json/json.hpp"
#include "modules/requisitions_on_title/engine/catalogue.hpp"
#include "modules/requisitions_on_title/engine/evaluate.hpp"
#include "modules/requisitions_on_title/engine/lender_panel.hpp"
#include "modules/requisitions_on_title/engine/sample_data.hpp"

namespace tbtest {
namespace {

using namespace tb::rot;

int visible(const std::vector<RotChecklistItem>& items) {
    int n = 0;
    for (const auto& i : items) n += i.visible ? 1 : 0;
    return n;
}

RotChecklistItem item(std::string key, ItemStatus s, RiskLevel r, bool raised = false, bool vis = true) {
    RotChecklistItem i;
    i.key = key;
    i.section = "general";
    i.text = "Text of " + key;
    i.status = s;
    i.risk_level = r;
    i.raised = raised;
    i.visible = vis;
    return i;
}

RotMatterDetail doc_of(std::vector<RotChecklistItem> items) {
    RotMatterDetail d;
    d.matter_id = "m";
    d.property.address = "4 Elm Row";
    d.parties.vendor_solicitor.firm_name = "Vendor & Co";
    d.checklist_items = std::move(items);
    return d;
}

TEST(RotCatalogue, VisibleCountsFollowModeAndFacts) {
    RotPropertyInfo p;
    RotParties parties;
    EXPECT_EQ(standard_requisitions().size(), 66u);
    EXPECT_EQ(visible(build_rot_checklist(RotMode::quick, p, parties, {})), 37);
    EXPECT_EQ(visible(build_rot_checklist(RotMode::full, p, parties, {})), 55);
    p.tenure = "LEASEHOLD";
    p.property_type = "Apartment";
    parties.vendor_type = "company";
    EXPECT_EQ(visible(build_rot_checklist(RotMode::quick, p, parties, {})), 43);
    EXPECT_EQ(visible(build_rot_checklist(RotMode::full, p, parties, {})), 66);

    const auto* lease = find_standard_requisition("leasehold_title");
    ASSERT_NE(lease, nullptr);
    RotPropertyInfo trailing;
    trailing.tenure = "leasehold ";
    EXPECT_FALSE(standard_requisition_applies(*lease, RotMode::quick, trailing, parties));
    EXPECT_FALSE(standard_requisition_applies(*find_standard_requisition("adverse_possession"), RotMode::quick, p, parties));
    EXPECT_TRUE(standard_requisition_applies(*find_standard_requisition("adverse_possession"), RotMode::full, p, parties));
}

// Each fact shows its own conditional entries, in catalogue order, and no
// others: the quick mode those offered in quick, the full mode all of them.
TEST(RotCatalogue, EachFactShowsItsOwnConditionalEntries) {
    struct Case {
        const char* fact;
        std::string quick;
        std::string full;
    };
    const Case cases[] = {
        {"tenure Leasehold", "leasehold_title ground_rent ", "leasehold_title lease_compliance ground_rent "},
        {"vendor type Company", "company_cert_incorp company_board_resolution ",
         "company_cert_incorp company_board_resolution company_charge_consent "},
        {"property type APARTMENT", "apartment_management mud_act ",
         "apartment_management apartment_rules fire_safety_cert mud_act mud_disputes "},
    };
    auto shown = [](RotMode mode, const RotPropertyInfo& p, const RotParties& parties) {
        const auto bare = build_rot_checklist(mode, {}, {}, {});
        const auto with = build_rot_checklist(mode, p, parties, {});
        std::string keys;
        for (std::size_t i = 0; i < with.size(); ++i)
            if (with[i].visible != bare[i].visible) keys += with[i].key + (with[i].visible ? " " : "(hidden) ");
        return keys;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fact);
        RotPropertyInfo p;
        RotParties parties;
        const std::string fact = c.fact;
        if (fact.starts_with("tenure")) p.tenure = "Leasehold";
        if (fact.starts_with("vendor")) parties.vendor_type = "Company";
        if (fact.starts_with("property")) p.property_type = "APARTMENT";
        EXPECT_EQ(shown(RotMode::quick, p, parties), c.quick);
        EXPECT_EQ(shown(RotMode::full, p, parties), c.full);
    }
}

// Which selections an item falls in, and the test's edges on entries made
// for the purpose: a condition of no parts, a missing vendor type, a
// non-ASCII letter that differs only in case.
TEST(RotCatalogue, SelectionsAndTheApplicabilityTestAtTheirEdges) {
    using S = ItemStatus;
    struct Case {
        RotChecklistItem i;
        std::string in;  // 'l'isted, 'r'ejoinder, 'a'nswered
    };
    const Case cases[] = {
        {item("raised_pending", S::pending, RiskLevel::low, true), "lr"},
        {item("raised_na", S::na, RiskLevel::low, true), "r"},
        {item("status_raised", S::raised, RiskLevel::low), "lr"},
        {item("answered", S::answered, RiskLevel::low), "la"},
        {item("hidden", S::answered, RiskLevel::low, true, false), ""},
    };
    for (const auto& c : cases) {
        const RotMatterDetail d = doc_of({c.i});
        std::string in;
        if (!listed_items(d).empty()) in += 'l';
        if (!rejoinder_items(d).empty()) in += 'r';
        if (!answered_items(d).empty()) in += 'a';
        EXPECT_EQ(in, c.in) << c.i.key;
        EXPECT_EQ(visible_items(d).size(), c.i.visible ? 1u : 0u) << c.i.key;
    }

    using G = Gate;
    const StandardRequisition no_parts{"x", "s", true, G::conditional, "", "", "", RiskLevel::low, "t"};
    const StandardRequisition company{"x", "s", true, G::conditional, "", "company", "", RiskLevel::low, "t"};
    const StandardRequisition accented{"x", "s", true, G::conditional, "", "", "\xC3\xA9tage", RiskLevel::low, "t"};
    RotPropertyInfo p;
    RotParties nobody;
    EXPECT_TRUE(standard_requisition_applies(no_parts, RotMode::quick, p, nobody));
    EXPECT_FALSE(standard_requisition_applies(company, RotMode::full, p, nobody));
    RotParties firm;
    firm.vendor_type = "COMPANY";
    EXPECT_TRUE(standard_requisition_applies(company, RotMode::full, p, firm));
    // Offered in both modes, its condition naming the full mode: never in
    // quick, and in full only while its other parts hold.
    const StandardRequisition full_lease{"x", "s", true, G::full, "leasehold", "", "", RiskLevel::low, "t"};
    RotPropertyInfo leasehold;
    leasehold.tenure = "Leasehold";
    EXPECT_FALSE(standard_requisition_applies(full_lease, RotMode::quick, leasehold, nobody));
    EXPECT_TRUE(standard_requisition_applies(full_lease, RotMode::full, leasehold, nobody));
    EXPECT_FALSE(standard_requisition_applies(full_lease, RotMode::full, p, nobody));
    p.property_type = "\xC3\xA9tage";
    EXPECT_TRUE(standard_requisition_applies(accented, RotMode::quick, p, nobody));
    p.property_type = "\xC3\x89tage";  // capital E acute: not an ASCII letter
    EXPECT_FALSE(standard_requisition_applies(accented, RotMode::quick, p, nobody));
    const auto* lease = find_standard_requisition("leasehold_title");
    ASSERT_NE(lease, nullptr);
    EXPECT_FALSE(standard_requisition_applies(*lease, RotMode::full, RotPropertyInfo{}, nobody));
    // The whole stored text, its ASCII letters in any case, and nothing trimmed.
    const std::pair<const char*, bool> tenures[] = {
        {"LEASEHOLD", true}, {"Leasehold", true}, {"leasehold ", false}, {" leasehold", false}, {"leaseholds", false}};
    for (const auto& [tenure, applies] : tenures) {
        RotPropertyInfo held;
        held.tenure = tenure;
        EXPECT_EQ(standard_requisition_applies(*lease, RotMode::full, held, nobody), applies) << tenure;
    }
}

// Each selection walks the checklist as it stands: its order kept, two items
// of one key both taken, a hidden item in none.
TEST(RotCatalogue, SelectionsKeepTheChecklistsOrderAndItsRepeats) {
    using S = ItemStatus;
    const RotMatterDetail d = doc_of({
        item("k", S::answered, RiskLevel::low),
        item("hidden", S::pending, RiskLevel::critical, true, false),
        item("j", S::na, RiskLevel::low, true),
        item("k", S::raised, RiskLevel::high),
        item("k", S::answered, RiskLevel::medium, true),
        item("c", S::pending, RiskLevel::critical),
    });
    auto keys = [](const std::vector<const RotChecklistItem*>& items) {
        std::string out;
        for (const auto* i : items) out += i->key + "/" + std::to_string(static_cast<int>(i->risk_level)) + " ";
        return out;
    };
    EXPECT_EQ(keys(visible_items(d)), "k/0 j/0 k/2 k/1 c/3 ");
    EXPECT_EQ(keys(listed_items(d)), "k/0 k/2 k/1 c/3 ");
    EXPECT_EQ(keys(rejoinder_items(d)), "j/0 k/2 k/1 ");
    EXPECT_EQ(keys(answered_items(d)), "k/0 k/1 ");
    // The hidden critical item waits on no reply: only the visible one counts.
    RotMatterDetail sent = d;
    sent.meta.status = RotMatterStatus::requisitions_sent;
    EXPECT_EQ(evaluate_rot_checklist(sent).completion_blockers,
              std::vector<std::string>{"1 critical requisition(s) still pending"});
}

TEST(RotCatalogue, RebuildKeepsTheUsersFieldsAndOwnItems) {
    auto boundaries = item("boundaries", ItemStatus::answered, RiskLevel::low);
    boundaries.text = "edited";
    boundaries.reply_text = "Agreed";
    boundaries.document_refs = {"Map"};
    auto custom = item("custom_1", ItemStatus::pending, RiskLevel::medium);
    auto first = item("folio_copy", ItemStatus::na, RiskLevel::low);
    auto second = item("folio_copy", ItemStatus::answered, RiskLevel::low);
    auto out = build_rot_checklist(RotMode::quick, {}, {}, {custom, boundaries, first, second});
    ASSERT_EQ(out.size(), 67u);
    EXPECT_EQ(out[0].key, "pre_contract_enquiries");
    EXPECT_EQ(out[66].key, "custom_1");
    const auto& b = out[5];
    EXPECT_EQ(b.key, "boundaries");
    EXPECT_EQ(b.status, ItemStatus::answered);
    EXPECT_EQ(b.reply_text, std::optional<std::string>("Agreed"));
    EXPECT_EQ(b.document_refs, std::vector<std::string>{"Map"});
    EXPECT_EQ(b.risk_level, RiskLevel::high);
    EXPECT_NE(b.text, "edited");
    EXPECT_EQ(out[24].key, "folio_copy");
    EXPECT_EQ(out[24].status, ItemStatus::na);  // the first of two stored items wins
    // The user's own items follow the standard ones in their stored order.
    auto later = item("a_later_own", ItemStatus::pending, RiskLevel::low);
    const auto both = build_rot_checklist(RotMode::full, {}, {}, {custom, boundaries, later});
    ASSERT_EQ(both.size(), 68u);
    EXPECT_EQ(both[66].key + " " + both[67].key, "custom_1 a_later_own");
    EXPECT_EQ(both[67], later);  // taken as stored

    RotMatterDetail d = doc_of({custom, boundaries, boundaries});
    d.checklist_items[1].text = "";
    d.checklist_items[2].section = "elsewhere";
    d.checklist_items[2].visible = false;
    d.checklist_items[2].raised = true;
    refresh_standard_items(d);
    EXPECT_EQ(d.checklist_items[0], custom);
    EXPECT_EQ(d.checklist_items[1].text, "");  // an emptied text stays empty
    EXPECT_EQ(d.checklist_items[1].risk_level, RiskLevel::high);
    // The catalogue's section, text and showing come back; the user's own
    // fields stay as they were.
    const auto& again = d.checklist_items[2];
    EXPECT_EQ(again.section, b.section);
    EXPECT_EQ(again.text, b.text);
    EXPECT_TRUE(again.visible);
    EXPECT_EQ(again.status, boundaries.status);
    EXPECT_EQ(again.reply_text, boundaries.reply_text);
    EXPECT_EQ(again.document_refs, boundaries.document_refs);
    EXPECT_TRUE(again.raised);
}

// Each visible item counts by its status, and in `raised` too when flagged;
// a hidden item counts nowhere, whatever its status or flag.
TEST(RotEvaluation, EachVisibleItemCountsByItsStatusAndItsFlag) {
    using S = ItemStatus;
    using R = RiskLevel;
    struct Case {
        const char* name;
        std::vector<RotChecklistItem> items;
        RotProgress counts;  // total_visible, answered, pending, raised, na, pct_complete
    };
    const Case cases[] = {
        {"no items", {}, {0, 0, 0, 0, 0, 0.0}},
        {"only hidden items",
         {item("a", S::answered, R::low, true, false), item("p", S::pending, R::low, true, false),
          item("r", S::raised, R::low, false, false), item("n", S::na, R::low, true, false)},
         {0, 0, 0, 0, 0, 0.0}},
        {"pending and flagged", {item("p", S::pending, R::low, true)}, {1, 0, 1, 1, 0, 0.0}},
        {"raised by status, unflagged", {item("r", S::raised, R::low)}, {1, 0, 0, 1, 0, 0.0}},
        {"raised by status and flagged", {item("r", S::raised, R::low, true)}, {1, 0, 0, 1, 0, 0.0}},
        {"answered and flagged beside a hidden one",
         {item("a", S::answered, R::low, true), item("h", S::pending, R::low, true, false)},
         {1, 1, 0, 1, 0, 100.0}},
        {"n/a and flagged", {item("n", S::na, R::low, true)}, {1, 0, 0, 1, 1, 100.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RotProgress p = evaluate_rot_checklist(doc_of(c.items)).progress;
        EXPECT_EQ(tb::json::to_text(p), tb::json::to_text(c.counts));
    }
}

TEST(RotEvaluation, ProgressRisksAndBlockersOfTheWorkedCases) {
    using S = ItemStatus;
    using R = RiskLevel;
    struct Case {
        std::vector<RotChecklistItem> items;
        double pct;
    };
    // `done` answered items among `total` visible, the rest pending.
    const auto answered_of = [](int done, int total) {
        std::vector<RotChecklistItem> out;
        for (int i = 0; i < total; ++i) out.push_back(item("i" + std::to_string(i), i < done ? S::answered : S::pending, R::low));
        return out;
    };
    const Case cases[] = {
        {{item("a", S::answered, R::low), item("b", S::na, R::low), item("c", S::pending, R::low)}, 66.7},
        {{item("a", S::answered, R::low), item("b", S::pending, R::low), item("c", S::pending, R::low),
          item("d", S::pending, R::low), item("e", S::pending, R::low), item("f", S::pending, R::low)},
         16.7},
        {{item("a", S::answered, R::low), item("b", S::answered, R::low), item("c", S::na, R::low),
          item("d", S::pending, R::low), item("x", S::answered, R::low, false, false)},
         75.0},
        {{}, 0.0},
        {answered_of(1, 3), 33.3},
        // Exact halves go up, though their floating-point quotients fall short.
        {answered_of(201, 400), 50.3},
        {answered_of(1001, 2000), 50.1},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(evaluate_rot_checklist(doc_of(c.items)).progress.pct_complete, c.pct);

    auto answered = item("ok", S::answered, R::critical);
    answered.reply_text = "Yes";
    auto blank_reply = item("high_answered", S::answered, R::high);
    blank_reply.reply_text = " \n\t";
    auto e = evaluate_rot_checklist(doc_of({item("m", S::pending, R::medium), item("c1", S::pending, R::critical),
                                            blank_reply, item("c2", S::raised, R::critical, true),
                                            item("low_flag", S::na, R::low, true), answered}));
    EXPECT_EQ(e.progress.total_visible, 6);
    EXPECT_EQ(e.progress.raised, 2);
    EXPECT_EQ(e.progress.pending, 2);
    ASSERT_EQ(e.risks.size(), 4u);
    EXPECT_EQ(e.risks[0].item_key, "c1");
    EXPECT_EQ(e.risks[0].reason, "High-risk item remains unanswered");
    EXPECT_EQ(e.risks[1].item_key, "c2");
    EXPECT_EQ(e.risks[1].reason, "Rejoinder raised \xE2\x80\x94 vendor reply outstanding");
    EXPECT_EQ(e.risks[2].reason, "Marked answered but no reply text recorded");
    EXPECT_EQ(e.risks[3].reason, "Item flagged for rejoinder");
    EXPECT_TRUE(e.completion_blockers.empty());  // a draft blocks nothing but missing details

    // A flag outweighs the missing reply, one entry per item; equal levels
    // keep their checklist order.
    auto blank_flagged = blank_reply;
    blank_flagged.raised = true;
    auto answered_flagged = answered;
    answered_flagged.raised = true;
    const auto reasons = [](const RotEvaluation& ev) {
        std::vector<std::string> out;
        for (const auto& r : ev.risks) out.push_back(r.item_key + ": " + r.reason);
        return out;
    };
    EXPECT_EQ(reasons(evaluate_rot_checklist(doc_of({blank_flagged, answered, answered_flagged}))),
              (std::vector<std::string>{"ok: Item flagged for rejoinder", "high_answered: Item flagged for rejoinder"}));
    EXPECT_EQ(reasons(evaluate_rot_checklist(doc_of({item("m", S::pending, R::medium, true), item("c1", S::raised, R::critical),
                                                     item("h", S::pending, R::high), item("c2", S::pending, R::critical)}))),
              (std::vector<std::string>{"c1: Rejoinder raised \xE2\x80\x94 vendor reply outstanding",
                                        "c2: High-risk item remains unanswered", "h: High-risk item remains unanswered",
                                        "m: Item flagged for rejoinder"}));

    auto d = doc_of({item("c1", S::pending, R::critical), item("c2", S::pending, R::critical),
                     item("f", S::answered, R::critical, true)});
    d.property.address = "   ";
    d.parties.vendor_solicitor.firm_name = "";
    d.meta.status = RotMatterStatus::complete;
    EXPECT_EQ(evaluate_rot_checklist(d).completion_blockers,
              (std::vector<std::string>{"Property address is required", "Vendor solicitor details are required for export",
                                        "2 critical requisition(s) still pending", "1 rejoinder(s) remain unresolved",
                                        "3 critical risk(s) must be resolved"}));

    // Pending critical items block once the requisitions have gone out, not
    // only at completion; a hidden item counts for nothing, flagged or not.
    struct StatusCase {
        RotMatterStatus status;
        std::vector<std::string> blockers;
    };
    const StatusCase by_status[] = {
        {RotMatterStatus::draft, {}},
        {RotMatterStatus::requisitions_sent, {"2 critical requisition(s) still pending"}},
        {RotMatterStatus::complete, {"2 critical requisition(s) still pending", "2 critical risk(s) must be resolved"}},
    };
    for (const auto& c : by_status) {
        auto pending = doc_of({item("c1", S::pending, R::critical), item("hidden", S::raised, R::critical, true, false),
                               item("c2", S::pending, R::critical)});
        pending.meta.status = c.status;
        const auto ev = evaluate_rot_checklist(pending);
        EXPECT_EQ(ev.completion_blockers, c.blockers) << static_cast<int>(c.status);
        EXPECT_EQ(ev.progress.total_visible, 2);
        EXPECT_EQ(ev.progress.raised, 0);
        EXPECT_EQ(ev.risks.size(), 2u);
    }
}

TEST(RotEvaluation, FullModeSuggestion) {
    auto d = doc_of({});
    EXPECT_TRUE(evaluate_rot_checklist(d).suggest_full_mode);  // 18 full-only entries apply in full mode
    d.property.tenure = "LEASEHOLD";
    EXPECT_TRUE(evaluate_rot_checklist(d).suggest_full_mode);
    d.meta.mode = RotMode::full;
    EXPECT_FALSE(evaluate_rot_checklist(d).suggest_full_mode);
}

TEST(RotLenderPanel, NamesResolveByIdNameOrWholeWordAlias) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"  ALLIED IRISH BANKS  ", "aib"},
        {"Ulster Bank", "ulster"},
        {"ebs d.a.c.", "ebs"},
        {"PERMANENT", "ptsb"},
        {"boi and ebs", "boi"},
        {"Bank of Ireland (BOI)", "boi"},
        {"Haibridge Credit Union", std::nullopt},  // holds "aib" inside a word
        {"Webster Savings", std::nullopt},         // holds "ebs" inside a word
        {"Raiba Home Loans", std::nullopt},
        {"Harbour Bank", std::nullopt},
        {"   ", std::nullopt},
        // Unicode white space at the ends is trimmed and parts words inside,
        // as punctuation past ASCII does; a letter past ASCII continues one.
        {"\xC2\xA0" "Allied Irish Banks\xE2\x80\x83", "aib"},
        {"AIB\xC2\xA0" "Mortgages", "aib"},
        {"\xC2\xAB" "EBS\xC2\xBB", "ebs"},
        {"Ulster\xE2\x80\x93" "Bank", "ulster"},
        {"\xE3\x80\x80", std::nullopt},
        {"Ebs\xC3\xA9", std::nullopt},
    };
    for (const auto& [name, want] : cases) EXPECT_EQ(resolve_lender_bank(name), want) << name;
    auto banks = list_lender_banks();
    ASSERT_EQ(banks.size(), 5u);
    EXPECT_EQ(banks[0].item_count, 6);
    EXPECT_EQ(banks[4].item_count, 5);
}

TEST(RotLenderPanel, PacksMergeKeepRepliesAndStayWhenTheLenderChanges) {
    auto d = doc_of({});
    apply_lender_bank(d, "aib");
    ASSERT_EQ(d.checklist_items.size(), 6u);
    EXPECT_EQ(d.meta.mortgage_lender, std::optional<std::string>("AIB"));
    EXPECT_EQ(d.checklist_items[5].key, "lender_aib_aib_valuation");
    // The user's answer survives a second application; what the pack sets
    // (its text, section, risk level and being shown) is put back.
    RotChecklistItem kept = d.checklist_items[0];
    kept.status = ItemStatus::answered;
    kept.reply_text = "Agreed";
    kept.notes = "Draft sent to the bank";
    kept.document_refs = {"doc-1"};
    kept.raised = true;
    RotChecklistItem edited = kept;
    edited.text = "edited";
    edited.section = "general";
    edited.risk_level = RiskLevel::low;
    edited.visible = false;
    d.checklist_items[0] = edited;
    apply_lender_bank(d, "aib");
    ASSERT_EQ(d.checklist_items.size(), 6u);
    EXPECT_EQ(tb::json::to_text(d.checklist_items[0]), tb::json::to_text(kept));

    // A bank off the panel gets the four common items under its own id.
    apply_lender_bank(d, "unknown");
    ASSERT_EQ(d.checklist_items.size(), 10u);
    EXPECT_EQ(d.checklist_items[6].key, "lender_unknown_mortgage_deed");
    EXPECT_EQ(d.checklist_items[9].key, "lender_unknown_existing_charge");
    EXPECT_EQ(d.meta.mortgage_lender, std::optional<std::string>("AIB"));

    // The lender changes: its pack comes beside the AIB pack, which stays as it was.
    d.meta.mortgage_lender = "Bank of Ireland";
    apply_mortgage_lender(d);
    int aib = 0, aib_visible = 0, boi = 0;
    for (const auto& i : d.checklist_items) {
        if (i.key.starts_with("lender_aib_")) ++aib, aib_visible += i.visible;
        if (i.key.starts_with("lender_boi_")) ++boi;
    }
    EXPECT_EQ(aib, 6);
    EXPECT_EQ(aib_visible, 6);
    EXPECT_EQ(boi, 6);
    EXPECT_EQ(d.checklist_items[0].reply_text, std::optional<std::string>("Agreed"));
    EXPECT_EQ(d.checklist_items.size(), 16u);  // the unknown lender's four items stay
}

TEST(RotSampleData, CountiesAndFolios) {
    EXPECT_EQ(county_from_address("Main Street, Ennis, Co. Clare"), "Clare");
    EXPECT_EQ(county_from_address("12 Nowhere Road"), "Dublin");
    EXPECT_EQ(county_from_address("3 Quay St, Dublin 2"), "Dublin");
    // Dublin is looked for before the list: a street named after a county
    // does not move the property out of it.
    EXPECT_EQ(county_from_address("10 Kildare Street, Co. Dublin"), "Dublin");
    // "Westmeath" holds "meath" but names Westmeath only; a Meath named in
    // its own right still comes first, as the list is tried in its order.
    EXPECT_EQ(county_from_address("Mullingar, Co. Westmeath"), "Westmeath");
    EXPECT_EQ(county_from_address("Navan, CO. MEATH"), "Meath");
    EXPECT_EQ(county_from_address("Meath Road, Mullingar, Co. Westmeath"), "Meath");
    EXPECT_EQ(normalised_folio(" dub123 "), "DN123");
    EXPECT_EQ(normalised_folio("DUB"), "DUB");
}

}  // namespace
}  // namespace tbtest
