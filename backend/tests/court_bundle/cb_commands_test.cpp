// The court bundle's commands through the dispatcher on a real database
// file: the workspace and its templates, the hub's facts, imports of PDFs
// written for the test, suggestions, redaction areas, versions, comments and
// the sample.
#include <algorithm>
#include <chrono>
#include <map>
#include <regex>
#include <stdexcept>

#include "court_bundle/cb_fixture.hpp"
#include "db/app_meta.hpp"
#include "modules/court_bundle/db/sample.hpp"
#include "modules/court_bundle/engine/sections.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

using namespace std::chrono;

// The class adds nothing to CbFixture and only gives these tests a suite name. Two of the helpers
// read different things: detail() answers a workspace as opening it lays it out, while stored()
// reads the JSON kept in cb_matter_data. Several tests below depend on the two disagreeing, so one
// cannot stand in for the other.
class CbCommands : public CbFixture {};

// The matter has no hub facts that fill a field, so opening it is a pure read. The workspace
// answered is made up on the spot from the book_of_pleadings template in quick mode.
TEST_F(CbCommands, AMatterWithNothingToFillOpensOnTheMainBundleAndStoresNothing) {
    json d = detail();
    ASSERT_EQ(d["bundles"].size(), 1u);
    const json& b = d["bundles"][0];
    EXPECT_EQ(b["label"], "Main bundle");
    EXPECT_EQ(b["template_id"], "book_of_pleadings");
    EXPECT_EQ(b["status"], "draft");
    EXPECT_EQ(b["version_label"], "v1");
    EXPECT_EQ(d["active_bundle_id"], b["id"]);
    // The template has six sections. Quick mode keeps the index and the required ones, so
    // affidavits, correspondence, exhibits and authorities are missing here.
    EXPECT_EQ(keys_of(b["sections"]), (std::vector<std::string>{"index", "pleadings"}));
    EXPECT_EQ(b["sections"][1]["sort_order"], 1);
    EXPECT_EQ(b["sections"], json::parse(R"([{"key":"index","label":"Index","required":true,"sort_order":0,"items":[]},
                                              {"key":"pleadings","label":"Pleadings","required":true,"sort_order":1,"items":[]}])"));
    EXPECT_EQ(d["index_rows"], json::parse(R"([{"tab":"A","section":"Index","title":"Table of Contents","exhibit":null,"page_start":1,"page_end":1,"date":null,"notes":null}])"));
    // With no documents the one page counted is the index's own. One page still takes a whole
    // sheet; later in these tests four pages take two.
    EXPECT_EQ(b["total_pages"], 1);
    EXPECT_EQ(b["estimated_sheets"], 1);
    EXPECT_EQ(d["meta"], json::parse(R"({"mode":"quick","catalog_version":"2026.1","simple_view":false,"court_view":false,"hearing_date":null,"filing_deadline":null,"court_name":null,"list_type":null,"finalize_acknowledged":false})"));
    EXPECT_NE(detail()["active_bundle_id"], d["active_bundle_id"]);  // nothing kept between opens
    // The empty table shows that opening alone leaves no row. A matter whose hub facts do fill
    // something behaves otherwise: the hub test below finds one row after its first opening.
    EXPECT_EQ(count("SELECT COUNT(*) FROM cb_matter_data"), 0);
    EXPECT_EQ(fail("bundle_get_detail", {{"matterId", "nope"}}), "Not found: Matter not found: nope");
}

// The settings are read, changed and sent back as a whole object, so a caller that wants to change
// one field starts from the answer of bundle_get_settings.
TEST_F(CbCommands, SettingsAreSeededOnceAndSavedInPlace) {
    json s = ok("bundle_get_settings");
    EXPECT_EQ(s["default_mode"], "quick");
    EXPECT_NULL_MEMBER(s, "export_folder_path");
    // This is the length in bytes of the seeded disclaimer, whose full text stands in the "no
    // settings row" case of the next test. A change of wording has to be made in both places.
    EXPECT_EQ(s["disclaimer_text"].get<std::string>().size(), 114u);
    s["default_mode"] = "full";
    s["export_folder_path"] = "/srv/bundles";
    json saved = ok("bundle_save_settings", {{"settings", s}});
    EXPECT_EQ(saved["default_mode"], "full");
    EXPECT_EQ(saved["export_folder_path"], "/srv/bundles");
    // The row is seeded at version 1 and the save raises it in place. A second row, or a row
    // replaced by a new one, would not read 2 here.
    EXPECT_EQ(text("SELECT sync_version FROM cb_settings"), "2");
    open_installation(dir_.path());  // a restart seeds nothing over it
    EXPECT_EQ(ok("bundle_get_settings")["default_mode"], "full");
    EXPECT_EQ(count("SELECT COUNT(*) FROM cb_templates"), 9);
    // The mode names are matched exactly, capital letters included. The value is refused while the
    // arguments are being decoded, which is why the message speaks of invalid args and not of a
    // validation error.
    s["default_mode"] = "Full";
    EXPECT_EQ(fail("bundle_save_settings", {{"settings", s}}),
              "invalid args `settings` for command `bundle_save_settings`: unknown variant `Full`, expected `quick` or `full`");
    EXPECT_FALSE(ok("bundle_get_default_exports_path").get<std::string>().empty());
}

// The seeding at each start fills the settings row and the template rows
// each only when its own table holds nothing, and changes nothing else; a
// start that fills both writes them under one time.
TEST_F(CbCommands, EachHalfOfTheSeedingFillsOnlyItsOwnEmptyTable) {
    // The query counts the templates whose two times both equal the settings row's time. It
    // reaches nine only if both halves were written under a single timestamp; two clock readings
    // that differ would give 0.
    const char* kOneTime =
        "SELECT COUNT(*) FROM cb_templates t, cb_settings s WHERE s.id = 'default' AND t.created_at = s.updated_at "
        "AND t.updated_at = s.updated_at";
    EXPECT_EQ(count(kOneTime), 9);
    EXPECT_EQ(text("SELECT group_concat(id || ':' || mode_default || ':' || sort_order, ' ') FROM "
                   "(SELECT * FROM cb_templates ORDER BY rowid)"),
              "motion_interlocutory:quick:10 plenary_personal_injury:full:20 judicial_review:full:30 "
              "circuit_court:full:40 district_court:quick:50 book_of_pleadings:full:60 core_bundle:quick:70 "
              "supplementary_bundle:full:80 authorities_bundle:full:90");
    // The stored section list carries no sort order. A section's place is its position in this
    // array, so reordering the JSON reorders the bundles built from it.
    EXPECT_EQ(text("SELECT sections_json FROM cb_templates WHERE id = 'core_bundle'"),
              R"([{"key":"index","label":"Index","required":true},{"key":"core_documents","label":"Core Documents","required":true}])");
    EXPECT_EQ(text("SELECT default_mode || ':' || ifnull(export_folder_path, 'none') FROM cb_settings"), "quick:none");
    struct Case {
        const char* name;
        std::vector<std::string> before;  // what is done to the seeded tables before the next start
        const char* settings;  // the settings row after it ("<disclaimer>:<sync_version>"); none: as it was
        std::int64_t templates;  // the template rows after it
    };
    // The cases run one after another on the same installation and build on each other. "Ours"
    // written by the first is still expected by the second, and the third drops the row so that
    // the default text returns. Moving a case changes what the later ones must expect.
    const Case cases[] = {
        {"a second start", {"UPDATE cb_settings SET disclaimer_text = 'Ours'"}, "Ours:1", 9},
        {"no templates", {"DELETE FROM cb_templates"}, "Ours:1", 9},
        {"no settings row", {"DELETE FROM cb_settings"}, "This bundle is prepared for court filing purposes. Verify all "
                                                       "pagination and exhibit references before submission.:1", 9},
        {"one template of another id", {"DELETE FROM cb_templates", "INSERT INTO cb_templates (id, label, court_level, "
                                       "mode_default, sections_json, sort_order, created_at, updated_at) VALUES ('mine', "
                                       "'Mine', 'high_court', 'quick', '[]', 1, '2026-01-01T00:00:00Z', "
                                       "'2026-01-01T00:00:00Z')"}, nullptr, 1},
    };
    for (const auto& c : cases) {
        for (const auto& sql : c.before) exec(sql);
        // This is read after the case's own changes and before the restart, so a case with null
        // settings is compared with exactly what the start found.
        const auto settings_before = text("SELECT disclaimer_text || ':' || sync_version FROM cb_settings");
        open_installation(dir_.path());
        EXPECT_EQ(count("SELECT COUNT(*) FROM cb_templates"), c.templates) << c.name;
        EXPECT_EQ(text("SELECT disclaimer_text || ':' || sync_version FROM cb_settings"),
                  c.settings ? std::optional<std::string>(c.settings) : settings_before)
            << c.name;
    }
    // The last case left one template of its own behind, so both tables have to be emptied again
    // before a start can fill the two halves together.
    exec("DELETE FROM cb_settings");
    exec("DELETE FROM cb_templates");
    open_installation(dir_.path());
    EXPECT_EQ(count(kOneTime), 9);
}

// The test goes through one workspace's life in order: templates applied, a second bundle made and
// left, then a save and its mirror. Each step starts from what the previous one stored.
TEST_F(CbCommands, TemplatesBundlesAndTheSaveMirror) {
    ASSERT_EQ(ok("bundle_list_templates").size(), 9u);
    // Index 6 is core_bundle, because the list follows the templates' sort order and its 70 is the
    // seventh of the nine.
    EXPECT_EQ(ok("bundle_list_templates")[6]["sections"].dump(),
              R"([{"key":"index","label":"Index","required":true},{"key":"core_documents","label":"Core Documents","required":true}])");
    const auto before = matter_version();
    // Applying a template also sets the workspace's mode to that template's default, here full.
    // The loop below applies three templates whose default is quick and sees the mode go back each
    // time.
    json d = ok("bundle_apply_template", {{"matterId", matter_id_}, {"templateId", "judicial_review"}});
    EXPECT_EQ(d["meta"]["mode"], "full");
    // The workspace was in quick mode when the sections were built, so the stored list lacks the
    // optional opposing_affidavits although the stored mode already says full.
    EXPECT_EQ(keys_of(stored()["bundles"][0]["sections"]),
              (std::vector<std::string>{"index", "statement_of_grounds", "applicant_affidavit", "core_documents", "authorities"}));
    // Mode, template and sections change together, yet the matter's version moves by one for the
    // command.
    EXPECT_EQ(matter_version(), before + 1);
    for (const char* quick : {"core_bundle", "district_court", "motion_interlocutory"})
        EXPECT_EQ(ok("bundle_apply_template", {{"matterId", matter_id_}, {"templateId", quick}})["meta"]["mode"], "quick")
            << quick;

    // The row's version is joined to its data so that rewriting the same content would show as
    // well. A refused choice of bundle has to leave both this string and the matter's version as
    // they were.
    const std::string unchosen = text("SELECT data_json || sync_version FROM cb_matter_data");
    const auto unmarked = matter_version();
    EXPECT_EQ(fail("bundle_set_active", {{"matterId", matter_id_}, {"bundleId", "missing"}}),
              "Validation error: Bundle not found");
    EXPECT_EQ(text("SELECT data_json || sync_version FROM cb_matter_data"), unchosen);
    EXPECT_EQ(matter_version(), unmarked);
    json two = ok("bundle_create_bundle", {{"matterId", matter_id_}, {"label", "Supplementary"}, {"templateId", "supplementary_bundle"}});
    ASSERT_EQ(two["bundles"].size(), 2u);
    // The label comes from the number of bundles: one was held, so the new one is v2. The new
    // bundle is made the active one in the same command.
    EXPECT_EQ(two["bundles"][1]["version_label"], "v2");
    EXPECT_EQ(two["active_bundle_id"], two["bundles"][1]["id"]);
    const auto stamped = matter_version();
    json back = ok("bundle_set_active", {{"matterId", matter_id_}, {"bundleId", two["bundles"][0]["id"]}});
    EXPECT_EQ(back["active_bundle_id"], two["bundles"][0]["id"]);
    // The bundle chosen is stored with the matter's workspace, which goes
    // wherever the matter goes: a change of it like any other.
    EXPECT_EQ(matter_version(), stamped + 1);

    // The save answers the stored workspace and mirrors it, keys sorted.
    back["meta"]["court_name"] = "High Court";
    // The workspace sent is the one answered by bundle_set_active with one field changed. A save
    // takes the whole workspace, so the caller must send everything it wants kept.
    json saved = ok("bundle_save_detail", {{"detail", back}});
    EXPECT_EQ(saved["meta"]["court_name"], "High Court");
    EXPECT_EQ(matter_version(), stamped + 2);
    const std::string mirror =
        text("SELECT data_json FROM matter_tool_data WHERE matter_id = '" + matter_id_ + "' AND tool_id = 'court-bundle'");
    // Searching backwards from position 0 is a test of the prefix. With sorted keys
    // active_bundle_id comes before the other workspace keys, so it must open the text.
    EXPECT_EQ(mirror.rfind(R"({"active_bundle_id":)", 0), 0u) << mirror;
    EXPECT_EQ(json::parse(mirror), stored());
    // Index rows the page sends are made again from the bundle.
    json sent = saved;
    // The made-up row would not even make sense, as it ends on page 3 and starts on page 9. It is
    // not refused but dropped, because the save works the rows out from the bundle and ignores
    // those it was sent.
    sent["index_rows"] = json::array({{{"tab", "Z"}, {"section", "Made up"}, {"title", "Not a document"}, {"exhibit", nullptr},
                                       {"page_start", 9}, {"page_end", 3}, {"date", "2026-03-01"}, {"notes", nullptr}}});
    EXPECT_EQ(ok("bundle_save_detail", {{"detail", sent}})["index_rows"], saved["index_rows"]);
    EXPECT_EQ(stored()["index_rows"], saved["index_rows"]);
    EXPECT_EQ(saved["index_rows"], json::parse(R"([{"tab":"A","section":"Index","title":"Table of Contents","exhibit":null,
                                                  "page_start":1,"page_end":1,"date":null,"notes":null}])"));
    // With save false the command answers the same figures without writing, so it can serve as a
    // plain query.
    EXPECT_EQ(ok("bundle_compute_index", {{"matterId", matter_id_}, {"save", false}})["total_pages"], 1);
}

