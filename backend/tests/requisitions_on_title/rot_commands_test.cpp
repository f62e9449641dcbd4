// The requisitions commands through the dispatcher on a real database: the
// document's load and save, versions, the lender pack, the chase log, the
// library, the settings, and the faults the store must not have.
#include "requisitions_on_title/rot_fixture.hpp"

#include <cmath>
#include <iomanip>
#include <regex>
#include <sstream>

#include "db/app_meta.hpp"
#include "db/database.hpp"
#include "modules/requisitions_on_title/engine/defaults.hpp"
#include "services/app_state.hpp"
#include "services/published/context.hpp"
#include "services/published/entry_points.hpp"
#include "support/database_start.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

using Rot = RotFixture;

TEST_F(Rot, ANewMatterAnswersTheWholeCatalogueWithoutStoringIt) {
    json d = detail();
    EXPECT_EQ(d["checklist_items"].size(), 66u);
    EXPECT_EQ(count_visible(d), 37);
    EXPECT_EQ(d["meta"]["mode"], "quick");
    EXPECT_EQ(d["checklist_items"][0]["key"], "pre_contract_enquiries");
    EXPECT_EQ(count("SELECT COUNT(*) FROM rot_matter_data"), 0);
    // The lender panel's status reads that same new document on a reader.
    EXPECT_EQ(ok("rot_lender_status", {{"matterId", matter_id_}}),
              json({{"matter_id", matter_id_}, {"hub_lender", nullptr}, {"lender_id", nullptr},
                    {"lender_name", nullptr}, {"lender_item_count", 0}}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM rot_matter_data"), 0);

    json full = d;
    full["meta"]["mode"] = "full";
    EXPECT_EQ(count_visible(save(full)), 55);
    EXPECT_NE(fail("rot_get_detail", {{"matterId", "no-such-matter"}}).find("Matter not found: no-such-matter"),
              std::string::npos);
}

TEST_F(Rot, ADocumentStoredByTheEarlierBuildStillOpens) {
    // Intake finalising stored the whole document, search results and times
    // included, before the checklist had its records.
    exec("INSERT INTO rot_matter_data (matter_id, data_json, created_at, updated_at) VALUES (?1, ?2, ?3, ?3)", matter_id_,
         std::string(R"({"schema_version":1,"matter_id":")") + matter_id_ +
             R"(","meta":{"mode":"quick","status":"draft","export_mode":"first","deadlines":{"contract_date":null,)"
             R"("requisitions_due":null,"replies_due":null,"completion_date":"2026-03-01","vendor_reply_date":null},"notes":null,)"
             R"("catalog_version":"2026.1","simple_view":false,"mortgage_lender":"Harbour Bank"},"property":{"address":"12 Quay Street",)"
             R"("county":"Galway","eircode":null,"folios":[{"folio_number":"GY1234F","county":"Galway"}],"tenure":null,)"
             R"("property_type":null},"parties":{"acting_side":"purchaser","vendor_names":[],"purchaser_names":["Aoife"],)"
             R"("vendor_type":null,"vendor_solicitor":{"firm_name":"","contact_name":null,"address":null,"email":null,"phone":null},)"
             R"("purchaser_solicitor":{"firm_name":"","contact_name":null,"address":null,"email":null,"phone":null}},)"
             R"("checklist_items":[],"search_results":[],"created_at":"2026-01-05T10:00:00.123+00:00","updated_at":"2026-01-05T10:00:00.123+00:00"})",
         "2026-01-05T10:00:00.123+00:00");
    json d = detail();
    EXPECT_EQ(d["property"]["folios"][0]["folio_number"], "GY1234F");
    EXPECT_EQ(d["checklist_items"].size(), 66u);
    EXPECT_EQ(d["created_at"], "2026-01-05T10:00:00.123Z");
    // A broken payload is reported, never replaced by a new document.
    exec("UPDATE rot_matter_data SET data_json = '{}'");
    EXPECT_NE(fail("rot_get_detail", {{"matterId", matter_id_}}).find("A saved record could not be read: missing field `schema_version`"),
              std::string::npos);
}

// The checklist is a required member of both the stored document and a saved
// version: one missing or null, or holding an item that does not read, fails
// the whole read in the reader's words. Nothing is repaired: the stored text
// stays as it is, and a failed restore leaves the document it would replace.
TEST_F(Rot, AChecklistThatDoesNotReadFailsTheOpenAndTheRestoreWhole) {
    json d = detail();
    d["property"]["address"] = "4 Elm Row, Dublin 4";
    save(d);
    const std::string version = ok("rot_save_version", {{"matterId", matter_id_}, {"label", "Kept"}})["id"];
    const std::string stored_text = text("SELECT data_json FROM rot_matter_data");
    const json stored = json::parse(stored_text);
    const json snapshot = json::parse(text("SELECT snapshot_json FROM rot_versions"));
    const json good_item = stored["checklist_items"][0];
    json without_raised = good_item;
    without_raised.erase("raised");
    const struct {
        const char* name;
        std::optional<json> items;  // none: the member left out
        std::string error;          // the reader's message, before its line and column
    } cases[] = {
        {"left out", std::nullopt, "missing field `checklist_items`"},
        {"null", json(nullptr), "invalid type: null, expected a sequence"},
        {"a second item without raised", json::array({good_item, without_raised}), "missing field `raised`"},
    };
    for (const auto& c : cases) {
        const auto with_items = [&](json doc) {
            if (c.items)
                doc["checklist_items"] = *c.items;
            else
                doc.erase("checklist_items");
            return doc.dump();
        };
        const std::string planted = with_items(stored);
        exec("UPDATE rot_matter_data SET data_json = ?1", planted);
        const std::string opened = fail("rot_get_detail", {{"matterId", matter_id_}});
        EXPECT_EQ(opened.rfind("A saved record could not be read: " + c.error + " at line 1 column ", 0), 0u)
            << c.name << ": " << opened;
        EXPECT_EQ(text("SELECT data_json FROM rot_matter_data"), planted) << c.name;

        exec("UPDATE rot_matter_data SET data_json = ?1", stored_text);
        exec("UPDATE rot_versions SET snapshot_json = ?1", with_items(snapshot));
        const std::string restored = fail("rot_restore_version", {{"versionId", version}});
        EXPECT_EQ(restored.rfind("The saved version does not read: " + c.error + " at line 1 column ", 0), 0u)
            << c.name << ": " << restored;
        EXPECT_EQ(text("SELECT data_json FROM rot_matter_data"), stored_text) << c.name;
    }
}

TEST_F(Rot, SaveVersionAndRestoreKeepTheUsersFields) {
    json d = detail();
    json* folio = item(d, "folio_copy");
    (*folio)["status"] = "answered";
    (*folio)["reply_text"] = "Folio DN1 enclosed";
    (*folio)["notes"] = "checked";
    (*folio)["document_refs"] = {"Folio DN1"};
    (*folio)["raised"] = true;
    (*folio)["text"] = "typed over";
    d["checklist_items"].push_back({{"key", "custom_x"}, {"section", "general"}, {"text", "Our own question"},
                                   {"status", "pending"}, {"document_refs", json::array()}, {"risk_level", "medium"},
                                   {"visible", true}, {"raised", false}});
    d["checklist_items"].erase(0);  // the rebuild brings it back
    d["property"]["address"] = "4 Elm Row, Dublin 4";
    d["search_results"] = {{{"id", "s1"}, {"search_type", "land_registry"}, {"title", "Folio search"},
                            {"status", "received"}, {"linked_item_keys", {"title_folio"}}, {"sort_order", 1}}};
    json saved = save(d);
    ASSERT_EQ(saved["checklist_items"].size(), 67u);
    EXPECT_EQ(saved["checklist_items"][0]["key"], "pre_contract_enquiries");
    EXPECT_EQ(saved["checklist_items"][66]["key"], "custom_x");
    const json* f = item(saved, "folio_copy");
    EXPECT_EQ((*f)["reply_text"], "Folio DN1 enclosed");
    EXPECT_EQ((*f)["document_refs"], json({"Folio DN1"}));
    EXPECT_EQ((*f)["text"], "Please furnish an up-to-date certified copy folio and filed plan.");
    EXPECT_EQ(saved["search_results"][0]["linked_item_keys"], json({"title_folio"}));
    EXPECT_EQ(text("SELECT sync_version FROM rot_matter_data"), "1");

    json v = ok("rot_save_version", {{"matterId", matter_id_}, {"label", "Before rejoinders"}});
    EXPECT_EQ(json::parse(v["snapshot_json"].get<std::string>())["property"]["address"], "4 Elm Row, Dublin 4");
    // The snapshot is the whole document as the store holds it at that moment.
    EXPECT_EQ(json::parse(v["snapshot_json"].get<std::string>()), saved);
    json changed = saved;
    item(changed, "folio_copy")->operator[]("reply_text") = nullptr;
    changed["property"]["address"] = "";
    save(changed);
    ok("rot_save_version", {{"matterId", matter_id_}, {"label", "Later"}});
    json versions = ok("rot_list_versions", {{"matterId", matter_id_}});
    ASSERT_EQ(versions.size(), 2u);
    EXPECT_EQ(versions[0]["label"], "Later");
    EXPECT_EQ(ok("rot_list_versions", {{"matterId", "no-such-matter"}}), json::array());

    json restored = ok("rot_restore_version", {{"versionId", v["id"]}});
    EXPECT_EQ(restored["property"]["address"], "4 Elm Row, Dublin 4");
    EXPECT_EQ((*item(restored, "folio_copy"))["reply_text"], "Folio DN1 enclosed");
    EXPECT_EQ((*item(restored, "folio_copy"))["raised"], true);
    EXPECT_EQ(restored["checklist_items"][66]["key"], "custom_x");
    EXPECT_EQ(ok("rot_list_versions", {{"matterId", matter_id_}}).size(), 2u);
    EXPECT_EQ(fail("rot_restore_version", {{"versionId", "nope"}}), "Not found: Version not found");
}

// The list goes by the time each version was saved, newest first, and a
// version moved to the bin is neither listed nor restored, leaving the
// document as it was.
TEST_F(Rot, VersionsListNewestFirstByTimeAndABinnedOneIsNeitherListedNorRestored) {
    json d = detail();
    d["property"]["address"] = "4 Elm Row, Dublin 4";
    save(d);
    const std::string first = ok("rot_save_version", {{"matterId", matter_id_}, {"label", "First"}})["id"];
    const std::string second = ok("rot_save_version", {{"matterId", matter_id_}, {"label", "Second"}})["id"];
    exec("UPDATE rot_versions SET created_at = '2099-01-01T00:00:00Z' WHERE id = ?1", first);
    const auto labels = [&] {
        std::vector<std::string> out;
        for (const auto& v : ok("rot_list_versions", {{"matterId", matter_id_}})) out.push_back(v["label"]);
        return out;
    };
    EXPECT_EQ(labels(), (std::vector<std::string>{"First", "Second"}));

    d["property"]["address"] = "After the versions";
    save(d);
    const json before = detail();
    exec("UPDATE rot_versions SET deleted_at = '2026-02-01T00:00:00Z' WHERE id = ?1", first);
    EXPECT_EQ(labels(), std::vector<std::string>{"Second"});
    EXPECT_EQ(fail("rot_restore_version", {{"versionId", first}}), "Not found: Version not found");
    EXPECT_EQ(detail(), before);
    EXPECT_EQ(ok("rot_restore_version", {{"versionId", second}})["property"]["address"], "4 Elm Row, Dublin 4");
}

// Five moments, each written in a form a hand-off import or a sync may keep
// from its sender; `later` names how the last one came. The lists must give
// them newest first by the time each names, not by its text.
std::vector<std::pair<std::string, std::string>> times_as_senders_write_them(const std::string& later) {
    return {
        {"09:00:01 UTC, written an hour ahead", "2026-03-01T10:00:01+01:00"},
        {"10:00:00 UTC, no fraction", "2026-03-01T10:00:00Z"},
        {"10:00:00.5 UTC", "2026-03-01T10:00:00.5Z"},
        {"10:00:00.25 UTC, as this program writes it", "2026-03-01T10:00:00.250+00:00"},
        {"10:00:00 UTC again, " + later, "2026-03-01 10:00:00+00:00"},
    };
}

std::vector<std::string> newest_first(const std::string& later) {
    return {"10:00:00.5 UTC", "10:00:00.25 UTC, as this program writes it", "10:00:00 UTC again, " + later,
            "10:00:00 UTC, no fraction", "09:00:01 UTC, written an hour ahead"};
}

TEST_F(Rot, VersionsAreNewestFirstByTheTimeEachRowNamesHoweverItIsWritten) {
    // A hand-off import or a sync keeps a version's time as its sender wrote
    // it, beside the versions this program saved.
    int n = 0;
    for (const auto& [label, created_at] : times_as_senders_write_them("saved later"))
        exec("INSERT INTO rot_versions (id, matter_id, label, snapshot_json, created_at) VALUES (?1, ?2, ?3, '{}', ?4)",
             "version-" + std::to_string(n++), matter_id_, label, created_at);
    std::vector<std::string> order;
    for (const json& v : ok("rot_list_versions", {{"matterId", matter_id_}})) order.push_back(v["label"]);
    EXPECT_EQ(order, newest_first("saved later"));
}

// A version holds the document as it opened at that moment, and a restore
// writes it to the version's own matter whatever matter its text names: a
// snapshot edited or copied across never lands on another file.
TEST_F(Rot, ARestoreWritesTheVersionsOwnMatterWhateverItsSnapshotNames) {
    const std::string other = new_matter("Sale of 9 Ash Grove", "KB-0002");
    json d = detail();
    d["property"]["address"] = "4 Elm Row, Dublin 4";
    // The save's own time is answered, whether the document sent a later or an earlier one.
    json saved;
    for (const char* sent : {"2099-01-01T00:00:00Z", "2000-01-01T00:00:00Z"}) {
        d["updated_at"] = sent;
        saved = save(d);
        EXPECT_LT(saved["updated_at"].get<std::string>(), "2099") << sent;
        EXPECT_GT(saved["updated_at"].get<std::string>(), "2026") << sent;
    }
    json v = ok("rot_save_version", {{"matterId", matter_id_}, {"label", ""}});
    EXPECT_EQ(v["label"], "");
    EXPECT_EQ(json::parse(v["snapshot_json"].get<std::string>()), detail());

    json elsewhere = json::parse(v["snapshot_json"].get<std::string>());
    elsewhere["matter_id"] = other;
    exec("UPDATE rot_versions SET snapshot_json = ?1 WHERE id = ?2", elsewhere.dump(), v["id"].get<std::string>());
    json changed = detail();
    changed["property"]["address"] = "";
    save(changed);

    json restored = ok("rot_restore_version", {{"versionId", v["id"]}});
    EXPECT_EQ(restored["matter_id"], matter_id_);
    EXPECT_EQ(restored["property"]["address"], "4 Elm Row, Dublin 4");
    EXPECT_EQ(count("SELECT COUNT(*) FROM rot_matter_data WHERE matter_id = '" + other + "'"), 0);
    EXPECT_EQ(detail(other)["property"]["address"], "");
}

// A version saved under an earlier catalogue (fewer requisitions, worded and
// graded otherwise, in another order) comes back with today's catalogue: every
// standard requisition in catalogue order, the catalogue's wording, and the
// user's reply carried over by key.
TEST_F(Rot, ARestoredVersionOfAnEarlierCatalogueIsRebuiltAgainstTodaysOne) {
    json d = detail();
    const json today = *item(d, "folio_copy");
    (*item(d, "folio_copy"))["reply_text"] = "Folio DN1 enclosed";
    save(d);
    json v = ok("rot_save_version", {{"matterId", matter_id_}, {"label", "Before the new catalogue"}});
    json old = json::parse(v["snapshot_json"].get<std::string>());
    json folio = *item(old, "folio_copy");
    folio["text"] = "An earlier wording";
    folio["section"] = "general";
    folio["risk_level"] = "low";
    old["checklist_items"] = {*item(old, "vacant_possession"), folio};
    exec("UPDATE rot_versions SET snapshot_json = ?1 WHERE id = ?2", old.dump(), v["id"].get<std::string>());

    json restored = ok("rot_restore_version", {{"versionId", v["id"]}});
    ASSERT_EQ(restored["checklist_items"].size(), 66u);
    EXPECT_EQ(restored["checklist_items"][0]["key"], "pre_contract_enquiries");
    const json& back = *item(restored, "folio_copy");
    for (const char* k : {"text", "section", "risk_level", "visible"}) EXPECT_EQ(back[k], today[k]) << k;
    EXPECT_EQ(back["reply_text"], "Folio DN1 enclosed");
    EXPECT_EQ(detail(), restored);
}

// Nothing makes two items share a key, but a document that holds two is
// read and kept whole, and another tool raising that key changes the first
// of them alone.
TEST_F(Rot, TwoItemsOfOneKeyAreKeptAndARaiseFromAnotherToolTakesTheFirst) {
    json d = detail();
    for (const char* wording : {"Who owns the boundary wall?", "Who repairs the boundary wall?"})
        d["checklist_items"].push_back({{"key", "custom_wall"}, {"section", "general"}, {"text", wording},
                                        {"status", "pending"}, {"document_refs", json::array()},
                                        {"risk_level", "medium"}, {"visible", true}, {"raised", false}});
    json saved = save(d);
    ASSERT_EQ(saved["checklist_items"].size(), 68u);
    EXPECT_EQ(saved["checklist_items"][66]["text"], "Who owns the boundary wall?");
    EXPECT_EQ(saved["checklist_items"][67]["text"], "Who repairs the boundary wall?");

    tb::published::RaisedRequisition r;
    r.key = "custom_wall";
    r.reply_text = "The vendor's reply is not enough.";
    {
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        auto raised = tb::published::raise_requisitions(db.value().conn(), matter_id_, {r}, state_->sync_events());
        ASSERT_TRUE(raised.ok()) << raised.error().message();
    }
    const json after = detail();
    ASSERT_EQ(after["checklist_items"].size(), 68u);
    const json& first = after["checklist_items"][66];
    const json& second = after["checklist_items"][67];
    EXPECT_EQ(first["status"], "raised");
    EXPECT_EQ(first["raised"], true);
    EXPECT_EQ(first["reply_text"], "The vendor's reply is not enough.");
    EXPECT_EQ(second["status"], "pending");
    EXPECT_EQ(second["raised"], false);
    EXPECT_NULL_MEMBER(second, "reply_text");
    EXPECT_EQ(second["text"], "Who repairs the boundary wall?");
}

TEST_F(Rot, TheMortgageLendersPackComesOnReloadAndStaysBesideTheNextLendersPack) {
    json d = detail();
    d["meta"]["mortgage_lender"] = "allied irish banks";
    json saved = save(d);
    EXPECT_EQ(count_prefix(saved, "lender_aib_"), 6);
    EXPECT_EQ(count_prefix(detail(), "lender_aib_"), 6);
    EXPECT_EQ(saved["checklist_items"][66]["section"], "lender_requirements");

    json* deed = item(saved, "lender_aib_mortgage_deed");
    (*deed)["status"] = "answered";
    (*deed)["reply_text"] = "Lender's form agreed";
    saved["meta"]["mortgage_lender"] = "Bank of Ireland";
    json changed = save(saved);
    EXPECT_EQ(count_prefix(changed, "lender_boi_", true), 6);
    // The earlier lender's pack stays in sight beside it, its answer kept.
    EXPECT_EQ(count_prefix(changed, "lender_aib_", true), 6);
    ASSERT_NE(item(changed, "lender_aib_mortgage_deed"), nullptr);
    EXPECT_EQ((*item(changed, "lender_aib_mortgage_deed"))["reply_text"], "Lender's form agreed");

    json applied = ok("rot_apply_lender_bank", {{"matterId", matter_id_}, {"lenderId", "ptsb"}});
    EXPECT_EQ(applied["meta"]["mortgage_lender"], "Permanent TSB");
    EXPECT_EQ(count_prefix(applied, "lender_ptsb_", true), 6);
    EXPECT_EQ(count_prefix(applied, "lender_boi_", true), 6);
    EXPECT_EQ(count_prefix(applied, "lender_", true), 18);
    EXPECT_EQ(applied, detail());

    json status = ok("rot_lender_status", {{"matterId", matter_id_}});
    EXPECT_EQ(status, json::parse(R"({"matter_id":")" + matter_id_ +
                                  R"(","hub_lender":null,"lender_id":null,"lender_name":"Permanent TSB","lender_item_count":0})"));
    set_hub_lender(matter_id_, "EBS");
    json opened = detail();  // the hub's lender wins when the tool is opened
    EXPECT_EQ(opened["meta"]["mortgage_lender"], "EBS");
    EXPECT_EQ(count_prefix(opened, "lender_ebs_", true), 5);
    status = ok("rot_lender_status", {{"matterId", matter_id_}});
    EXPECT_EQ(status["lender_id"], "ebs");
    EXPECT_EQ(status["lender_item_count"], 5);
    EXPECT_EQ(ok("rot_resolve_lender", {{"name", "Haibridge Credit Union"}}), json(nullptr));
    EXPECT_EQ(ok("rot_list_lender_banks").size(), 5u);
}

TEST_F(Rot, SearchResultsAreWrittenOnlyWithinTheirOwnMatter) {
    const std::string other = new_matter("Other purchase", "KB-0002");
    json a = detail();
    a["search_results"] = {{{"id", "shared-id"}, {"search_type", "planning_search"}, {"title", "Planning"},
                            {"status", "pending"}, {"linked_item_keys", json::array()}, {"sort_order", 1}}};
    save(a);
    json b = detail(other);
    b["property"]["address"] = "Not to be stored";
    b["search_results"] = {{{"id", "shared-id"}, {"search_type", "hijack"}, {"title", "Taken over"},
                            {"status", "received"}, {"linked_item_keys", json::array()}, {"sort_order", 1}}};
    EXPECT_NE(fail("rot_save_detail", {{"detail", b}}).find("belongs to another matter"), std::string::npos);
    EXPECT_EQ(text("SELECT title FROM rot_search_results WHERE id = 'shared-id'"), "Planning");
    EXPECT_EQ(text("SELECT matter_id FROM rot_search_results WHERE id = 'shared-id'"), matter_id_);
    EXPECT_EQ(detail(other)["search_results"].size(), 0u);
    // The save is one transaction: the refused search result took the document with it.
    EXPECT_EQ(detail(other)["property"]["address"], "");
}

// What the user typed comes back as typed: spaces and line breaks are kept,
// and an empty text stays empty rather than becoming no value (nor no value
// an empty text), in the document and in the search rows kept beside it. A
// date is kept as whatever text it is: an emptied field stays empty.
TEST_F(Rot, TextsComeBackAsTypedAndAnEmptyTextIsNotNoValue) {
    json d = detail();
    d["search_results"] = {{{"id", "typed"}, {"search_type", "land_registry"}, {"title", "Folio"},
                            {"status", "pending"}, {"linked_item_keys", json::array()}, {"sort_order", 1}},
                           {{"id", "blank"}, {"search_type", "planning_search"}, {"title", "Planning"},
                            {"status", "pending"}, {"linked_item_keys", json::array()}, {"sort_order", 2}}};
    const std::pair<const char*, json> typed[] = {
        {"/meta/deadlines/completion_date", ""},
        {"/meta/deadlines/replies_due", " next Tuesday "},
        {"/meta/notes", ""},
        {"/property/address", "  4 Elm Row\n Dublin 4 "},
        {"/property/county", ""},
        {"/property/eircode", " D04 X1Y2 "},
        {"/parties/vendor_names", {" Ann Byrne ", ""}},
        {"/parties/vendor_solicitor/firm_name", " "},
        {"/parties/vendor_solicitor/contact_name", ""},
        {"/parties/vendor_solicitor/address", "1 Quay St\r\nCork "},
        {"/parties/purchaser_solicitor/phone", ""},
        {"/checklist_items/0/reply_text", ""},
        {"/checklist_items/0/notes", " see file "},
        {"/search_results/0/title", "  Folio  "},
        {"/search_results/0/status", " received "},
        {"/search_results/0/ordered_date", ""},
        {"/search_results/0/received_date", "2026-03-01 "},
        {"/search_results/0/result_summary", ""},
        {"/search_results/0/notes", ""},
        {"/search_results/0/linked_item_keys", {"", " title_folio "}},
        {"/search_results/1/search_type", ""},
        {"/search_results/1/title", ""},
        {"/search_results/1/ordered_date", nullptr},
        {"/search_results/1/result_summary", nullptr},
        {"/search_results/1/notes", nullptr},
    };
    for (const auto& [at, value] : typed) d[json::json_pointer(at)] = value;
    const json saved = save(d);
    const json opened = detail();
    for (const auto& [at, value] : typed) {
        EXPECT_EQ(saved[json::json_pointer(at)], value) << at;
        EXPECT_EQ(opened[json::json_pointer(at)], value) << at;
    }
}

TEST_F(Rot, ASaveIsOneTransaction) {
    json d = detail();
    d["property"]["address"] = "Half-saved?";
    d["search_results"] = {{{"id", "r1"}, {"search_type", "a"}, {"title", "A"}, {"status", "pending"},
                            {"linked_item_keys", json::array()}, {"sort_order", 1}},
                           {{"id", "r2"}, {"search_type", "b"}, {"title", "B"}, {"status", "pending"},
                            {"linked_item_keys", json::array()}, {"sort_order", 2}}};
    exec("CREATE TRIGGER refuse_second BEFORE INSERT ON rot_search_results WHEN NEW.id = 'r2' "
         "BEGIN SELECT RAISE(ABORT, 'refused by test'); END;");
    const std::string before = text("SELECT sync_version FROM matters WHERE id = '" + matter_id_ + "'");
    EXPECT_NE(fail("rot_save_detail", {{"detail", d}}).find("refused by test"), std::string::npos);
    EXPECT_EQ(count("SELECT COUNT(*) FROM rot_matter_data"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM rot_search_results"), 0);
    EXPECT_EQ(text("SELECT sync_version FROM matters WHERE id = '" + matter_id_ + "'"), before);
}

TEST_F(Rot, AnEmptiedLibraryIsRevivedAtTheNextStartAndAFailedRevivalStopsIt) {
    EXPECT_EQ(count("SELECT COUNT(*) FROM rot_common_replies WHERE deleted_at IS NULL"), 20);
    json replies = ok("rot_list_common_replies");
    EXPECT_EQ(replies[0]["id"], "seed_title_clear");
    // The user empties the library: the next start revives the seeded rows.
    exec("UPDATE rot_common_replies SET deleted_at = '2026-01-01T00:00:00+00:00'");
    state_.reset();
    ASSERT_NO_FATAL_FAILURE(open_installation(dir_.path()));
    EXPECT_EQ(count("SELECT COUNT(*) FROM rot_common_replies WHERE deleted_at IS NULL"), 20);
    // A library that cannot be written stops the start with the database's
    // error, as any tool's seeding does, and leaves the library as it was;
    // once it can be written, the next start revives it.
    exec("UPDATE rot_common_replies SET deleted_at = '2026-01-01T00:00:00+00:00'");
    exec("CREATE TRIGGER refuse_replies BEFORE UPDATE ON rot_common_replies WHEN NEW.deleted_at IS NULL "
         "BEGIN SELECT RAISE(ABORT, 'disk says no'); END;");
    state_.reset();
    auto failed = tb::db::setup_database(dir_.path());
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().message(), "Database error: disk says no");
    {
        auto c = tb::db::Connection::open(dir_.path() / "tollbrae.db");
        ASSERT_TRUE(c.ok());
        EXPECT_EQ(tbtest::count_rows(**c, "SELECT COUNT(*) FROM rot_common_replies WHERE deleted_at IS NULL"), 0);
        ASSERT_TRUE((*c)->exec_batch("DROP TRIGGER refuse_replies").ok());
    }
    ASSERT_NO_FATAL_FAILURE(open_installation(dir_.path()));
    EXPECT_EQ(count("SELECT COUNT(*) FROM rot_common_replies WHERE deleted_at IS NULL"), 20);
    EXPECT_EQ(count("SELECT COUNT(*) FROM rot_settings WHERE id = 'default'"), 1);
    EXPECT_EQ(ok("rot_get_settings")["default_mode"], "quick");
}

TEST_F(Rot, TheChaseLogIsNewestFirstByTheTimeEachRowNamesHoweverItIsWritten) {
    // A hand-off import or a sync keeps a row's time as the sender wrote it,
    // so one matter's log can hold several forms of one kind of time.
    int n = 0;
    for (const auto& [notes, created_at] : times_as_senders_write_them("filed later"))
        exec("INSERT INTO rot_chase_log (id, matter_id, chase_type, notes, created_at) VALUES (?1, ?2, 'email', ?3, ?4)",
             "chase-" + std::to_string(n++), matter_id_, notes, created_at);
    std::vector<std::string> order;
    for (const json& e : ok("rot_list_chase_log", {{"matterId", matter_id_}})) order.push_back(e["notes"]);
    EXPECT_EQ(order, newest_first("filed later"));
}

TEST_F(Rot, ChaseLogLibraryAndSettings) {
    // A chase is a change of the matter (peers hear of it) but not of the
    // requisitions themselves: no document is stored for it.
    const std::string matter_version = "SELECT sync_version FROM matters WHERE id = '" + matter_id_ + "'";
    const auto marked = count(matter_version);
    json first = ok("rot_log_chase", {{"matterId", matter_id_}, {"chaseType", "email"}});
    // Entries and new replies travel to peers under their ids: random v4 UUIDs.
    const std::regex uuid_v4("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    EXPECT_TRUE(std::regex_match(first["id"].get<std::string>(), uuid_v4)) << first["id"];
    EXPECT_EQ(count(matter_version), marked + 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM rot_matter_data"), 0);
    EXPECT_NULL_MEMBER(first, "notes");
    EXPECT_NULL_MEMBER(first, "sent_to");
    EXPECT_NULL_MEMBER(first, "sent_at");
    ok("rot_log_chase", {{"matterId", matter_id_}, {"chaseType", "phone"}, {"notes", "Spoke to clerk"},
                         {"sentTo", "J. Byrne"}, {"sentAt", "2026-03-02T09:15:00Z"}});
    json log = ok("rot_list_chase_log", {{"matterId", matter_id_}});
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0]["chase_type"], "phone");
    EXPECT_EQ(log[0]["sent_at"], "2026-03-02T09:15:00Z");
    // A matter not there, or in the bin (its row still there for the
    // foreign key), is chased about nowhere: refused, and nothing is stored.
    const std::string binned = new_matter("Sale of 9 Elm Row", "KB-0009");
    exec("UPDATE matters SET deleted_at = '2026-01-01T00:00:00Z' WHERE id = '" + binned + "'");
    for (const std::string& gone : {std::string("ghost"), binned})
        EXPECT_EQ(fail("rot_log_chase", {{"matterId", gone}, {"chaseType", "email"}}), "Not found: Matter not found: " + gone);
    EXPECT_EQ(count("SELECT COUNT(*) FROM rot_chase_log"), 2);

    json reply = ok("rot_upsert_common_reply",
                    {{"reply", {{"id", ""}, {"item_key", nullptr}, {"category", "title"}, {"title", "AAA first"},
                                {"reply_text", "Yes."}, {"is_firm_default", false}, {"sort_order", 1},
                                {"created_at", "2020-01-01T00:00:00Z"}, {"updated_at", "2020-01-01T00:00:00Z"}}}});
    EXPECT_TRUE(std::regex_match(reply["id"].get<std::string>(), uuid_v4)) << reply["id"];
    EXPECT_EQ(reply["created_at"], reply["updated_at"]);
    EXPECT_EQ(ok("rot_list_common_replies")[0]["title"], "AAA first");  // sort order 1, then title
    EXPECT_EQ(ok("rot_delete_common_reply", {{"id", reply["id"]}}), json(nullptr));
    EXPECT_EQ(ok("rot_delete_common_reply", {{"id", "never-was"}}), json(nullptr));
    // A deleted reply's id is refused before anything is written: the row
    // keeps its text and its version, and stays deleted.
    const std::string gone = reply["id"];
    const std::string version_of = "SELECT sync_version FROM rot_common_replies WHERE id = '" + gone + "'";
    const auto version = count(version_of);
    json edited = reply;
    edited["title"] = "Edited after deletion";
    EXPECT_EQ(fail("rot_upsert_common_reply", {{"reply", edited}}), "Not found: Common reply " + gone + " has been deleted");
    EXPECT_EQ(count(version_of), version);
    EXPECT_EQ(count("SELECT COUNT(*) FROM rot_common_replies WHERE id = '" + gone +
                    "' AND title = 'AAA first' AND deleted_at IS NOT NULL"),
              1);

    json settings = ok("rot_get_settings");
    // The two one-line texts word for word, as the letters print them.
    EXPECT_EQ(settings["disclaimer_text"],
              "This document is prepared for professional use only and does not constitute legal advice.");
    EXPECT_EQ(settings["rejoinder_prefix"],
              "We refer to your replies dated {{vendor_reply_date}} and raise the following rejoinders:");
    EXPECT_EQ(settings["chase_template"].get<std::string>().size(), 201u);
    EXPECT_EQ(settings["cover_letter_template"].get<std::string>().size(), 171u);
    settings["default_mode"] = "full";
    settings["export_folder_path"] = "/somewhere";
    settings["updated_at"] = "2000-01-01T00:00:00Z";
    json saved = ok("rot_save_settings", {{"settings", settings}});
    EXPECT_EQ(saved["default_mode"], "full");
    EXPECT_NE(saved["updated_at"], "2000-01-01T00:00:00Z");
    EXPECT_EQ(text("SELECT default_mode FROM rot_settings"), "full");
}

// An edit of a stored reply keeps when it was made, whatever the argument
// says, and moves its version on by one; with no settings row the settings
// are the built-in ones, answered without an argument object and not stored.
TEST_F(Rot, AnEditedReplyKeepsItsCreationAndSettingsWithoutARowAreTheBuiltInOnes) {
    json reply = ok("rot_list_common_replies")[0];
    const std::string id = reply["id"];
    const std::string version_of = "SELECT sync_version FROM rot_common_replies WHERE id = '" + id + "'";
    const auto version = count(version_of);
    const json created = reply["created_at"];
    reply["title"] = "Title clear (edited)";
    reply["created_at"] = "2030-01-01T00:00:00Z";
    json edited = ok("rot_upsert_common_reply", {{"reply", reply}});
    EXPECT_EQ(edited["title"], "Title clear (edited)");
    EXPECT_EQ(edited["created_at"], created);
    EXPECT_GT(edited["updated_at"].get<std::string>(), created.get<std::string>());
    EXPECT_EQ(count(version_of), version + 1);

    exec("DELETE FROM rot_settings");
    const std::string before = tb::db::now_rfc3339();
    const tb::Answer answer = call("rot_get_settings", json());
    ASSERT_TRUE(answer.ok) << answer.error_text();
    json settings = json::parse(answer.json);
    EXPECT_GE(settings["updated_at"].get<std::string>(), before.substr(0, 19));
    settings.erase("updated_at");
    EXPECT_EQ(settings, json({{"default_mode", "quick"},
                              {"disclaimer_text", tb::rot::kDefaultDisclaimer},
                              {"rejoinder_prefix", tb::rot::kDefaultRejoinderPrefix},
                              {"chase_template", tb::rot::kDefaultChaseTemplate},
                              {"cover_letter_template", tb::rot::kDefaultCoverLetterTemplate},
                              {"export_folder_path", nullptr}}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM rot_settings"), 0);
}

// What the stored rows hold as they stand: search results written before any
// document (by the contract's search import) come with the default document,
// in their order and then by when they were made; a key list that is not a
// JSON list is no keys; a save that carries none of them leaves them; a
// stored mode is full only as "full", and a time that does not read is now.
TEST_F(Rot, StoredRowsReadByTheStoresOwnRules) {
    const char* insert =
        "INSERT INTO rot_search_results (id, matter_id, search_type, title, status, linked_item_keys, sort_order, "
        "created_at, updated_at) VALUES (?1, ?2, 'planning_search', ?3, ?4, ?5, 1, ?6, ?6)";
    exec(insert, std::string("made-second"), matter_id_, std::string("Second"), std::string("asked again"),
         std::string("not json"), std::string("2026-01-02T09:00:00+00:00"));
    exec(insert, std::string("made-first"), matter_id_, std::string("First"), std::string("received"),
         std::string(R"(["folio_copy"])"), std::string("2026-01-01T09:00:00+00:00"));
    json d = detail();
    EXPECT_EQ(count("SELECT COUNT(*) FROM rot_matter_data"), 0);
    ASSERT_EQ(d["search_results"].size(), 2u);
    EXPECT_EQ(d["search_results"][0]["id"], "made-first");
    EXPECT_EQ(d["search_results"][0]["linked_item_keys"], json({"folio_copy"}));
    EXPECT_EQ(d["search_results"][1]["linked_item_keys"], json::array());
    EXPECT_EQ(d["search_results"][1]["status"], "asked again");
    {
        // The searches other tools import come in the same order.
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        auto offer = tb::published::offered(tb::published::recorded_searches(db.value().conn(), matter_id_));
        ASSERT_TRUE(offer.has_value());
        ASSERT_EQ(offer->facts.size(), 2u);
        EXPECT_EQ(offer->facts[0].title, "First");
        EXPECT_EQ(offer->facts[1].title, "Second");
    }

    d["search_results"] = json::array();
    EXPECT_EQ(save(d)["search_results"].size(), 2u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM rot_matter_data WHERE created_at = updated_at"), 1);

    const std::string before = tb::db::now_rfc3339();
    for (const char* stored : {"Full", "FULL", " full", ""}) {
        exec("UPDATE rot_settings SET default_mode = ?1, updated_at = 'not a time' WHERE id = 'default'",
             std::string(stored));
        json s = ok("rot_get_settings");
        EXPECT_EQ(s["default_mode"], "quick") << stored;
        EXPECT_GE(s["updated_at"].get<std::string>(), before.substr(0, 19)) << stored;
    }
}

// A stored key list is read only as a JSON list of texts, whitespace around
// it allowed; anything else is no keys while the rest of its row reads as
// usual. Another matter's rows are not this matter's searches.
TEST_F(Rot, AStoredKeyListReadsOnlyAsAJsonListOfTexts) {
    const struct {
        const char* stored;
        json keys;
    } cases[] = {
        {"[]", json::array()},
        {" [\"rates\", \"title_folio\"]\n", json({"rates", "title_folio"})},
        {"[1]", json::array()},
        {"[\"rates\",null]", json::array()},
        {"[\"rates\"] x", json::array()},
        {"{\"rates\":1}", json::array()},
        {"", json::array()},
    };
    const char* insert =
        "INSERT INTO rot_search_results (id, matter_id, search_type, title, status, ordered_date, notes, "
        "linked_item_keys, sort_order, created_at, updated_at) VALUES (?1, ?2, 'rates_search', 'Rates', 'received', "
        "'2026-01-02', 'n', ?3, ?4, '2026-01-01T09:00:00+00:00', '2026-01-01T09:00:00+00:00')";
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
        exec(insert, "s" + std::to_string(i), matter_id_, std::string(cases[i].stored), i);
    exec(insert, std::string("elsewhere"), new_matter("Sale of 9 Quay Street", "KB-0002"), std::string("[]"), -1);

    json d = detail();
    ASSERT_EQ(d["search_results"].size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const json& s = d["search_results"][i];
        EXPECT_EQ(s["id"], "s" + std::to_string(i)) << cases[i].stored;
        EXPECT_EQ(s["linked_item_keys"], cases[i].keys) << cases[i].stored;
        EXPECT_EQ(s["status"], "received") << cases[i].stored;
        EXPECT_EQ(s["ordered_date"], "2026-01-02") << cases[i].stored;
        EXPECT_EQ(s["received_date"], nullptr) << cases[i].stored;
        EXPECT_EQ(s["notes"], "n") << cases[i].stored;
    }
}

// Library rows as they stand in the file (a sync or an older build may have
// written them): any flag but 0 is a firm default, one wider than 32 bits
// included, and a time that does not read is now, rather than a failed list;
// a time with an offset is the moment it names, and replies of one place go
// by title in byte order.
TEST_F(Rot, LibraryRowsReadByTheStoresOwnRules) {
    const std::string before = tb::db::now_rfc3339();
    exec("INSERT INTO rot_common_replies (id, category, title, reply_text, is_firm_default, sort_order, created_at, "
         "updated_at) VALUES "
         "('lower', 'general', 'b', 'r', 2, -5, '2026-01-01T10:00:00+01:00', '2026-01-01T10:00:00.0000015Z'), "
         "('upper', 'general', 'B', 'r', 0, -5, 'not a time', '2026-01-01T10:00:00.5+00:00'), "
         "('wide', 'general', 'c', 'r', 4294967296, -5, '2026-01-01T10:00:00Z', '2026-01-01T10:00:00Z')");
    json replies = ok("rot_list_common_replies");
    ASSERT_GE(replies.size(), 4u);
    EXPECT_EQ(replies[0]["id"], "upper");
    EXPECT_EQ(replies[0]["is_firm_default"], false);
    EXPECT_GE(replies[0]["created_at"].get<std::string>(), before.substr(0, 19));
    EXPECT_EQ(replies[0]["updated_at"], "2026-01-01T10:00:00.500Z");
    EXPECT_EQ(replies[1]["id"], "lower");
    EXPECT_EQ(replies[1]["is_firm_default"], true);
    EXPECT_EQ(replies[1]["created_at"], "2026-01-01T09:00:00Z");
    EXPECT_EQ(replies[1]["updated_at"], "2026-01-01T10:00:00.000001500Z");
    EXPECT_EQ(replies[2]["id"], "wide");
    EXPECT_EQ(replies[2]["is_firm_default"], true);
}

// Rows set aside (a peer's deletion carried in by a sync) are not read: the
// document opens as a new one, and a set-aside search result or chase entry
// is not listed. The next save brings the document back rather than writing
// into a row no load would show, and leaves the set-aside rows where they are.
TEST_F(Rot, SetAsideRowsAreNotReadAndTheNextSaveBringsTheDocumentBack) {
    json d = detail();
    d["property"]["address"] = "1 Quay Street";
    d["search_results"] = {{{"id", "kept"}, {"search_type", "planning_search"}, {"title", "Planning"},
                            {"status", "pending"}, {"linked_item_keys", json::array()}, {"sort_order", 1}},
                           {{"id", "set-aside"}, {"search_type", "land_registry"}, {"title", "Folio"},
                            {"status", "pending"}, {"linked_item_keys", json::array()}, {"sort_order", 2}}};
    save(d);
    ok("rot_log_chase", {{"matterId", matter_id_}, {"chaseType", "email"}});
    ok("rot_log_chase", {{"matterId", matter_id_}, {"chaseType", "phone"}});
    const char* gone = "'2026-02-01T00:00:00Z'";
    exec(std::string("UPDATE rot_matter_data SET deleted_at = ") + gone);
    exec(std::string("UPDATE rot_search_results SET deleted_at = ") + gone + " WHERE id = 'set-aside'");
    exec(std::string("UPDATE rot_chase_log SET deleted_at = ") + gone + " WHERE chase_type = 'phone'");

    json opened = detail();
    EXPECT_EQ(opened["property"]["address"], "");
    ASSERT_EQ(opened["search_results"].size(), 1u);
    EXPECT_EQ(opened["search_results"][0]["id"], "kept");
    json log = ok("rot_list_chase_log", {{"matterId", matter_id_}});
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["chase_type"], "email");
    EXPECT_EQ(count("SELECT COUNT(*) FROM rot_matter_data"), 1);

    opened["property"]["address"] = "2 Quay Street";
    EXPECT_EQ(save(opened)["property"]["address"], "2 Quay Street");
    EXPECT_EQ(detail()["property"]["address"], "2 Quay Street");
    EXPECT_EQ(text("SELECT sync_version || ' ' || sync_status || ' ' || (deleted_at IS NULL) FROM rot_matter_data"),
              "2 local 1");
    EXPECT_EQ(count("SELECT COUNT(*) FROM rot_search_results WHERE deleted_at IS NOT NULL"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM rot_chase_log WHERE deleted_at IS NOT NULL"), 1);
}

// Opening stores nothing and answers the same document each time; the first
// save makes the row, a later one moves only its save time and version and
// hands it back to this installation, as it does each search result it
// carries; a document argument that does not read is refused before
// anything is written.
TEST_F(Rot, ALaterSaveMovesOnlyItsTimeAndVersion) {
    json first = detail();
    json again = detail();
    for (json* d : {&first, &again}) {
        d->erase("created_at");
        d->erase("updated_at");
    }
    EXPECT_EQ(first, again);
    EXPECT_EQ(count("SELECT COUNT(*) FROM rot_matter_data"), 0);

    json d = detail();
    d["search_results"] = {{{"id", "s1"}, {"search_type", "land_registry"}, {"title", "Folio search"},
                            {"status", "pending"}, {"linked_item_keys", {"title folio", "title_charges"}},
                            {"sort_order", 1}}};
    const json saved = save(d);
    EXPECT_EQ(saved["created_at"], saved["updated_at"]);
    const std::string row = "SELECT sync_version || ' ' || sync_status || ' ' || created_at FROM rot_matter_data";
    const std::string search_row = "SELECT sync_version || ' ' || linked_item_keys || ' ' || created_at FROM rot_search_results";
    const std::string stored_row = text(row);
    const std::string stored_search = text(search_row);
    EXPECT_EQ(stored_row.rfind("1 local ", 0), 0u) << stored_row;
    EXPECT_EQ(stored_search.rfind(R"(1 ["title folio","title_charges"] )", 0), 0u) << stored_search;

    // A sync has carried both rows away since.
    exec("UPDATE rot_matter_data SET sync_status = 'synced'");
    const json resaved = save(saved);
    EXPECT_EQ(resaved["created_at"], saved["created_at"]);
    EXPECT_GT(resaved["updated_at"].get<std::string>(), saved["updated_at"].get<std::string>());
    EXPECT_EQ(text(row), "2 local " + stored_row.substr(8));
    EXPECT_EQ(text(search_row), "2" + stored_search.substr(1));
    EXPECT_EQ(count("SELECT COUNT(*) FROM rot_search_results WHERE updated_at > created_at"), 1);

    json broken = resaved;
    broken.erase("search_results");
    broken["property"]["address"] = "Not to be stored";
    EXPECT_EQ(fail("rot_save_detail", {{"detail", broken}}),
              "invalid args `detail` for command `rot_save_detail`: missing field `search_results`");
    EXPECT_EQ(text(row), "2 local " + stored_row.substr(8));
    EXPECT_EQ(detail()["property"]["address"], "");
}

// The checklist's evaluation answers the stored document as opening it
// shows it: the catalogue's own levels and sections whatever the row holds,
// hidden items counted for nothing, the keys in their written order; it
// writes nothing, and a matter that does not exist is refused.
TEST_F(Rot, TheEvaluationAnswersTheStoredDocumentAndWritesNothing) {
    json d = detail();
    d["meta"]["status"] = "requisitions_sent";
    d["property"]["address"] = "4 Elm Row";
    int critical_pending = 0;
    for (auto& i : d["checklist_items"]) {
        if (!i["visible"].get<bool>()) {
            i["status"] = "raised";  // hidden: neither counted nor a risk
            i["raised"] = true;
        } else if (i["key"] == "boundaries") {
            i["status"] = "answered";
            i["reply_text"] = " \n";
            i["raised"] = true;
        } else if (i["risk_level"] == "critical") {
            ++critical_pending;
        } else {
            i["status"] = "na";
        }
    }
    const int visible = count_visible(save(d));
    ASSERT_GT(critical_pending, 0);
    // A stored level and section that are not the catalogue's.
    exec("UPDATE rot_matter_data SET data_json = (SELECT json_set(data_json, '$.checklist_items[' || j.key || "
         "'].risk_level', 'low', '$.checklist_items[' || j.key || '].section', 'elsewhere') FROM "
         "json_each(data_json, '$.checklist_items') AS j WHERE json_extract(j.value, '$.key') = 'boundaries')");
    const std::string row = "SELECT data_json || sync_version || updated_at FROM rot_matter_data";
    const std::string stored = text(row);

    const auto answer = call("rot_evaluate_checklist", {{"matterId", matter_id_}});
    ASSERT_TRUE(answer.ok) << answer.error_text();
    const auto e = nlohmann::ordered_json::parse(answer.json);  // in the order written
    const int na = visible - critical_pending - 1;
    std::ostringstream pct;
    pct << std::fixed << std::setprecision(1) << std::round(1000.0 * (na + 1) / visible) / 10.0;
    EXPECT_EQ(e["progress"].dump(), "{\"total_visible\":" + std::to_string(visible) + ",\"answered\":1,\"pending\":" +
                                        std::to_string(critical_pending) + ",\"raised\":1,\"na\":" + std::to_string(na) +
                                        ",\"pct_complete\":" + pct.str() + "}");
    std::vector<std::string> keys;
    for (const auto& [k, v] : e.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"progress", "risks", "completion_blockers", "suggest_full_mode"}));
    ASSERT_EQ(e["risks"].size(), static_cast<std::size_t>(critical_pending + 1));
    const auto& flagged = e["risks"].back();
    const json* boundaries = item(d, "boundaries");
    EXPECT_EQ(flagged.dump(), nlohmann::ordered_json({{"item_key", "boundaries"},
                                                      {"section", boundaries->at("section")},
                                                      {"text", boundaries->at("text")},
                                                      {"risk_level", "high"},
                                                      {"reason", "Item flagged for rejoinder"}})
                                  .dump());
    EXPECT_EQ(e["risks"][0]["reason"], "High-risk item remains unanswered");
    EXPECT_EQ(e["completion_blockers"],
              nlohmann::ordered_json({"Vendor solicitor details are required for export",
                    std::to_string(critical_pending) + " critical requisition(s) still pending"}));
    EXPECT_EQ(e["suggest_full_mode"], true);
    EXPECT_EQ(text(row), stored);

    EXPECT_NE(fail("rot_evaluate_checklist", {{"matterId", "no-such-matter"}}).find("Matter not found: no-such-matter"),
              std::string::npos);
}

// The preview is made from the document as it loads (the catalogue's
// visibility decided again, whatever the stored flags say) and answers its
// page, then the very evaluation the evaluation command gives; it writes
// nothing.
TEST_F(Rot, ThePreviewAnswersItsPageThenTheEvaluationOfTheLoadedDocument) {
    json d = detail();
    d["property"]["address"] = "4 <Elm> & Row's";
    item(d, "contract_copy")->at("status") = "na";
    item(d, "boundaries")->at("status") = "answered";
    item(d, "boundaries")->at("reply_text") = "Yes";
    const int visible = count_visible(save(d));
    // A stored flag that the matter's facts do not bear out: no leasehold tenure.
    exec("UPDATE rot_matter_data SET data_json = (SELECT json_set(data_json, '$.checklist_items[' || j.key || "
         "'].visible', json('true')) FROM json_each(data_json, '$.checklist_items') AS j "
         "WHERE json_extract(j.value, '$.key') = 'leasehold_title')");
    const std::string row = "SELECT data_json || sync_version || updated_at FROM rot_matter_data";
    const std::string stored = text(row);

    const auto answer = call("rot_get_preview_html", {{"matterId", matter_id_}});
    ASSERT_TRUE(answer.ok) << answer.error_text();
    const auto p = nlohmann::ordered_json::parse(answer.json);
    std::vector<std::string> keys;
    for (const auto& [k, v] : p.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"html", "evaluation"}));
    const auto evaluation = call("rot_evaluate_checklist", {{"matterId", matter_id_}});
    ASSERT_TRUE(evaluation.ok) << evaluation.error_text();
    EXPECT_EQ(p["evaluation"].dump(), nlohmann::ordered_json::parse(evaluation.json).dump());
    EXPECT_EQ(p["evaluation"]["progress"]["total_visible"], visible);

    const std::string html = p["html"].get<std::string>();
    EXPECT_NE(html.find("<p><strong>Address:</strong> 4 &lt;Elm&gt; &amp; Row's</p>"), std::string::npos);
    EXPECT_NE(html.find("<h2>Requisitions (" + std::to_string(visible - 1) + ")</h2>"), std::string::npos) << html;
    EXPECT_NE(html.find("<p class=\"reply\"><strong>Reply:</strong> Yes</p>"), std::string::npos);
    EXPECT_EQ(html.find(item(d, "leasehold_title")->at("text").get<std::string>()), std::string::npos);
    EXPECT_EQ(html.find(item(d, "contract_copy")->at("text").get<std::string>()), std::string::npos);
    EXPECT_EQ(text(row), stored);

    EXPECT_NE(fail("rot_get_preview_html", {{"matterId", "no-such-matter"}}).find("Matter not found: no-such-matter"),
              std::string::npos);
}

// The commands that take no argument answer without an argument object, and
// with one holding keys they do not ask for; the lender banks come from the
// program's own table, so they answer alike whatever the database holds,
// even with the tool's tables gone.
TEST_F(Rot, TheBareCommandsAnswerWithoutArgumentsAndTheBanksWithoutTheDatabase) {
    for (const char* command : {"rot_list_common_replies", "rot_get_settings", "rot_get_default_exports_path",
                                "rot_list_lender_banks"})
        for (const json& args : {json(), json({{"unasked", true}})}) {
            const tb::Answer answer = call(command, args);
            EXPECT_TRUE(answer.ok) << command << " " << args << ": " << answer.error_text();
        }
    const json banks = ok("rot_list_lender_banks");
    ASSERT_FALSE(banks.empty());
    for (const auto& bank : banks) {
        EXPECT_EQ(bank.size(), 3u) << bank;
        EXPECT_GT(bank["item_count"].get<int>(), 0) << bank;
    }
    const json aib = ok("rot_resolve_lender", {{"name", "AIB"}});
    for (const char* table : {"rot_matter_data", "rot_search_results", "rot_versions", "rot_common_replies",
                              "rot_chase_log", "rot_settings", "rot_exports"})
        exec(std::string("DROP TABLE ") + table);
    EXPECT_EQ(ok("rot_list_lender_banks"), banks);
    EXPECT_EQ(ok("rot_resolve_lender", {{"name", "AIB"}}), aib);
    EXPECT_NE(aib, json(nullptr));
}

TEST_F(Rot, SampleDataFillsAnEmptyDocumentOnly) {
    json d = ok("rot_load_sample_data", {{"matterId", matter_id_}});
    EXPECT_EQ(d["property"]["county"], "Dublin");
    EXPECT_EQ(d["property"]["folios"][0]["folio_number"], "DN12345F");
    EXPECT_EQ((*item(d, "root_of_title"))["raised"], true);
    EXPECT_EQ(d["meta"]["status"], "draft");
    d["property"]["address"] = "Kept";
    const json kept = save(d);
    // A begun document is answered as stored and nothing is written.
    const std::string row = "SELECT updated_at || ' ' || sync_version || ' ' || data_json FROM rot_matter_data";
    const std::string before = text(row);
    EXPECT_EQ(ok("rot_load_sample_data", {{"matterId", matter_id_}}), kept);
    EXPECT_EQ(text(row), before);
}

// The sample first seeds what the tool lacks, as a start does: a missing
// settings row and an emptied library come back, but a library with one
// live reply, edited, is left alone with its deleted seeds still deleted,
// and stored settings keep the firm's own texts.
TEST_F(Rot, TheSampleSeedsOnlyAnEmptyLibraryAndAMissingSettingsRow) {
    const std::string live = "SELECT COUNT(*) FROM rot_common_replies WHERE deleted_at IS NULL";
    exec("DELETE FROM rot_settings");
    exec("UPDATE rot_common_replies SET deleted_at = '2026-01-01T00:00:00+00:00'");
    ok("rot_load_sample_data", {{"matterId", matter_id_}});
    EXPECT_EQ(count(live), 20);
    EXPECT_EQ(count("SELECT COUNT(*) FROM rot_settings WHERE id = 'default' AND default_mode = 'quick'"), 1);

    exec("UPDATE rot_common_replies SET deleted_at = '2026-01-01T00:00:00+00:00' WHERE id <> 'seed_lpt_paid'");
    exec("UPDATE rot_common_replies SET reply_text = 'Paid up to last year.' WHERE id = 'seed_lpt_paid'");
    exec("UPDATE rot_settings SET disclaimer_text = 'Ours.', default_mode = 'full'");
    ok("rot_load_sample_data", {{"matterId", new_matter("Second sale")}});
    EXPECT_EQ(count(live), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM rot_common_replies WHERE id = 'seed_lpt_paid' AND "
                    "reply_text = 'Paid up to last year.' AND deleted_at IS NULL"),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM rot_common_replies WHERE deleted_at = '2026-01-01T00:00:00+00:00'"), 19);
    EXPECT_EQ(count("SELECT COUNT(*) FROM rot_settings WHERE disclaimer_text = 'Ours.' AND default_mode = 'full'"), 1);
}

// A document whose address is blank, however it is blank, takes the sample
// over what it holds: the property, names, mode, status and deadlines the
// sample names are replaced (a key date not set clears its deadline), while
// the user's replies, own items and the solicitor's other details stay.
TEST_F(Rot, TheSampleReplacesWhatItNamesAndKeepsTheRest) {
    for (const char* blank : {"  \t ", "\v", "\f\n", "\xC2\xA0"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(blank)));
        const std::string id = new_matter("Blank address");
        json d = detail(id);
        d["property"]["address"] = blank;
        d["property"]["folios"] = {{{"folio_number", "CK1"}, {"county", "Cork"}},
                                   {{"folio_number", "CK2"}, {"county", "Cork"}}};
        d["parties"]["vendor_names"] = {"First Vendor", "Second Vendor"};
        d["parties"]["vendor_solicitor"]["email"] = "post@vendorfirm.ie";
        d["meta"]["mode"] = "full";
        d["meta"]["status"] = "requisitions_sent";
        d["meta"]["deadlines"]["requisitions_due"] = "2026-01-09";
        d["meta"]["deadlines"]["completion_date"] = "2026-02-27";
        (*item(d, "boundaries"))["status"] = "answered";
        (*item(d, "boundaries"))["reply_text"] = "Agreed on the ground";
        json own = *item(d, "boundaries");
        own["key"] = "own_question";
        own["text"] = "Mine";
        d["checklist_items"].push_back(own);
        save(d);

        json s = ok("rot_load_sample_data", {{"matterId", id}});
        EXPECT_EQ(s["property"]["address"], "14 Seaview Terrace, Sandymount, Co. Dublin");
        EXPECT_EQ(s["property"]["folios"], json::array({{{"folio_number", "DN12345F"}, {"county", "Dublin"}}}));
        EXPECT_EQ(s["parties"]["vendor_names"].size(), 1u);
        EXPECT_EQ(s["parties"]["vendor_solicitor"]["email"], "post@vendorfirm.ie");
        EXPECT_EQ(s["meta"]["mode"], "quick");
        EXPECT_EQ(s["meta"]["status"], "draft");
        EXPECT_NULL_MEMBER(s["meta"]["deadlines"], "requisitions_due");
        EXPECT_NULL_MEMBER(s["meta"]["deadlines"], "completion_date");
        EXPECT_EQ((*item(s, "boundaries"))["reply_text"], "Agreed on the ground");
        EXPECT_EQ((*item(s, "boundaries"))["status"], "answered");
        ASSERT_EQ(s["checklist_items"].size(), 67u);
        EXPECT_EQ(s["checklist_items"][66]["key"], "own_question");
        EXPECT_EQ(detail(id)["property"], s["property"]);
    }
}

// The sample fills an empty document from what the matter already knows:
// its case profile, its client and its key dates; a lender the panel knows
// brings that bank's requirements, any other name is kept as typed.
TEST_F(Rot, TheSampleTakesTheMattersOwnFacts) {
    struct Case {
        const char* name;
        json case_profile;
        const char* county;
        const char* folio;
        const char* vendor;
        const char* purchaser;
        const char* firm;
        json lender;
        int lender_items;
    };
    const Case cases[] = {
        {"all facts, a panel bank",
         {{"property_address", "Main Street, Ennis, Co. Clare"},
          {"folios", {" dub123 ", "CE9F"}},
          {"vendor_name", "Niamh Walsh"},
          {"purchaser_name", "Ciara Doyle"},
          {"vendor_solicitor", "Hegarty Solicitors"},
          {"lender", "Allied Irish Banks"}},
         "Clare", "DN123", "Niamh Walsh", "Ciara Doyle", "Hegarty Solicitors", "AIB", 1},
        {"no purchaser, a lender off the panel, an address naming no county",
         {{"property_address", "4 The Green"}, {"folios", json::array()}, {"lender", "Harbour Credit Union"}},
         "Dublin", "DN12345F", nullptr, "Eimear Byrne", nullptr, "Harbour Credit Union", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        json m = ok("create_matter", {{"input",
                                       {{"title", c.name},
                                        {"client_name", "Eimear Byrne"},
                                        {"profile_id", "profile-master"},
                                        {"matter_type", "residential_purchase"}}}});
        const std::string id = m["id"];
        ok("update_matter", {{"input",
                              {{"id", id},
                               {"case_profile", c.case_profile},
                               {"key_dates", {{"requisitions_due", "2026-04-10"}, {"completion", "2026-05-29"}}}}}});
        json d = ok("rot_load_sample_data", {{"matterId", id}});
        EXPECT_EQ(d["property"]["address"], c.case_profile["property_address"]);
        EXPECT_EQ(d["property"]["county"], c.county);
        EXPECT_EQ(d["property"]["folios"], json::array({{{"folio_number", c.folio}, {"county", c.county}}}));
        EXPECT_EQ(d["property"]["tenure"], "freehold");
        EXPECT_EQ(d["property"]["property_type"], "house");
        ASSERT_EQ(d["parties"]["vendor_names"].size(), 1u);
        if (c.vendor) {
            EXPECT_EQ(d["parties"]["vendor_names"][0], c.vendor);
        }
        EXPECT_EQ(d["parties"]["purchaser_names"], json::array({c.purchaser}));
        if (c.firm) {
            EXPECT_EQ(d["parties"]["vendor_solicitor"]["firm_name"], c.firm);
        }
        EXPECT_FALSE(d["parties"]["vendor_solicitor"]["firm_name"].get<std::string>().empty());
        EXPECT_FALSE(d["parties"]["vendor_solicitor"]["contact_name"].get<std::string>().empty());
        EXPECT_EQ(d["meta"]["mode"], "quick");
        EXPECT_EQ(d["meta"]["status"], "draft");
        EXPECT_EQ(d["meta"]["deadlines"]["requisitions_due"], "2026-04-10");
        EXPECT_EQ(d["meta"]["deadlines"]["completion_date"], "2026-05-29");
        EXPECT_EQ(d["meta"]["mortgage_lender"], c.lender);
        EXPECT_EQ(count_prefix(d, "lender_") > 0 ? 1 : 0, c.lender_items);
        std::vector<std::string> raised;
        for (const auto& i : d["checklist_items"])
            if (i["raised"].get<bool>()) raised.push_back(i["key"]);
        EXPECT_EQ(json(raised), json::array({"vacant_possession", "planning_permission", "ber_certificate",
                                             "root_of_title", "folio_copy", "charges_encumbrances"}));
        EXPECT_EQ(count_visible(d), 37 + count_prefix(d, "lender_", true));
        // What was answered is what was stored.
        EXPECT_EQ(detail(id)["property"], d["property"]);
    }
}

}  // namespace
}  // namespace tbtest
