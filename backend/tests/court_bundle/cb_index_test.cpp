// The bundle engine against worked figures: sections from templates (no
// document ever dropped), the continuous page index and the quick mode's
// exhibit letters.
#include <gtest/gtest.h>

#include "modules/court_bundle/engine/sections.hpp"

namespace tbtest {
namespace {

using namespace tb::court_bundle;

BundleItem item(const std::string& title, std::optional<std::uint32_t> pages) {
    BundleItem i;
    i.id = title;
    i.title = title;
    i.page_count = pages;
    return i;
}

BundleWorkspaceDetail workspace(const std::string& template_id, BundleMode mode) {
    BundleWorkspaceDetail d;
    d.meta.mode = mode;
    BundleInstance b;
    b.id = "b1";
    b.template_id = template_id;
    d.active_bundle_id = "b1";
    b.sections = build_bundle_sections(template_id, mode, {});
    d.bundles.push_back(b);
    return d;
}

BundleSection& section(BundleWorkspaceDetail& d, const std::string& key) {
    for (auto& s : d.bundles[0].sections)
        if (s.key == key) return s;
    throw std::runtime_error("no section " + key);
}

std::string rows_text(const BundleWorkspaceDetail& d) {
    std::string out;
    for (const auto& r : d.index_rows)
        out += r.tab + " " + std::to_string(r.page_start) + "-" + std::to_string(r.page_end) + (r.exhibit ? " " + *r.exhibit : "") + "; ";
    return out;
}

TEST(CbIndex, PagesRunOnFromTheIndexAndAnItemWithoutPagesTakesOne) {
    struct Case {
        const char* what;
        std::vector<std::optional<std::uint32_t>> pleadings;
        std::vector<std::optional<std::uint32_t>> exhibits;
        std::string rows;
        std::uint32_t total, sheets;
    };
    const std::vector<Case> cases{
        {"nothing but the index", {}, {}, "A 1-1; ", 1, 1},
        {"3, none and 0 pages, then an exhibit of 5", {3, std::nullopt, 0}, {5}, "A 1-1; B 2-4; B 5-5; B 6-6; D 7-11; ", 11, 6},
        {"an even total", {1}, {}, "A 1-1; B 2-2; ", 2, 1},
    };
    for (const auto& c : cases) {
        auto d = workspace("book_of_pleadings", BundleMode::full);
        for (auto p : c.pleadings) section(d, "pleadings").items.push_back(item("p", p));
        for (auto p : c.exhibits) section(d, "exhibits").items.push_back(item("e", p));
        compute_bundle_index(d);
        EXPECT_EQ(rows_text(d), c.rows) << c.what;
        EXPECT_EQ(d.bundles[0].total_pages, c.total) << c.what;
        EXPECT_EQ(d.bundles[0].estimated_sheets, c.sheets) << c.what;
    }
    // No active bundle: no rows and no totals.
    auto d = workspace("book_of_pleadings", BundleMode::full);
    d.active_bundle_id = "B1";
    compute_bundle_index(d);
    EXPECT_TRUE(d.index_rows.empty());
    EXPECT_FALSE(d.bundles[0].total_pages);
}

TEST(CbIndex, QuickModeLettersUnlabelledExhibitsThenNumbersThem) {
    auto d = workspace("circuit_court", BundleMode::quick);
    for (int i = 0; i < 28; ++i) section(d, "exhibits").items.push_back(item("e" + std::to_string(i), 1));
    section(d, "exhibits").items[1].exhibit_label = "Tab 7";  // the user's label stays and takes no number
    normalise_active_bundle(d);
    const auto& items = section(d, "exhibits").items;
    EXPECT_EQ(items[0].exhibit_label, "Exhibit A");
    EXPECT_EQ(items[1].exhibit_label, "Tab 7");
    EXPECT_EQ(items[2].exhibit_label, "Exhibit B");
    EXPECT_EQ(items[26].exhibit_label, "Exhibit Z");
    EXPECT_EQ(items[27].exhibit_label, "Exhibit 27");
    compute_bundle_index(d);
    EXPECT_EQ(d.index_rows[1].exhibit, "Exhibit A");
    // Full mode labels nothing.
    auto full = workspace("circuit_court", BundleMode::full);
    section(full, "exhibits").items.push_back(item("e", 1));
    normalise_active_bundle(full);
    EXPECT_FALSE(section(full, "exhibits").items[0].exhibit_label);
}

// Tabs go by the section's exact key, several sections sharing a letter; a
// document left in the index section has no row and takes no page.
TEST(CbIndex, TabLettersGoByTheSectionKeyAndTheIndexSectionTakesNoPage) {
    auto d = workspace("circuit_court", BundleMode::full);
    for (const char* key : {"index", "civil_bill", "pleadings", "affidavits", "orders", "exhibits"})
        section(d, key).items.push_back(item(key, 2));
    compute_bundle_index(d);
    EXPECT_EQ(rows_text(d), "A 1-1; B 2-3; B 4-5; C 6-7; F 8-9; D 10-11; ");
    EXPECT_EQ(d.index_rows[0].section, "Index");
    EXPECT_EQ(d.index_rows[0].title, "Table of Contents");
    EXPECT_EQ(d.index_rows[1].title, "civil_bill");
    EXPECT_EQ(d.bundles[0].total_pages, 11u);
    EXPECT_EQ(d.bundles[0].estimated_sheets, 6u);
}

// Every key a template uses for its pleadings, affidavits, exhibits and
// authorities has its own letter; a key that only looks like one (another
// case, a trailing space, a singular) is "any other key", and only the
// section keyed exactly "index" is left out of the rows. The rebuild leaves
// the item itself unchanged.
TEST(CbIndex, EachSectionKeyTakesItsTabAndOnlyTheExactKeyDoes) {
    const std::pair<const char*, const char*> cases[] = {
        {"pleadings", "B"},  {"civil_bill", "B"},         {"plenary_summons", "B"}, {"affidavits", "C"},
        {"grounding_affidavit", "C"}, {"exhibits", "D"},  {"authorities", "E"},     {"orders", "F"},
        {"notice_of_motion", "F"},    {"Pleadings", "F"}, {"exhibits ", "F"},       {"exhibit", "F"},
        {"authority", "F"},           {"Index", "F"},     {"", "F"},
    };
    for (const auto& [key, tab] : cases) {
        auto d = workspace("book_of_pleadings", BundleMode::full);
        BundleSection s;
        s.key = key;
        s.label = "Section";
        s.items.push_back(item("doc", 1));
        d.bundles[0].sections = {s};
        compute_bundle_index(d);
        ASSERT_EQ(d.index_rows.size(), 2u) << key;
        EXPECT_EQ(d.index_rows[1].tab, tab) << "key \"" << key << "\"";
        // An item's pages are known through its row only.
        EXPECT_FALSE(d.bundles[0].sections[0].items[0].page_start) << key;
    }
}

// The quick mode's count runs over the exhibits and authorities together and
// counts only the items it labels; a label already there, even an empty one,
// stays and takes no letter.
TEST(CbIndex, QuickModeLettersCountOnlyTheItemsTheyLabel) {
    struct Case {
        const char* what;
        const char* template_id;
        const char* key;
        std::vector<std::optional<std::string>> labels;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {"a labelled exhibit, then two without", "motion_interlocutory", "exhibits",
         {"Exhibit A", std::nullopt, std::nullopt}, {"Exhibit A", "Exhibit A", "Exhibit B"}},
        {"an empty label is a label", "motion_interlocutory", "exhibits", {"", std::nullopt}, {"", "Exhibit A"}},
        {"the authorities of a judicial review", "judicial_review", "authorities", {std::nullopt, std::nullopt},
         {"Exhibit A", "Exhibit B"}},
    };
    for (const auto& c : cases) {
        auto d = workspace(c.template_id, BundleMode::quick);
        for (const auto& l : c.labels) {
            section(d, c.key).items.push_back(item("x", 1));
            section(d, c.key).items.back().exhibit_label = l;
        }
        normalise_active_bundle(d);
        std::vector<std::string> got;
        for (const auto& i : section(d, c.key).items) got.push_back(i.exhibit_label.value_or("<none>"));
        EXPECT_EQ(got, c.expected) << c.what;
    }
    // Authorities the quick list keeps only because they hold documents go on
    // from the exhibits' letters.
    auto d = workspace("motion_interlocutory", BundleMode::full);
    section(d, "exhibits").items.push_back(item("e", 1));
    section(d, "authorities").items.push_back(item("a", 1));
    d.meta.mode = BundleMode::quick;
    normalise_active_bundle(d);
    EXPECT_EQ(section(d, "exhibits").items[0].exhibit_label, "Exhibit A");
    EXPECT_EQ(section(d, "authorities").items[0].exhibit_label, "Exhibit B");
}

TEST(CbIndex, TheBundleKindsAreTheNineTemplatesInTheirOrder) {
    std::vector<std::string> kinds;
    for (const auto& k : bundle_kinds())
        kinds.push_back(std::string(k.id) + "|" + std::string(k.label) + "|" + std::string(k.court_level) + "|" +
                        std::to_string(k.sort_order));
    EXPECT_EQ(kinds, (std::vector<std::string>{
                         "motion_interlocutory|Motion / Interlocutory|high_court|10",
                         "plenary_personal_injury|Plenary / Personal Injury|high_court|20",
                         "judicial_review|Judicial Review|high_court|30",
                         "circuit_court|Circuit Court|circuit_court|40",
                         "district_court|District Court|district_court|50",
                         "book_of_pleadings|Book of Pleadings|high_court|60",
                         "core_bundle|Core Bundle|high_court|70",
                         "supplementary_bundle|Supplementary Bundle|high_court|80",
                         "authorities_bundle|Authorities Bundle|high_court|90",
                     }));
}

TEST(CbIndex, AChangeOfTemplateOrModeKeepsEveryDocument) {
    auto d = workspace("book_of_pleadings", BundleMode::full);
    section(d, "pleadings").items.push_back(item("Defence", 3));
    section(d, "correspondence").items.push_back(item("Letter", 2));
    // Quick mode hides the optional sections, but not one holding a document.
    auto quick = build_bundle_sections("book_of_pleadings", BundleMode::quick, d.bundles[0].sections);
    std::vector<std::string> keys;
    for (const auto& s : quick) keys.push_back(s.key + ":" + std::to_string(s.sort_order));
    EXPECT_EQ(keys, (std::vector<std::string>{"index:0", "pleadings:1", "correspondence:6"}));
    // A template without those sections keeps them after its own.
    auto core = build_bundle_sections("core_bundle", BundleMode::quick, d.bundles[0].sections);
    keys.clear();
    for (const auto& s : core) keys.push_back(s.key + ":" + std::to_string(s.items.size()));
    EXPECT_EQ(keys, (std::vector<std::string>{"index:0", "core_documents:0", "pleadings:1", "correspondence:1"}));
    // An unknown template is the book of pleadings.
    EXPECT_EQ(template_sections("nonesuch").size(), 6u);
    EXPECT_EQ(automatic_exhibit_label(26), "Exhibit Z");
}

}  // namespace
}  // namespace tbtest
