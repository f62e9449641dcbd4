// The builder's record through its commands on a real database: created on
// first use, saved whole and read back, kept inside its own matter, the
// shared matter changed only where the user changed it, a bad folio refusing
// the whole save, a failing save leaving everything as it was, and
// the sample registration.
#include <functional>
#include <set>

#include "modules/pra_builder/db/firm_store.hpp"
#include "modules/pra_builder/db/store.hpp"
#include "modules/pra_builder/engine/text.hpp"
#include "pra_builder/pra_fixture.hpp"
#include "support/scoped_env.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

class PraDetailCommands : public PraFixture {
protected:
    // The matter's detail with two properties (two folios and one folio),
    // one application with two parties and three checklist items.
    json full_detail() {
        json d = detail();
        const std::string m = matter_id_;
        d["properties"] = {property("p1", m, "4 Elm Row, Dublin 8", 0,
                                    {folio("f1", "p1", "DN12345F", 0), folio("f2", "p1", " kk1a ", 1)}),
                           property("p2", m, "Site at Ballyhale, Co. Kilkenny", 1, {folio("f3", "p2", "KK777", 0)})};
        d["applications"] = {application("a1", m, "lr_form_17", "Transfer of 4 Elm Row", 0,
                                         {party("x1", "a1", "transferor", "Sean Byrne", 0),
                                          party("x2", "a1", "transferee", "Aoife Murphy", 1)})};
        json items = json::array();
        for (int i = 0; i < 3; ++i) items.push_back(d["checklist_items"][i]);
        items[0]["completed"] = true;
        d["checklist_items"] = items;
        d["matter"]["notes"] = "Keys with agent";
        d["matter"]["lodged_date"] = "2026-02-10T10:30:00+01:00";
        return d;
    }
};

TEST_F(PraDetailCommands, FirstLoadCreatesTheMattersRowsOnce) {
    json d = detail();
    EXPECT_EQ(d["matter"]["status"], "draft");
    EXPECT_EQ(d["matter"]["title"], "Purchase of 4 Elm Row");
    EXPECT_EQ(d["matter"]["client_name"], "Aoife Murphy");
    EXPECT_TRUE(d["properties"].empty());
    ASSERT_EQ(d["applications"].size(), 1u);
    EXPECT_EQ(d["applications"][0]["application"]["title"], "LR Form 17 \xE2\x80\x93 Transfer");
    EXPECT_EQ(d["applications"][0]["application"]["lr17_category"], "transfer");
    ASSERT_EQ(d["checklist_items"].size(), 8u);
    EXPECT_EQ(d["checklist_items"][0]["item_key"], "lr_form_17");
    EXPECT_EQ(d["checklist_items"][7]["label"], "Cover Letter");
    for (const auto& i : d["checklist_items"]) {
        EXPECT_EQ(i["matter_id"], matter_id_);
        EXPECT_EQ(i["category"], "default");
        EXPECT_TRUE(i["required"].get<bool>());
        EXPECT_FALSE(i["completed"].get<bool>());
    }
    detail();
    EXPECT_EQ(count("SELECT COUNT(*) FROM pra_checklist_items WHERE matter_id = '" + matter_id_ + "'"), 8);
    EXPECT_EQ(count("SELECT COUNT(*) FROM pra_applications WHERE matter_id = '" + matter_id_ + "'"), 1);
}

TEST_F(PraDetailCommands, AMatterWithoutTheToolIsRefusedBeforeAnythingIsWritten) {
    const std::string other = new_matter("Stamp duty only", "stamp-duty");
    EXPECT_EQ(fail("pra_get_detail", {{"matterId", other}}), "Validation error: Matter is not a Land Registry Application Builder matter");
    EXPECT_EQ(fail("pra_load_sample_data", {{"matterId", other}}),
              "Validation error: Matter is not a Land Registry Application Builder matter");
    json d = detail();
    d["matter"]["id"] = other;
    d["matter"]["title"] = "Renamed";
    d["properties"] = {property("p9", other, "1 Main St", 0)};
    EXPECT_EQ(fail("pra_save_detail", {{"detail", d}}), "Validation error: Matter is not a Land Registry Application Builder matter");
    EXPECT_EQ(text("SELECT title FROM matters WHERE id = '" + other + "'"), "Stamp duty only");
    EXPECT_EQ(count("SELECT COUNT(*) FROM pra_properties WHERE id = 'p9'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM pra_matter_meta WHERE matter_id = '" + other + "'"), 0);
}

// A matter that is not there, or is in the bin (its builder rows made
// before), is refused by every command that names it, in the matter read's
// words, and nothing of the builder's is written or exported.
TEST_F(PraDetailCommands, AMatterThatIsNotThereOrDeletedIsRefusedByEveryCommandNamingIt) {
    const std::string gone = new_matter("Sale of 3 Dock Road");
    json record = detail(gone);
    ok("delete_matter", {{"id", gone}});
    const std::string rows = "SELECT (SELECT COUNT(*) FROM pra_matter_meta) + (SELECT COUNT(*) FROM pra_properties) + "
                             "(SELECT COUNT(*) FROM pra_applications) + (SELECT COUNT(*) FROM pra_checklist_items) + "
                             "(SELECT COUNT(*) FROM pra_generated_documents)";
    const std::int64_t before = count(rows);
    for (const std::string& id : {std::string("nobody"), gone}) {
        record["matter"]["id"] = id;
        const struct {
            const char* command;
            json args;
        } calls[] = {
            {"pra_get_detail", {{"matterId", id}}},
            {"pra_save_detail", {{"detail", record}}},
            {"pra_load_sample_data", {{"matterId", id}}},
            {"pra_get_export_folder", {{"matterId", id}}},
            {"pra_export_pdf", {{"matterId", id}, {"coverLetterTemplateId", nullptr}}},
            {"pra_export_docx", {{"matterId", id}}},
            {"pra_export_zip", {{"matterId", id}, {"coverLetterTemplateId", nullptr}}},
        };
        for (const auto& c : calls)
            EXPECT_EQ(fail(c.command, c.args), "Not found: Matter not found: " + id) << c.command << " " << id;
    }
    EXPECT_EQ(count(rows), before);
    EXPECT_FALSE(std::filesystem::exists(export_dir_));
}