// A workspace whose active bundle id names no bundle has no active bundle:
// it is stored as sent with an empty index and no total, the bundle keeping
// the pages it last had; a new bundle is numbered by the bundles held before
// it, whatever their own labels say.
TEST_F(CbCommands, AWorkspaceWithNoActiveBundleKeepsNoIndexAndANewBundleCountsTheBundlesHeld) {
    json d = detail();
    // The label v7 is there to show that the next number is not read from existing labels; the
    // bundle made below still becomes v2.
    d["bundles"][0]["version_label"] = "v7";
    d["active_bundle_id"] = "";
    json saved = ok("bundle_save_detail", {{"detail", d}});
    EXPECT_EQ(saved["active_bundle_id"], "");
    EXPECT_EQ(saved["index_rows"], json::array());
    // The total of 1 was worked out when the workspace was opened. With no active bundle nothing
    // is laid out on saving, so the figure travels through unchanged.
    EXPECT_EQ(saved["bundles"][0]["total_pages"], 1);
    EXPECT_EQ(stored()["index_rows"], json::array());
    EXPECT_EQ(detail()["index_rows"], json::array());
    // The total answered by the index command is null rather than 0: no bundle was measured, which
    // differs from a bundle with no pages.
    EXPECT_NULL_MEMBER(ok("bundle_compute_index", {{"matterId", matter_id_}, {"save", false}}), "total_pages");

    json two = ok("bundle_create_bundle", {{"matterId", matter_id_}, {"label", "Core"}, {"templateId", "core_bundle"}});
    ASSERT_EQ(two["bundles"].size(), 2u);
    EXPECT_EQ(two["bundles"][1]["version_label"], "v2");
    EXPECT_EQ(two["active_bundle_id"], two["bundles"][1]["id"]);
    // Making a bundle also makes it active, so the workspace has an index again: the one row for
    // the new bundle's own table of contents.
    EXPECT_EQ(two["index_rows"].size(), 1u);
}

// Only the active bundle is laid out again: another keeps the sections and
// the page totals it was saved with, in their order, until it is chosen;
// then its index and totals are its own, and it is laid out by its
// template when next opened.
TEST_F(CbCommands, ABundleNotActiveKeepsItsSectionsAndPagesUntilChosen) {
    // The new bundle is active as soon as it is made, so the workspace is pointed back at the main
    // bundle before the edits below; otherwise saving would lay the edited bundle out and undo
    // them.
    json two = ok("bundle_create_bundle", {{"matterId", matter_id_}, {"label", "Core"}, {"templateId", "core_bundle"}});
    const std::string main_id = two["bundles"][0]["id"];
    two["active_bundle_id"] = main_id;
    json& core = two["bundles"][1];
    // Three things here would not survive a layout: a section the template does not know, a sort
    // order of 9, and the index placed last. If the save touched the inactive bundle at all, one
    // of them would change.
    core["sections"] = json::array({{{"key", "notes"}, {"label", "Loose notes"}, {"required", false}, {"sort_order", 9},
                                     {"items", json::array()}},
                                    core["sections"][1], core["sections"][0]});
    core["sections"][1]["items"].push_back(
        {{"id", "core-item"}, {"title", "Order of the Court"}, {"source_type", "generated"}, {"file_path", nullptr},
         {"matter_file_id", nullptr}, {"exhibit_label", nullptr}, {"section_label", nullptr}, {"page_start", nullptr},
         {"page_count", 3}, {"redactions", json::array()}, {"include_in_index", false}, {"searchable", true},
         {"notes", nullptr}});
    // Neither figure fits the contents, which come to four pages. They act as markers that show
    // whether the totals have been worked out again.
    core["total_pages"] = 99;
    core["estimated_sheets"] = 7;
    // This is a copy, taken after the last edit. core itself is a reference into the workspace
    // being sent, so it cannot serve as the fixed value to compare with.
    const json kept = core;

    json saved = ok("bundle_save_detail", {{"detail", two}});
    EXPECT_EQ(saved["bundles"][1], kept);
    EXPECT_EQ(stored()["bundles"][1], kept);
    EXPECT_EQ(detail()["bundles"][1], kept);
    // The one row is the main bundle's table of contents. The three-page order in the other bundle
    // does not appear while that bundle is inactive.
    EXPECT_EQ(saved["index_rows"].size(), 1u);

    json chosen = ok("bundle_set_active", {{"matterId", matter_id_}, {"bundleId", kept["id"]}});
    // One page of index and three of the order make four, replacing the 99 that was saved, and
    // four pages take two sheets, replacing the 7.
    EXPECT_EQ(chosen["bundles"][1]["total_pages"], 4);
    EXPECT_EQ(chosen["bundles"][1]["estimated_sheets"], 2);
    ASSERT_EQ(chosen["index_rows"].size(), 2u);
    EXPECT_EQ(chosen["index_rows"][1]["title"], "Order of the Court");
    EXPECT_EQ(chosen["index_rows"][1]["page_end"], 4);
    // Opening rebuilds the sections from core_bundle: the order is the template's again and the
    // empty "notes" section is gone. A section outside the template stays when it holds documents,
    // as the import test shows with pleadings.
    EXPECT_EQ(keys_of(detail()["bundles"][1]["sections"]), (std::vector<std::string>{"index", "core_documents"}));
}

// A new bundle's sections come from its template in the mode the workspace
// holds (an unknown template giving the book of pleadings), its label as
// sent; a template applied keeps the active bundle's items, its sections
// stored as made in the old mode and shown rebuilt for the new one.
TEST_F(CbCommands, BundlesTakeTheirSectionsFromTheTemplateInTheModeHeld) {
    // Key and sort order are taken as pairs, in the order listed, so one comparison checks which
    // sections there are, where they stand and what number each carries.
    auto sort_orders = [](const json& sections) {
        std::vector<std::pair<std::string, int>> out;
        for (const auto& s : sections) out.emplace_back(s["key"], s["sort_order"]);
        return out;
    };
    auto item_ids = [](const json& section) {
        std::vector<std::string> out;
        for (const auto& i : section["items"]) out.push_back(i["id"]);
        return out;
    };
    json d = detail();
    // The ids are put in against the alphabet, so a step that sorted the items instead of keeping
    // their order would be noticed. The workspace is saved directly, since an import into the
    // index section is refused.
    for (const char* id : {"item-b", "item-a"})
        d["bundles"][0]["sections"][0]["items"].push_back(
            {{"id", id}, {"title", id}, {"source_type", "upload"}, {"file_path", nullptr}, {"matter_file_id", nullptr},
             {"exhibit_label", nullptr}, {"section_label", nullptr}, {"page_start", nullptr}, {"page_count", 2},
             {"redactions", json::array()}, {"include_in_index", true}, {"searchable", true}, {"notes", nullptr}});
    const std::string first = ok("bundle_save_detail", {{"detail", d}})["bundles"][0]["id"];

    json core = ok("bundle_create_bundle", {{"matterId", matter_id_}, {"label", "Core"}, {"templateId", "core_bundle"}});
    EXPECT_EQ(keys_of(core["bundles"][1]["sections"]), (std::vector<std::string>{"index", "core_documents"}));
    // Making the core bundle made it active. A template is applied to the active bundle, so the
    // first one has to be chosen again, or its two items would not be touched by what follows.
    ok("bundle_set_active", {{"matterId", matter_id_}, {"bundleId", first}});

    const auto before = matter_version();
    json jr = ok("bundle_apply_template", {{"matterId", matter_id_}, {"templateId", "judicial_review"}});
    EXPECT_EQ(matter_version(), before + 1);
    EXPECT_EQ(stored()["meta"]["mode"], "full");
    // The number 3 is skipped on purpose: it belongs to opposing_affidavits, which quick mode
    // leaves out. The numbers are places in the template and not a running count.
    const std::vector<std::pair<std::string, int>> made_quick = {
        {"index", 0}, {"statement_of_grounds", 1}, {"applicant_affidavit", 2}, {"core_documents", 4}, {"authorities", 5}};
    EXPECT_EQ(sort_orders(stored()["bundles"][0]["sections"]), made_quick);
    auto shown_full = made_quick;
    // Reading the workspace in full mode slips the missing section into the free place 3, so the
    // other four keep the numbers they were stored with.
    shown_full.insert(shown_full.begin() + 3, {"opposing_affidavits", 3});
    EXPECT_EQ(sort_orders(jr["bundles"][0]["sections"]), shown_full);
    EXPECT_EQ(jr["bundles"][0]["sections"][3]["items"], json::array());
    // Both the answer and the stored workspace are checked, because they are built differently
    // here; the items must come through the rebuild as well as through the store.
    EXPECT_EQ(item_ids(jr["bundles"][0]["sections"][0]), (std::vector<std::string>{"item-b", "item-a"}));
    EXPECT_EQ(item_ids(stored()["bundles"][0]["sections"][0]), (std::vector<std::string>{"item-b", "item-a"}));

    // The unknown template and the empty label are both accepted. The sections fall back on the
    // book of pleadings, yet the bundle keeps the id it was asked for.
    json third = ok("bundle_create_bundle", {{"matterId", matter_id_}, {"label", ""}, {"templateId", "no_such_template"}});
    ASSERT_EQ(third["bundles"].size(), 3u);
    const json& made = third["bundles"][2];
    EXPECT_EQ(third["active_bundle_id"], made["id"]);
    EXPECT_EQ(made["label"], "");
    EXPECT_EQ(made["template_id"], "no_such_template");
    EXPECT_EQ(made["version_label"], "v3");
    // The workspace is in full mode by now, so the fallback gives all six sections, unlike the two
    // of the very first test.
    EXPECT_EQ(keys_of(stored()["bundles"][2]["sections"]),
              (std::vector<std::string>{"index", "pleadings", "affidavits", "correspondence", "exhibits", "authorities"}));
    // The two changes counted are the template applied and the bundle made. The reads in between,
    // through stored(), add nothing.
    EXPECT_EQ(matter_version(), before + 2);
}

// Each seeded template, read back from its row, lists the sections its kind
// of bundle is built from, in their order, with the ones a court requires
// marked ("R"); a quick bundle of that kind keeps the index and the required
// sections alone.
TEST_F(CbCommands, EachSeededTemplateListsTheSectionsItsKindIsBuiltFrom) {
    struct Kind {
        const char* id;
        const char* sections;  // "key label[ R]", joined by "; "
        std::vector<std::string> quick;
    };
    // The rows stand in the order bundle_list_templates answers, and the loop pairs them with it
    // by position. A template added or moved in the seeding needs its row here in the same place.
    const Kind kinds[] = {
        {"motion_interlocutory",
         "index Index R; notice_of_motion Notice of Motion R; grounding_affidavit Grounding Affidavit R; exhibits "
         "Exhibits R; submissions Legal Submissions; authorities Authorities",
         {"index", "notice_of_motion", "grounding_affidavit", "exhibits"}},
        {"plenary_personal_injury",
         "index Index R; plenary_summons Plenary Summons R; statement_of_claim Statement of Claim R; defence Defence; "
         "replies Replies; medical_reports Medical Reports; expert_reports Expert Reports; correspondence "
         "Correspondence; authorities Authorities",
         {"index", "plenary_summons", "statement_of_claim"}},
        {"judicial_review",
         "index Index R; statement_of_grounds Statement of Grounds R; applicant_affidavit Affidavit of Applicant R; "
         "opposing_affidavits Opposing Affidavits; core_documents Core Documents R; authorities Authorities R",
         {"index", "statement_of_grounds", "applicant_affidavit", "core_documents", "authorities"}},
        {"circuit_court",
         "index Index R; civil_bill Civil Bill / Summons R; pleadings Pleadings R; affidavits Affidavits R; orders "
         "Orders; exhibits Exhibits R",
         {"index", "civil_bill", "pleadings", "affidavits", "exhibits"}},
        {"district_court",
         "index Index R; claim Claim / Complaint R; notices Notices R; affidavits Affidavits R; exhibits Exhibits R",
         {"index", "claim", "notices", "affidavits", "exhibits"}},
        {"book_of_pleadings",
         "index Index R; pleadings Pleadings R; affidavits Affidavits; correspondence Correspondence; exhibits "
         "Exhibits; authorities Authorities",
         {"index", "pleadings"}},
        {"core_bundle", "index Index R; core_documents Core Documents R", {"index", "core_documents"}},
        {"supplementary_bundle", "index Index R; supplementary Supplementary Documents R", {"index", "supplementary"}},
        {"authorities_bundle", "index Index R; authorities Authorities R", {"index", "authorities"}},
    };
    const json listed = ok("bundle_list_templates");
    ASSERT_EQ(listed.size(), std::size(kinds));
    for (std::size_t i = 0; i < std::size(kinds); ++i) {
        const Kind& k = kinds[i];
        EXPECT_EQ(listed[i]["id"], k.id);
        std::string sections;
        for (const auto& s : listed[i]["sections"]) {
            // The section list is written out as one string, so that a mismatch shows the whole
            // list at once. A required section gets " R" after its label, an optional one nothing.
            if (!sections.empty()) sections += "; ";
            sections += s["key"].get<std::string>() + " " + s["label"].get<std::string>() +
                        (s["required"].get<bool>() ? " R" : "");
        }
        EXPECT_EQ(sections, k.sections) << k.id;
        std::vector<std::string> quick;
        // The section builder is called directly with no existing items, so the result depends on
        // the template and the mode alone. Through a command, the workspace's stored mode and
        // sections would play a part as well.
        for (const auto& s : tb::court_bundle::build_bundle_sections(k.id, tb::court_bundle::BundleMode::quick, {})) {
            quick.push_back(s.key);
            // A section keeps its place in the whole template list, so the
            // optional ones quick mode leaves out still hold theirs.
            std::int64_t place = -1;
            // The search looks the key up in the full list. For judicial_review, authorities is
            // the fifth section quick mode keeps but the sixth of the template, so its sort order
            // must be 5. A key not found leaves -1, which then fails the comparison.
            for (std::size_t p = 0; p < listed[i]["sections"].size(); ++p)
                if (listed[i]["sections"][p]["key"] == s.key) place = static_cast<std::int64_t>(p);
            EXPECT_EQ(s.sort_order, place) << k.id << " " << s.key;
        }
        EXPECT_EQ(quick, k.quick) << k.id;
    }
}

