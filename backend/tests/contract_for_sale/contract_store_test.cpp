// The contract commands through the dispatcher on a real database: the first
// document of a matter, saving, the checklist rows, the library, the sample.
#include <regex>

#include "contract_for_sale/contract_fixture.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

class ContractStore : public ContractFixture {};

TEST_F(ContractStore, NewMattersContractIsTheDefaultWithTheFirmAndThePendingChecklist) {
    const std::string id = new_matter();
    json c = get(id);
    const json& d = c["data"];
    EXPECT_EQ(c["summary"]["status"], "draft");
    EXPECT_EQ(c["summary"]["title"], "Untitled Matter");
    EXPECT_NULL_MEMBER(c["summary"], "propertyAddress");
    EXPECT_EQ(d["sellers"][0]["capacity"], "beneficial owner");
    ASSERT_EQ(d["searches"].size(), 15u);
    EXPECT_EQ(d["searches"][0]["title"], "Land Registry folio search");
    EXPECT_EQ(d["searches"][10]["category"], "requisition");
    EXPECT_EQ(d["searches"][14]["sortOrder"], 15);
    for (const auto& s : d["searches"]) {
        EXPECT_EQ(s["status"], "pending");
        EXPECT_EQ(s["notes"], "");
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM cfs_matter_search_items WHERE matter_id = '" + id + "'"), 15);
    // Opening the tool stored the first document; with no address typed the
    // matter keeps the title it was given.
    EXPECT_EQ(text("SELECT title FROM matters WHERE id = '" + id + "'"), "New purchase");

    // A second load reads: same document, no new rows.
    json again = get(id);
    EXPECT_EQ(again, c);
    EXPECT_EQ(count("SELECT COUNT(*) FROM cfs_matter_search_items"), 15);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_tool_data WHERE tool_id = 'contract-for-sale'"), 1);
}

// The firm's details go under the side it acts for; the other side's
// solicitors are the user's to fill in.
TEST_F(ContractStore, NewContractPutsTheFirmOnTheSideItActsFor) {
    const json firm = {{"firmName", "Kilbride & Co"}, {"address", "3 Quay Street, Galway, H91 X2Y3"}, {"dx", nullptr},
                       {"phone", "091 555 010"}, {"email", "office@kilbride.ie"}};
    const json blank = {{"firmName", ""}, {"address", ""}, {"dx", nullptr}, {"phone", ""}, {"email", ""}};
    struct Case {
        const char* matter_type;
        json role;  // the case profile's transaction role
        const char* firm_side;
    } cases[] = {{"residential_purchase", nullptr, "purchaser"},
                 {"residential_sale", nullptr, "vendor"},
                 {"purchase_and_sale", "Vendor", "vendor"},
                 {"purchase_and_sale", "purchaser", "purchaser"}};
    for (const auto& c : cases) {
        const std::string id = new_matter("Side", {{"matter_type", c.matter_type}});
        if (!c.role.is_null())
            ok("update_matter", {{"input", {{"id", id}, {"case_profile", {{"folios", json::array()}, {"transaction_role", c.role}}}}}});
        const json s = get(id)["data"]["solicitors"];
        const std::string other = std::string(c.firm_side) == "vendor" ? "purchaser" : "vendor";
        EXPECT_EQ(s[c.firm_side], firm) << c.matter_type << " " << c.role;
        EXPECT_EQ(s[other], blank) << c.matter_type << " " << c.role;
    }
}

TEST_F(ContractStore, SaveRetitlesMapsTheStatusAndKeepsOrSetsTheReference) {
    const std::string id = new_matter();
    json d = get(id)["data"];
    exec("UPDATE matters SET reference = 'TB-2026-0007' WHERE id = '" + id + "'");
    const auto version = [&] { return count("SELECT sync_version FROM matters WHERE id = '" + id + "'"); };
    const auto before = version();

    json s = save(id, d);  // blank address: the matter keeps its own title
    EXPECT_EQ(s["summary"]["status"], "draft");
    EXPECT_EQ(s["summary"]["title"], "Untitled Matter");
    EXPECT_EQ(s["summary"]["referenceNumber"], "TB-2026-0007");
    EXPECT_EQ(text("SELECT title || '|' || status FROM matters WHERE id = '" + id + "'"), "New purchase|active");
    EXPECT_EQ(version(), before + 1);
    // A matter with no title left takes its reference.
    exec("UPDATE matters SET title = '  ' WHERE id = '" + id + "'");
    save(id, d);
    EXPECT_EQ(text("SELECT title FROM matters WHERE id = '" + id + "'"), "TB-2026-0007");
    // With no reference either, neither the blank title nor an empty one is kept.
    for (const char* blank_title : {"  ", ""}) {
        exec("UPDATE matters SET title = ?1, reference = NULL WHERE id = '" + id + "'", std::string(blank_title));
        d["property"]["address"] = " \t ";
        EXPECT_EQ(save(id, d)["summary"]["referenceNumber"], nullptr);
        EXPECT_EQ(text("SELECT title || '|' || quote(reference) FROM matters WHERE id = '" + id + "'"),
                  "Untitled Matter|NULL")
            << "title '" << blank_title << "'";
    }

    d["property"]["address"] = "  12 Main St  ";
    struct Case {
        json status;
        const char* workflow;
        const char* matter_status;
    } cases[] = {{"archived", "archived", "archived"}, {"Archived", "Archived", "active"},
                 {"completed", "completed", "completed"}, {"active", "active", "active"},
                 {nullptr, "draft", "active"}};
    for (const auto& c : cases) {
        json r = save(id, d, "REF-2", c.status);
        EXPECT_EQ(r["summary"]["status"], c.workflow);
        EXPECT_EQ(text("SELECT status FROM matters WHERE id = '" + id + "'"), c.matter_status) << c.workflow;
        EXPECT_EQ(text("SELECT json_extract(data_json, '$.workflowStatus') FROM matter_tool_data "
                       "WHERE matter_id = '" + id + "'"),
                  c.workflow);
    }
    EXPECT_EQ(text("SELECT title || '|' || reference FROM matters WHERE id = '" + id + "'"), "  12 Main St  |REF-2");
    save(id, d);  // no reference given: kept
    EXPECT_EQ(text("SELECT reference FROM matters WHERE id = '" + id + "'"), "REF-2");
    // An address typed over two lines titles the matter on one; the address
    // itself is kept as typed.
    d["property"]["address"] = "1 \"Main\" St\nCork";
    json two_lines = save(id, d);
    EXPECT_EQ(two_lines["summary"]["title"], "1 \"Main\" St, Cork");
    EXPECT_EQ(two_lines["summary"]["propertyAddress"], "1 \"Main\" St\nCork");
    EXPECT_EQ(text("SELECT title FROM matters WHERE id = '" + id + "'"), "1 \"Main\" St, Cork");
    EXPECT_EQ(get(id)["data"]["property"]["address"], "1 \"Main\" St\nCork");

    EXPECT_EQ(fail("cfs_save_matter", {{"matterId", "nope"}, {"data", d}}), "Not found: Matter not found: nope");
    json broken = d;
    broken.erase("optional");
    EXPECT_EQ(fail("cfs_save_matter", {{"matterId", id}, {"data", broken}}),
              "invalid args `data` for command `cfs_save_matter`: missing field `optional`");
}

// The export history lists the matter's own exports, the newest twenty.
TEST_F(ContractStore, TheExportListIsTheMattersTwentyNewest) {
    const std::string a = new_matter("A"), b = new_matter("B");
    EXPECT_EQ(ok("cfs_list_exports", {{"matterId", a}}), json::array());
    char stamp[32];
    for (int i = 1; i <= 22; ++i) {
        std::snprintf(stamp, sizeof stamp, "2026-03-%02dT10:00:00+00:00", i);
        // Entered out of order, so the list's order is its own.
        const std::string at = stamp;
        exec("INSERT INTO cfs_export_history (id, matter_id, export_type, file_path, created_at) "
             "VALUES (?1, ?2, 'contract_pdf', ?3, ?4)",
             "e" + std::to_string((i * 7) % 23), a, "/out/" + std::to_string(i) + ".pdf", at);
    }
    exec("INSERT INTO cfs_export_history (id, matter_id, export_type, file_path, created_at) "
         "VALUES ('other', ?1, 'searches_docx', NULL, '2027-01-01T00:00:00+00:00')",
         b);
    const json list = ok("cfs_list_exports", {{"matterId", a}});
    ASSERT_EQ(list.size(), 20u);
    EXPECT_EQ(list[0]["filePath"], "/out/22.pdf");
    EXPECT_EQ(list[0]["matterId"], a);
    EXPECT_EQ(list[0]["createdAt"], "2026-03-22T10:00:00+00:00");
    EXPECT_EQ(list[19]["filePath"], "/out/3.pdf");
    const json other = ok("cfs_list_exports", {{"matterId", b}});
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(other[0], json({{"id", "other"}, {"matterId", b}, {"exportType", "searches_docx"}, {"filePath", nullptr},
                              {"createdAt", "2027-01-01T00:00:00+00:00"}}));
}

TEST_F(ContractStore, SearchItemsAreSavedToTheirRowsAndOnlyWithinTheirOwnMatter) {
    const std::string a = new_matter("A"), b = new_matter("B");
    json da = get(a)["data"], db = get(b)["data"];
    da["searches"][0]["status"] = "complete";
    da["searches"][0]["notes"] = "Clear folio";
    da["searches"][1]["status"] = "na";
    save(a, da);
    EXPECT_EQ(text("SELECT status || '|' || notes FROM cfs_matter_search_items WHERE id = '" +
                   da["searches"][0]["id"].get<std::string>() + "'"),
              "complete|Clear folio");
    EXPECT_EQ(get(a)["data"]["searches"][1]["status"], "na");

    // Matter B's contract carrying A's row id changes nothing of A.
    db["searches"][0]["id"] = da["searches"][2]["id"];
    db["searches"][0]["status"] = "complete";
    db["searches"][0]["notes"] = "written through another matter";
    save(b, db);
    EXPECT_EQ(text("SELECT status || '|' || notes FROM cfs_matter_search_items WHERE id = '" +
                   da["searches"][2]["id"].get<std::string>() + "'"),
              "pending|");
}

// A store of the contract takes the time once: the matter and every
// checklist row it writes carry the same stamp, on the first opening as on
// a later save, so nothing reads one of them as changed after the other.
TEST_F(ContractStore, TheMatterAndTheChecklistRowsASaveWritesShareOneStamp) {
    const std::string id = new_matter();
    const auto stamps = [&] {
        return count("SELECT COUNT(DISTINCT updated_at) FROM (SELECT updated_at FROM matters WHERE id = '" + id +
                     "' UNION ALL SELECT updated_at FROM cfs_matter_search_items WHERE matter_id = '" + id + "')");
    };
    json d = get(id)["data"];
    EXPECT_EQ(stamps(), 1);
    d["searches"][0]["status"] = "complete";
    d["property"]["address"] = "4 Pier Road";
    save(id, d);
    EXPECT_EQ(stamps(), 1);
}

TEST_F(ContractStore, AFailedFirstLoadLeavesNothingSoTheNextIsClean) {
    const std::string id = new_matter();
    exec("CREATE TRIGGER refuse_document BEFORE INSERT ON matter_tool_data WHEN NEW.tool_id = 'contract-for-sale' "
         "BEGIN SELECT RAISE(ABORT, 'refused by test'); END;");
    const std::string title = text("SELECT title FROM matters WHERE id = '" + id + "'");
    EXPECT_EQ(fail("cfs_get_matter", {{"matterId", id}}), "Database error: refused by test");
    EXPECT_EQ(count("SELECT COUNT(*) FROM cfs_matter_search_items"), 0);
    EXPECT_EQ(text("SELECT title FROM matters WHERE id = '" + id + "'"), title);
    exec("DROP TRIGGER refuse_document");
    EXPECT_EQ(get(id)["data"]["searches"].size(), 15u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM cfs_matter_search_items"), 15);
}

// Each store of the document raises its row's version and the matter's by
// one; a matter moved to the bin is not found and nothing of it changes.
TEST_F(ContractStore, EachSaveRaisesBothVersionsByOneAndABinnedMatterIsNotFound) {
    const std::string id = new_matter();
    const auto versions = [&] {
        return text("SELECT m.sync_version || '|' || d.sync_version FROM matters m JOIN matter_tool_data d "
                    "ON d.matter_id = m.id AND d.tool_id = 'contract-for-sale' WHERE m.id = '" + id + "'");
    };
    const auto before = count("SELECT sync_version FROM matters WHERE id = '" + id + "'");
    json d = get(id)["data"];
    // The first load stored the document and marked the matter changed.
    const auto loaded = count("SELECT sync_version FROM matters WHERE id = '" + id + "'");
    EXPECT_EQ(loaded, before + 1);
    EXPECT_EQ(versions(), std::to_string(loaded) + "|1");
    d["property"]["address"] = "4 Pier Road";
    save(id, d);
    save(id, d);
    EXPECT_EQ(versions(), std::to_string(loaded + 2) + "|3");

    exec("UPDATE matters SET deleted_at = '2026-02-01T00:00:00+00:00' WHERE id = '" + id + "'");
    const std::string stored = text("SELECT data_json FROM matter_tool_data WHERE matter_id = '" + id + "'");
    d["property"]["address"] = "Written to the bin";
    const std::string missing = "Not found: Matter not found: " + id;
    EXPECT_EQ(fail("cfs_save_matter", {{"matterId", id}, {"data", d}}), missing);
    EXPECT_EQ(fail("cfs_get_matter", {{"matterId", id}}), missing);
    EXPECT_EQ(fail("cfs_get_contract_preview", {{"matterId", id}}), missing);
    EXPECT_EQ(versions(), std::to_string(loaded + 2) + "|3");
    EXPECT_EQ(text("SELECT data_json FROM matter_tool_data WHERE matter_id = '" + id + "'"), stored);
    EXPECT_EQ(text("SELECT title FROM matters WHERE id = '" + id + "'"), "4 Pier Road");
    EXPECT_EQ(count("SELECT COUNT(*) FROM cfs_matter_search_items WHERE matter_id = '" + id + "'"), 15);
}

// One command marks its matter changed once, however many of the matter's
// rows it writes: a first opening inserts the checklist rows, stores the
// document and retitles the matter (and saves again what the hub filled
// in); the sample does the same; an opening that stores nothing marks none.
// An export writes its history row, and on a contract never opened sets it
// up as well, in the same one mark.
TEST_F(ContractStore, OneCommandRaisesTheMattersVersionOnceAndAReadNone) {
    struct Case {
        const char* name;
        json extra;          // of the new matter
        bool opened_before;  // the contract stored by an earlier opening
        const char* command;
        int raised;
    } cases[] = {
        {"first opening", json::object(), false, "cfs_get_matter", 1},
        {"first opening the hub fills", {{"client_name", "Cian Walsh"}}, false, "cfs_get_matter", 1},
        {"first preview", json::object(), false, "cfs_get_contract_preview", 1},
        {"second opening", {{"client_name", "Cian Walsh"}}, true, "cfs_get_matter", 0},
        {"second preview", json::object(), true, "cfs_get_contract_preview", 0},
        {"sample without a checklist", json::object(), false, "cfs_load_sample_data", 1},
        {"sample over a stored contract", json::object(), true, "cfs_load_sample_data", 1},
        {"first export", json::object(), false, "cfs_export_document", 1},
        {"export of an opened contract", json::object(), true, "cfs_export_document", 1},
    };
    for (const auto& c : cases) {
        const std::string id = new_matter(c.name, c.extra);
        if (c.opened_before) get(id);
        const std::string version = "SELECT sync_version FROM matters WHERE id = '" + id + "'";
        const auto before = count(version);
        const bool exports = std::string(c.command) == "cfs_export_document";
        ok(c.command, exports ? json{{"request", {{"matterId", id}, {"exportType", "searches_pdf"}, {"outputPath", ""}, {"includeBranding", false}}}}
                              : json{{"matterId", id}});
        EXPECT_EQ(count(version), before + c.raised) << c.name;
        EXPECT_EQ(count("SELECT COUNT(*) FROM cfs_matter_search_items WHERE matter_id = '" + id + "'"), 15) << c.name;
    }
}

TEST_F(ContractStore, ASoftDeletedDocumentRowIsRevived) {
    const std::string id = new_matter();
    json d = get(id)["data"];
    d["property"]["address"] = "Gone Street";
    save(id, d);
    exec("UPDATE matter_tool_data SET deleted_at = '2026-01-01T00:00:00+00:00' WHERE matter_id = '" + id + "'");
    json c = get(id);
    EXPECT_EQ(c["summary"]["status"], "draft");
    EXPECT_EQ(c["data"]["property"]["address"], "");
    EXPECT_EQ(get(id), c);  // and it stays readable
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_tool_data WHERE matter_id = '" + id + "' AND deleted_at IS NULL"), 1);
}

TEST_F(ContractStore, AStoredDocumentThatDoesNotReadFailsAndIsLeftAlone) {
    const std::string id = new_matter();
    get(id);
    exec("UPDATE matter_tool_data SET data_json = '{\"data\":{}}' WHERE matter_id = '" + id + "'");
    const std::string e = fail("cfs_get_matter", {{"matterId", id}});
    EXPECT_EQ(e.rfind("A saved record could not be read: missing field `sellers` at line 1 column ", 0), 0u) << e;
    EXPECT_EQ(text("SELECT data_json FROM matter_tool_data WHERE matter_id = '" + id + "'"), "{\"data\":{}}");
    EXPECT_EQ(fail("cfs_get_matter", {{"matterId", "missing"}}), "Not found: Matter not found: missing");
}

// Opening a stored contract needs the firm's settings as its first opening
// did, whether or not the hub has anything to add: without them every open
// fails alike and the document is left as stored.
TEST_F(ContractStore, WithoutTheSettingsRowAStoredContractDoesNotOpenEither) {
    const std::string id = new_matter();
    get(id);
    const std::string stored = text("SELECT data_json FROM matter_tool_data WHERE matter_id = '" + id + "'");
    exec("DELETE FROM settings");
    for (const char* command : {"cfs_get_matter", "cfs_get_contract_preview", "cfs_compare_documents"}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(fail(command, {{"matterId", id}}), "Not found: Settings not found");
    }
    EXPECT_EQ(text("SELECT data_json FROM matter_tool_data WHERE matter_id = '" + id + "'"), stored);
}

TEST_F(ContractStore, OpeningCarriesTheHubsFactsIn) {
    const std::string id = new_matter("Hub", {{"client_name", "Róisín Byrne"}});
    json m = ok("get_matter", {{"id", id}});
    m["case_profile"]["property_address"] = "7 Hub Road";
    m["case_profile"]["purchase_price"] = 410000;
    m["key_dates"]["completion"] = "2026-09-01";
    ok("update_matter", {{"input", {{"id", id}, {"case_profile", m["case_profile"]}, {"key_dates", m["key_dates"]}}}});
    json c = get(id);
    EXPECT_EQ(c["data"]["property"]["address"], "7 Hub Road");
    EXPECT_EQ(c["data"]["buyers"][0]["fullName"], "Róisín Byrne");
    EXPECT_EQ(c["data"]["transaction"]["purchasePrice"], 410000.0);
    EXPECT_EQ(c["summary"]["completionDate"], "2026-09-01");
    EXPECT_EQ(text("SELECT title FROM matters WHERE id = '" + id + "'"), "7 Hub Road");
    EXPECT_EQ(text("SELECT json_extract(data_json, '$.data.property.address') FROM matter_tool_data "
                   "WHERE matter_id = '" + id + "'"),
              "7 Hub Road");
}

// The first seller's and buyer's names and the owners a contract holds are
// its own: an open fills them from the hub only while blank, and leaves a
// name the user typed, and the stored row with it, as it was.
TEST_F(ContractStore, AnOpenFillsOnlyBlankPartyNamesAndKeepsTheNamesTyped) {
    struct Case {
        const char* what;
        const char* matter_type;
        const char* seller;  // typed before the open
        const char* buyer;
        json owners;
        const char* seller_after;  // answered and stored after the open
        const char* buyer_after;
        json owners_after;
        bool stored_again;
    };
    const Case cases[] = {
        {"names typed on a purchase", "residential_purchase", "Typed Seller Ltd", "Ann & John Byrne",
         json::array({"Typed Owner"}), "Typed Seller Ltd", "Ann & John Byrne", json::array({"Typed Owner"}), false},
        {"names typed on a sale", "residential_sale", "Ann & John Byrne", "Typed Buyer",
         json::array({"Ann & John Byrne", "Second Owner"}), "Ann & John Byrne", "Typed Buyer",
         json::array({"Ann & John Byrne", "Second Owner"}), false},
        {"blank names on a purchase", "residential_purchase", " ", "", json::array({""}), "Vera Vendor", "Ann Byrne",
         json::array({""}), true},
        {"blank names on a sale", "residential_sale", "", "", json::array({" "}), "Ann Byrne", "",
         json::array({"Ann Byrne"}), true},
        {"no owners on a sale", "residential_sale", "Ann Byrne", "", json::array(), "Ann Byrne", "",
         json::array({"Ann Byrne"}), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string id = new_matter(c.what, {{"matter_type", c.matter_type}, {"client_name", "Ann Byrne"}});
        ok("update_matter",
           {{"input", {{"id", id}, {"case_profile", {{"folios", json::array()}, {"vendor_name", "Vera Vendor"}}}}}});
        json d = get(id)["data"];
        d["sellers"][0]["fullName"] = c.seller;
        d["buyers"][0]["fullName"] = c.buyer;
        d["property"]["registeredOwners"] = c.owners;
        save(id, d);
        const auto row = [&] {
            return text("SELECT m.sync_version || '|' || json_extract(t.data_json, '$.data.sellers[0].fullName') || "
                        "'|' || json_extract(t.data_json, '$.data.buyers[0].fullName') || '|' || "
                        "json_extract(t.data_json, '$.data.property.registeredOwners') FROM matters m JOIN "
                        "matter_tool_data t ON t.matter_id = m.id AND t.tool_id = 'contract-for-sale' "
                        "WHERE m.id = '" + id + "'");
        };
        const std::string before = row();
        const json opened = get(id)["data"];
        EXPECT_EQ(opened["sellers"][0]["fullName"], c.seller_after);
        EXPECT_EQ(opened["buyers"][0]["fullName"], c.buyer_after);
        EXPECT_EQ(opened["property"]["registeredOwners"], c.owners_after);
        const std::string after = row();
        EXPECT_NE(after.find(std::string("|") + c.seller_after + "|" + c.buyer_after + "|" + c.owners_after.dump()),
                  std::string::npos)
            << after;
        if (c.stored_again) EXPECT_NE(after, before);
        else EXPECT_EQ(after, before);
    }
}

// A contract kept with no folio row is shown one to type the folio into; that
// row alone is no change, so an opening the hub fills nothing into stores
// nothing and the next opening offers a row afresh. Once the hub has a folio
// the row carries it and is stored.
TEST_F(ContractStore, AFolioRowGivenOnlyToHoldTheHubsFolioIsShownButNotStored) {
    const std::string id = new_matter("No folio");
    json d = get(id)["data"];
    d["property"]["folios"] = json::array();
    save(id, d);
    const std::string version = "SELECT sync_version FROM matters WHERE id = '" + id + "'";
    const std::string stored_folios = "SELECT json_extract(data_json, '$.data.property.folios') FROM matter_tool_data "
                                      "WHERE matter_id = '" + id + "' AND tool_id = 'contract-for-sale'";
    const auto before = count(version);
    const json first = get(id)["data"]["property"]["folios"];
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]["folioNumber"], "");
    EXPECT_EQ(first[0]["id"].get<std::string>().size(), 36u);
    const json second = get(id)["data"]["property"]["folios"];
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NE(second[0]["id"], first[0]["id"]);
    EXPECT_EQ(text(stored_folios), "[]");
    EXPECT_EQ(count(version), before);

    json m = ok("get_matter", {{"id", id}});
    m["case_profile"]["folios"] = {"DN9876F", "DN1F"};
    ok("update_matter", {{"input", {{"id", id}, {"case_profile", m["case_profile"]}}}});
    const auto filled = count(version);
    const json opened = get(id)["data"]["property"]["folios"];
    ASSERT_EQ(opened.size(), 1u);  // the first folio only
    EXPECT_EQ(opened[0]["folioNumber"], "DN9876F");
    EXPECT_EQ(json::parse(text(stored_folios)), opened);
    EXPECT_EQ(count(version), filled + 1);
}

TEST_F(ContractStore, LibraryListsInItsOrderAndTheFirmsConditionsCanBeAddedEditedAndArchived) {
    json list = ok("cfs_list_special_conditions");
    std::vector<std::string> titles;
    for (const auto& c : list) titles.push_back(c["title"]);
    EXPECT_EQ(titles, (std::vector<std::string>{"BER Certificate", "Local Property Tax", "Service Charges",
                                                "Contents Exclusion", "Insurance", "No Alterations",
                                                "Planning Compliance", "Vacant Possession", "Boundary Confirmation",
                                                "Mortgage Discharge"}));
    EXPECT_TRUE(list[0]["isSystem"].get<bool>());
    EXPECT_NULL_MEMBER(list[0], "profileId");

    json mine = ok("cfs_upsert_special_condition", {{"title", "Access"}, {"bodyText", "Right of way."}});
    EXPECT_TRUE(std::regex_match(mine["id"].get<std::string>(),
                                 std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << mine["id"];
    EXPECT_EQ(mine["createdAt"], mine["updatedAt"]);
    EXPECT_NULL_MEMBER(mine, "category");
    EXPECT_FALSE(mine["isSystem"].get<bool>());
    // An id no row has is taken as it is; a missing title stores nothing.
    json named = ok("cfs_upsert_special_condition", {{"id", "firm-own-7"}, {"title", "Septic tank"}, {"bodyText", "S"}});
    EXPECT_EQ(named["id"], "firm-own-7");
    EXPECT_EQ(text("SELECT title FROM cfs_special_conditions WHERE id = 'firm-own-7'"), "Septic tank");
    ok("cfs_delete_special_condition", {{"id", "firm-own-7"}});
    const auto rows = count("SELECT COUNT(*) FROM cfs_special_conditions");
    EXPECT_EQ(fail("cfs_upsert_special_condition", {{"bodyText", "No title"}}),
              "invalid args `title` for command `cfs_upsert_special_condition`: command cfs_upsert_special_condition "
              "missing required key title");
    EXPECT_EQ(count("SELECT COUNT(*) FROM cfs_special_conditions"), rows);
    json other = ok("cfs_upsert_special_condition", {{"title", "Zoning"}, {"bodyText", "Z"}, {"category", "planning"}});
    list = ok("cfs_list_special_conditions");
    ASSERT_EQ(list.size(), 12u);
    EXPECT_EQ(list[10]["title"], "Access");  // no category: first of the firm's own
    EXPECT_EQ(list[11]["title"], "Zoning");

    json edited = ok("cfs_upsert_special_condition",
                     {{"id", mine["id"]}, {"title", "Access (edited)"}, {"bodyText", "Right of way over lane."}});
    EXPECT_EQ(edited["createdAt"], mine["createdAt"]);
    EXPECT_EQ(edited["bodyText"], "Right of way over lane.");

    // A system condition updated through its own id is answered as it is stored.
    json system = ok("cfs_upsert_special_condition",
                     {{"id", list[0]["id"]}, {"title", "BER Certificate"}, {"bodyText", "New text"}, {"category", "ber"}});
    EXPECT_TRUE(system["isSystem"].get<bool>());
    EXPECT_EQ(system["createdAt"], list[0]["createdAt"]);

    EXPECT_TRUE(ok("cfs_delete_special_condition", {{"id", list[0]["id"]}}).is_null());  // built in: stays
    EXPECT_TRUE(ok("cfs_delete_special_condition", {{"id", other["id"]}}).is_null());
    list = ok("cfs_list_special_conditions");
    EXPECT_EQ(list.size(), 11u);
    json revived = ok("cfs_upsert_special_condition", {{"id", other["id"]}, {"title", "Zoning 2"}, {"bodyText", "Z"}});
    EXPECT_TRUE(revived["isArchived"].get<bool>());  // archiving is final; the answer says so
    EXPECT_EQ(ok("cfs_list_special_conditions").size(), 11u);
}

// Categories and titles sort byte by byte, capitals before small letters,
// as the library is listed the same on every machine.
TEST_F(ContractStore, TheFirmsConditionsAreListedByCategoryThenTitleByteByByte) {
    for (const auto& [title, category] : std::vector<std::pair<std::string, std::string>>{
             {"beta", "title"}, {"Zed", "title"}, {"Alpha", "ber"}, {"Quay", "Planning"}})
        ok("cfs_upsert_special_condition", {{"title", title}, {"bodyText", "Text"}, {"category", category}});
    std::vector<std::string> firms;
    for (const auto& c : ok("cfs_list_special_conditions"))
        if (!c["isSystem"].get<bool>()) firms.push_back(c["title"]);
    EXPECT_EQ(firms, (std::vector<std::string>{"Quay", "Alpha", "Zed", "beta"}));
}

// A library row holding a value of another type than its column's fails the
// list in the database's words, rather than reading as a firm condition or
// an empty text.
TEST_F(ContractStore, ALibraryRowOfTheWrongTypeFailsTheList) {
    const std::string id = ok("cfs_list_special_conditions")[0]["id"];
    const struct {
        const char* set;
        const char* error;
    } cases[] = {
        {"is_system = 'yes'", "Database error: Invalid column type Text at index: 4, name: is_system"},
        {"title = X'41'", "Database error: Invalid column type Blob at index: 1, name: title"},
    };
    for (const auto& c : cases) {
        exec(std::string("UPDATE cfs_special_conditions SET ") + c.set + " WHERE id = ?1", id);
        EXPECT_EQ(fail("cfs_list_special_conditions"), c.error) << c.set;
        exec("UPDATE cfs_special_conditions SET is_system = 1, title = 'Insurance' WHERE id = ?1", id);
    }
}

// A catalogue row or an export row stored with a value of the wrong type (a
// text column holding bytes, a number column holding text)
// fails the read that meets it in the database's words, rather than giving a
// matter's checklist, or the export history, a value made up from it; a
// position past 32 bits reads as the nearest one, as every list position does.
TEST_F(ContractStore, ACatalogueOrExportRowOfTheWrongTypeFailsItsRead) {
    get(new_matter("Seeds"));  // the first opening puts the catalogue in
    const std::string first = text("SELECT id FROM cfs_search_templates WHERE sort_order = 1");
    const std::string a = new_matter("A");
    exec("INSERT INTO cfs_export_history (id, matter_id, export_type, file_path, created_at) "
         "VALUES ('e1', ?1, 'contract_pdf', '/out/a.pdf', '2026-03-01T10:00:00+00:00')",
         a);
    const struct {
        const char* table;
        const char* set;
        const char* error;
    } cases[] = {
        {"cfs_search_templates", "title = X'41'", "Database error: Invalid column type Blob at index: 2, name: title"},
        {"cfs_search_templates", "description = X'41'", "Database error: Invalid column type Blob at index: 3, name: description"},
        {"cfs_search_templates", "sort_order = 'first'", "Database error: Invalid column type Text at index: 4, name: sort_order"},
        {"cfs_export_history", "export_type = X'41'", "Database error: Invalid column type Blob at index: 2, name: export_type"},
        {"cfs_export_history", "file_path = X'2F'", "Database error: Invalid column type Blob at index: 3, name: file_path"},
    };
    for (const auto& c : cases) {
        const std::string table = c.table;
        const bool catalogue = table == "cfs_search_templates";
        exec("UPDATE " + table + " SET " + c.set + " WHERE id = ?1", catalogue ? first : std::string("e1"));
        const std::string fresh = new_matter("Fresh");
        EXPECT_EQ(catalogue ? fail("cfs_get_matter", {{"matterId", fresh}}) : fail("cfs_list_exports", {{"matterId", a}}),
                  c.error)
            << c.set;
        if (catalogue)
            exec("UPDATE cfs_search_templates SET title = 'Land Registry folio search', description = 'Folio and "
                 "ownership search in the Land Registry', sort_order = 1 WHERE id = ?1",
                 first);
        else
            exec("UPDATE cfs_export_history SET export_type = 'contract_pdf', file_path = '/out/a.pdf' WHERE id = 'e1'");
    }
    EXPECT_EQ(ok("cfs_list_exports", {{"matterId", a}})[0]["filePath"], "/out/a.pdf");

    exec("UPDATE cfs_search_templates SET sort_order = 4294967297 WHERE id = ?1", first);
    const json items = get(new_matter("Wide"))["data"]["searches"];
    ASSERT_EQ(items.size(), 15u);
    EXPECT_EQ(items[14]["templateId"], first);
    EXPECT_EQ(items[14]["sortOrder"], 2147483647);
}

// The built-in rows are put in only where a table is empty: a firm whose
// library holds one row, even an archived one of its own, gets no built-in
// conditions back, while an emptied checklist catalogue is filled again at
// the next opening of a contract.
TEST_F(ContractStore, EachCatalogueIsSeededOnlyWhileItsOwnTableIsEmpty) {
    json first = ok("cfs_upsert_special_condition", {{"title", "Access"}, {"bodyText", "Right of way."}});
    json second = ok("cfs_upsert_special_condition", {{"title", "Access"}, {"bodyText", "Right of way."}});
    EXPECT_NE(first["id"], second["id"]);  // no id given twice: two conditions
    EXPECT_EQ(count("SELECT COUNT(*) FROM cfs_special_conditions WHERE title = 'Access'"), 2);

    exec("DELETE FROM cfs_special_conditions WHERE id <> '" + first["id"].get<std::string>() + "'");
    ok("cfs_delete_special_condition", {{"id", first["id"]}});
    exec("DELETE FROM cfs_search_templates");
    const std::string id = new_matter();
    EXPECT_EQ(get(id)["data"]["searches"].size(), 15u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM cfs_search_templates WHERE is_system = 1"), 15);
    EXPECT_EQ(count("SELECT COUNT(*) FROM cfs_special_conditions"), 1);
    EXPECT_EQ(ok("cfs_list_special_conditions"), json::array());
}

TEST_F(ContractStore, SampleContractUsesTheMattersFactsAndKeepsItsChecklist) {
    exec("UPDATE settings SET data_json = json_set(data_json, '$.firm.firm_name', '') WHERE id = 'default'");
    const std::string id = new_matter();
    json first = ok("cfs_load_sample_data", {{"matterId", id}});
    const json& d = first["data"];
    EXPECT_EQ(d["property"]["address"], "12 Oak Avenue, Ranelagh, Dublin 6");
    EXPECT_EQ(d["property"]["folios"][0]["folioNumber"], "DUB12345F");
    EXPECT_EQ(d["transaction"]["purchasePrice"], 485000.0);
    EXPECT_EQ(d["transaction"]["deposit"]["amount"], 48500.0);
    EXPECT_EQ(d["transaction"]["balanceDue"], 436500.0);
    EXPECT_EQ(d["transaction"]["proposedCompletionDate"], "2026-07-01");
    EXPECT_EQ(d["optional"]["stampDuty"]["estimatedDuty"], 4850.0);
    EXPECT_EQ(d["solicitors"]["purchaser"]["firmName"], "Kesterby & Partners Solicitors");
    std::vector<std::string> selected;
    for (const auto& c : d["specialConditions"]["selected"]) selected.push_back(c["title"]);
    EXPECT_EQ(selected, (std::vector<std::string>{"BER Certificate", "Law Society 2022 — BER certificate",
                                                  "Law Society 2022 — VAT on deposit", "Local Property Tax",
                                                  "Service Charges"}));
    int complete = 0;
    for (const auto& s : d["searches"]) complete += s["status"] == "complete";
    EXPECT_EQ(complete, 4);
    EXPECT_EQ(d["searches"][3]["title"], "Sheriff and Revenue Sheriff search");
    // The completed four are the first four by sort order, the rest left pending.
    std::vector<std::string> completed;
    for (std::size_t i = 0; i < d["searches"].size(); ++i) {
        const json& s = d["searches"][i];
        if (i > 0) {
            EXPECT_LT(d["searches"][i - 1]["sortOrder"], s["sortOrder"]) << i;
        }
        EXPECT_EQ(s["status"], i < 4 ? "complete" : "pending") << s["title"];
        if (s["status"] == "complete") completed.push_back(s["title"]);
    }
    EXPECT_EQ(completed, (std::vector<std::string>{"Land Registry folio search", "Planning search",
                                                   "Revenue Commissioner search", "Sheriff and Revenue Sheriff search"}));
    EXPECT_EQ(text("SELECT title FROM matters WHERE id = '" + id + "'"), "12 Oak Avenue, Ranelagh, Dublin 6");

    json again = ok("cfs_load_sample_data", {{"matterId", id}});
    EXPECT_EQ(again["data"]["searches"], d["searches"]);
    EXPECT_EQ(count("SELECT COUNT(*) FROM cfs_matter_search_items"), 15);
    EXPECT_EQ(count("SELECT COUNT(*) FROM cfs_special_conditions WHERE title LIKE 'Law Society 2022%'"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM cfs_matter_search_items WHERE status = 'complete'"), 4);

    // A sale matter with a client: the client sells.
    const std::string sale = new_matter("Sale", {{"matter_type", "residential_sale"}, {"client_name", "Eimear Daly"}});
    json s = ok("cfs_load_sample_data", {{"matterId", sale}});
    EXPECT_EQ(s["data"]["sellers"][0]["fullName"], "Eimear Daly");
    EXPECT_EQ(s["data"]["property"]["registeredOwners"], json::array({"Eimear Daly"}));
}

// What the matter already knows comes before the sample's own values, and a
// second load rebuilds the document from those sources while the checklist
// stays as the user left it (its first four items completed again).
TEST_F(ContractStore, TheSampleTakesTheMattersFactsAndASecondLoadKeepsTheChecklistAsLeft) {
    const std::string id = new_matter("Facts", {{"client_name", "Róisín Byrne"}});
    json m = ok("get_matter", {{"id", id}});
    m["case_profile"]["property_address"] = "3 Mill Lane, Kilkenny";
    m["case_profile"]["purchase_price"] = 312350;
    m["case_profile"]["folios"] = {"KK1F", "KK2F"};
    m["case_profile"]["vendor_name"] = "Tadhg Ó Ceallaigh";
    m["key_dates"]["completion"] = "2026-11-20";
    ok("update_matter", {{"input", {{"id", id}, {"case_profile", m["case_profile"]}, {"key_dates", m["key_dates"]}}}});

    json d = ok("cfs_load_sample_data", {{"matterId", id}})["data"];
    EXPECT_EQ(d["sellers"][0]["fullName"], "Tadhg Ó Ceallaigh");
    EXPECT_EQ(d["buyers"][0]["fullName"], "Róisín Byrne");  // the client, on the purchaser's side
    EXPECT_EQ(d["property"]["registeredOwners"], json::array({"Tadhg Ó Ceallaigh"}));
    EXPECT_EQ(d["property"]["address"], "3 Mill Lane, Kilkenny");
    ASSERT_EQ(d["property"]["folios"].size(), 1u);  // the first folio only
    EXPECT_EQ(d["property"]["folios"][0]["folioNumber"], "KK1F");
    EXPECT_EQ(d["transaction"]["purchasePrice"], 312350.0);
    EXPECT_EQ(d["transaction"]["deposit"]["amount"], 31235.0);
    EXPECT_EQ(d["transaction"]["balanceDue"], 281115.0);
    EXPECT_EQ(d["optional"]["stampDuty"]["estimatedDuty"], 3124.0);  // 3123.5, half away from zero
    EXPECT_EQ(d["transaction"]["proposedCompletionDate"], "2026-11-20");
    EXPECT_EQ(d["solicitors"]["purchaser"]["firmName"], "Kilbride & Co");
    EXPECT_EQ(text("SELECT title FROM matters WHERE id = '" + id + "'"), "3 Mill Lane, Kilkenny");

    // The user reopens the folio search, notes another item and edits the
    // description; the sample loaded again keeps the checklist rows and notes.
    d["searches"][0]["status"] = "pending";
    d["searches"][6]["notes"] = "Asked the council";
    d["property"]["description"] = "Cottage";
    save(id, d);
    const json again = ok("cfs_load_sample_data", {{"matterId", id}})["data"];
    ASSERT_EQ(again["searches"].size(), d["searches"].size());
    for (std::size_t i = 0; i < again["searches"].size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(again["searches"][i]["id"], d["searches"][i]["id"]);
        EXPECT_EQ(again["searches"][i]["status"], i < 4 ? "complete" : d["searches"][i]["status"]);
        EXPECT_EQ(again["searches"][i]["notes"], d["searches"][i]["notes"]);
    }
    EXPECT_EQ(text("SELECT notes FROM cfs_matter_search_items WHERE id = '" +
                   again["searches"][6]["id"].get<std::string>() + "'"),
              "Asked the council");
    EXPECT_EQ(count("SELECT COUNT(*) FROM cfs_matter_search_items WHERE matter_id = '" + id + "'"), 15);
    EXPECT_EQ(count("SELECT COUNT(*) FROM cfs_matter_search_items WHERE matter_id = '" + id +
                    "' AND status = 'complete'"),
              4);
    EXPECT_EQ(again["property"]["description"],
              "Two-storey detached residence with front and rear gardens, garage and driveway.");
}

// The sample's fixed sections, and its library conditions: an archived firm
// condition of a Law Society title does not stand for it, so the sample adds
// its own (a built-in one, which cannot be archived); the five chosen are
// copies of the library's first five, numbered from 0.
TEST_F(ContractStore, TheSampleSetsEachSectionAndAddsTheLawSocietyConditionsAsBuiltIn) {
    json mine = ok("cfs_upsert_special_condition", {{"title", "Law Society 2022 \xE2\x80\x94 Data protection"},
                                                    {"bodyText", "Our own words."},
                                                    {"category", "general"}});
    ok("cfs_delete_special_condition", {{"id", mine["id"]}});
    exec("UPDATE settings SET data_json = json_set(data_json, '$.firm.solicitor_name', 'Aoife N\xC3\xAD Bhriain') "
         "WHERE id = 'default'");
    const std::string id = new_matter();
    const json d = ok("cfs_load_sample_data", {{"matterId", id}})["data"];

    EXPECT_EQ(count("SELECT COUNT(*) FROM cfs_special_conditions WHERE title LIKE 'Law Society 2022%' AND "
                    "is_system = 1 AND is_archived = 0"),
              3);
    const json library = ok("cfs_list_special_conditions");
    ASSERT_EQ(d["specialConditions"]["selected"].size(), 5u);
    for (int i = 0; i < 5; ++i) {
        const json& c = d["specialConditions"]["selected"][i];
        SCOPED_TRACE(c.dump());
        EXPECT_EQ(c["conditionId"], library[i]["id"]);
        EXPECT_EQ(c["sortOrder"], i);
        EXPECT_EQ(c["isCustom"], false);
        EXPECT_EQ(c["text"], library[i]["bodyText"]);
    }
    ok("cfs_delete_special_condition", {{"id", library[1]["id"]}});  // "Law Society 2022 — BER certificate"
    EXPECT_EQ(ok("cfs_list_special_conditions").size(), library.size());

    EXPECT_EQ(d["sellers"][0]["capacity"], "beneficial owner");
    EXPECT_NULL_MEMBER(d["buyers"][0], "capacity");
    EXPECT_EQ(d["property"]["description"],
              "Two-storey detached residence with front and rear gardens, garage and driveway.");
    EXPECT_EQ(d["property"]["ber"], json({{"rating", "B2"}, {"berNumber", "123456789"}, {"dateOfIssue", "2024-06-01"},
                                          {"assessor", "Sample BER Assessor Ltd"}}));
    EXPECT_EQ(d["property"]["registeredOwners"], json::array({d["sellers"][0]["fullName"]}));
    EXPECT_EQ(d["transaction"]["deposit"]["paymentMethod"], "bank_transfer");
    EXPECT_EQ(d["solicitors"]["vendor"]["address"], "100 Grafton Street, Dublin 2");
    EXPECT_EQ(d["solicitors"]["handlingSolicitor"], "Aoife N\xC3\xAD Bhriain");
    EXPECT_EQ(d["optional"]["stampDuty"]["propertyType"], "residential");
    EXPECT_EQ(d["optional"]["stampDuty"]["isFirstTimeBuyer"], false);
    EXPECT_EQ(d["optional"]["stampDuty"]["notes"], "Indicative stamp duty \xE2\x80\x94 verify with Stamp Duty tool.");
}

// A sample that cannot be made writes nothing: not the Law Society
// conditions, not the matter's checklist.
TEST_F(ContractStore, ASampleThatCannotBeMadeWritesNothing) {
    const std::string id = new_matter();
    struct Case {
        std::string matter_id;
        std::string error;
    };
    exec("INSERT INTO matter_tool_data (id, matter_id, tool_id, data_json, created_at, updated_at) VALUES "
         "('td-bad', ?1, 'contract-for-sale', '{not json', '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z')",
         id);
    for (const Case& c : {Case{"nope", "Not found: Matter not found: nope"},
                          Case{id, "A saved record could not be read: key must be a string at line 1 column 2"}}) {
        SCOPED_TRACE(c.matter_id);
        EXPECT_EQ(fail("cfs_load_sample_data", {{"matterId", c.matter_id}}), c.error);
        EXPECT_EQ(count("SELECT COUNT(*) FROM cfs_special_conditions WHERE title LIKE 'Law Society 2022%'"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM cfs_matter_search_items"), 0);
    }
}

TEST_F(ContractStore, ValidationCompletionAndHelpNeedNoState) {
    const std::string id = new_matter();
    json d = complete(id);
    EXPECT_EQ(ok("cfs_validate_matter_data", {{"data", d}}),
              json::array({{{"field", "searches"}, {"message", "15 search/requisition items remain outstanding."},
                            {"severity", "warning"}}}));
    EXPECT_EQ(ok("cfs_compute_completion", {{"data", d}}), 75);
    json help = ok("cfs_get_placeholder_help");
    ASSERT_EQ(help.size(), 19u);
    EXPECT_EQ(help[0], json({{"key", "{{FIRM_NAME}}"}, {"description", "Your firm name"}}));
    EXPECT_EQ(help[18]["key"], "{{PURCHASER_SOLICITOR}}");
    EXPECT_EQ(ok("cfs_get_placeholder_help"), help);

    // A contract in order: no findings, answered as an empty list, and the
    // stored contract's preview carries an empty array of warnings.
    for (auto& item : d["searches"]) item["status"] = "complete";
    EXPECT_EQ(ok("cfs_validate_matter_data", {{"data", d}}), json::array());
    save(id, d);
    const json preview = ok("cfs_get_contract_preview", {{"matterId", id}});
    EXPECT_EQ(preview["warnings"], json::array());
    EXPECT_EQ(preview["html"].get<std::string>().rfind("<!DOCTYPE html>", 0), 0u);
}

}  // namespace
}  // namespace tbtest