// A matter of another tool that carries the builder among its tools gets the
// builder's rows; the checklist is copied from the live catalogue alone, and
// a catalogue with no live row is seeded again.
TEST_F(PraDetailCommands, AMatterCarryingTheToolAmongOthersAndAnEmptiedCatalogue) {
    exec("UPDATE pra_checklist_items SET deleted_at = '2026-01-01T00:00:00+00:00' WHERE matter_id IS NULL");
    json input = {{"title", "Sale of 2 Mill Lane"}, {"reference", "KB-0002"}, {"client_name", "Aoife Murphy"},
                  {"profile_id", "profile-master"}, {"matter_type", "residential_sale"},
                  {"primary_tool_id", "stamp-duty"}, {"tool_ids", {"stamp-duty", "pra-builder"}}};
    const std::string id = ok("create_matter", {{"input", input}}).value("id", "");
    const json d = ok("pra_get_detail", {{"matterId", id}});
    EXPECT_EQ(d["matter"]["status"], "draft");
    EXPECT_TRUE(d["checklist_items"].empty());
    ASSERT_EQ(d["applications"].size(), 1u);
    EXPECT_EQ(d["applications"][0]["application"]["title"], "LR Form 17 \xE2\x80\x93 Transfer");
    EXPECT_TRUE(d["applications"][0]["parties"].empty());

    {
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE(tb::pra::seed_pra_checklist_catalogue(db.value().conn()).ok());
        ASSERT_TRUE(tb::pra::seed_pra_checklist_catalogue(db.value().conn()).ok());
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM pra_checklist_items WHERE matter_id IS NULL AND deleted_at IS NULL"), 8);
    EXPECT_EQ(text("SELECT item_key FROM pra_checklist_items WHERE matter_id IS NULL AND deleted_at IS NULL "
                   "ORDER BY sort_order LIMIT 1"),
              "lr_form_17");
    EXPECT_TRUE(ok("pra_get_detail", {{"matterId", id}})["checklist_items"].empty());  // copied once, at the start
}

TEST_F(PraDetailCommands, ADetailWithTwoPropertiesFoliosPartiesAndAnApplicationSavesAndReadsBack) {
    const json sent = full_detail();
    const json saved = save(sent);
    const json read = detail();
    EXPECT_EQ(saved, read);

    ASSERT_EQ(read["properties"].size(), 2u);
    EXPECT_EQ(read["properties"][0]["property"]["address"], "4 Elm Row, Dublin 8");
    ASSERT_EQ(read["properties"][0]["folios"].size(), 2u);
    EXPECT_EQ(read["properties"][0]["folios"][1]["folio_number"], " kk1a ");  // checked trimmed, stored as typed
    EXPECT_EQ(read["properties"][1]["folios"][0]["property_id"], "p2");
    ASSERT_EQ(read["applications"].size(), 1u);
    const json& a = read["applications"][0];
    EXPECT_EQ(a["application"]["id"], "a1");
    EXPECT_EQ(a["application"]["consideration"], "350000.00");
    EXPECT_EQ(a["application"]["form_data"].dump(), R"({"a":2,"b":1})");
    EXPECT_EQ(text("SELECT form_data FROM pra_applications WHERE id = 'a1'"), R"({"a":2,"b":1})");  // compact, keys in order
    ASSERT_EQ(a["parties"].size(), 2u);
    EXPECT_EQ(a["parties"][1]["name"], "Aoife Murphy");
    ASSERT_EQ(read["checklist_items"].size(), 3u);
    EXPECT_TRUE(read["checklist_items"][0]["completed"].get<bool>());
    EXPECT_EQ(count("SELECT COUNT(*) FROM pra_checklist_items WHERE matter_id = '" + matter_id_ +
                    "' AND deleted_at IS NOT NULL"),
              5);  // the five copied items the detail no longer holds
    EXPECT_EQ(read["matter"]["notes"], "Keys with agent");
    EXPECT_EQ(read["matter"]["lodged_date"], "2026-02-10T09:30:00Z");
    EXPECT_EQ(text("SELECT lodged_date FROM pra_matter_meta WHERE matter_id = '" + matter_id_ + "'"),
              "2026-02-10T09:30:00+00:00");
    EXPECT_EQ(a["application"]["sync_status"], "pending");
    EXPECT_EQ(a["application"]["created_at"], "2026-02-10T09:30:00Z");
    EXPECT_NE(a["application"]["updated_at"], "2026-02-10T09:30:00Z");
    EXPECT_EQ(read["matter"]["sync_status"], "local");

    // Dropping a property, a folio and a party: a later load shows exactly what was sent.
    json less = read;
    less["properties"].erase(1);
    less["properties"][0]["folios"].erase(0);
    less["applications"][0]["parties"].erase(0);
    const json again = save(less);
    ASSERT_EQ(again["properties"].size(), 1u);
    ASSERT_EQ(again["properties"][0]["folios"].size(), 1u);
    EXPECT_EQ(again["properties"][0]["folios"][0]["id"], "f2");
    ASSERT_EQ(again["applications"][0]["parties"].size(), 1u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM pra_properties WHERE id = 'p2' AND deleted_at IS NOT NULL"), 1);
    // A saved property or application is written afresh, so the folio and the
    // party the user removed from it are gone from their tables; the dropped
    // property's own folio stays as it was, under its parent marked deleted.
    EXPECT_EQ(count("SELECT COUNT(*) FROM pra_folios WHERE id = 'f1'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM pra_application_parties WHERE id = 'x1'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM pra_folios WHERE id = 'f3' AND deleted_at IS NULL"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM pra_folios WHERE deleted_at IS NOT NULL"), 0);
}

// One save is one time: the shared matter, the meta row and every row the
// save writes carry the same `updated_at`, each row is pending and keeps the
// creation time it was sent with, and the builder's matter stays local.
TEST_F(PraDetailCommands, OneSaveStampsTheMatterItsMetaAndEveryRowItWritesWithOneTime) {
    const json read = save(full_detail());
    const json at = read["matter"]["updated_at"];
    EXPECT_EQ(read["matter"]["sync_status"], "local");
    std::vector<json> rows;
    for (const auto& pw : read["properties"]) {
        rows.push_back(pw["property"]);
        for (const auto& f : pw["folios"]) rows.push_back(f);
    }
    for (const auto& aw : read["applications"]) {
        rows.push_back(aw["application"]);
        for (const auto& p : aw["parties"]) rows.push_back(p);
    }
    for (const auto& i : read["checklist_items"]) rows.push_back(i);
    ASSERT_EQ(rows.size(), 11u);
    for (const auto& r : rows) {
        EXPECT_EQ(r["updated_at"], at) << r["id"];
        EXPECT_EQ(r["sync_status"], "pending") << r["id"];
    }
    for (const auto& r : {rows[0], rows[1], rows[5], rows[6]}) EXPECT_EQ(r["created_at"], stamp()) << r["id"];
    const std::string stored = text("SELECT updated_at FROM matters WHERE id = '" + matter_id_ + "'");
    EXPECT_EQ(text("SELECT updated_at FROM pra_matter_meta WHERE matter_id = '" + matter_id_ + "'"), stored);
    EXPECT_EQ(text("SELECT updated_at FROM pra_properties WHERE id = 'p1'"), stored);
}

// The sync members are the store's, not the page's: a detail sent with a
// remote id and a deletion time on the builder's matter and on its rows
// comes back with the matter local, every row pending and live, and no
// remote id anywhere; no row the user kept is hidden as deleted.
TEST_F(PraDetailCommands, SyncMembersSentWithTheDetailAreNotStored) {
    json d = full_detail();
    const std::string item = d["checklist_items"][0]["id"];
    auto mark = [](json& row) {
        row["sync_status"] = "synced";
        row["remote_id"] = "remote-7";
        row["deleted_at"] = "2026-01-05T12:00:00Z";
    };
    mark(d["matter"]);
    mark(d["properties"][0]["property"]);
    mark(d["properties"][0]["folios"][0]);
    mark(d["applications"][0]["application"]);
    mark(d["applications"][0]["parties"][0]);
    mark(d["checklist_items"][0]);
    const json read = save(d);
    EXPECT_EQ(read, detail());
    auto unmarked = [](const json& row, const char* sync) {
        EXPECT_EQ(row["sync_status"], sync) << row["id"];
        EXPECT_NULL_MEMBER(row, "remote_id");
        EXPECT_NULL_MEMBER(row, "deleted_at");
    };
    unmarked(read["matter"], "local");
    ASSERT_EQ(read["properties"].size(), 2u);
    ASSERT_EQ(read["properties"][0]["folios"].size(), 2u);
    ASSERT_EQ(read["applications"].size(), 1u);
    ASSERT_EQ(read["applications"][0]["parties"].size(), 2u);
    ASSERT_EQ(read["checklist_items"].size(), 3u);
    unmarked(read["properties"][0]["property"], "pending");
    unmarked(read["properties"][0]["folios"][0], "pending");
    unmarked(read["applications"][0]["application"], "pending");
    unmarked(read["applications"][0]["parties"][0], "pending");
    unmarked(read["checklist_items"][0], "pending");
    const std::pair<const char*, std::string> rows[] = {{"pra_properties", "p1"},
                                                        {"pra_folios", "f1"},
                                                        {"pra_applications", "a1"},
                                                        {"pra_application_parties", "x1"},
                                                        {"pra_checklist_items", item}};
    for (const auto& [table, id] : rows) {
        EXPECT_EQ(count(std::string("SELECT COUNT(*) FROM ") + table + " WHERE id = '" + id +
                        "' AND deleted_at IS NULL AND remote_id IS NULL AND sync_status = 'pending'"),
                  1)
            << table;
    }
}

// Rows the page adds before it has saved them may come with the id "": each
// is a row of its own with the back end's id, its folios under it.
TEST_F(PraDetailCommands, RowsSentWithAnEmptyIdAreEachANewRow) {
    json d = detail();
    d["properties"] = {property("", matter_id_, "4 Elm Row, Dublin 8", 0, {folio("", "", "DN12345F", 0)}),
                       property("", matter_id_, "Site at Ballyhale, Co. Kilkenny", 1, {folio("", "", "KK777", 0)})};
    const json read = save(d);
    ASSERT_EQ(read["properties"].size(), 2u);
    std::set<std::string> ids;
    for (const auto& pw : read["properties"]) {
        const std::string id = pw["property"]["id"];
        EXPECT_EQ(id.size(), 36u) << id;
        ids.insert(id);
        ASSERT_EQ(pw["folios"].size(), 1u);
        EXPECT_EQ(pw["folios"][0]["property_id"], id);
        ids.insert(pw["folios"][0]["id"].get<std::string>());
    }
    EXPECT_EQ(ids.size(), 4u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM pra_properties WHERE id = ''"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM pra_folios WHERE id = ''"), 0);
}

// Rows are written by id, so an id given twice would keep only the later row
// while the save answered success: the whole detail is refused instead,
// naming the id, and nothing of it is written.
TEST_F(PraDetailCommands, ARowIdGivenTwiceRefusesTheWholeSaveNamingIt) {
    save(full_detail());
    struct Case {
        const char* what;
        std::function<void(json&)> plant;
        const char* message;
    };
    const Case cases[] = {
        {"a folio under two properties",
         [](json& d) { d["properties"][1]["folios"].push_back(folio("f1", "p2", "KK778", 1)); },
         "Validation error: Folio f1 is given twice in the detail"},
        {"a folio twice under one property",
         [](json& d) { d["properties"][1]["folios"].push_back(folio("f3", "p2", "KK778", 1)); },
         "Validation error: Folio f3 is given twice in the detail"},
        {"a property twice",
         [&](json& d) { d["properties"].push_back(property("p1", matter_id_, "1 Main St", 2)); },
         "Validation error: Property p1 is given twice in the detail"},
        {"an application twice",
         [&](json& d) { d["applications"].push_back(application("a1", matter_id_, "lr_form_17", "Again", 1)); },
         "Validation error: Application a1 is given twice in the detail"},
        {"a party under two applications",
         [&](json& d) {
             d["applications"].push_back(application("a2", matter_id_, "lr_form_17", "Second", 1,
                                                     {party("x1", "a2", "transferor", "Other", 0)}));
         },
         "Validation error: Party x1 is given twice in the detail"},
        {"a checklist item twice",
         [](json& d) {
             json again = d["checklist_items"][0];
             again["label"] = "Again";
             d["checklist_items"].push_back(again);
         },
         "Validation error: Checklist item "},
    };
    const json before = detail();
    for (const auto& c : cases) {
        json d = detail();
        d["matter"]["notes"] = "Never stored";
        c.plant(d);
        const std::string error = fail("pra_save_detail", {{"detail", d}});
        EXPECT_TRUE(error.starts_with(c.message)) << c.what << ": " << error;
        EXPECT_NE(error.find("is given twice in the detail"), std::string::npos) << c.what << ": " << error;
        const json after = detail();
        EXPECT_EQ(after["matter"]["notes"], "Keys with agent") << c.what;
        EXPECT_EQ(after["properties"], before["properties"]) << c.what;
        EXPECT_EQ(after["applications"], before["applications"]) << c.what;
        EXPECT_EQ(after["checklist_items"], before["checklist_items"]) << c.what;
    }
}

TEST_F(PraDetailCommands, RowsOfAnotherMatterAreNeverReplacedOrMoved) {
    const std::string other = new_matter("Sale of 9 Quay St");
    json theirs = detail(other);
    theirs["properties"] = {property("their-p", other, "9 Quay St", 0, {folio("their-f", "their-p", "DN1", 0)})};
    theirs["applications"][0]["parties"] = {party("their-x", theirs["applications"][0]["application"]["id"], "transferor", "Ann", 0)};
    save(theirs);
    const std::string their_item = theirs["checklist_items"][0]["id"];
    const std::string catalogue_item = text("SELECT id FROM pra_checklist_items WHERE matter_id IS NULL LIMIT 1");

    struct Case {
        const char* what;
        std::function<void(json&)> plant;
        const char* message;
    };
    const Case cases[] = {
        {"property", [&](json& d) { d["properties"] = {property("their-p", matter_id_, "Mine now", 0)}; },
         "Validation error: Property their-p belongs to another matter"},
        {"folio", [&](json& d) { d["properties"] = {property("p1", matter_id_, "4 Elm Row", 0, {folio("their-f", "p1", "DN2", 0)})}; },
         "Validation error: Folio their-f belongs to another matter"},
        {"party", [&](json& d) { d["applications"][0]["parties"] = {party("their-x", "a", "transferee", "Me", 0)}; },
         "Validation error: Party their-x belongs to another matter"},
        {"checklist item", [&](json& d) { d["checklist_items"][0]["id"] = their_item; },
         nullptr},
        {"catalogue row", [&](json& d) { d["checklist_items"][0]["id"] = catalogue_item; },
         "Validation error: Checklist item " },
    };
    for (const auto& c : cases) {
        json mine = detail();
        c.plant(mine);
        const std::string error = fail("pra_save_detail", {{"detail", mine}});
        if (c.message) EXPECT_TRUE(error.starts_with(c.message)) << c.what << ": " << error;
        else EXPECT_NE(error.find("belongs to another matter"), std::string::npos) << c.what << ": " << error;
    }
    const json still = detail(other);
    ASSERT_EQ(still["properties"].size(), 1u);
    EXPECT_EQ(still["properties"][0]["property"]["address"], "9 Quay St");
    EXPECT_EQ(still["properties"][0]["folios"].size(), 1u);
    EXPECT_EQ(still["applications"][0]["parties"].size(), 1u);
    EXPECT_EQ(still["checklist_items"].size(), 8u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM pra_checklist_items WHERE matter_id IS NULL AND deleted_at IS NULL"), 8);
}

// A detail saved for a matter never opened in the builder (an autofill or
// another caller that did not load it first) sets the matter's builder rows
// up before it writes, so the builder's fields and status sent are stored,
// and the answer holds only what was sent: the copied checklist and the
// first application are there, marked deleted, as on any save that leaves
// them out. Rows are filed under the detail's matter and parents whatever
// owner ids they were sent with.
TEST_F(PraDetailCommands, ASaveForAMatterNeverOpenedStoresTheDetailAsSent) {
    const std::string fresh = new_matter("Sale of 7 Mill Lane");
    json d = detail();
    d["matter"]["id"] = fresh;
    d["matter"]["status"] = "lodged";
    d["matter"]["notes"] = "Lodged by post";
    d["properties"] = {property("np1", "someone-else", "7 Mill Lane", 0, {folio("nf1", "elsewhere", "DN12345F", 0)})};
    d["applications"] = {application("na1", "someone-else", "lr_form_1", "First registration", 0,
                                      {party("nx1", "elsewhere", "applicant", "Aoife Murphy", 0)})};
    json item = d["checklist_items"][0];
    item["id"] = "nc1";
    item["matter_id"] = "someone-else";
    d["checklist_items"] = {item};

    const json saved = save(d);
    EXPECT_EQ(saved, detail(fresh));
    EXPECT_EQ(saved["matter"]["status"], "lodged");
    EXPECT_EQ(saved["matter"]["notes"], "Lodged by post");
    EXPECT_EQ(text("SELECT status FROM matters WHERE id = '" + fresh + "'"), "completed");
    ASSERT_EQ(saved["properties"].size(), 1u);
    EXPECT_EQ(saved["properties"][0]["property"]["matter_id"], fresh);
    ASSERT_EQ(saved["properties"][0]["folios"].size(), 1u);
    EXPECT_EQ(saved["properties"][0]["folios"][0]["property_id"], "np1");
    ASSERT_EQ(saved["applications"].size(), 1u);
    EXPECT_EQ(saved["applications"][0]["application"]["id"], "na1");
    EXPECT_EQ(saved["applications"][0]["application"]["matter_id"], fresh);
    ASSERT_EQ(saved["applications"][0]["parties"].size(), 1u);
    EXPECT_EQ(saved["applications"][0]["parties"][0]["application_id"], "na1");
    ASSERT_EQ(saved["checklist_items"].size(), 1u);
    EXPECT_EQ(saved["checklist_items"][0]["id"], "nc1");
    EXPECT_EQ(saved["checklist_items"][0]["matter_id"], fresh);
    const std::string of_fresh = " WHERE matter_id = '" + fresh + "' AND deleted_at IS NOT NULL";
    EXPECT_EQ(count("SELECT COUNT(*) FROM pra_checklist_items" + of_fresh), 8);
    EXPECT_EQ(text("SELECT group_concat(title) FROM pra_applications" + of_fresh), "LR Form 17 \xE2\x80\x93 Transfer");
}

TEST_F(PraDetailCommands, TheSharedMatterChangesOnlyWhereTheUserChangedIt) {
    struct Case {
        const char* stored_status;  // the shared matter's status before the save
        const char* builder_status; // sent
        const char* expected;
    };
    const Case cases[] = {
        {"archived", "draft", "archived"},   // nothing changed: an archived matter stays archived
        {"completed", "ready", "active"},    // a move back to ready reopens it
        {"archived", "lodged", "completed"},
        {"active", "lodged", "completed"},
        {"active", "archived", "archived"},
        {"active", "ready", "active"},
    };
    for (const auto& c : cases) {
        const std::string id = new_matter(std::string("Status ") + c.stored_status + " " + c.builder_status);
        json d = detail(id);
        exec("UPDATE matters SET status = ?1 WHERE id = ?2", std::string(c.stored_status), id);
        const auto version = count("SELECT sync_version FROM matters WHERE id = '" + id + "'");
        d["matter"]["status"] = c.builder_status;
        save(d);
        EXPECT_EQ(text("SELECT status FROM matters WHERE id = '" + id + "'"), c.expected)
            << c.stored_status << " / " << c.builder_status;
        EXPECT_GT(count("SELECT sync_version FROM matters WHERE id = '" + id + "'"), version);
    }

    // A title typed in the builder reaches the matter; fields left alone are not written.
    json d = detail();
    exec("UPDATE matters SET reference = 'KB-0001' WHERE id = ?1", matter_id_);
    d["matter"]["title"] = "Purchase of 4 Elm Row, Dublin 8";
    save(d);
    EXPECT_EQ(text("SELECT title FROM matters WHERE id = '" + matter_id_ + "'"), "Purchase of 4 Elm Row, Dublin 8");
    EXPECT_EQ(text("SELECT status FROM matters WHERE id = '" + matter_id_ + "'"), "active");
}

// A client name cleared in the builder clears the matter's client, linked
// or typed: kept linked, the directory client's name came back on every read
// after the save was told as saved.
TEST_F(PraDetailCommands, AClientNameClearedInTheBuilderClearsTheMattersClient) {
    const std::string client = ok("create_client", {{"input", {{"display_name", "Seán Murphy"}}}})["id"];
    for (const json& cleared : {json(""), json(" "), json(nullptr)}) {
        const std::string id = new_matter("Cleared " + cleared.dump());
        ok("update_matter", {{"input", {{"id", id}, {"client_id", client}}}});
        json d = detail(id);
        ASSERT_EQ(d["matter"]["client_name"], "Seán Murphy");
        d["matter"]["client_name"] = cleared;
        save(d);
        EXPECT_EQ(count("SELECT COUNT(*) FROM matters WHERE id = '" + id + "' AND client_id IS NULL AND client_name IS NULL"), 1)
            << cleared.dump();
        EXPECT_NULL_MEMBER(detail(id)["matter"], "client_name") << cleared.dump();
        EXPECT_NULL_MEMBER(ok("get_matter", {{"id", id}}), "client_name") << cleared.dump();
    }
    // A name typed in place of a typed one is stored as typed.
    json d = detail();
    d["matter"]["client_name"] = "Dara Walsh";
    save(d);
    EXPECT_EQ(text("SELECT client_name FROM matters WHERE id = '" + matter_id_ + "'"), "Dara Walsh");
}

// A save marks its matter once, in the one place every write does, whatever
// it changes of the shared matter: peers see one new version for it.
TEST_F(PraDetailCommands, ASaveMovesTheMattersVersionOnceWhateverItChanges) {
    const std::vector<std::pair<std::string, std::function<void(json&)>>> cases = {
        {"nothing of the matter", [](json& d) { d["matter"]["notes"] = "Keys with agent"; }},
        {"the title", [](json& d) { d["matter"]["title"] = "Purchase of 4 Elm Row, Dublin 8"; }},
        {"the reference", [](json& d) { d["matter"]["reference"] = "KB-0002"; }},
        {"the client", [](json& d) { d["matter"]["client_name"] = "Aoife Ní Mhurchú"; }},
        {"the status", [](json& d) { d["matter"]["status"] = "lodged"; }},
        {"all four", [](json& d) {
             d["matter"]["title"] = "Sale of 4 Elm Row";
             d["matter"]["reference"] = "KB-0003";
             d["matter"]["client_name"] = "Seán Byrne";
             d["matter"]["status"] = "ready";
         }},
    };
    for (const auto& [what, change] : cases) {
        json d = detail();
        const auto version = count("SELECT sync_version FROM matters WHERE id = '" + matter_id_ + "'");
        change(d);
        save(d);
        EXPECT_EQ(count("SELECT sync_version FROM matters WHERE id = '" + matter_id_ + "'"), version + 1) << what;
    }
}

// A folio number the registry would not take refuses the whole save in
// words before anything is written, so no answer says that a number was
// stored while the table keeps the old one.
TEST_F(PraDetailCommands, ABadFolioRefusesTheWholeSaveAndNothingIsWritten) {
    save(full_detail());
    const std::string refusal = "Validation error: Invalid folio format. Expected format: XX123456 (e.g. DN12345F)";
    struct Case {
        std::string name;
        std::function<void(json&)> change;
    };
    const std::vector<Case> cases = {
        {"a stored folio made too long", [](json& d) { d["properties"][0]["folios"][0]["folio_number"] = "DN1234567"; }},
        {"a stored folio missing a letter", [](json& d) { d["properties"][0]["folios"][0]["folio_number"] = "D12345"; }},
        {"a new folio beside good ones",
         [&](json& d) { d["properties"][1]["folios"].push_back(folio("f4", "p2", "DN123456FF", 1)); }},
        {"digits only", [](json& d) { d["properties"][1]["folios"][0]["folio_number"] = "12345"; }},
    };
    for (const auto& c : cases) {
        json d = detail();
        d["matter"]["notes"] = "Changed with a bad folio beside it";
        d["properties"][1]["folios"].push_back(folio("f5", "p2", "WW42", 2));  // new and good
        c.change(d);
        EXPECT_EQ(fail("pra_save_detail", {{"detail", d}}), refusal) << c.name;
        const json after = detail();
        EXPECT_EQ(after["matter"]["notes"], "Keys with agent") << c.name;
        EXPECT_EQ(after["properties"][0]["folios"][0]["folio_number"], "DN12345F") << c.name;
        EXPECT_EQ(after["properties"][1]["folios"].size(), 1u) << c.name;
        EXPECT_EQ(count("SELECT COUNT(*) FROM pra_folios WHERE id IN ('f4', 'f5')"), 0) << c.name;
    }

    for (auto [number, ok] : std::vector<std::pair<std::string, bool>>{
             {" dn12345f ", true}, {"KK1A", true}, {"", true}, {"   ", true}, {"D12345", false},
             {"DN1234567", false}, {"DN123456FF", false}, {"12345", false}, {"DN", false}})
        EXPECT_EQ(tb::pra::folio_number_valid(number), ok) << "'" << number << "'";
}

TEST_F(PraDetailCommands, AFailingSaveLeavesEverythingAsItWas) {
    save(full_detail());
    json d = detail();
    d["matter"]["title"] = "Never stored";
    d["properties"][0]["property"]["address"] = "Never stored either";
    d["applications"][0]["parties"].push_back(party("x3", "a1", "witness", "New", 2));
    break_inserts("pra_application_parties");
    const std::string error = fail("pra_save_detail", {{"detail", d}});
    EXPECT_NE(error.find("refused by test"), std::string::npos) << error;
    const json after = detail();
    EXPECT_EQ(after["matter"]["title"], "Purchase of 4 Elm Row");
    EXPECT_EQ(after["properties"][0]["property"]["address"], "4 Elm Row, Dublin 8");
    EXPECT_EQ(after["applications"][0]["parties"].size(), 2u);
}

TEST_F(PraDetailCommands, ArgumentsThatDoNotReadAreRefusedByName) {
    EXPECT_EQ(fail("pra_save_detail", {}),
              "invalid args `detail` for command `pra_save_detail`: command pra_save_detail missing required key detail");
    json d = detail();
    d["properties"] = {property("p1", matter_id_, "x", 0)};
    d["properties"][0]["property"].erase("tenure");
    EXPECT_EQ(fail("pra_save_detail", {{"detail", d}}),
              "invalid args `detail` for command `pra_save_detail`: missing field `tenure`");
}

// Each value of the detail as the page may send it: what reads, and the
// reason a value that does not read is refused with (nothing stored).
TEST_F(PraDetailCommands, EachValueOfTheDetailReadsOrIsRefusedWithItsReason) {
    const json base = full_detail();
    struct Case {
        const char* name;
        std::function<void(json&)> change;
        const char* reason;  // "" when the detail reads
    };
    auto prop = [](json& d) -> json& { return d["properties"][0]["property"]; };
    auto app = [](json& d) -> json& { return d["applications"][0]["application"]; };
    const std::vector<Case> cases = {
        {"tenure as a one-key object", [&](json& d) { prop(d)["tenure"] = {{"leasehold", nullptr}}; }, ""},
        {"tenure a number", [&](json& d) { prop(d)["tenure"] = 5; },
         "invalid type: integer `5`, expected string or map"},
        {"tenure unknown", [&](json& d) { prop(d)["tenure"] = "semi_detached"; },
         "unknown variant `semi_detached`, expected `freehold` or `leasehold`"},
        {"status unknown", [](json& d) { d["matter"]["status"] = "active"; },
         "unknown variant `active`, expected one of `draft`, `ready`, `lodged`, `archived`"},
        {"sort order as text", [&](json& d) { prop(d)["sort_order"] = "1"; },
         "invalid type: string \"1\", expected i32"},
        {"sort order a flag", [&](json& d) { prop(d)["sort_order"] = true; },
         "invalid type: boolean `true`, expected i32"},
        {"sort order past 32 bits", [&](json& d) { prop(d)["sort_order"] = 2147483648LL; },
         "invalid value: integer `2147483648`, expected i32"},
        {"sort order negative", [&](json& d) { prop(d)["sort_order"] = -1; }, ""},
        {"lodged date a plain date", [](json& d) { d["matter"]["lodged_date"] = "2026-02-10"; },
         "premature end of input"},
        {"lodged date with a space", [](json& d) { d["matter"]["lodged_date"] = "2026-02-10 09:30:00Z"; }, ""},
        {"folio without sync status", [](json& d) { d["properties"][0]["folios"][0].erase("sync_status"); },
         "missing field `sync_status`"},
        {"folio without remote id or deletion", [](json& d) {
             d["properties"][0]["folios"][0].erase("remote_id");
             d["properties"][0]["folios"][0].erase("deleted_at");
         }, ""},
        {"property as an array", [&](json& d) {
             json values = json::array();
             for (auto& [k, v] : prop(d).items()) values.push_back(v);
             prop(d) = values;
         }, "invalid type: sequence, expected struct Property"},
        {"application without form data", [&](json& d) { app(d).erase("form_data"); },
         "missing field `form_data`"},
        {"form data null", [&](json& d) { app(d)["form_data"] = nullptr; }, ""},
        {"category null", [&](json& d) { app(d)["lr17_category"] = nullptr; }, ""},
        {"an extra key", [&](json& d) { app(d)["extra"] = {{"x", 1}}; }, ""},
        {"empty required texts", [&](json& d) { app(d)["title"] = ""; prop(d)["address"] = ""; }, ""},
        {"property with folios as three values", [](json& d) {
             d["properties"][0] = json::array({d["properties"][0]["property"], d["properties"][0]["folios"], 1});
         }, "invalid length 3, expected fewer elements in array"},
        {"tenure an object of two keys", [&](json& d) {
             prop(d)["tenure"] = {{"freehold", nullptr}, {"leasehold", nullptr}};
         }, "invalid value: map, expected map with a single key"},
        {"title a number", [&](json& d) { app(d)["title"] = 5; }, "invalid type: integer `5`, expected a string"},
        {"required a number", [](json& d) { d["checklist_items"][0]["required"] = 1; },
         "invalid type: integer `1`, expected a boolean"},
        {"created a number", [&](json& d) { prop(d)["created_at"] = 5; },
         "invalid type: integer `5`, expected an RFC 3339 formatted date and time string"},
        {"parties an object", [](json& d) { d["applications"][0]["parties"] = {{"x", 1}}; },
         "invalid type: map, expected a sequence"},
        {"lodged date with text after it", [](json& d) { d["matter"]["lodged_date"] = "2026-02-10T09:30:00Zx"; },
         "trailing input"},
        {"category absent", [&](json& d) { app(d).erase("lr17_category"); }, ""},
        // Several faults: keys in byte order, depth first, missing keys last.
        {"a fault in the matter before one in a property", [&](json& d) {
             prop(d)["tenure"] = 5;
             d["matter"]["status"] = "active";
         }, "unknown variant `active`, expected one of `draft`, `ready`, `lodged`, `archived`"},
        {"a wrong value before a missing key", [&](json& d) {
             prop(d).erase("address");
             prop(d)["tenure"] = 5;
         }, "invalid type: integer `5`, expected string or map"},
        {"the first missing key in the record's own order", [&](json& d) {
             prop(d).erase("tenure");
             prop(d).erase("county");
         }, "missing field `county`"},
        {"detail as four values", [](json& d) {
             d = json::array({d["matter"], d["properties"], d["applications"], d["checklist_items"]});
         }, "invalid length 4, expected struct MatterDetail with 5 elements"},
        {"detail as five values", [](json& d) {
             d = json::array({d["matter"], d["properties"], d["applications"], d["checklist_items"],
                              d["generated_documents"]});
         }, ""},
        {"detail without generated documents", [](json& d) { d.erase("generated_documents"); },
         "missing field `generated_documents`"},
        {"category in capitals", [&](json& d) { app(d)["lr17_category"] = "Transfer"; },
         "unknown variant `Transfer`, expected one of `transfer`, `charge`, `discharge`, `transmission`, `lease`, "
         "`sub_charge`, `note_of_charge`, `change_of_name`, `easement`, `other_entry`"},
        {"tenure an object of no key", [&](json& d) { prop(d)["tenure"] = json::object(); },
         "invalid value: map, expected map with a single key"},
        {"folio order with a fraction", [](json& d) { d["properties"][0]["folios"][0]["sort_order"] = 2.5; },
         "invalid type: floating point `2.5`, expected i32"},
        {"folio order a whole number with a point", [](json& d) { d["properties"][0]["folios"][0]["sort_order"] = 2.0; },
         "invalid type: floating point `2.0`, expected i32"},
        {"folio order the last 32-bit number", [](json& d) { d["properties"][0]["folios"][0]["sort_order"] = 2147483647; },
         ""},
        {"completed a number", [](json& d) { d["checklist_items"][0]["completed"] = 1; },
         "invalid type: integer `1`, expected a boolean"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        json d = base;
        c.change(d);
        if (std::string(c.reason).empty()) {
            save(d);
        } else {
            const std::string before = text("SELECT MAX(updated_at) FROM pra_matter_meta");
            EXPECT_EQ(fail("pra_save_detail", {{"detail", d}}),
                      std::string("invalid args `detail` for command `pra_save_detail`: ") + c.reason);
            EXPECT_EQ(text("SELECT MAX(updated_at) FROM pra_matter_meta"), before);
        }
    }
    // A form data of null is kept as sent, not turned into an empty object.
    json d = base;
    app(d)["form_data"] = nullptr;
    save(d);
    EXPECT_NULL_MEMBER(detail()["applications"][0]["application"], "form_data");
    EXPECT_EQ(text("SELECT form_data FROM pra_applications WHERE id = 'a1'"), "null");
    // A form data sent as a string holding an object's text stays that string.
    app(d)["form_data"] = R"({"a":1})";
    save(d);
    EXPECT_EQ(detail()["applications"][0]["application"]["form_data"], R"({"a":1})");
    EXPECT_EQ(text("SELECT form_data FROM pra_applications WHERE id = 'a1'"), R"("{\"a\":1}")");
    // A key the record does not have is not kept, and an absent category comes back as null.
    d = base;
    app(d)["extra"] = "x";
    app(d).erase("lr17_category");
    save(d);
    const json back = detail()["applications"][0]["application"];
    EXPECT_FALSE(back.contains("extra"));
    ASSERT_TRUE(back.contains("lr17_category"));
    EXPECT_TRUE(back["lr17_category"].is_null());
}

// What the tables hold is read without failing: a text the builder does not
// know reads as its column's fallback, byte for byte, and a time that does
// not parse as now (stamps) or as none (lodgement, deletion).
TEST_F(PraDetailCommands, StoredTextsReadByTheirColumnsFallbacks) {
    save(full_detail());
    exec("INSERT INTO pra_generated_documents (id, matter_id, document_type, file_name, file_path, created_at, "
         "sync_status) VALUES ('g1', ?1, 'zip', 'x_export.zip', '/out/x_export.zip', '2026-02-10T09:30:00+00:00', "
         "'local')",
         matter_id_);
    struct Case {
        const char* sql;
        std::function<json(const json&)> read;
        json expected;
    };
    auto app = [](const json& d) { return d["applications"][0]["application"]; };
    auto prop = [](const json& d) { return d["properties"][0]["property"]; };
    auto doc = [](const json& d) { return d["generated_documents"][0]; };
    const Case cases[] = {
        {"UPDATE pra_properties SET tenure = 'Leasehold' WHERE id = 'p1'", [&](const json& d) { return prop(d)["tenure"]; },
         "freehold"},
        {"UPDATE pra_properties SET tenure = 'leasehold' WHERE id = 'p1'", [&](const json& d) { return prop(d)["tenure"]; },
         "leasehold"},
        {"UPDATE pra_properties SET tenure = 'leasehold ' WHERE id = 'p1'", [&](const json& d) { return prop(d)["tenure"]; },
         "freehold"},
        {"UPDATE pra_applications SET form_type = 'LR_FORM_1' WHERE id = 'a1'",
         [&](const json& d) { return app(d)["form_type"]; }, "lr_form_17"},
        {"UPDATE pra_applications SET form_type = 'rod_form_6' WHERE id = 'a1'",
         [&](const json& d) { return app(d)["form_type"]; }, "rod_form_6"},
        {"UPDATE pra_applications SET form_type = ' rod_form_6' WHERE id = 'a1'",
         [&](const json& d) { return app(d)["form_type"]; }, "lr_form_17"},
        {"UPDATE pra_applications SET lr17_category = '' WHERE id = 'a1'",
         [&](const json& d) { return app(d)["lr17_category"]; }, "transfer"},
        {"UPDATE pra_applications SET lr17_category = NULL WHERE id = 'a1'",
         [&](const json& d) { return app(d)["lr17_category"]; }, nullptr},
        {"UPDATE pra_applications SET lr17_category = 'discharge' WHERE id = 'a1'",
         [&](const json& d) { return app(d)["lr17_category"]; }, "discharge"},
        {"UPDATE pra_applications SET lr17_category = 'Charge' WHERE id = 'a1'",
         [&](const json& d) { return app(d)["lr17_category"]; }, "transfer"},
        {"UPDATE pra_applications SET form_data = 'not json' WHERE id = 'a1'",
         [&](const json& d) { return app(d)["form_data"]; }, json::object()},
        {"UPDATE pra_applications SET form_data = '\"{}\"' WHERE id = 'a1'",
         [&](const json& d) { return app(d)["form_data"]; }, "{}"},
        {"UPDATE pra_matter_meta SET pra_status = 'Lodged'", [](const json& d) { return d["matter"]["status"]; },
         "draft"},
        {"UPDATE pra_matter_meta SET lodged_date = '10/02/2026'", [](const json& d) { return d["matter"]["lodged_date"]; },
         nullptr},
        {"UPDATE pra_matter_meta SET lodged_date = '2026-02-10'", [](const json& d) { return d["matter"]["lodged_date"]; },
         nullptr},
        {"UPDATE pra_matter_meta SET lodged_date = '2026-02-10T09:30:00+01:00'",
         [](const json& d) { return d["matter"]["lodged_date"]; }, "2026-02-10T08:30:00Z"},
        {"UPDATE pra_matter_meta SET lodged_date = '2026-02-10 09:30:00+01:00'",
         [](const json& d) { return d["matter"]["lodged_date"]; }, "2026-02-10T08:30:00Z"},
        {"UPDATE pra_matter_meta SET pra_status = 'archived'", [](const json& d) { return d["matter"]["status"]; },
         "archived"},
        {"UPDATE pra_folios SET sync_status = 'Pending' WHERE id = 'f1'",
         [](const json& d) { return d["properties"][0]["folios"][0]["sync_status"]; }, "local"},
        {"UPDATE pra_application_parties SET sync_status = 'synced' WHERE id = 'x1'",
         [](const json& d) { return d["applications"][0]["parties"][0]["sync_status"]; }, "synced"},
        {"UPDATE pra_checklist_items SET sync_status = 'conflict' WHERE matter_id IS NOT NULL",
         [](const json& d) { return d["checklist_items"][2]["sync_status"]; }, "conflict"},
        {"UPDATE pra_properties SET sync_status = 'deleted' WHERE id = 'p1'",
         [&](const json& d) { return prop(d)["sync_status"]; }, "local"},
        {"UPDATE pra_checklist_items SET completed = 7 WHERE matter_id IS NOT NULL",
         [](const json& d) { return d["checklist_items"][1]["completed"]; }, true},
        {"UPDATE pra_generated_documents SET sync_status = 'Synced'", [&](const json& d) { return doc(d)["sync_status"]; },
         "local"},
        {"UPDATE pra_generated_documents SET sync_status = 'synced'", [&](const json& d) { return doc(d)["sync_status"]; },
         "synced"},
        {"UPDATE pra_generated_documents SET created_at = '2026-02-10T10:30:00.5+01:00'",
         [&](const json& d) { return doc(d)["created_at"]; }, "2026-02-10T09:30:00.500Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        exec(c.sql);
        EXPECT_EQ(c.read(detail()), c.expected);
    }
    // A stamp that does not parse reads as the time of the read.
    exec("UPDATE pra_properties SET created_at = 'yesterday' WHERE id = 'p1'");
    const std::string read = prop(detail())["created_at"];
    EXPECT_EQ(read.rfind("20", 0), 0u) << read;
    EXPECT_EQ(read.back(), 'Z') << read;
    // So does an export's logged time, and the export stays in the list.
    exec("UPDATE pra_generated_documents SET created_at = 'yesterday'");
    const json docs = detail()["generated_documents"];
    ASSERT_EQ(docs.size(), 1u);
    const std::string logged = docs[0]["created_at"];
    EXPECT_EQ(logged.rfind("20", 0), 0u) << logged;
    EXPECT_EQ(logged.back(), 'Z') << logged;
}

TEST_F(PraDetailCommands, ChecklistFlagsStoredAsTextReadByTheirSpellingOrTheColumnsDefault) {
    struct Case {
        const char* stored;  // an SQL literal
        bool required, completed;
    };
    const Case cases[] = {
        {"'true'", true, true},   {"'TRUE'", true, true},     {"'False'", false, false}, {"'1'", true, true},
        {"'0'", false, false},    {"'yes'", true, false},     {"'no'", true, false},     {"''", true, false},
        {"' true'", true, false}, {"X'01'", true, false},     {"2.5", true, true},       {"0.0", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // In a matter's list: the builder opens and the row stays, shown.
        const std::string matter = new_matter("Sale of 9 Quay Street");
        ASSERT_EQ(detail(matter)["checklist_items"].size(), 8u);
        exec(std::string("UPDATE pra_checklist_items SET required = ") + c.stored + ", completed = " + c.stored +
             " WHERE matter_id = '" + matter + "' AND sort_order = 0");
        json d = detail(matter);
        ASSERT_EQ(d["checklist_items"].size(), 8u);
        EXPECT_EQ(d["checklist_items"][0]["item_key"], "lr_form_17");
        EXPECT_EQ(d["checklist_items"][0]["required"], c.required);
        EXPECT_EQ(d["checklist_items"][0]["completed"], c.completed);
        // A save writes the flags back as numbers.
        save(d);
        EXPECT_EQ(text("SELECT typeof(required) || ' ' || required || ' ' || typeof(completed) || ' ' || completed "
                       "FROM pra_checklist_items WHERE matter_id = '" + matter + "' AND sort_order = 0"),
                  std::string("integer ") + (c.required ? "1" : "0") + " integer " + (c.completed ? "1" : "0"));
        // In the catalogue: a new matter's builder opens with the row copied.
        exec(std::string("UPDATE pra_checklist_items SET required = ") + c.stored + " WHERE matter_id IS NULL");
        const json fresh = detail(new_matter("Purchase of 2 Mill Lane"));
        ASSERT_EQ(fresh["checklist_items"].size(), 8u);
        for (const auto& item : fresh["checklist_items"]) EXPECT_EQ(item["required"], c.required);
    }
}

TEST_F(PraDetailCommands, SampleRegistrationForATransferAndForACharge) {
    json s = ok("pra_load_sample_data", {{"matterId", matter_id_}});
    ASSERT_EQ(s["properties"].size(), 1u);
    EXPECT_EQ(s["properties"][0]["property"]["address"], "12 Oak Avenue, Ranelagh, Dublin 6");
    EXPECT_EQ(s["properties"][0]["property"]["county"], "Dublin");  // read from the address
    EXPECT_EQ(s["properties"][0]["folios"][0]["folio_number"], "DN12345F");
    ASSERT_EQ(s["applications"].size(), 1u);
    const json& a = s["applications"][0];
    EXPECT_EQ(a["application"]["title"], "LR Form 17 \xE2\x80\x93 Transfer");
    EXPECT_EQ(a["application"]["consideration"], "\xE2\x82\xAC" "485000");
    EXPECT_EQ(a["parties"][0]["name"], "Cathal & Sarah Quinn");
    EXPECT_EQ(a["parties"][1]["name"], "Aoife Murphy");
    EXPECT_EQ(s["matter"]["client_reference"], "KB-0001");
    int done = 0;
    for (const auto& i : s["checklist_items"]) done += i["completed"].get<bool>();
    EXPECT_EQ(done, 3);
    // Once a property has an address the sample is not applied again.
    json edited = s;
    edited["properties"][0]["property"]["address"] = "Typed by the user";
    save(edited);
    EXPECT_EQ(ok("pra_load_sample_data", {{"matterId", matter_id_}})["properties"][0]["property"]["address"],
              "Typed by the user");

    const std::string remortgage = new_matter("Remortgage", "pra-builder", "remortgage_transfer",
                                              {{"property_address", "4 Main Street, Callan, Co. Kilkenny"},
                                               {"folios", {" dub12345f "}}, {"purchase_price", 350000.5}});
    json c = ok("pra_load_sample_data", {{"matterId", remortgage}});
    EXPECT_EQ(c["properties"][0]["property"]["county"], "Kilkenny");
    EXPECT_EQ(c["properties"][0]["folios"][0]["folio_number"], "DN12345F");
    EXPECT_EQ(c["applications"][0]["application"]["title"], "LR Form 17 \xE2\x80\x93 Charge");
    EXPECT_NULL_MEMBER(c["applications"][0]["application"], "consideration");
    EXPECT_EQ(c["applications"][0]["parties"][1]["name"], "Bank of Ireland");
    EXPECT_EQ(c["matter"]["description"], "Remortgage registration \xE2\x80\x94 charge over registered title.");
}

// A sample loaded on a matter never opened before creates the builder's rows
// and saves over them in one transaction: no row, live or deleted, is
// updated or deleted before it was created. The store writes every time in
// one UTC form, so the texts order as the times do.
TEST_F(PraDetailCommands, ASampleOnAMatterNeverOpenedUpdatesNoRowBeforeItWasCreated) {
    ok("pra_load_sample_data", {{"matterId", matter_id_}});
    const std::string mid = "'" + matter_id_ + "'";
    const std::string tables[] = {
        "pra_properties WHERE matter_id = " + mid,
        "pra_folios WHERE property_id IN (SELECT id FROM pra_properties WHERE matter_id = " + mid + ")",
        "pra_applications WHERE matter_id = " + mid,
        "pra_application_parties WHERE application_id IN (SELECT id FROM pra_applications WHERE matter_id = " + mid +
            ")",
        "pra_checklist_items WHERE matter_id = " + mid,
    };
    for (const auto& rows : tables) {
        SCOPED_TRACE(rows);
        ASSERT_GT(count("SELECT count(*) FROM " + rows), 0);
        EXPECT_EQ(count("SELECT count(*) FROM " + rows + " AND (created_at > updated_at OR created_at > deleted_at)"),
                  0);
    }
}

// A property whose address is blank is no registration yet: the sample
// replaces it, and the matter's own reference (none here) replaces the one
// the user typed; a matter without a client takes the sample transferee.
TEST_F(PraDetailCommands, SampleReplacesAPropertyWithABlankAddressAndTakesTheMattersReference) {
    json d = detail();
    d["properties"] = {property("p1", matter_id_, "  ", 0, {folio("f1", "p1", "KK1", 0)})};
    d["matter"]["client_reference"] = "Typed by the user";
    save(d);
    exec("UPDATE matters SET reference = NULL, client_name = NULL WHERE id = ?1", matter_id_);

    json s = ok("pra_load_sample_data", {{"matterId", matter_id_}});
    ASSERT_EQ(s["properties"].size(), 1u);
    EXPECT_NE(s["properties"][0]["property"]["id"], "p1");
    EXPECT_EQ(s["properties"][0]["property"]["address"], "12 Oak Avenue, Ranelagh, Dublin 6");
    EXPECT_EQ(s["properties"][0]["folios"][0]["folio_number"], "DN12345F");
    EXPECT_NULL_MEMBER(s["matter"], "client_reference");
    EXPECT_EQ(s["matter"]["description"], "Residential purchase \xE2\x80\x94 transfer of registered title.");
    const json& parties = s["applications"][0]["parties"];
    ASSERT_EQ(parties.size(), 2u);
    EXPECT_EQ(parties[1]["party_type"], "transferee");
    EXPECT_EQ(parties[1]["name"], "Declan & Maeve Quinlan");
    EXPECT_EQ(parties[1]["address_line1"], "8 Pembroke Road, Dublin 4");
    EXPECT_EQ(parties[1]["county"], "Dublin");
    EXPECT_EQ(parties[1]["sort_order"], 1);
}

// The sample's folio and consideration as the case profile gives them: the
// folio trimmed and in capitals with a leading "DUB" read as "DN", the price
// to the whole euro with a tie to the even one.
TEST_F(PraDetailCommands, SampleFolioAndConsiderationFollowTheCaseProfile) {
    struct Case {
        const char* what;
        json profile;
        const char* folio;
        const char* consideration;
    };
    const Case cases[] = {
        {"a Dublin folio in small letters", {{"folios", {" dub12345f "}}}, "DN12345F", "\xE2\x82\xAC" "485000"},
        {"a short Dublin folio", {{"folios", {"dub7781"}}}, "DN7781", "\xE2\x82\xAC" "485000"},
        {"a blank first folio", {{"folios", {"  ", "KK1"}}}, "", "\xE2\x82\xAC" "485000"},
        {"a tie below an even euro", {{"purchase_price", 350000.5}}, "DN12345F", "\xE2\x82\xAC" "350000"},
        {"a tie below an odd euro", {{"purchase_price", 350001.5}}, "DN12345F", "\xE2\x82\xAC" "350002"},
        {"a Kilkenny address", {{"property_address", "4 Main Street, Callan, Co. Kilkenny"}}, "KK12345F",
         "\xE2\x82\xAC" "485000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string id = new_matter(c.what, "pra-builder", "residential_purchase", c.profile);
        json s = ok("pra_load_sample_data", {{"matterId", id}});
        EXPECT_EQ(s["properties"][0]["folios"][0]["folio_number"], c.folio);
        EXPECT_EQ(s["applications"][0]["application"]["consideration"], c.consideration);
    }
}

// The sample's parties and description take the case profile's facts before
// the matter's client and the sample's own texts, a fact given empty
// included: the user stated it so.
TEST_F(PraDetailCommands, SamplePartiesAndDescriptionTakeTheCaseProfilesFactsFirst) {
    struct Case {
        const char* what;
        const char* type;
        json profile;
        std::string first, second, description;
    };
    const Case cases[] = {
        {"a purchase with every fact", "residential_purchase",
         {{"vendor_name", "Vera Vendor"}, {"purchaser_name", "Paul Buyer"}, {"case_summary", "Summary"},
          {"case_subject", "Subject"}},
         "Vera Vendor", "Paul Buyer", "Summary"},
        {"a purchase with only a subject", "residential_purchase", {{"case_subject", "Subject"}},
         "Cathal & Sarah Quinn", "Aoife Murphy", "Subject"},
        {"a purchase with empty facts", "residential_purchase",
         {{"vendor_name", ""}, {"purchaser_name", ""}, {"case_summary", ""}, {"case_subject", "Subject"}}, "", "",
         ""},
        {"a remortgage with its lender", "remortgage_transfer",
         {{"lender", "AIB"}, {"vendor_name", "Vera Vendor"}, {"purchaser_name", "Paul Buyer"},
          {"case_subject", "Subject"}},
         "Aoife Murphy", "AIB", "Subject"},
        {"a remortgage with an empty lender", "remortgage_transfer", {{"lender", ""}}, "Aoife Murphy", "",
         "Remortgage registration \xE2\x80\x94 charge over registered title."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string id = new_matter(c.what, "pra-builder", c.type, c.profile);
        json s = ok("pra_load_sample_data", {{"matterId", id}});
        const json& parties = s["applications"][0]["parties"];
        ASSERT_EQ(parties.size(), 2u);
        EXPECT_EQ(parties[0]["name"], c.first);
        EXPECT_EQ(parties[1]["name"], c.second);
        EXPECT_EQ(s["matter"]["description"], c.description);
    }
}

TEST(PraCounty, WholeNamesLongestFirstAndEmptyWhenNoneIsNamed) {
    const std::pair<const char*, const char*> cases[] = {
        {"4 Main Street, Callan, Co. Kilkenny", "Kilkenny"},
        {"Unit 2, Mullingar, Co. Westmeath", "Westmeath"},
        {"1 High Road, Newry", ""},
        {"Apt 4, Corkscrew Lane, Co. Dublin", "Dublin"},  // "Cork" inside a word is no county
        {"Kerrygold House, Navan, Co. Meath", "Meath"},
        {"Ballina, CO. MAYO", "Mayo"},
        {"12 Kildare Street, Dublin 2", "Dublin"},
        {"Longford Terrace, Monkstown, Co. Dublin", "Dublin"},
        {"Unit 5, Dublin Road, Naas, Co. Kildare", "Kildare"},
    };
    for (const auto& [address, county] : cases) EXPECT_EQ(tb::pra::county_from_address(address), county) << address;
}

// A lodgement time is held in UTC and written with whole seconds, a fraction
// only when it has one, in the fewest of 3, 6 or 9 digits.
TEST_F(PraDetailCommands, TheLodgementTimeIsWrittenBackInUtcByItsOwnForm) {
    const std::pair<const char*, const char*> cases[] = {
        {"2026-02-10T10:30:00+01:00", "2026-02-10T09:30:00Z"},
        {"2026-02-10 09:30:00Z", "2026-02-10T09:30:00Z"},
        {"2026-02-10T09:30:00.000Z", "2026-02-10T09:30:00Z"},
        {"2026-02-10T09:30:00.120Z", "2026-02-10T09:30:00.120Z"},
        {"2026-02-10T09:30:00.000120Z", "2026-02-10T09:30:00.000120Z"},
        // Past the nanosecond clock's last year: kept, not wrapped to 1829.
        {"2999-01-01T00:00:00Z", "2999-01-01T00:00:00Z"},
    };
    for (const auto& [sent, written] : cases) {
        SCOPED_TRACE(sent);
        json d = detail();
        d["matter"]["lodged_date"] = sent;
        EXPECT_EQ(save(d)["matter"]["lodged_date"], written);
        EXPECT_EQ(detail()["matter"]["lodged_date"], written);
    }
}

// The lines the letters and forms print from the records: a folio's
// description after an em dash only when it has one, applications numbered
// from 1 by their form's label, checklist boxes by completion, and a form 17
// without a category labelled as a transfer.
TEST(PraDisplayLines, EachLineIsMadeFromItsRecordsInListOrder) {
    using namespace tb::pra;
    auto folio = [](const char* number, const char* county, std::optional<std::string> description) {
        Folio f;
        f.folio_number = number;
        f.county = county;
        f.description = std::move(description);
        return f;
    };
    const std::pair<Folio, const char*> folios[] = {
        {folio("DN12345F", "Dublin", "Main folio"), "DN12345F (Dublin) \xE2\x80\x94 Main folio"},
        {folio("DN12345F", "Dublin", ""), "DN12345F (Dublin)"},
        {folio("DN12345F", "Dublin", std::nullopt), "DN12345F (Dublin)"},
        {folio("", "", std::nullopt), " ()"},
    };
    for (const auto& [f, line] : folios) EXPECT_EQ(folio_line(f), line) << f.folio_number;
    EXPECT_EQ(folio_short_line(folios[0].first), "DN12345F (Dublin)");

    PropertyWithFolios first, second;
    first.property.address = "4 Elm Row, Dublin 8";
    first.folios = {folios[0].first, folio("KK777", "Kilkenny", std::nullopt)};
    second.property.address = "Site at Ballyhale";
    second.folios = {folio("WW1A", "Wicklow", "Garden")};
    EXPECT_EQ(folio_lines({first, second}),
              (std::vector<std::string>{"DN12345F (Dublin) \xE2\x80\x94 Main folio", "KK777 (Kilkenny)",
                                        "WW1A (Wicklow) \xE2\x80\x94 Garden"}));
    EXPECT_EQ(property_address_lines({first, second}),
              (std::vector<std::string>{"4 Elm Row, Dublin 8", "Site at Ballyhale"}));

    ApplicationWithParties transfer, deed;
    transfer.application.form_type = FormType::lr_form_17;
    transfer.application.title = "Transfer of title";
    deed.application.form_type = FormType::rod_form_1;
    deed.application.title = "Deed";
    EXPECT_EQ(application_lines({transfer, deed}),
              (std::vector<std::string>{"1. LR Form 17 \xE2\x80\x94 Transfer of title",
                                        "2. ROD Form 1 \xE2\x80\x94 Deed"}));
    EXPECT_TRUE(application_lines({}).empty());
    EXPECT_EQ(lr17_category_label(std::nullopt), "Transfer");
    EXPECT_EQ(lr17_category_label(Lr17Category::sub_charge), "Sub-Charge");

    ChecklistItem done, open;
    done.label = "Cover Letter";
    done.completed = true;
    open.label = "Contract for Sale";
    EXPECT_EQ(checklist_lines({done, open}), (std::vector<std::string>{"[x] Cover Letter", "[ ] Contract for Sale"}));
}

TEST_F(PraDetailCommands, ExportFolderIsUnderTheConfiguredFolderNamedForTheMatter) {
    exec("UPDATE matters SET title = 'Smith / Jones: 12 Main St.' WHERE id = ?1", matter_id_);
    const std::string folder = ok("pra_get_export_folder", {{"matterId", matter_id_}});
    EXPECT_EQ(folder, (std::filesystem::path(export_dir_) / (matter_id_ + "_Smith___Jones__12_Main_St_")).string());
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    // Asked again, the same folder answers and nothing new is made beside it.
    EXPECT_EQ(ok("pra_get_export_folder", {{"matterId", matter_id_}}), folder);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(export_dir_), std::filesystem::directory_iterator()),
              1);
    EXPECT_EQ(tb::pra::sanitize_file_stem("Caf\xC3\xA9-Bar 2"), "Caf\xC3\xA9-Bar_2");
    auto relative = tb::pra::pra_exports_dir(dir_.path(), std::string("  Exports  "), matter_id_, "T");
    ASSERT_FALSE(relative.ok());
    EXPECT_EQ(relative.error().message(), "Validation error: Export folder must be a full path (e.g. C:\\Exports)");
    EXPECT_FALSE(std::filesystem::exists("Exports"));
    // A full path is used without the blanks around it; with none, or only
    // blanks, the folder is "exports" in the data folder. Each is made.
    const std::filesystem::path full = outside_.path() / "firm exports";
    const struct {
        std::optional<std::string> configured;
        std::filesystem::path base;
    } cases[] = {
        {" \t" + full.string() + "  ", full},
        {std::nullopt, dir_.path() / "exports"},
        {std::string(" \xC2\xA0 "), dir_.path() / "exports"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.configured.value_or("(none)"));
        auto made = tb::pra::pra_exports_dir(dir_.path(), c.configured, matter_id_, "Lot 4");
        ASSERT_TRUE(made.ok()) << made.error().message();
        EXPECT_EQ(made.value(), c.base / (matter_id_ + "_Lot_4"));
        EXPECT_TRUE(std::filesystem::is_directory(made.value()));
    }
}

// The firm record the documents print from: the settings' firm section as
// stored (not trimmed), a second address line and a website only when they
// are not empty, the branding's logo, the builder's row's letter and fee
// note, built now and local; and stored paths taken under the data folder
// unless they are full.
TEST_F(PraDetailCommands, TheFirmRecordIsTheSettingsFirmWithTheBrandingAndTheBuildersRow) {
    auto firm = [&] {
        auto db = state_->lock_db();
        EXPECT_TRUE(db.ok());
        auto r = tb::pra::get_pra_settings(db.value().conn(), dir_.path());
        EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message());
        return r.ok() ? r.value() : tb::pra::PraFirmSettings{};
    };
    exec("UPDATE settings SET data_json = json_set(data_json, '$.firm.firm_name', '  Kilbride & Co ', "
         "'$.firm.address_line2', '', '$.firm.website', '', '$.firm.city', 'Galway') WHERE id = 'default'");
    const auto before = std::chrono::system_clock::now();
    auto f = firm();
    EXPECT_EQ(f.id, "default");
    EXPECT_EQ(f.firm_name, "  Kilbride & Co ");
    EXPECT_EQ(f.address_line1, "1 Main Street");
    EXPECT_EQ(f.city, "Galway");
    EXPECT_EQ(f.address_line2, std::nullopt);
    EXPECT_EQ(f.website, std::nullopt);
    EXPECT_EQ(f.cover_letter_template,
              "Dear Sir/Madam,\n\nPlease find enclosed the application documents for the above matter.\n\n"
              "Yours faithfully,");
    EXPECT_EQ(f.default_fee_note, std::nullopt);
    EXPECT_EQ(f.export_folder_path, export_dir_);
    EXPECT_GE(f.created_at.to_sys(), before);
    EXPECT_EQ(f.updated_at, f.created_at);
    EXPECT_EQ(f.sync, tb::pra::SyncMeta{});

    exec("UPDATE settings SET data_json = json_set(data_json, '$.firm.address_line2', 'Unit 4', '$.firm.website', "
         "'kilbride.ie') WHERE id = 'default'");
    exec("UPDATE branding SET logo_path = 'data/branding/logo.png'");
    exec("UPDATE pra_settings SET default_fee_note = 'Fee: 130.00' WHERE id = 'default'");
    f = firm();
    EXPECT_EQ(f.address_line2, "Unit 4");
    EXPECT_EQ(f.website, "kilbride.ie");
    EXPECT_EQ(f.logo_path, "data/branding/logo.png");
    EXPECT_EQ(f.default_fee_note, "Fee: 130.00");
    // Without the builder's row the letter and the fee note are absent.
    exec("DELETE FROM pra_settings");
    f = firm();
    EXPECT_EQ(f.cover_letter_template, std::nullopt);
    EXPECT_EQ(f.default_fee_note, std::nullopt);
    EXPECT_EQ(f.firm_name, "  Kilbride & Co ");

    const std::filesystem::path full = outside_.path() / "crest.png";
    const std::pair<std::optional<std::string>, std::optional<std::filesystem::path>> paths[] = {
        {std::nullopt, std::nullopt},
        {"data/branding/logo.png", dir_.path() / "data/branding/logo.png"},
        {full.string(), full},
    };
    for (const auto& [stored, resolved] : paths)
        EXPECT_EQ(tb::pra::resolve_pra_file_path(dir_.path(), stored), resolved) << stored.value_or("(absent)");
}

// With no firm export folder set, the exports go under the builder's own
// folder from its settings row, while the save location the export screen
// shows stays the shared default under the profile folder; a relative own
// folder is refused in words and nothing is made for it.
TEST_F(PraDetailCommands, WithoutTheFirmsFolderTheBuildersOwnIsUsedAndTheDefaultIgnoresIt) {
    const std::filesystem::path profile = outside_.path() / "profile";
    std::filesystem::create_directories(profile);  // a user's profile folder is there
    const std::filesystem::path own = outside_.path() / "registry lodgements";
    const ScopedEnv env("USERPROFILE", profile.string());
    exec("UPDATE settings SET data_json = json_set(data_json, '$.export.folder_path', NULL) WHERE id = 'default'");
    exec("UPDATE pra_settings SET export_folder_path = ?1 WHERE id = 'default'", "  " + own.string() + " ");
    const std::string folder = ok("pra_get_export_folder", {{"matterId", matter_id_}});
    EXPECT_EQ(folder, (own / (matter_id_ + "_Purchase_of_4_Elm_Row")).string());
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    const json pdf = ok("pra_export_pdf", {{"matterId", matter_id_}, {"coverLetterTemplateId", nullptr}});
    EXPECT_EQ(std::filesystem::path(pdf["file_path"].get<std::string>()).parent_path().string(), folder);
    const std::filesystem::path shown = profile / "Documents" / "Tollbrae" / "Exports";
    EXPECT_EQ(ok("pra_get_default_exports_path"), shown.string());
    EXPECT_TRUE(std::filesystem::is_directory(shown));

    exec("UPDATE pra_settings SET export_folder_path = 'Lodgements' WHERE id = 'default'");
    EXPECT_EQ(fail("pra_get_export_folder", {{"matterId", matter_id_}}),
              "Validation error: Export folder must be a full path (e.g. C:\\Exports)");
    EXPECT_EQ(fail("pra_export_docx", {{"matterId", matter_id_}}),
              "Validation error: Export folder must be a full path (e.g. C:\\Exports)");
    EXPECT_FALSE(std::filesystem::exists("Lodgements"));
    EXPECT_EQ(ok("pra_get_default_exports_path"), shown.string());
}

}  // namespace
}  // namespace tbtest