// An argument missing, null where a value is needed, or of the wrong kind
// stops the command before anything is read or stored; a key a command does
// not name is passed over.
TEST_F(CbCommands, ABadArgumentStopsTheCommandBeforeItRuns) {
    // Opening the workspace gives a well-formed value to spoil and stores nothing, so the row
    // count of 0 checked after the refusals still holds.
    json d = detail();
    // The workspace in array form, one short of its nine values.
    json short_detail = json::array();
    // A workspace may also be sent as a list of its values in a fixed order. This list leaves out
    // updated_at, the last of the nine, and the error names both the length found and the length
    // needed.
    for (const char* key : {"schema_version", "matter_id", "active_bundle_id", "bundles", "meta", "compliance",
                            "index_rows", "created_at"})
        short_detail.push_back(d[key]);
    struct Case {
        const char* command;
        json args;
        std::string error;
    };
    // The cases cover a key left out, a null, a string in place of an object, a list that is too
    // short and strings in place of booleans. Each message names the argument and the command, so
    // a caller can tell which value was at fault.
    const std::vector<Case> cases{
        {"bundle_get_detail", json::object(), "invalid args `matterId` for command `bundle_get_detail`: command bundle_get_detail missing required key matterId"},
        {"bundle_get_detail", {{"matterId", nullptr}}, "invalid args `matterId` for command `bundle_get_detail`: invalid type: null, expected a string"},
        {"bundle_save_detail", {{"detail", "{}"}}, "invalid args `detail` for command `bundle_save_detail`: invalid type: string \"{}\", expected struct BundleWorkspaceDetail"},
        {"bundle_save_detail", {{"detail", short_detail}}, "invalid args `detail` for command `bundle_save_detail`: invalid length 8, expected struct BundleWorkspaceDetail with 9 elements"},
        {"bundle_resolve_comment", {{"commentId", "c1"}, {"resolved", "true"}}, "invalid args `resolved` for command `bundle_resolve_comment`: invalid type: string \"true\", expected a boolean"},
        {"bundle_compute_index", {{"matterId", matter_id_}, {"save", "no"}}, "invalid args `save` for command `bundle_compute_index`: invalid type: string \"no\", expected a boolean"},
    };
    for (const auto& c : cases) EXPECT_EQ(fail(c.command, c.args), c.error) << c.command << " " << c.args.dump();
    // The bad save and the bad index request both come from commands that could write. The table
    // is still empty, so decoding finished before any of them reached the store.
    EXPECT_EQ(count("SELECT COUNT(*) FROM cb_matter_data"), 0);
    // The settings command takes no arguments. The extra matterId does no harm.
    EXPECT_EQ(ok("bundle_get_settings", {{"matterId", matter_id_}})["default_mode"], "quick");

    // A save flag left out or null stores the index, false stores nothing;
    // a workspace with no active bundle has no rows and no total.
    ok("bundle_save_detail", {{"detail", d}});
    const json one_row = stored()["index_rows"];
    ASSERT_EQ(one_row.size(), 1u);
    struct Save {
        const char* what;
        json args;
        bool stores;
    };
    const std::vector<Save> saves{
        {"no flag", {{"matterId", matter_id_}}, true},
        {"a null flag", {{"matterId", matter_id_}, {"save", nullptr}}, true},
        {"false", {{"matterId", matter_id_}, {"save", false}}, false},
    };
    for (const auto& c : saves) {
        // The stored rows are blanked directly in the table before each round. Without this, the
        // rows from the first save would still be there and a command that stored nothing would
        // look as if it had.
        exec("UPDATE cb_matter_data SET data_json = json_set(data_json, '$.index_rows', json('[]'))");
        EXPECT_EQ(ok("bundle_compute_index", c.args)["index_rows"], one_row) << c.what;
        EXPECT_EQ(stored()["index_rows"], c.stores ? one_row : json::array()) << c.what;
    }
    // An id that names no bundle is accepted by the save, and the index command then answers with
    // empty rows and a null total instead of an error.
    d["active_bundle_id"] = "gone";
    ok("bundle_save_detail", {{"detail", d}});
    EXPECT_EQ(ok("bundle_compute_index", {{"matterId", matter_id_}}), json::parse(R"({"index_rows":[],"total_pages":null})"));
}

// Once a fault has escaped a command holding the database, every bundle
// command is refused in plain words and writes nothing.
TEST_F(CbCommands, APoisonedLockRefusesEveryCommand) {
    // The file, version and comment are made before the lock is poisoned. The commands below then
    // have real things to act on, so a refusal cannot come from an id that was never there.
    const std::string pdf = write_pdf("Defence.pdf", 2);
    json d = ok("bundle_import_files", {{"matterId", matter_id_}, {"sectionKey", "pleadings"}, {"paths", {pdf}}});
    const std::string bundle = d["bundles"][0]["id"];
    const std::string item = d["bundles"][0]["sections"][1]["items"][0]["id"];
    const json settings = ok("bundle_get_settings");
    const std::string version = ok("bundle_save_version", {{"matterId", matter_id_}, {"label", "Before"}})["id"];
    const std::string comment = ok("bundle_add_comment", {{"matterId", matter_id_}, {"bundleId", bundle},
                                                          {"itemId", item}, {"body", "Check page 2"}})["id"];
    // The query joins the state of the bundle tables and the matter's version into one string. In
    // SQL a null part makes the whole string null, so a workspace row, a settings row and at least
    // one comment must exist before it is read; the steps above see to that.
    const std::string kept =
        "SELECT (SELECT data_json || sync_version FROM cb_matter_data) || '/' || (SELECT COUNT(*) FROM cb_versions) || "
        "'/' || (SELECT group_concat(resolved || body) FROM cb_comments) || '/' || (SELECT COUNT(*) FROM cb_exports) || "
        "'/' || (SELECT disclaimer_text || sync_version FROM cb_settings) || '/' || "
        "(SELECT sync_version FROM matters WHERE id = '" + matter_id_ + "')";
    const std::string before = text(kept);

    // From here on the database counts as unusable for the running program. The only way back
    // shown here is to drop the state and open the installation again.
    poison_writer();

    const json m = {{"matterId", matter_id_}};
    json changed = settings;
    changed["disclaimer_text"] = "Ours";
    // The list mixes reads and writes, and both forms of the index command. The document id "f1"
    // names nothing, so its refusal also shows that the lock is tried before any lookup. A new
    // bundle command belongs in this list.
    const std::pair<const char*, json> refused[] = {
        {"bundle_get_settings", json::object()},
        {"bundle_save_settings", {{"settings", changed}}},
        {"bundle_get_default_exports_path", json::object()},
        {"bundle_list_templates", json::object()},
        {"bundle_get_detail", m},
        {"bundle_save_detail", {{"detail", d}}},
        {"bundle_create_bundle", {{"matterId", matter_id_}, {"label", "Core"}, {"templateId", "core_bundle"}}},
        {"bundle_set_active", {{"matterId", matter_id_}, {"bundleId", bundle}}},
        {"bundle_apply_template", {{"matterId", matter_id_}, {"templateId", "core_bundle"}}},
        {"bundle_compute_index", m},
        {"bundle_compute_index", {{"matterId", matter_id_}, {"save", false}}},
        {"bundle_evaluate_compliance", m},
        {"bundle_get_preview_html", m},
        {"bundle_export_document", {{"matterId", matter_id_}, {"exportType", "index_pdf"}}},
        {"bundle_export_zip", m},
        {"bundle_import_files", {{"matterId", matter_id_}, {"sectionKey", "pleadings"}, {"paths", {pdf}}}},
        {"bundle_import_matter_files", {{"matterId", matter_id_}, {"sectionKey", "pleadings"}, {"matterFileIds", {"f1"}}}},
        {"bundle_suggest_documents", m},
        {"bundle_list_versions", m},
        {"bundle_save_version", {{"matterId", matter_id_}, {"label", "After"}}},
        {"bundle_restore_version", {{"versionId", version}}},
        {"bundle_list_comments", {{"matterId", matter_id_}, {"bundleId", bundle}}},
        {"bundle_add_comment", {{"matterId", matter_id_}, {"bundleId", bundle}, {"itemId", item}, {"body", "Again"}}},
        {"bundle_resolve_comment", {{"commentId", comment}, {"resolved", true}}},
        {"bundle_load_sample_data", m},
    };
    for (const auto& [name, args] : refused) EXPECT_EQ(fail(name, args), "Database lock poisoned") << name << " " << args;

    // The scan too: which folders hold the firm's copies is read from the
    // settings, and a file is never checked against fewer of them.
    const std::string missing = (dir_.path() / "nowhere.pdf").string();
    // The path of a file that does not exist gets the same answer as the real one, so the refusal
    // comes before the file is looked for.
    for (const std::string& path : {pdf, missing})
        EXPECT_EQ(fail("bundle_scan_pdf", {{"path", path}}), "Database lock poisoned") << path;

    // The poison belongs to the running state and not to the database file, so the old state is
    // let go first. The wrapper is needed because a fatal check inside a helper ends only the
    // helper, and this test would otherwise run on without an installation.
    state_.reset();
    ASSERT_NO_FATAL_FAILURE(open_installation(dir_.path()));
    EXPECT_EQ(text(kept), before);
}

// Facts of the matter reach the bundle when it is opened. The matter type gives the court, the
// case subject the list type, and the key dates the hearing and filing dates, each only where the
// bundle's own field is still empty.
TEST_F(CbCommands, TheHubFillsOnlyEmptyFieldsAndKeepsWhatTheUserSaved) {
    const std::string lit = new_matter("Doyle v. Nash", "KB-2", "litigation_general");
    const std::string fam = new_matter("In re Walsh", "KB-3", "family_law");
    // This matter has no requisitions date, so the instruction date becomes its filing deadline,
    // and the completion date becomes the hearing date. The other matter has both dates and shows
    // which one wins.
    ok("update_matter", {{"input", {{"id", fam}, {"case_profile", {{"case_subject", "Judicial Review of the decision"}, {"folios", json::array()}}},
                                    {"key_dates", {{"completion", "2026-05-04"}, {"instruction_date", "2026-01-10"}}}}}});
    // With both dates the requisitions' is the filing deadline.
    ok("update_matter", {{"input", {{"id", lit}, {"key_dates", {{"requisitions_due", "2026-03-02"}, {"instruction_date", "2026-01-10"}}}}}});
    const json l = detail(lit);
    EXPECT_EQ(l["meta"]["court_name"], "High Court");
    EXPECT_EQ(l["meta"]["filing_deadline"], "2026-03-02");
    // This matter was given no case subject, so there is nothing to recognise a list from and the
    // field stays null instead of taking a default.
    EXPECT_NULL_MEMBER(l["meta"], "list_type");
    // Only litigation and family law name a court; other matters are given none.
    for (const char* type : {"other", "residential_purchase"}) {
        const std::string id = new_matter("Kelly v. Doyle", std::string("KB-") + type, type);
        EXPECT_NULL_MEMBER(detail(id)["meta"], "court_name") << type;
    }
    json f = detail(fam);
    EXPECT_EQ(f["meta"]["court_name"], "Circuit Court");
    EXPECT_EQ(f["meta"]["list_type"], "Judicial Review — Motion");
    EXPECT_EQ(f["meta"]["hearing_date"], "2026-05-04");
    EXPECT_EQ(f["meta"]["filing_deadline"], "2026-01-10");
    // Opening the matter filled empty fields and therefore stored the workspace, although the
    // caller only asked to read it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM cb_matter_data WHERE matter_id = '" + fam + "'"), 1);
    // The matter still holds 2026-05-04 as its completion date and family law as its type. If the
    // next opening filled fields that were not empty, both values set here would be lost.
    f["meta"]["court_name"] = "Court of Appeal";
    f["meta"]["hearing_date"] = "2026-06-01";
    ok("bundle_save_detail", {{"detail", f}});
    json again = detail(fam);
    EXPECT_EQ(again["meta"]["court_name"], "Court of Appeal");
    EXPECT_EQ(again["meta"]["hearing_date"], "2026-06-01");
}

// The same filling is reached here through the pass over all of a matter's tools, which reports
// the tools it changed. That report is what separates the first run from the second.
TEST_F(CbCommands, TheHubPassFillsTheBundleOnceAndLeavesTheUsersCourt) {
    // The tool is off until the firm switches it on; only then does a matter take it.
    exec("UPDATE settings SET data_json = json_set(data_json, '$.tools.enabled.\"court-bundle\"', json('true')) WHERE id = 'default'");
    json m = ok("create_matter", {{"input", {{"title", "In re Walsh"}, {"reference", "KB-4"}, {"profile_id", "profile-master"},
                                             {"matter_type", "family_law"}, {"tool_ids", {"court-bundle"}}}}});
    const std::string id = m["id"];
    json first = ok("matter_apply_hub_autofill", {{"matterId", id}});
    EXPECT_NE(std::find(first["tools_updated"].begin(), first["tools_updated"].end(), "court-bundle"), first["tools_updated"].end())
        << first.dump();
    // The stored workspace is read before any detail() call. Opening would fill the court too, and
    // the test could no longer tell which of the two had done it.
    EXPECT_EQ(stored(id)["meta"]["court_name"], "Circuit Court");
    json d = detail(id);
    d["meta"]["court_name"] = "Court of Appeal";
    ok("bundle_save_detail", {{"detail", d}});
    json again = ok("matter_apply_hub_autofill", {{"matterId", id}});
    // The tool is missing from the report because the pass found nothing left to fill. A court the
    // user chose counts as filled even though it differs from what the matter type suggests.
    EXPECT_EQ(std::find(again["tools_updated"].begin(), again["tools_updated"].end(), "court-bundle"), again["tools_updated"].end())
        << again.dump();
    EXPECT_EQ(stored(id)["meta"]["court_name"], "Court of Appeal");
}

// Each picked file filed among the matter's documents queues its own change
// with the bundle's, so another installation receives the documents as well
// as the bundle that names them; a document change that cannot be queued
// leaves neither the documents, their copies nor the bundle's change.
TEST_F(CbCommands, PickedFilesFiledReachTheOutboxWithTheBundle) {
    // Sync is switched on first so that changes are queued; without it there might be nothing in
    // the outbox to count. The outbox is then emptied just before the import so that earlier
    // changes do not mix with the import's own.
    cloud_sync_on();
    const std::string pleading = write_pdf("Statement_of_Claim.pdf", 2);
    const std::string affidavit = write_pdf("Affidavit.pdf", 1);
    const json import = {{"matterId", matter_id_}, {"sectionKey", "pleadings"}, {"paths", {pleading, affidavit}},
                         {"archiveToDocumentRoom", true}};
    exec("DELETE FROM sync_outbox");
    ok("bundle_import_files", import);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE category = 'court_bundle'"), 2);
    // The query looks for filed documents that lack a matching "create" entry and expects none. It
    // would also give 0 if no document had been filed at all, so the count of 2 above it is part
    // of the proof.
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files f WHERE NOT EXISTS (SELECT 1 FROM sync_outbox o WHERE "
                    "o.entity_type = 'matter_file' AND o.entity_id = f.id AND o.operation = 'create' AND "
                    "json_extract(o.payload_json, '$.id') = f.id)"),
              0);
    // Two files were filed, but the bundle that names them changed once, so one entry carries it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox WHERE entity_type = 'matter_tool_data'"), 1);

    const std::string before = text("SELECT data_json FROM cb_matter_data");
    exec("DELETE FROM sync_outbox");
    // The trigger makes the database refuse just the document entries. The import therefore fails
    // late, after work on the documents has begun, which is the moment at which something could be
    // left behind.
    exec("CREATE TRIGGER refuse_test BEFORE INSERT ON sync_outbox WHEN NEW.entity_type = 'matter_file' "
         "BEGIN SELECT RAISE(ABORT, 'refused by test'); END");
    // The call only has to fail; the wording is left open. What counts is the four checks after
    // it.
    fail("bundle_import_files", import);
    EXPECT_EQ(text("SELECT data_json FROM cb_matter_data"), before);
    // The two rows are those of the first import. The second import would have made them four.
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox"), 0);
    // The names on the disk are compared with the names in the rows. A copy made by the failed
    // import and not removed would appear on the disk side alone.
    EXPECT_EQ(file_names_in(dir_.path() / "matters" / matter_id_ / "files"),
              file_names_of_rows("SELECT file_path FROM matter_files"));
}

// The three files differ in what can be learnt from them: three pages, no pages, and a file that
// starts like a PDF but cannot be read as one.
TEST_F(CbCommands, ImportsCountPagesAndAreAllOrNothing) {
    const std::string three = write_pdf("Affidavit_of_Service.pdf", 3);
    const std::string none = write_pdf("Blank.pdf", 0);
    const std::string damaged = write_file("Torn_Page.pdf", "%PDF-1.4 this is not a whole file");
    json d = ok("bundle_import_files", {{"matterId", matter_id_}, {"sectionKey", "pleadings"}, {"paths", {three, none, damaged}}});
    auto items = d["bundles"][0]["sections"][1]["items"];
    ASSERT_EQ(items.size(), 3u);
    // For a readable PDF the title is the file name without its ending and with spaces for
    // underscores. The damaged file below keeps its whole name instead.
    EXPECT_EQ(items[0]["title"], "Affidavit of Service");
    EXPECT_EQ(items[0]["page_count"], 3);
    EXPECT_EQ(items[0]["source_type"], "upload");
    EXPECT_EQ(items[0]["file_path"], three);
    // A count of 0 means the file was read and is empty; null means it could not be counted. For
    // the bundle's total, each of them takes up one page.
    EXPECT_EQ(items[1]["page_count"], 0);
    EXPECT_EQ(items[2]["title"], "Torn_Page.pdf");
    EXPECT_NULL_MEMBER(items[2], "page_count");
    EXPECT_EQ(d["bundles"][0]["total_pages"], 6);  // index, 3, one for the empty file, one for the damaged one
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files"), 0);  // no flag: nothing archived

    // Archived: filed as matter documents and counted from the copy.
    json a = ok("bundle_import_files", {{"matterId", matter_id_}, {"sectionKey", "pleadings"}, {"paths", {three}},
                                        {"archiveToDocumentRoom", true}, {"profileId", "profile-master"}});
    // Index 3 is the fourth item: an import adds to the end of the section and leaves the three
    // earlier items where they are.
    const json& filed = a["bundles"][0]["sections"][1]["items"][3];
    EXPECT_EQ(filed["source_type"], "matter_file");
    EXPECT_EQ(filed["page_count"], 3);
    // The item points at the matter's own copy and not at the picked file, so the bundle does not
    // depend on the user's file staying where it was.
    EXPECT_NE(filed["file_path"], three);
    EXPECT_TRUE(std::filesystem::exists(filed["file_path"].get<std::string>()));
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE category = 'court_bundle'"), 1);

    // A missing third path leaves nothing: no row, no copy, no item.
    const std::string before = text("SELECT data_json FROM cb_matter_data");
    const auto files_before = count("SELECT COUNT(*) FROM matter_files");
    const std::string gone = (dir_.path() / "incoming" / "Gone.pdf").string();
    const std::string other = write_pdf("Order.pdf", 2);
    // The missing file comes last on purpose. Two good files stand before it, so any row or copy
    // made for them would have to be taken back for the checks below to hold.
    EXPECT_EQ(fail("bundle_import_files", {{"matterId", matter_id_}, {"sectionKey", "pleadings"}, {"paths", {other, three, gone}},
                                           {"archiveToDocumentRoom", true}}),
              "Not found: File not found: " + gone);
    EXPECT_EQ(text("SELECT data_json FROM cb_matter_data"), before);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files"), files_before);
    std::size_t copies = 0;
    // The one copy is that of the first archived import. The walk goes through every matter's
    // folder, so a stray file in another place under it would be counted as well.
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir_.path() / "matters")) copies += e.is_regular_file();
    EXPECT_EQ(copies, 1u);
    // A path with no name of its own cannot be filed, whatever it names.
    for (const std::string& nameless : {(dir_.path() / "incoming").string() + "/", (dir_.path() / "gone").string() + "/"})
        EXPECT_EQ(fail("bundle_import_files", {{"matterId", matter_id_}, {"sectionKey", "pleadings"},
                                               {"paths", {other, nameless}}, {"archiveToDocumentRoom", true}}),
                  "Validation error: Invalid source file name")
            << nameless;
    EXPECT_EQ(text("SELECT data_json FROM cb_matter_data"), before);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files"), files_before);
    // Not archived either: a bundle never holds a document with no file,
    // and a path with no name of its own names a folder or nothing.
    for (const std::string& nowhere : {gone, (dir_.path() / "incoming").string() + "/"})
        EXPECT_EQ(fail("bundle_import_files", {{"matterId", matter_id_}, {"sectionKey", "pleadings"}, {"paths", {nowhere}}}),
                  "Not found: File not found: " + nowhere);
    EXPECT_EQ(text("SELECT data_json FROM cb_matter_data"), before);
    // The template does have an exhibits section, but it is optional and the workspace is in quick
    // mode, so the bundle has none to place the file in.
    EXPECT_EQ(fail("bundle_import_files", {{"matterId", matter_id_}, {"sectionKey", "exhibits"}, {"paths", {three}}}),
              "Validation error: Section not found: exhibits");
    // The index section is made by the tool: nothing is placed there.
    const std::string refused =
        "Validation error: Documents cannot be placed in the Index section: the tool makes the bundle's index from "
        "the other sections. Place the document in another section";
    // The refusal holds for picked files and for documents already filed. Archiving was asked for
    // here, and the counts below show that no copy was filed before the refusal.
    EXPECT_EQ(fail("bundle_import_files", {{"matterId", matter_id_}, {"sectionKey", "index"}, {"paths", {three}},
                                           {"archiveToDocumentRoom", true}}),
              refused);
    EXPECT_EQ(fail("bundle_import_matter_files", {{"matterId", matter_id_}, {"sectionKey", "index"},
                                                  {"matterFileIds", {filed["matter_file_id"]}}}),
              refused);
    EXPECT_EQ(text("SELECT data_json FROM cb_matter_data"), before);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files"), files_before);

    // The matter's own documents, by id.
    const std::string file_id = filed["matter_file_id"];
    // The file is placed a second time although the bundle already holds it: importing by id does
    // not look for duplicates.
    json m = ok("bundle_import_matter_files", {{"matterId", matter_id_}, {"sectionKey", "pleadings"}, {"matterFileIds", {file_id}}});
    const json& again = m["bundles"][0]["sections"][1]["items"][4];
    // An item placed by document id records the section it was sent to, whereas one placed from a
    // path keeps this field null, as the next test checks.
    EXPECT_EQ(again["section_label"], "pleadings");
    EXPECT_EQ(again["page_count"], 3);
    EXPECT_EQ(fail("bundle_import_matter_files", {{"matterId", matter_id_}, {"sectionKey", "pleadings"}, {"matterFileIds", {"nope"}}}),
              "Not found: Document not found");

    // A template without a pleadings section keeps the five documents in
    // their own section, after its own, and numbers their pages on.
    json core = ok("bundle_apply_template", {{"matterId", matter_id_}, {"templateId", "core_bundle"}});
    EXPECT_EQ(keys_of(core["bundles"][0]["sections"]), (std::vector<std::string>{"index", "core_documents", "pleadings"}));
    EXPECT_EQ(core["bundles"][0]["sections"][2]["items"].size(), 5u);
    // One page of index, then 3 for the affidavit, 1 each for the empty and the damaged file, and
    // 3 each for the two items of the filed copy: 12. The empty core_documents section adds none.
    EXPECT_EQ(core["bundles"][0]["total_pages"], 12);
}

// An import of nothing still stores the workspace and marks the matter, and
// names no section or active bundle it would have refused; a document named
// twice is placed twice; a Word document keeps its whole name and counts no
// pages, filed or not; and an exhibit is answered with the label the quick
// mode gives it while the stored item keeps none.
TEST_F(CbCommands, ImportsAtTheirEdges) {
    struct Case {
        const char* active_bundle;
        const char* section;
    };
    // An empty first value leaves the active bundle as it is and tries a section that does not
    // exist. The second case names a real section but an active bundle that does not exist. With a
    // file in the list, each would be refused.
    for (const Case& c : {Case{"", "no_such_section"}, Case{"gone", "pleadings"}}) {
        if (*c.active_bundle) {
            json unplaced = detail();
            unplaced["active_bundle_id"] = c.active_bundle;
            // The change is saved, not just sent, so both commands in the loop below meet the same
            // workspace without an active bundle.
            ok("bundle_save_detail", {{"detail", unplaced}});
        }
        for (const char* command : {"bundle_import_files", "bundle_import_matter_files"}) {
            SCOPED_TRACE(std::string(command) + " " + c.section);
            const auto before = matter_version();
            // The two commands name their list differently. Under the wrong key the command would
            // stop for a missing argument and never reach the empty list.
            const std::string list_key = std::string(command) == "bundle_import_files" ? "paths" : "matterFileIds";
            json d = ok(command, {{"matterId", matter_id_}, {"sectionKey", c.section}, {list_key, json::array()}});
            EXPECT_EQ(d["bundles"][0]["sections"][1]["items"].size(), 0u);
            if (*c.active_bundle) {
                EXPECT_EQ(d["active_bundle_id"], c.active_bundle);
            }
            EXPECT_EQ(stored()["active_bundle_id"], d["active_bundle_id"]);
            EXPECT_EQ(matter_version(), before + 1);
        }
    }
    // The last case left the active bundle id as "gone". It has to name the first bundle again, or
    // the real imports that follow would be refused.
    json placed_again = detail();
    placed_again["active_bundle_id"] = placed_again["bundles"][0]["id"];
    ok("bundle_save_detail", {{"detail", placed_again}});

    const std::string word = write_file("Letter_to_Court.docx", "PK not a pdf");
    json plain = ok("bundle_import_files", {{"matterId", matter_id_}, {"sectionKey", "pleadings"}, {"paths", {word}}});
    json filed = ok("bundle_import_files", {{"matterId", matter_id_}, {"sectionKey", "pleadings"}, {"paths", {word}},
                                            {"archiveToDocumentRoom", true}});
    const json items = filed["bundles"][0]["sections"][1]["items"];
    ASSERT_EQ(items.size(), 2u);
    // The same file was placed twice, once by path and once filed. The checks in the loop cover
    // what both ways share; source type and document id, where they differ, are checked after it.
    for (const json& item : items) {
        EXPECT_EQ(item["title"], "Letter_to_Court.docx");
        EXPECT_NULL_MEMBER(item, "page_count");
        EXPECT_NULL_MEMBER(item, "section_label");
        EXPECT_NULL_MEMBER(item, "exhibit_label");
        EXPECT_EQ(item["include_in_index"], true);
        EXPECT_EQ(item["searchable"], true);
    }
    EXPECT_EQ(items[0]["source_type"], "upload");
    EXPECT_NULL_MEMBER(items[0], "matter_file_id");
    EXPECT_EQ(items[1]["source_type"], "matter_file");
    const std::string file_id = items[1]["matter_file_id"];
    // The comparison of the paths turns into 1 or 0 inside the query, so the last part of the
    // string says whether the item and the document row name the same file.
    EXPECT_EQ(text("SELECT file_name || ':' || category || ':' || direction || ':' || (file_path = '" +
                   items[1]["file_path"].get<std::string>() + "') FROM matter_files WHERE id = '" + file_id + "'"),
              "Letter_to_Court.docx:court_bundle:inbound:1");

    json twice = ok("bundle_import_matter_files", {{"matterId", matter_id_}, {"sectionKey", "pleadings"},
                                                    {"matterFileIds", {file_id, file_id}}});
    const json placed = twice["bundles"][0]["sections"][1]["items"];
    // Two items were there already and the id given twice adds two more. They share the document
    // and its file but have ids of their own, so one can be changed or commented on without the
    // other.
    ASSERT_EQ(placed.size(), 4u);
    EXPECT_EQ(placed[2]["matter_file_id"], file_id);
    EXPECT_EQ(placed[3]["matter_file_id"], file_id);
    EXPECT_EQ(placed[3]["file_path"], placed[2]["file_path"]);
    EXPECT_NE(placed[3]["id"], placed[2]["id"]);
    // Every item, by path or by document, is named by a new random id in its
    // hyphenated lower-case form.
    const std::regex random_id("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    for (const json& item : placed) EXPECT_TRUE(std::regex_match(item["id"].get<std::string>(), random_id)) << item["id"];
    EXPECT_EQ(placed[3]["title"], "Letter_to_Court.docx");

    // The bundle needs an exhibits section, and motion_interlocutory has one that is required, so
    // it is there in quick mode too.
    ok("bundle_apply_template", {{"matterId", matter_id_}, {"templateId", "motion_interlocutory"}});
    json exhibits = ok("bundle_import_files", {{"matterId", matter_id_}, {"sectionKey", "exhibits"},
                                               {"paths", {write_pdf("Deed_of_Transfer.pdf", 2)}}});
    // The section is found by its key because its position is not fixed: the pleadings section,
    // which this template lacks, is carried along with its documents.
    const auto section_of = [](const json& d, const std::string& key) {
        for (const auto& s : d["bundles"][0]["sections"])
            if (s["key"] == key) return s;
        return json();
    };
    // The exhibit letter is worked out for the answer. Code that reads the stored workspace
    // directly must not expect to find it there.
    EXPECT_EQ(section_of(exhibits, "exhibits")["items"][0]["exhibit_label"], "Exhibit A");
    EXPECT_EQ(section_of(exhibits, "exhibits")["items"][0]["title"], "Deed of Transfer");
    EXPECT_NULL_MEMBER(section_of(stored(), "exhibits")["items"][0], "exhibit_label");
}

// A picked file filed among the matter's documents is a document of its own,
// dated when it was filed: the same file filed twice is two current
// documents, neither a new version of the other, so both stay in the list
// the document room offers.
TEST_F(CbCommands, EachFiledImportStartsItsOwnDocumentDatedWhenFiled) {
    const std::string order = write_pdf("Order.pdf", 2);
    const json import = {{"matterId", matter_id_}, {"sectionKey", "pleadings"}, {"paths", {order}},
                         {"archiveToDocumentRoom", true}};
    // The time is read once before the two imports and once after them, so each document's date
    // can be held between two bounds without knowing the exact moment.
    const auto before = tb::db::parse_rfc3339(tb::db::now_rfc3339());
    ok("bundle_import_files", import);
    json d = ok("bundle_import_files", import);
    const auto after = tb::db::parse_rfc3339(tb::db::now_rfc3339());
    const json items = d["bundles"][0]["sections"][1]["items"];
    ASSERT_EQ(items.size(), 2u);
    // Two separate groups mean two separate documents. If the second import had joined the first
    // one's group, the count would be 1 and one of the two would no longer be current.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT version_group_id) FROM matter_files WHERE version_group_id IS NOT NULL"), 2);
    for (const json& item : items) {
        const std::string id = item["matter_file_id"];
        SCOPED_TRACE(id);
        // Quoting the notes makes an empty text, shown as '', different from a null, which would
        // be shown as NULL.
        EXPECT_EQ(text("SELECT is_current || ':' || version || ':' || quote(notes) FROM matter_files WHERE id = ?1", id),
                  "1:1:''");
        const std::string dated = *text("SELECT document_date FROM matter_files WHERE id = ?1", id);
        // The date is written with a numeric offset and not with the letter Z, and it is read by a
        // parser rather than compared as text with the other times.
        EXPECT_TRUE(dated.ends_with("+00:00")) << dated;
        const auto when = tb::db::parse_rfc3339(dated);
        // All three times are optional values. They are checked with a fatal assertion because the
        // comparisons below read them without asking again.
        ASSERT_TRUE(when && before && after) << dated;
        EXPECT_LE(*before, *when);
        EXPECT_LE(*when, *after);
    }
    json listed = ok("list_matter_files", {{"matterId", matter_id_}});
    ASSERT_EQ(listed.size(), 2u);
    for (const json& f : listed) EXPECT_EQ(f["is_current"], true) << f["file_name"];
}

// A document is taken by id only while it is one of the matter's own live
// documents; one that does not read as a PDF keeps its stored name and
// counts no pages; and with no active bundle nothing is placed anywhere.
TEST_F(CbCommands, ImportsByIdTakeTheMattersLiveDocumentsIntoTheActiveBundle) {
    auto upload = [&](const std::string& matter, const std::string& path) {
        return ok("upload_matter_file", {{"input", {{"matter_id", matter}, {"source_path", path}, {"category", "general"}}}})["id"]
            .get<std::string>();
    };
    const std::string other = new_matter("Kelly v. Doyle", "KD-0200", "other");
    const std::string theirs = upload(other, write_pdf("Notice_of_Motion.pdf", 2));
    const std::string removed = upload(matter_id_, write_pdf("Expert_Report.pdf", 1));
    // The document is marked as deleted directly in the table, so its row and its file stay. The
    // refusal therefore depends on the mark alone.
    exec("UPDATE matter_files SET deleted_at = '2026-03-02T09:15:00+00:00' WHERE id = ?1", removed);
    const std::string torn = upload(matter_id_, write_file("Torn_Affidavit.pdf", "%PDF-1.4 not a whole file"));
    const std::string kept = upload(matter_id_, write_pdf("Grounding_Affidavit.pdf", 3));

    // Opening does not store anything here, so the workspace is saved once to give the table a row
    // that can be compared after each refusal.
    ok("bundle_save_detail", {{"detail", detail()}});
    const std::string before = text("SELECT data_json FROM cb_matter_data");
    const auto version = matter_version();
    // An unknown id, another matter's document and a deleted one get the same answer, so the
    // message does not tell them apart. Each time a good document stands first in the list, and it
    // must not be placed either.
    for (const std::string& id : {std::string("nope"), theirs, removed}) {
        EXPECT_EQ(fail("bundle_import_matter_files",
                       {{"matterId", matter_id_}, {"sectionKey", "pleadings"}, {"matterFileIds", {kept, id}}}),
                  "Not found: Document not found")
            << id;
        EXPECT_EQ(text("SELECT data_json FROM cb_matter_data"), before) << id;
        EXPECT_EQ(matter_version(), version) << id;
    }

    json d = ok("bundle_import_matter_files",
                {{"matterId", matter_id_}, {"sectionKey", "pleadings"}, {"matterFileIds", {torn, kept}}});
    const json items = d["bundles"][0]["sections"][1]["items"];
    ASSERT_EQ(items.size(), 2u);
    // The items come in the order of the ids sent, and the readable one was sent second. The
    // broken file is taken in all the same, with no page count.
    EXPECT_EQ(items[0]["title"], "Torn_Affidavit.pdf");
    EXPECT_NULL_MEMBER(items[0], "page_count");
    EXPECT_EQ(items[1]["title"], "Grounding Affidavit");
    EXPECT_EQ(items[1]["page_count"], 3);
    for (const json& item : items) {
        EXPECT_EQ(item["source_type"], "matter_file");
        EXPECT_EQ(item["section_label"], "pleadings");
    }

    json none = detail();
    none["active_bundle_id"] = "gone";
    ok("bundle_save_detail", {{"detail", none}});
    const std::string unplaced = text("SELECT data_json FROM cb_matter_data");
    // Unlike the empty imports above, these name a document, so an active bundle is needed and its
    // absence is an error.
    EXPECT_EQ(fail("bundle_import_matter_files", {{"matterId", matter_id_}, {"sectionKey", "pleadings"}, {"matterFileIds", {kept}}}),
              "Validation error: No active bundle");
    EXPECT_EQ(fail("bundle_import_files", {{"matterId", matter_id_}, {"sectionKey", "pleadings"},
                                           {"paths", {write_pdf("Reply.pdf", 1)}}, {"archiveToDocumentRoom", true}}),
              "Validation error: No active bundle");
    EXPECT_EQ(text("SELECT data_json FROM cb_matter_data"), unplaced);
    // The documents uploaded earlier have the category general. A count of 0 for court_bundle
    // shows that the picked file was not filed before the import was refused.
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE category = 'court_bundle'"), 0);
}

// A document's section is proposed from keywords in its name and category, and a PDF without a
// keyword gets a low-scored fallback. The three names below each show one side of that rule.
TEST_F(CbCommands, SuggestionsFollowTheKeywordRulesAndSkipWhatIsInABundle) {
    auto upload = [&](const std::string& name, const std::string& category) {
        const std::string path = write_pdf(name, 1);
        return ok("upload_matter_file", {{"input", {{"matter_id", matter_id_}, {"source_path", path}, {"category", category}}}})["id"]
            .get<std::string>();
    };
    // The name holds both "affidavit" and "grounding". The first keyword that matches decides,
    // even though grounding on its own would score 0.95 against the 0.9 given here.
    const std::string grounding = upload("Grounding Affidavit.pdf", "general");
    upload("Recorder notes.pdf", "general");
    upload("scan001.pdf", "general");
    json s = ok("bundle_suggest_documents", {{"matterId", matter_id_}});
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0]["file_name"], "Grounding Affidavit.pdf");
    EXPECT_EQ(s[0]["section_key"], "affidavits");
    EXPECT_EQ(s[0]["score"], 0.9);
    EXPECT_EQ(s[0]["match_reason"], "Filename/category matches 'affidavit'");
    // "Recorder notes.pdf" is taken for an order because the letters "order" stand inside
    // "Recorder". Keywords are looked for anywhere in the text and not as whole words.
    EXPECT_EQ(s[1]["section_key"], "orders");
    EXPECT_EQ(s[1]["score"], 0.75);
    EXPECT_EQ(s[2]["section_key"], "core_documents");
    // No keyword fits "scan001.pdf". Being a PDF is enough for a place at the end of the list,
    // under core_documents.
    EXPECT_EQ(s[2]["score"], 0.3);
    EXPECT_EQ(s[2]["match_reason"], "PDF in document room");

    // The document is placed under pleadings and not in the section proposed for it. It still
    // drops out of the list, because what counts is the document and not the section.
    ok("bundle_import_matter_files", {{"matterId", matter_id_}, {"sectionKey", "pleadings"}, {"matterFileIds", {grounding}}});
    EXPECT_EQ(ok("bundle_suggest_documents", {{"matterId", matter_id_}}).size(), 2u);
    for (int i = 0; i < 25; ++i) upload("Exhibit " + std::to_string(i) + ".pdf", "general");
    json many = ok("bundle_suggest_documents", {{"matterId", matter_id_}});
    // Twenty-five exhibits and the two documents left over make 27 candidates, of which 25 are
    // answered. The exhibits score 0.8 and lead; the order at 0.75 and the plain scan at 0.3 are
    // the ones cut.
    EXPECT_EQ(many.size(), 25u);
    EXPECT_EQ(many[0]["section_key"], "exhibits");
}

// Every keyword gives its own section and score: each name below holds its
// keyword and none of the ones tried before it.
TEST_F(CbCommands, EachKeywordProposesItsOwnSectionAndScore) {
    struct Case {
        const char* file_name;
        const char* keyword;
        const char* section_key;
        double score;
    };
    // The order of the keywords matters as much as the words. Putting a new one early can take
    // over names that a later one used to catch, as "affidavit" does with "Grounding
    // Affidavit.pdf" in the test above.
    const Case cases[] = {
        {"Affidavit of Means.pdf", "affidavit", "affidavits", 0.9},
        {"Grounding statement.pdf", "grounding", "grounding_affidavit", 0.95},
        {"Motion papers.pdf", "motion", "notice_of_motion", 0.9},
        {"Summons.pdf", "summons", "plenary_summons", 0.85},
        {"Statement of Claim.pdf", "statement of claim", "statement_of_claim", 0.9},
        {"Defence.pdf", "defence", "defence", 0.85},
        {"Exhibit A.pdf", "exhibit", "exhibits", 0.8},
        {"Authority list.pdf", "authority", "authorities", 0.75},
        {"Correspondence.pdf", "correspondence", "correspondence", 0.7},
        {"Medical report.pdf", "medical", "medical_reports", 0.8},
        {"Expert report.pdf", "expert", "expert_reports", 0.8},
        {"Court order.pdf", "order", "orders", 0.75},
        {"Pleading.pdf", "pleading", "pleadings", 0.85},
        {"Bill of costs.pdf", "bill", "civil_bill", 0.85},
    };
    for (const Case& c : cases)
        ok("upload_matter_file",
           {{"input", {{"matter_id", matter_id_}, {"source_path", write_pdf(c.file_name, 1)}, {"category", "general"}}}});
    // The answer is sorted by score, not by upload, so the proposals are put in a map by file name
    // and looked up from there.
    std::map<std::string, json> by_name;
    for (const auto& s : ok("bundle_suggest_documents", {{"matterId", matter_id_}})) by_name[s["file_name"]] = s;
    // The fourteen documents stay under the limit of 25 answers, so none can be cut. The check is
    // fatal because looking up a missing name in the map would quietly add an empty entry.
    ASSERT_EQ(by_name.size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file_name);
        const json& s = by_name[c.file_name];
        EXPECT_EQ(s["section_key"], std::string(c.section_key));
        EXPECT_EQ(s["score"], c.score);
        EXPECT_EQ(s["match_reason"], std::string("Filename/category matches '") + c.keyword + "'");
        EXPECT_EQ(s["category"], "general");
    }
}

// The answer keeps the 25 best proposals, not the 25 newest documents: five
// older motions lead, then the twenty newest of twenty-five plain scans.
TEST_F(CbCommands, TheTwentyFiveKeptAreTheHighestScoresAndTheNewestAmongEqualOnes) {
    // The uploads happen almost at the same moment, so their creation times are set by hand, one
    // day each. The day is padded to two digits to keep the times well formed and in order as text
    // too.
    auto upload = [&](const std::string& name, int day) {
        const std::string id = ok("upload_matter_file", {{"input", {{"matter_id", matter_id_},
                                                                    {"source_path", write_pdf(name, 1)},
                                                                    {"category", "general"}}}})["id"];
        exec("UPDATE matter_files SET created_at = ?1 WHERE id = ?2",
             "2026-01-" + std::string(day < 10 ? "0" : "") + std::to_string(day) + "T10:00:00Z", id);
    };
    // Days 1 to 5 are motions scoring 0.9 and days 6 to 30 are scans scoring 0.3. The best matches
    // are thus the oldest documents, which a cut made by date before scoring would lose.
    for (int day = 1; day <= 30; ++day)
        upload((day <= 5 ? "Notice of Motion " : "Scan ") + std::to_string(day) + ".pdf", day);
    std::vector<std::string> want;
    for (int day = 5; day >= 1; --day) want.push_back("Notice of Motion " + std::to_string(day) + ".pdf");
    // Five motions leave room for twenty scans, days 30 down to 11. The scans of days 6 to 10 are
    // the five that drop out of the thirty.
    for (int day = 30; day >= 11; --day) want.push_back("Scan " + std::to_string(day) + ".pdf");
    std::vector<std::string> got;
    for (const auto& s : ok("bundle_suggest_documents", {{"matterId", matter_id_}})) got.push_back(s["file_name"]);
    EXPECT_EQ(got, want);
}

// A PDF is proposed whatever the disk holds; any other document only while
// its file is there (an "Add" of a missing one could only fail). The
// category is matched with the name.
TEST_F(CbCommands, AnotherKindOfDocumentIsSuggestedOnlyWhileItsFileIsThere) {
    auto upload = [&](const std::string& path, const std::string& category) {
        return ok("upload_matter_file", {{"input", {{"matter_id", matter_id_}, {"source_path", path}, {"category", category}}}});
    };
    // The file name holds no keyword; the word comes from the category. The file is also no
    // complete PDF, so its ending and not its content makes it count as one.
    json letter = upload(write_file("scan001.pdf", "%PDF-1.4\n"), "correspondence");
    json defence = upload(write_file("Defence draft.docx", "PK"), "general");
    // This document has no keyword and is not a PDF, so it gets no proposal even while its file is
    // there. The fallback score is for PDFs alone.
    json notes = upload(write_file("notes.docx", "PK"), "general");
    struct Case {
        std::string file_name, section_key, match_reason;
        double score;
    };
    auto expect = [&](const std::vector<Case>& want) {
        json s = ok("bundle_suggest_documents", {{"matterId", matter_id_}});
        ASSERT_EQ(s.size(), want.size()) << s.dump();
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(s[i]["file_name"], want[i].file_name);
            EXPECT_EQ(s[i]["section_key"], want[i].section_key);
            EXPECT_EQ(s[i]["match_reason"], want[i].match_reason);
            EXPECT_EQ(s[i]["score"], want[i].score);
        }
    };
    expect({{"Defence draft.docx", "defence", "Filename/category matches 'defence'", 0.85},
            {"scan001.pdf", "correspondence", "Filename/category matches 'correspondence'", 0.7}});
    // The files removed are the matter's copies, named by the path in the upload's answer. The
    // rows stay, so from here on only the look at the disk can tell the two documents apart.
    std::filesystem::remove(defence["file_path"].get<std::string>());
    std::filesystem::remove(letter["file_path"].get<std::string>());
    expect({{"scan001.pdf", "correspondence", "Filename/category matches 'correspondence'", 0.7}});
    EXPECT_EQ(notes["file_name"], "notes.docx");
}

// Equal scores keep the newest document first; an item in a bundle that is
// not the active one still keeps its document out; a section the active
// bundle lacks is proposed all the same, and only its import is refused.
TEST_F(CbCommands, EqualScoresComeNewestFirstAndAnyBundleKeepsItsDocumentsOut) {
    auto upload = [&](const std::string& name, const std::string& created_at) {
        const std::string id = ok("upload_matter_file", {{"input", {{"matter_id", matter_id_},
                                                                    {"source_path", write_pdf(name, 1)},
                                                                    {"category", "general"}}}})["id"];
        exec("UPDATE matter_files SET created_at = ?1 WHERE id = ?2", created_at, id);
        return id;
    };
    const std::string older = upload("Medical report (older).pdf", "2026-01-01T10:00:00Z");
    const std::string newer = upload("Medical report (newer).pdf", "2026-01-02T10:00:00Z");
    // The names are asked for afresh at each call, so the same helper shows the list before and
    // after each change to the bundles.
    auto names = [&] {
        std::vector<std::string> out;
        for (const auto& s : ok("bundle_suggest_documents", {{"matterId", matter_id_}})) out.push_back(s["file_name"]);
        return out;
    };
    // Both score 0.8 for "medical", so the creation time decides. The older one was uploaded first
    // and the times were set by hand, a day apart.
    EXPECT_EQ(names(), (std::vector<std::string>{"Medical report (newer).pdf", "Medical report (older).pdf"}));

    EXPECT_EQ(fail("bundle_import_matter_files",
                   {{"matterId", matter_id_}, {"sectionKey", "medical_reports"}, {"matterFileIds", {newer}}}),
              "Validation error: Section not found: medical_reports");
    const std::string main_bundle = ok("bundle_import_matter_files", {{"matterId", matter_id_}, {"sectionKey", "pleadings"},
                                                                     {"matterFileIds", {newer}}})["active_bundle_id"];
    // Making this bundle moves the active one away from the bundle that holds the newer report.
    // The list stays the same now and after going back, so the search goes through the bundles and
    // not just the active one.
    json other = ok("bundle_create_bundle", {{"matterId", matter_id_}, {"label", "Supplemental"}, {"templateId", "core_bundle"}});
    ASSERT_NE(other["active_bundle_id"], main_bundle);
    EXPECT_EQ(names(), (std::vector<std::string>{"Medical report (older).pdf"}));
    ok("bundle_set_active", {{"matterId", matter_id_}, {"bundleId", main_bundle}});
    EXPECT_EQ(names(), (std::vector<std::string>{"Medical report (older).pdf"}));
    // Out of every bundle again, it is proposed again.
    json d = ok("bundle_get_detail", {{"matterId", matter_id_}});
    // The items are removed by saving the workspace with empty sections. Nothing else records that
    // the document was used, so the next request offers it again.
    for (auto& section : d["bundles"][0]["sections"]) section["items"] = json::array();
    ok("bundle_save_detail", {{"detail", d}});
    EXPECT_EQ(names(), (std::vector<std::string>{"Medical report (newer).pdf", "Medical report (older).pdf"}));
    EXPECT_NE(older, newer);
}

// Only the matter's own documents still in its document room are proposed,
// an earlier version of one among them; a matter in the bin is not found.
TEST_F(CbCommands, SuggestionsComeFromTheMattersOwnLiveDocuments) {
    auto suggested = [&] {
        std::vector<std::string> out;
        for (const auto& s : ok("bundle_suggest_documents", {{"matterId", matter_id_}})) out.push_back(s["matter_file_id"]);
        return out;
    };
    // A matter without documents gives an empty list and not an error.
    EXPECT_EQ(suggested(), std::vector<std::string>{});
    auto upload = [&](const std::string& matter, const std::string& name) {
        return ok("upload_matter_file", {{"input", {{"matter_id", matter}, {"source_path", write_pdf(name, 1)},
                                                    {"category", "general"}}}})["id"]
            .get<std::string>();
    };
    const std::string other = new_matter("Kelly v. Doyle", "KD-0200", "other");
    const std::string affidavit = upload(matter_id_, "Affidavit of Means.pdf");
    const std::string earlier = upload(matter_id_, "Defence (first draft).pdf");
    const std::string removed = upload(matter_id_, "Expert report.pdf");
    upload(other, "Notice of Motion.pdf");
    // The document is made an earlier version directly in the table. Such a document is still
    // proposed, whereas the one marked deleted on the next line is not.
    exec("UPDATE matter_files SET is_current = 0 WHERE id = ?1", earlier);
    exec("UPDATE matter_files SET deleted_at = '2026-03-02T09:15:00+00:00' WHERE id = ?1", removed);
    // The order comes from the scores, 0.9 for the affidavit and 0.85 for the defence. The other
    // matter's motion would have scored 0.9 as well, so it is missing because of its matter and
    // not because of its rank.
    EXPECT_EQ(suggested(), (std::vector<std::string>{affidavit, earlier}));

    exec("UPDATE matters SET deleted_at = '2026-03-02T09:15:00+00:00' WHERE id = ?1", matter_id_);
    EXPECT_EQ(fail("bundle_suggest_documents", {{"matterId", matter_id_}}), "Not found: Matter not found: " + matter_id_);
}

TEST_F(CbCommands, RedactionAreasMustLieOnThePage) {
    const std::string three = write_pdf("Statement.pdf", 3);
    json d = ok("bundle_import_files", {{"matterId", matter_id_}, {"sectionKey", "pleadings"}, {"paths", {three}}});
    // This is a reference into d, so each case changes the workspace that is then sent. Every
    // round replaces the list of areas, and no case carries over into the next.
    json& item = d["bundles"][0]["sections"][1]["items"][0];
    const std::string before = text("SELECT data_json FROM cb_matter_data");
    struct Case {
        json rect;
        std::string error;
    };
    // Areas are given as fractions of the page. The cases are a width of 100 that is no fraction,
    // a start left of the page, an area whose 0.9 and 0.2 add up to 1.1, and a page too far: the
    // index counts from 0, so 3 is page 4 of a three-page document.
    const std::vector<Case> cases{
        {{{"page_index", 0}, {"x", 0}, {"y", 0}, {"w", 100}, {"h", 20}}, "Validation error: Redaction area on \"Statement\" must lie within the page (fractions from 0 to 1)"},
        {{{"page_index", 0}, {"x", -0.1}, {"y", 0.1}, {"w", 0.2}, {"h", 0.2}}, "Validation error: Redaction area on \"Statement\" must lie within the page (fractions from 0 to 1)"},
        {{{"page_index", 0}, {"x", 0.9}, {"y", 0.1}, {"w", 0.2}, {"h", 0.2}}, "Validation error: Redaction area on \"Statement\" must lie within the page (fractions from 0 to 1)"},
        {{{"page_index", 3}, {"x", 0.1}, {"y", 0.1}, {"w", 0.2}, {"h", 0.2}}, "Validation error: Redaction on page 4 of \"Statement\", which has 3 pages"},
    };
    for (const auto& c : cases) {
        item["redactions"] = json::array({c.rect});
        EXPECT_EQ(fail("bundle_save_detail", {{"detail", d}}), c.error) << c.rect.dump();
    }
    EXPECT_EQ(text("SELECT data_json FROM cb_matter_data"), before);
    // The largest area allowed is the whole page, with both limits included, on the last page,
    // whose index is 2.
    item["redactions"] = json::array({{{"page_index", 2}, {"x", 0}, {"y", 0}, {"w", 1}, {"h", 1}, {"reason", "Medical details"}}});
    json saved = ok("bundle_save_detail", {{"detail", d}});
    EXPECT_EQ(saved["bundles"][0]["sections"][1]["items"][0]["redactions"][0]["reason"], "Medical details");
    // The zeros and ones were sent as whole numbers and are stored with a decimal point, so a
    // reader of the stored text finds one kind of number in these fields.
    EXPECT_NE(text("SELECT data_json FROM cb_matter_data").find(R"("x":0.0,"y":0.0,"w":1.0,"h":1.0)"), std::string::npos);
}

// A version keeps the workspace as the store loads it and writes nothing
// else; its snapshot goes back into the version's own matter.
TEST_F(CbCommands, AVersionSnapshotsTheLoadedWorkspaceAndRestoresIntoItsOwnMatter) {
    EXPECT_EQ(fail("bundle_save_version", {{"matterId", "nope"}, {"label", "x"}}), "Not found: Matter not found: nope");
    json v = ok("bundle_save_version", {{"matterId", matter_id_}, {"label", ""}});
    EXPECT_EQ(v["label"], "");
    // The snapshot is made from a workspace that was never stored. Saving a version does not store
    // it either, so the matter has a version and still no workspace row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM cb_matter_data"), 0);
    json snap = json::parse(v["snapshot_json"].get<std::string>());
    EXPECT_EQ(snap["bundles"][0]["label"], "Main bundle");
    const std::string other = new_matter("Other", "KB-2", "other");
    // The snapshot is altered to name another matter. The restore goes by the matter in the
    // version's own row, so text inside a snapshot cannot move a workspace elsewhere.
    snap["matter_id"] = other;
    exec("UPDATE cb_versions SET snapshot_json = ?1", snap.dump());
    json restored = ok("bundle_restore_version", {{"versionId", v["id"]}});
    EXPECT_EQ(restored["matter_id"], matter_id_);
    // Joining the matter ids of all the rows shows in one value that there is a single row and
    // whose it is. A row for the other matter would make the string longer.
    EXPECT_EQ(text("SELECT group_concat(matter_id) FROM cb_matter_data"), matter_id_);
    EXPECT_EQ(ok("bundle_list_versions", {{"matterId", other}}), json::array());

    // A version outlives a binned matter but does not bring its workspace back.
    const std::string kept = text("SELECT data_json || sync_version FROM cb_matter_data");
    exec("UPDATE matters SET deleted_at = '2026-03-02T09:15:00+00:00' WHERE id = ?1", matter_id_);
    EXPECT_EQ(fail("bundle_restore_version", {{"versionId", v["id"]}}), "Not found: Matter not found: " + matter_id_);
    // The version of the row is compared along with its data, so a refused restore that wrote the
    // same workspace again would still be caught.
    EXPECT_EQ(text("SELECT data_json || sync_version FROM cb_matter_data"), kept);
}

// Versions list newest first even within one second, a version marked
// deleted is neither listed nor restored, and a restore stamps the workspace
// with its own time rather than the snapshot's.
TEST_F(CbCommands, VersionsListNewestFirstPassOverTheDeletedAndRestoreAtTheirOwnTime) {
    const json first = ok("bundle_save_version", {{"matterId", matter_id_}, {"label", "First"}});
    const json second = ok("bundle_save_version", {{"matterId", matter_id_}, {"label", "Second"}});
    // Both versions are given the same time, so the time cannot decide the order. The later one
    // must still come first.
    exec("UPDATE cb_versions SET created_at = ?1", first["created_at"].get<std::string>());
    json listed = ok("bundle_list_versions", {{"matterId", matter_id_}});
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0]["label"], "Second");
    EXPECT_EQ(listed[1]["label"], "First");

    json snap = json::parse(first["snapshot_json"].get<std::string>());
    // A year this far back cannot be mistaken for the time of the test. If the restore took its
    // times from the snapshot, they would show at once.
    snap["created_at"] = "2001-01-01T00:00:00Z";
    snap["updated_at"] = "2001-01-01T00:00:00Z";
    // A snapshot short of a section of its template comes back with it, and
    // the items of a section it holds stay under that section's key.
    snap["bundles"][0]["sections"].erase(0);
    // The index section has just been removed, so position 0 is now pleadings. After the restore
    // the index is back in front and the item has to be found at position 1, under the same key.
    snap["bundles"][0]["sections"][0]["items"] = {
        {{"id", "claim"}, {"title", "Statement of claim"}, {"source_type", "upload"}, {"file_path", nullptr},
         {"matter_file_id", nullptr}, {"exhibit_label", nullptr}, {"section_label", nullptr}, {"page_start", nullptr},
         {"page_count", 2}, {"redactions", json::array()}, {"include_in_index", true}, {"searchable", true},
         {"notes", nullptr}}};
    exec("UPDATE cb_versions SET snapshot_json = ?1 WHERE id = ?2", snap.dump(), first["id"].get<std::string>());
    const json restored = ok("bundle_restore_version", {{"versionId", first["id"]}});
    EXPECT_NE(restored["updated_at"], "2001-01-01T00:00:00Z");
    EXPECT_NE(restored["created_at"], "2001-01-01T00:00:00Z");
    EXPECT_EQ(keys_of(restored["bundles"][0]["sections"]), (std::vector<std::string>{"index", "pleadings"}));
    EXPECT_EQ(restored["bundles"][0]["sections"][0]["items"], json::array());
    ASSERT_EQ(restored["bundles"][0]["sections"][1]["items"].size(), 1u);
    EXPECT_EQ(restored["bundles"][0]["sections"][1]["items"][0]["id"], "claim");

    // The version is marked deleted without removing its row. The restore then gives the same
    // answer as for an id that never existed.
    exec("UPDATE cb_versions SET deleted_at = created_at WHERE id = ?1", second["id"].get<std::string>());
    listed = ok("bundle_list_versions", {{"matterId", matter_id_}});
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["label"], "First");
    EXPECT_EQ(fail("bundle_restore_version", {{"versionId", second["id"]}}), "Not found: Version not found");
}

// A label is kept as typed, spaces and fadas included; a stored time is
// answered in UTC whatever offset it was stored with, and one that does not
// read as the moment it is read. A restore rewrites the matter's copy of
// the workspace along with the workspace.
TEST_F(CbCommands, AVersionKeepsItsLabelAsTypedAndAnswersItsTimeInUtc) {
    for (const std::string label : {"  Before filing ", "Réamh-chomhdú"}) {
        // The answer is compared here and the stored text below. Trimming on either side would
        // lose the two leading spaces or the one at the end.
        EXPECT_EQ(ok("bundle_save_version", {{"matterId", matter_id_}, {"label", label}})["label"], label);
    }
    EXPECT_EQ(text("SELECT group_concat('[' || label || ']', '') FROM (SELECT label FROM cb_versions ORDER BY rowid)"),
              "[  Before filing ][Réamh-chomhdú]");
    const json v = ok("bundle_save_version", {{"matterId", matter_id_}, {"label", "Times"}});
    const std::string id = v["id"];
    // The first time loses an hour to its offset, the second keeps its half second, and the third
    // moves past midnight: 23:30 on 1 March, one hour behind UTC, is 00:30 on 2 March.
    const std::pair<const char*, const char*> times[] = {
        {"2026-03-02T10:15:00+01:00", "2026-03-02T09:15:00Z"},
        {"2026-03-02T09:15:00.500+00:00", "2026-03-02T09:15:00.500Z"},
        {"2026-03-01T23:30:00-01:00", "2026-03-02T00:30:00Z"},
    };
    // The list also holds the two versions saved above, so the one wanted is picked by its id. If
    // it is missing, the text returned cannot equal any of the expected times.
    const auto listed_time = [&] {
        for (const auto& one : ok("bundle_list_versions", {{"matterId", matter_id_}}))
            if (one["id"] == id) return one["created_at"].get<std::string>();
        return std::string("not listed");
    };
    for (const auto& [stored_time, answered] : times) {
        exec("UPDATE cb_versions SET created_at = ?1 WHERE id = ?2", stored_time, id);
        EXPECT_EQ(listed_time(), answered) << stored_time;
    }
    exec("UPDATE cb_versions SET created_at = '2 March 2026' WHERE id = ?1", id);
    // The bound is set one second early so that an answer given in whole seconds does not fall
    // just before it.
    const auto before = std::chrono::system_clock::now() - std::chrono::seconds(1);
    const auto read = tb::db::parse_rfc3339(listed_time());
    ASSERT_TRUE(read.has_value());
    EXPECT_GE(*read, before);

    // The template is changed first so that the restore has something to undo. The version was
    // saved while the bundle was still a book of pleadings.
    ok("bundle_apply_template", {{"matterId", matter_id_}, {"templateId", "core_bundle"}});
    EXPECT_EQ(ok("bundle_restore_version", {{"versionId", id}})["bundles"][0]["template_id"], "book_of_pleadings");
    const std::string mirror =
        text("SELECT data_json FROM matter_tool_data WHERE matter_id = '" + matter_id_ + "' AND tool_id = 'court-bundle'");
    // The copy kept for the matter is compared with the workspace after the restore. A restore
    // that wrote the workspace alone would leave the core bundle in the copy.
    EXPECT_EQ(json::parse(mirror), stored());
}

TEST_F(CbCommands, VersionsCommentsAndTheSample) {
    ok("bundle_save_detail", {{"detail", detail()}});
    json v = ok("bundle_save_version", {{"matterId", matter_id_}, {"label", "Before filing"}});
    ASSERT_TRUE(v["snapshot_json"].is_string());
    // The snapshot holds the whole workspace, with the same nine values that a save expects, and
    // not just its bundles.
    EXPECT_EQ(json::parse(v["snapshot_json"].get<std::string>()).size(), 9u);
    ok("bundle_apply_template", {{"matterId", matter_id_}, {"templateId", "core_bundle"}});
    const auto row_version = std::stoll(text("SELECT sync_version FROM cb_matter_data"));
    const auto before = matter_version();
    json restored = ok("bundle_restore_version", {{"versionId", v["id"]}});
    EXPECT_EQ(restored["bundles"][0]["template_id"], "book_of_pleadings");
    // The restore counts on from the current version and does not go back to the one the row had
    // when the snapshot was taken, so a restored workspace still ranks as the newest change.
    EXPECT_EQ(std::stoll(text("SELECT sync_version FROM cb_matter_data")), row_version + 1);
    EXPECT_EQ(matter_version(), before + 1);
    // One version was saved and one is listed: a restore does not save the state it replaces. A
    // caller who may want that state back has to save a version first.
    EXPECT_EQ(ok("bundle_list_versions", {{"matterId", matter_id_}}).size(), 1u);
    EXPECT_EQ(fail("bundle_restore_version", {{"versionId", "nope"}}), "Not found: Version not found");

    const std::string bundle = restored["active_bundle_id"];
    json imported = ok("bundle_import_files",
                       {{"matterId", matter_id_}, {"sectionKey", "pleadings"}, {"paths", {write_pdf("Defence.pdf", 1)}}});
    const std::string item = imported["bundles"][0]["sections"][1]["items"][0]["id"];
    // Whoever is signed in wrote a comment, whatever profile the caller
    // names; a matter that does not exist takes none.
    EXPECT_EQ(fail("bundle_add_comment", {{"matterId", "nope"}, {"bundleId", bundle}, {"itemId", item},
                                          {"body", "Check page 3"}, {"profileId", "profile-master"}}),
              "Not found: Matter not found: nope");
    EXPECT_EQ(count("SELECT COUNT(*) FROM cb_comments"), 0);
    // The session names another profile than the request does. Without that difference the test
    // could not tell which of the two was stored.
    state_->set_session(tb::Session{"profile-b", false});
    json c = ok("bundle_add_comment", {{"matterId", matter_id_}, {"bundleId", bundle}, {"itemId", item},
                                       {"body", "Check page 3"}, {"profileId", "profile-master"}});
    EXPECT_EQ(c["resolved"], false);
    EXPECT_EQ(c["profile_id"], "profile-b");
    EXPECT_EQ(text("SELECT profile_id FROM cb_comments"), "profile-b");
    // An empty session stands for nobody signed in. The profile sent with the request is not used
    // in its place, so the comment has no author.
    state_->set_session(tb::Session{});
    json unsigned_comment = ok("bundle_add_comment", {{"matterId", matter_id_}, {"bundleId", bundle}, {"itemId", item},
                                                      {"body", "Index tab"}, {"profileId", "profile-master"}});
    EXPECT_NULL_MEMBER(unsigned_comment, "profile_id");
    // The second comment is resolved too and then left alone, while the first is opened again, so
    // both values of the flag are set through the same command.
    ok("bundle_resolve_comment", {{"commentId", unsigned_comment["id"]}, {"resolved", true}});
    ok("bundle_resolve_comment", {{"commentId", c["id"]}, {"resolved", true}});
    json reopened = ok("bundle_resolve_comment", {{"commentId", c["id"]}, {"resolved", false}});
    EXPECT_EQ(reopened["resolved"], false);
    // Created at 1, resolved at 2, opened again at 3. Taking the flag back is a change like any
    // other and does not return the row to its earlier version.
    EXPECT_EQ(text("SELECT sync_version FROM cb_comments WHERE id = ?1", c["id"].get<std::string>()), "3");
    EXPECT_EQ(ok("bundle_list_comments", {{"matterId", matter_id_}, {"bundleId", bundle}}).size(), 2u);
    EXPECT_EQ(ok("bundle_list_comments", {{"matterId", matter_id_}, {"bundleId", "other"}}).size(), 0u);

    // The bundle and item are references the workspace need not hold: a
    // comment on one it does not is stored and listed like any other.
    const std::string other_matter = new_matter("Other", "KB-2", "other");
    struct Placed {
        std::string matter, bundle, item;
    };
    // The four placings vary one thing at a time: an unknown bundle, an unknown item, an empty
    // item, and a bundle and item that belong to another matter.
    for (const Placed& p : {Placed{matter_id_, "other", item}, Placed{matter_id_, bundle, "i1"},
                            Placed{matter_id_, bundle, ""}, Placed{other_matter, bundle, item}}) {
        json placed = ok("bundle_add_comment", {{"matterId", p.matter}, {"bundleId", p.bundle}, {"itemId", p.item},
                                                {"body", "Not in the bundle"}, {"profileId", nullptr}});
        EXPECT_EQ(placed["bundle_id"], p.bundle);
        EXPECT_EQ(placed["item_id"], p.item);
        EXPECT_EQ(placed["resolved"], false);
    }
    // The bundle had two comments; the unknown item and the empty item add two. The placing under
    // "other" and the one in the other matter are not counted, since the list goes by matter and
    // bundle together.
    EXPECT_EQ(ok("bundle_list_comments", {{"matterId", matter_id_}, {"bundleId", bundle}}).size(), 4u);
    json elsewhere = ok("bundle_list_comments", {{"matterId", matter_id_}, {"bundleId", "other"}});
    ASSERT_EQ(elsewhere.size(), 1u);
    EXPECT_EQ(elsewhere[0]["item_id"], item);
    EXPECT_EQ(ok("bundle_list_comments", {{"matterId", other_matter}, {"bundleId", bundle}}).size(), 1u);
    // An empty body, sent with no profile, is stored as sent.
    json blank = ok("bundle_add_comment", {{"matterId", matter_id_}, {"bundleId", "blank"}, {"itemId", item}, {"body", ""}});
    EXPECT_EQ(blank["body"], "");
    // Quoting both columns shows the body as an empty text and the profile as a true null; plain
    // text output could confuse the two.
    EXPECT_EQ(text("SELECT quote(body) || quote(profile_id) FROM cb_comments WHERE id = ?1", blank["id"].get<std::string>()),
              "''NULL");

    // The sample: dates from the day it is loaded, the judicial review set
    // for a demonstration matter.
    const std::string other = new_matter("Sample", "KB-9", "other");
    {
        // The sample loader is called directly because the command does not take a day, and the
        // dates can be checked only for a fixed one. The inner block gives the lock back at its
        // end, before the commands below need the database.
        auto db = state_->lock_db();
        auto s = tb::court_bundle::load_bundle_sample_data(db.value().conn(), other, sys_days{year{2024} / 1 / 10});
        ASSERT_TRUE(s.ok()) << s.error().message();
        // From 10 January 2024 the hearing is 42 days on, 21 February, and the filing deadline 28
        // days on, 7 February, which leaves two weeks between them.
        EXPECT_EQ(s.value().meta.hearing_date, "2024-02-21");
        EXPECT_EQ(s.value().meta.filing_deadline, "2024-02-07");
        EXPECT_EQ(s.value().bundles[0].template_id, "motion_interlocutory");
    }
    // The matter's type, "other", would lead to the motion template as in the block above. Here
    // the reference beginning with DEMO-08 decides instead.
    const std::string demo = new_matter("Review", "DEMO-08-1", "other");
    json sample = ok("bundle_load_sample_data", {{"matterId", demo}});
    EXPECT_EQ(sample["bundles"][0]["label"], "Judicial Review Bundle — sample");
    std::vector<int> pages;
    for (const auto& s : sample["bundles"][0]["sections"])
        for (const auto& i : s["items"]) pages.push_back(i["page_count"]);
    // The counts follow the order of the sections: grounds, applicant's affidavit, core documents,
    // authorities. The opposing affidavits section is there in full mode but holds no document, so
    // it adds no number.
    EXPECT_EQ(pages, (std::vector<int>{12, 8, 24, 16}));
    EXPECT_EQ(sample["bundles"][0]["sections"][2]["items"][0]["title"], "Affidavit of Aoife Byrne");
    EXPECT_EQ(ok("bundle_load_sample_data", {{"matterId", demo}})["bundles"], sample["bundles"]);  // once only
}

// The sample suits the matter: its reference, its case subject and its type
// choose the template, and the matter's own parties name the documents.
TEST_F(CbCommands, TheSampleIsChosenFromTheMatter) {
    const struct {
        const char* type;
        // The reference is looked at together with the subject: DEMO-08 picks the judicial review
        // set even for family law, while DEMO-0 is too short to match and leaves the choice to the
        // matter type.
        const char* reference;
        // A null client or opposing party makes the titles fall back on stock names, as the first
        // case shows. The second case gives both and finds them in its titles.
        json client;
        // The subject is matched without regard to capitals: the second case writes "JUDICIAL
        // Review" and still gets the judicial review set.
        json subject;
        json opposing;
        const char* template_id;
        const char* mode;
        const char* list_type;
        // An empty list means the sample sets the template and the hearing details but adds no
        // document. The checks on single items further down then have nothing to run on for that
        // case.
        std::vector<std::string> titles;
    } cases[] = {
        {"family_law", "DEMO-08", nullptr, nullptr, nullptr, "judicial_review", "full", "Judicial Review — Motion",
         {"Statement of Grounds — challenge to HSE decision", "Affidavit of Jane Applicant",
          "Core correspondence with Health Service Executive", "Book of Authorities — judicial review"}},
        {"other", "KB-1", "Orla Quinn", "Application for JUDICIAL Review of a permit", "An Bord Pleanála",
         "judicial_review", "full", "Judicial Review — Motion",
         {"Statement of Grounds — challenge to HSE decision", "Affidavit of Orla Quinn",
          "Core correspondence with An Bord Pleanála", "Book of Authorities — judicial review"}},
        {"family_law", "DEMO-0", "Orla Quinn", nullptr, nullptr, "circuit_court", "full", "Motion", {}},
        {"litigation_general", "KB-2", nullptr, "Road traffic accident", nullptr, "plenary_personal_injury", "full",
         "Motion", {"Plenary Summons (sample)"}},
        {"residential_purchase", "KB-3", nullptr, nullptr, nullptr, "motion_interlocutory", "quick", "Motion", {}},
    };
    // The page count depends on the section alone, so one table serves every case. A sample
    // document in a section not listed here makes the lookup throw, which ends the test with an
    // error.
    const std::map<std::string, int> kPages = {{"statement_of_grounds", 12}, {"applicant_affidavit", 8},
                                               {"core_documents", 24}, {"authorities", 16}, {"plenary_summons", 4}};
    for (const auto& c : cases) {
        json input = {{"title", "Sample"}, {"reference", c.reference}, {"client_name", c.client},
                      {"profile_id", "profile-master"}, {"matter_type", c.type}};
        const std::string id = ok("create_matter", {{"input", input}})["id"];
        // The case profile is set after the matter is made, because the subject and the opposing
        // party are read from it; the client's name is part of the matter itself.
        json profile = {{"folios", json::array()}, {"case_subject", c.subject}, {"opposing_party", c.opposing}};
        ok("update_matter", {{"input", {{"id", id}, {"case_profile", profile}}}});
        const json d = ok("bundle_load_sample_data", {{"matterId", id}});
        const json& first = d["bundles"][0];
        EXPECT_EQ(first["template_id"], c.template_id) << c.reference;
        EXPECT_EQ(first["status"], "draft") << c.reference;
        EXPECT_EQ(d["meta"]["mode"], c.mode) << c.reference;
        EXPECT_EQ(d["meta"]["list_type"], c.list_type) << c.reference;
        // The court is the High Court even for the family law cases, for which opening the bundle
        // would fill in the Circuit Court. The sample sets its own court over that.
        EXPECT_EQ(d["meta"]["court_name"], "High Court") << c.reference;
        std::vector<std::string> titles;
        for (const auto& section : first["sections"])
            for (const auto& item : section["items"]) {
                titles.push_back(item["title"]);
                EXPECT_EQ(item["section_label"], section["key"]) << c.reference;
                EXPECT_EQ(item["notes"], "Loaded from showcase sample data");
                // A made-up document: no file behind it, its pages counted
                // all the same, listed in the index and searchable.
                EXPECT_EQ(item["source_type"], "generated") << c.reference;
                EXPECT_EQ(item["page_count"], kPages.at(section["key"].get<std::string>())) << c.reference;
                for (const char* none : {"file_path", "matter_file_id", "exhibit_label", "page_start"})
                    EXPECT_NULL_MEMBER(item, none);
                EXPECT_EQ(item["redactions"], json::array()) << c.reference;
                EXPECT_EQ(item["include_in_index"], true) << c.reference;
                EXPECT_EQ(item["searchable"], true) << c.reference;
            }
        EXPECT_EQ(titles, c.titles) << c.reference;
        // A quick sample keeps only the required sections and the index; a
        // full one keeps the template's optional sections too.
        bool optional = false;
        for (const auto& section : first["sections"])
            optional = optional || (!section["required"].get<bool>() && section["key"] != "index");
        // Each full template used here has at least one optional section, such as
        // opposing_affidavits, defence or orders, so finding one is a sound sign of full mode for
        // these cases.
        EXPECT_EQ(optional, std::string(c.mode) == "full") << c.reference;
    }
}

// A workspace left without any bundle has nowhere to put the documents, but
// still takes the sample's court, hearing and filing dates, list and mode,
// and is stored so.
TEST_F(CbCommands, AWorkspaceWithoutBundlesTakesOnlyTheSamplesHearingDetails) {
    const std::string id = new_matter("No bundles", "KB-5", "litigation_general");
    // Opening this matter fills in a court by itself. The fields are therefore set to values the
    // sample would not choose, so that each later check shows a change the sample made.
    json emptied = detail(id);
    emptied["bundles"] = json::array();
    emptied["meta"]["mode"] = "quick";
    emptied["meta"]["court_name"] = "Circuit Court";
    emptied["meta"]["list_type"] = nullptr;
    ok("bundle_save_detail", {{"detail", emptied}});
    {
        // A fixed day is needed again for the dates, so the loader is called under the lock, and
        // the block ends before stored() is used.
        auto db = state_->lock_db();
        auto s = tb::court_bundle::load_bundle_sample_data(db.value().conn(), id, sys_days{year{2024} / 1 / 10});
        ASSERT_TRUE(s.ok()) << s.error().message();
    }
    const json kept = stored(id);
    EXPECT_EQ(kept["bundles"], json::array());
    EXPECT_EQ(kept["index_rows"], json::array());
    // A litigation matter gets the personal injury template, whose mode is full. The mode is taken
    // from it even though there is no bundle to put its sections in.
    EXPECT_EQ(kept["meta"]["mode"], "full");
    EXPECT_EQ(kept["meta"]["court_name"], "High Court");
    EXPECT_EQ(kept["meta"]["hearing_date"], "2024-02-21");
    EXPECT_EQ(kept["meta"]["filing_deadline"], "2024-02-07");
    EXPECT_EQ(kept["meta"]["list_type"], "Motion");
}

// The sample fills the first bundle whichever is active, and the index
// answered is the active bundle's; once any bundle holds an item, however
// it came there, the workspace is answered as it is and nothing is stored.
TEST_F(CbCommands, TheSampleFillsTheFirstBundleAndLeavesAFilledWorkspaceAlone) {
    const std::string id = new_matter("Two bundles", "KB-4", "litigation_general");
    // The matter has no stored workspace yet, so this command stores the main bundle it starts
    // with as well as the new one, which becomes active.
    const json created =
        ok("bundle_create_bundle", {{"matterId", id}, {"label", "Supplementary"}, {"templateId", "core_bundle"}});
    const std::string second = created["bundles"][1]["id"];
    ASSERT_EQ(created["active_bundle_id"], second);

    json sample = ok("bundle_load_sample_data", {{"matterId", id}});
    ASSERT_EQ(sample["bundles"].size(), 2u);
    EXPECT_EQ(sample["active_bundle_id"], second);
    // This is a reference into sample and not a copy. The edits below change the workspace that is
    // saved next, and the last comparison still reads the section keys through it.
    json& first = sample["bundles"][0];
    EXPECT_EQ(first["label"], "Main bundle — sample");
    EXPECT_EQ(first["template_id"], "plenary_personal_injury");
    const auto summons = std::find_if(first["sections"].begin(), first["sections"].end(),
                                      [](const json& s) { return s["key"] == "plenary_summons"; });
    ASSERT_NE(summons, first["sections"].end());
    ASSERT_EQ((*summons)["items"].size(), 1u);
    EXPECT_EQ((*summons)["items"][0]["title"], "Plenary Summons (sample)");
    EXPECT_EQ(sample["bundles"][1]["label"], "Supplementary");
    EXPECT_EQ(keys_of(sample["bundles"][1]["sections"]), (std::vector<std::string>{"index", "core_documents"}));
    for (const auto& s : sample["bundles"][1]["sections"]) EXPECT_TRUE(s["items"].empty());
    // The summons is in the first bundle while the second is active, so the one row answered is
    // the second bundle's own table of contents.
    ASSERT_EQ(sample["index_rows"].size(), 1u);  // the active bundle's index alone
    EXPECT_EQ(sample["index_rows"][0]["title"], "Table of Contents");

    // The summons moved into the second bundle: the first is empty again.
    json moved = (*summons)["items"][0];
    (*summons)["items"] = json::array();
    // Position 1 of the second bundle is core_documents. Now the sample's target bundle is empty,
    // but the workspace is not, and that is enough to stop the sample from loading.
    sample["bundles"][1]["sections"][1]["items"].push_back(moved);
    const json saved = ok("bundle_save_detail", {{"detail", sample}});
    // The row's version and time are read along with its data. A load that stored the same
    // workspace again would change them, so equal strings mean that nothing was written.
    const char* kRow =
        "SELECT sync_version || ' ' || updated_at || ' ' || data_json FROM cb_matter_data WHERE matter_id = ?1";
    const auto row = text(kRow, id);
    ASSERT_TRUE(row.has_value());
    const json again = ok("bundle_load_sample_data", {{"matterId", id}});
    EXPECT_EQ(again["bundles"], saved["bundles"]);
    EXPECT_EQ(again["meta"], saved["meta"]);
    EXPECT_EQ(text(kRow, id), row);

    // Every item taken out again, and the first bundle renamed and cut down
    // to its index: the sample loads afresh, its sections rebuilt from the
    // template rather than kept as the user left them.
    json emptied = saved;
    emptied["bundles"][1]["sections"][1]["items"] = json::array();
    emptied["bundles"][0]["label"] = "Mine";
    emptied["bundles"][0]["status"] = "ready";
    // The index section alone is kept, so the sections that come back must be built from the
    // template. The label and the status are changed for the same reason: each has to be set again
    // by the load.
    emptied["bundles"][0]["sections"] = json::array({emptied["bundles"][0]["sections"][0]});
    ok("bundle_save_detail", {{"detail", emptied}});
    const json reloaded = ok("bundle_load_sample_data", {{"matterId", id}});
    const json& refilled = reloaded["bundles"][0];
    EXPECT_EQ(refilled["label"], "Main bundle — sample");
    EXPECT_EQ(refilled["status"], "draft");
    EXPECT_EQ(keys_of(refilled["sections"]), keys_of(first["sections"]));
    const auto summons_again = std::find_if(refilled["sections"].begin(), refilled["sections"].end(),
                                            [](const json& s) { return s["key"] == "plenary_summons"; });
    ASSERT_NE(summons_again, refilled["sections"].end());
    ASSERT_EQ((*summons_again)["items"].size(), 1u);
    // The document has the same title as before but a new id, so anything that referred to the old
    // item does not point at the new one.
    EXPECT_NE((*summons_again)["items"][0]["id"], moved["id"]);
}

}  // namespace
}  // namespace tbtest
