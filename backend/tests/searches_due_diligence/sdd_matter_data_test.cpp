// What the searches tool takes from and gives to the rest of the matter:
// the two sample profiles, the context offered by the other tools and its
// merge, the requisition text of a finding, and attachments.
#include <functional>
#include <filesystem>
#include <fstream>
#include <map>

#include "searches_due_diligence/sdd_fixture.hpp"
#include "base/file_names.hpp"
#include "modules/searches_due_diligence/db/attachments_store.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;

class SddMatterData : public SddFixture {
protected:
    std::string file(const std::string& name, const std::string& content = "%PDF-1.4 search result") {
        fs::path p = dir_.path() / "picked" / name;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }
};

TEST_F(SddMatterData, ResidentialSampleWithBuiltInValues) {
    const std::string id = new_matter();
    const auto version = count("SELECT sync_version FROM matters WHERE id = '" + id + "'");
    json d = ok("sdd_load_sample_data", {{"matterId", id}});
    EXPECT_EQ(d["meta"]["mode"], "quick");
    EXPECT_EQ(d["meta"]["status"], "in_progress");
    EXPECT_EQ(d["meta"]["deadlines"]["completion_date"], "2026-07-01");
    EXPECT_NULL_MEMBER(d["meta"]["deadlines"], "instruction_date");
    EXPECT_EQ(d["property"]["address"], "12 Oak Avenue, Ranelagh, Dublin 6");
    EXPECT_EQ(d["property"]["county"], "Dublin");
    EXPECT_EQ(d["property"]["folios"], json::array({"DN12345F"}));
    EXPECT_EQ(d["parties"]["vendor_names"], json::array({"Colm & Sarah Vaughan"}));
    EXPECT_EQ(d["parties"]["purchaser_names"], json::array({"Orla & Ian Brady"}));
    ASSERT_EQ(d["findings"].size(), 1u);
    EXPECT_EQ(d["findings"][0]["title"], "Planning permission conditions");
    EXPECT_EQ(d["findings"][0]["id"].get<std::string>().size(), 36u);
    EXPECT_EQ(search(d, "planning_search")["status"], "received");
    EXPECT_EQ(search(d, "planning_search")["provider"], "D\xC3\xBAn Laoghaire-Rathdown");
    EXPECT_EQ(search(d, "local_authority_search")["cost_eur"], 195.0);
    EXPECT_NULL_MEMBER(search(d, "building_compliance"), "order_reference");
    // A result summary is the sample's text as given, its date as written there.
    EXPECT_EQ(search(d, "ber_certificate")["result_summary"], "BER B2 \xE2\x80\x94 valid to 2034-01-15.");
    EXPECT_EQ(count("SELECT sync_version FROM matters WHERE id = '" + id + "'"), version + 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_tool_data WHERE tool_id = 'searches-due-diligence'"), 1);

    // Once the document has an address it is answered as it is: nothing is
    // written, and the matter is left as it was.
    json again = ok("sdd_load_sample_data", {{"matterId", id}});
    EXPECT_EQ(again["findings"][0]["id"], d["findings"][0]["id"]);
    EXPECT_EQ(count("SELECT sync_version FROM sdd_matter_data"), 1);
    EXPECT_EQ(count("SELECT sync_version FROM matters WHERE id = '" + id + "'"), version + 1);
}

// A matter that is not there, or is in the bin, takes no sample: the load
// answers its matter's refusal and leaves no document behind.
TEST_F(SddMatterData, NoSampleForAMatterThatIsNotThere) {
    const std::string binned = new_matter();
    exec("UPDATE matters SET deleted_at = 'gone' WHERE id = ?1", binned);
    for (const std::string& id : {std::string("nope"), binned}) {
        EXPECT_EQ(fail("sdd_load_sample_data", {{"matterId", id}}), "Not found: Matter not found: " + id);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM sdd_matter_data"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_tool_data WHERE tool_id = 'searches-due-diligence'"), 0);
}

TEST_F(SddMatterData, AgriculturalSampleFromTheCaseSummary) {
    const std::string id = new_matter();
    update_matter(id, {{"client_name", "Niamh Harkin"},
                       {"case_profile", {{"case_summary", "Sale of the FARM at Rahan"}, {"folios", {"A", "B"}}}},
                       {"key_dates", {{"completion", "2026-12-12"}, {"instruction_date", "2026-01-02"}}}});
    json blank = detail(id);  // the hub fills what it can; the address stays blank
    blank["property"]["address"] = "   ";
    save(blank);
    json d = ok("sdd_load_sample_data", {{"matterId", id}});
    EXPECT_EQ(d["meta"]["mode"], "full");
    EXPECT_EQ(d["meta"]["status"], "awaiting_results");
    EXPECT_EQ(d["meta"]["deadlines"]["completion_date"], "2026-12-12");
    EXPECT_EQ(d["meta"]["deadlines"]["instruction_date"], "2026-01-02");
    EXPECT_EQ(d["property"]["address"], "Hartnett Farm, 120 acres, Tullamore, Co. Offaly");
    EXPECT_EQ(d["property"]["county"], "Offaly");
    EXPECT_EQ(d["property"]["folios"], json::array({"OY98765F"}));
    EXPECT_TRUE(d["property"]["is_agricultural"].get<bool>());
    EXPECT_EQ(d["parties"]["vendor_names"], json::array({"Niamh Harkin"}));
    EXPECT_EQ(d["parties"]["purchaser_names"], json::array({"Liffey Homes Ltd"}));
    EXPECT_TRUE(d["findings"].empty());
    EXPECT_EQ(search(d, "flood_risk")["result_summary"], "River Shannon flood zone \xE2\x80\x94 southern boundary only.");
    // The agricultural searches join the checklist only at the rebuild, without the sample's values.
    EXPECT_TRUE(search(d, "agricultural_entitlements")["visible"].get<bool>());
    EXPECT_EQ(search(d, "agricultural_entitlements")["status"], "not_required");
    for (const char* key : {"nitrates_directive", "forestry_licence"}) {
        EXPECT_EQ(search(d, key)["status"], "not_required") << key;
        EXPECT_NULL_MEMBER(search(d, key), "provider") << key;
    }
}

// The matter's own facts where it has them; the residential sample replaces
// every earlier finding with its one, the agricultural one keeps them.
TEST_F(SddMatterData, TheSampleTakesTheMattersFactsAndOnlyTheResidentialOneReplacesFindings) {
    struct Case {
        const char* address;
        const char* mode;
        const char* county;
        json folios;
        json purchasers;
        std::vector<std::string> findings;
    } cases[] = {
        {"4 Main Street, Tullamore", "quick", "Offaly", {"F1"}, {"Niamh Kelly"}, {"Planning permission conditions"}},
        {"Hill Farm, Navan, Co. Meath", "full", "Dublin", {"OY98765F"}, {"Liffey Homes Ltd"}, {"Earlier finding"}},
    };
    for (const auto& c : cases) {
        const std::string id = new_matter();
        update_matter(id, {{"client_name", "Niamh Kelly"},
                           {"case_profile", {{"property_address", c.address}, {"folios", {"F1", "F2", "F3"}}}}});
        json d = detail(id);
        d["property"]["address"] = "";
        d["findings"] = json::array({{{"id", "f-old"}, {"search_key", "planning_search"}, {"title", "Earlier finding"},
                                      {"description", "d"}, {"risk", "red"}, {"status", "open"},
                                      {"created_at", "2026-01-01T00:00:00Z"}}});
        save(d);
        json s = ok("sdd_load_sample_data", {{"matterId", id}});
        EXPECT_EQ(s["meta"]["mode"], c.mode) << c.address;
        EXPECT_EQ(s["property"]["address"], c.address);
        EXPECT_EQ(s["property"]["county"], c.county) << c.address;
        EXPECT_EQ(s["property"]["folios"], c.folios) << c.address;
        EXPECT_EQ(s["parties"]["purchaser_names"], c.purchasers) << c.address;
        std::vector<std::string> titles;
        for (const auto& f : s["findings"]) titles.push_back(f["title"]);
        EXPECT_EQ(titles, c.findings) << c.address;
    }
}

// The sample writes only the members it names: what the user set elsewhere
// (the contract date, the simple view, the eircode, the property's and the
// vendor's flags) stays as it was stored, whichever profile is chosen.
TEST_F(SddMatterData, TheSampleLeavesWhatItDoesNotNameAsStored) {
    for (const char* summary : {"Purchase of a house", "Sale of a farm"}) {
        const std::string id = new_matter();
        update_matter(id, {{"case_profile", {{"case_summary", summary}, {"folios", json::array()}}}});
        json d = detail(id);
        d["property"]["address"] = "";
        d["meta"]["deadlines"]["contract_date"] = "2026-04-04";
        d["meta"]["simple_view"] = true;
        d["property"]["eircode"] = "D06 X2Y3";
        for (const char* flag : {"is_apartment", "is_leasehold", "is_agricultural", "is_commercial"})
            d["property"][flag] = true;
        d["parties"]["vendor_type"] = "company";
        d["parties"]["vendor_is_company"] = true;
        save(d);
        json s = ok("sdd_load_sample_data", {{"matterId", id}});
        EXPECT_NE(s["property"]["address"], "") << summary;
        EXPECT_EQ(s["meta"]["deadlines"]["contract_date"], "2026-04-04") << summary;
        EXPECT_TRUE(s["meta"]["simple_view"].get<bool>()) << summary;
        EXPECT_EQ(s["property"]["eircode"], "D06 X2Y3") << summary;
        for (const char* flag : {"is_apartment", "is_leasehold", "is_agricultural", "is_commercial"})
            EXPECT_TRUE(s["property"][flag].get<bool>()) << summary << " " << flag;
        EXPECT_EQ(s["parties"]["vendor_type"], "company") << summary;
        EXPECT_TRUE(s["parties"]["vendor_is_company"].get<bool>()) << summary;
    }
}

// A case-hub address of white space alone is no address: the sample takes
// its own, so a second "Load sample" finds the document named and keeps the
// findings the user has recorded since.
TEST_F(SddMatterData, AnAddressOfWhiteSpaceAloneIsReplacedByTheSamplesOwn) {
    for (const char* blank : {"\v", "\f\t "}) {
        const std::string id = new_matter();
        update_matter(id, {{"case_profile", {{"property_address", blank}, {"folios", json::array()}}}});
        json d = ok("sdd_load_sample_data", {{"matterId", id}});
        EXPECT_EQ(d["property"]["address"], "12 Oak Avenue, Ranelagh, Dublin 6");
        d["findings"].push_back({{"id", "f-mine"}, {"search_key", "flood_risk"}, {"title", "Mine"}, {"description", "d"},
                                 {"risk", "red"}, {"status", "open"}, {"created_at", "2026-01-01T00:00:00Z"}});
        save(d);
        json again = ok("sdd_load_sample_data", {{"matterId", id}});
        EXPECT_EQ(again["findings"].size(), 2u);
    }
}

TEST_F(SddMatterData, ContextOffersFromLiveSourcesOnly) {
    const std::string id = new_matter();
    exec("UPDATE matters SET client_name = 'Ciara Doyle', reference = 'KB-7' WHERE id = ?1", id);
    json offers = ok("sdd_get_matter_context", {{"matterId", id}});
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0]["source_tool"], "core");
    EXPECT_EQ(offers[0]["client_name"], "Ciara Doyle");
    EXPECT_EQ(offers[0]["reference"], "KB-7");

    // An address emptied in the case hub is still one the case profile holds.
    update_matter(id, {{"case_profile", {{"property_address", ""}, {"folios", json::array()}}}});
    offers = ok("sdd_get_matter_context", {{"matterId", id}});
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0]["source_tool"], "case-hub");
    EXPECT_EQ(offers[0]["property_address"], "");
    EXPECT_EQ(offers[0]["client_name"], "Ciara Doyle");

    update_matter(id, {{"case_profile", {{"property_address", ""}, {"vendor_name", "Vendor V"}, {"folios", json::array()}}},
                       {"key_dates", {{"completion", "2026-09-09"}}}});
    exec("INSERT INTO matter_tool_data (id, matter_id, tool_id, data_json, created_at, updated_at) "
         "VALUES ('t1', ?1, 'contract-for-sale', ?2, 'x', 'x')",
         id, std::string(R"({"data":{"property":{"address":"Contract Address","county":"Kerry","tenure":"leasehold",)"
                         R"("propertyType":"apartment","folios":[{"folioNumber":"KY1"}]},"sellers":[{"fullName":"S"}],)"
                         R"("searches":[{"category":"planning","title":"Planning","status":"received","provider":"KCC"}]}})"));
    exec("INSERT INTO pra_properties (id, matter_id, address, county, sort_order, created_at, updated_at, deleted_at) "
         "VALUES ('p0', ?1, 'Deleted first', 'X', 0, 'x', 'x', 'gone'), ('p1', ?1, 'Registry Address', '', 1, 'x', 'x', NULL)",
         id);
    exec("INSERT INTO rot_search_results (id, matter_id, search_type, title, status, notes, sort_order, created_at, "
         "updated_at, deleted_at) VALUES ('r1', ?1, 'judgment', 'Judgments', 'ok', 'REF-9', 1, 'x', 'x', NULL), "
         "('r2', ?1, 'flood', 'Flood', 'adverse', NULL, 0, 'x', 'x', 'gone')",
         id);
    offers = ok("sdd_get_matter_context", {{"matterId", id}});
    ASSERT_EQ(offers.size(), 4u);
    EXPECT_EQ(offers[0]["source_tool"], "case-hub");
    EXPECT_EQ(offers[0]["sellers"], json::array({"Vendor V"}));
    EXPECT_EQ(offers[0]["completion_date"], "2026-09-09");
    EXPECT_EQ(offers[1]["source_tool"], "contract-for-sale");
    EXPECT_EQ(offers[1]["vendor_type"], "individual");
    EXPECT_EQ(offers[1]["searches"][0]["provider"], "KCC");
    EXPECT_EQ(offers[2]["source_tool"], "pra-builder");
    EXPECT_EQ(offers[2]["property_address"], "Registry Address");
    EXPECT_EQ(offers[2]["county"], "");
    EXPECT_EQ(offers[3]["source_tool"], "requisitions-on-title");
    ASSERT_EQ(offers[3]["searches"].size(), 1u);  // the deleted result is not offered
    EXPECT_EQ(offers[3]["searches"][0]["order_reference"], "REF-9");
    EXPECT_NULL_MEMBER(offers[3]["searches"][0], "provider");

    // Applying the contract's offer: address into the blank document, flags from type and tenure, searches merged.
    json d = ok("sdd_apply_context", {{"matterId", id}, {"import", offers[1]}});
    EXPECT_EQ(d["property"]["address"], "Contract Address");
    EXPECT_EQ(d["property"]["folios"], json::array({"KY1"}));  // the document had none
    EXPECT_EQ(d["parties"]["vendor_names"], json::array({"S"}));
    EXPECT_TRUE(d["property"]["is_apartment"].get<bool>());
    EXPECT_TRUE(d["property"]["is_leasehold"].get<bool>());
    EXPECT_EQ(search(d, "planning_search")["status"], "received");
    EXPECT_EQ(search(d, "planning_search")["provider"], "KCC");
    EXPECT_TRUE(search(d, "mud_search")["visible"].get<bool>());  // the rules see the merged facts
    // The land registry's offer keeps the address and replaces the county.
    d = ok("sdd_apply_context", {{"matterId", id}, {"import", offers[2]}});
    EXPECT_EQ(d["property"]["address"], "Contract Address");
    EXPECT_EQ(d["property"]["county"], "");

    // A deleted contract row offers nothing; neither does text that is not JSON.
    exec("UPDATE matter_tool_data SET deleted_at = 'gone' WHERE id = 't1'");
    offers = ok("sdd_get_matter_context", {{"matterId", id}});
    for (const auto& o : offers) EXPECT_NE(o["source_tool"], "contract-for-sale");
    json bad = offers[0];
    bad.erase("searches");
    EXPECT_EQ(fail("sdd_apply_context", {{"matterId", id}, {"import", bad}}),
              "invalid args `import` for command `sdd_apply_context`: missing field `searches`");
    // One search that does not read fails the whole import: the good search before it lands nowhere.
    json before = ok("sdd_get_detail", {{"matterId", id}});
    json half = offers[0];
    half["searches"] = json::array({{{"search_type", "Bankruptcy"}, {"title", "Vendor"}, {"status", "ok"}}, true});
    EXPECT_EQ(fail("sdd_apply_context", {{"matterId", id}, {"import", half}}),
              "invalid args `import` for command `sdd_apply_context`: invalid type: boolean `true`, expected struct "
              "ImportedSearch");
    EXPECT_EQ(ok("sdd_get_detail", {{"matterId", id}})["searches"], before["searches"]);
    EXPECT_EQ(search(before, "bankruptcy_search")["status"], "not_required");  // what the good search would have set
    EXPECT_EQ(fail("sdd_get_matter_context", {{"matterId", "nope"}}), "Not found: Matter not found: nope");
}

// An imported address fills a document that names no property yet, blanks
// alone counting as none, and never replaces one it names.
TEST_F(SddMatterData, AnImportedAddressFillsOnlyADocumentWithoutOne) {
    struct Case {
        const char* stored;
        json imported;
        const char* kept;
    };
    const std::vector<Case> cases = {
        {"", "4 Quay Street", "4 Quay Street"},
        {"   ", "4 Quay Street", "4 Quay Street"},
        {"\t\r\n", "4 Quay Street", "4 Quay Street"},
        {"5 Dock Road", "4 Quay Street", "5 Dock Road"},
        {" 5 Dock Road ", "4 Quay Street", " 5 Dock Road "},
        {"  ", nullptr, "  "},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("stored \"") + c.stored + "\"");
        const std::string id = new_matter();
        json d = detail(id);
        d["property"]["address"] = c.stored;
        ASSERT_EQ(save(d)["property"]["address"], c.stored);
        const json import = {{"source_tool", "case-hub"}, {"property_address", c.imported}, {"folios", json::array()},
                             {"buyers", json::array()},   {"sellers", json::array()},         {"vendor_is_company", false},
                             {"searches", json::array()}};
        EXPECT_EQ(ok("sdd_apply_context", {{"matterId", id}, {"import", import}})["property"]["address"], c.kept);
        EXPECT_EQ(detail(id)["property"]["address"], c.kept);
    }
}

// A requisitions list whose reading fails part way offers nothing, never the
// results read before the failure as though they were all of them.
TEST_F(SddMatterData, ARequisitionsListThatFailsPartWayIsNotOffered) {
    const std::string id = new_matter();
    exec("INSERT INTO rot_search_results (id, matter_id, search_type, title, status, sort_order, created_at, "
         "updated_at) VALUES ('r1', ?1, 'flood', 'Flood', 'received', 0, 'x', 'x'), "
         "('r2', ?1, 'judgment', 'Judgments', 'received', 1, 'x', 'x')",
         id);
    const auto offered_tools = [&] {
        std::vector<std::string> tools;
        for (const auto& o : ok("sdd_get_matter_context", {{"matterId", id}})) tools.push_back(o["source_tool"]);
        return tools;
    };
    ASSERT_EQ(offered_tools(), std::vector<std::string>{"requisitions-on-title"});
    // The rows read in list order from an index, the second failing once it
    // is reached: the first has been read by then.
    exec("ALTER TABLE rot_search_results RENAME TO rot_rows");
    exec("CREATE INDEX rot_rows_in_order ON rot_rows (matter_id, sort_order, created_at)");
    exec("CREATE VIEW rot_search_results AS SELECT id, matter_id, CASE WHEN sort_order > 0 THEN "
         "abs(sort_order - 9223372036854775807 - 2) ELSE search_type END AS search_type, title, status, ordered_date, "
         "received_date, result_summary, notes, sort_order, created_at, deleted_at FROM rot_rows");
    EXPECT_EQ(offered_tools(), std::vector<std::string>{"core"});
}

// A requisitions result that does not read as text where a text belongs is
// left out, and the results after it are still offered, in list order.
TEST_F(SddMatterData, AnUnreadableRequisitionsResultIsLeftOutAndTheRestOffered) {
    const std::string id = new_matter();
    exec("INSERT INTO rot_search_results (id, matter_id, search_type, title, status, received_date, notes, "
         "sort_order, created_at, updated_at) VALUES "
         "('r1', ?1, 'flood', 'Flood', X'00', NULL, NULL, 0, 'x', 'x'), "
         "('r2', ?1, 'judgment', 'Judgments', 'received', NULL, X'00', 1, 'x', 'x'), "
         "('r3', ?1, 'planning', 'Planning', 'ordered', NULL, 'N1', 2, 'x', 'x'), "
         "('r4', ?1, X'01', 'Rates', 'ordered', NULL, NULL, 3, 'x', 'x'), "
         "('r5', ?1, 'bankruptcy', 'Bankruptcy', 'received', '2026-01-02', NULL, 4, 'x', 'x')",
         id);
    const json offers = ok("sdd_get_matter_context", {{"matterId", id}});
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0]["source_tool"], "requisitions-on-title");
    std::vector<std::string> titles;
    for (const auto& s : offers[0]["searches"]) titles.push_back(s["title"]);
    EXPECT_EQ(titles, (std::vector<std::string>{"Planning", "Bankruptcy"}));
    EXPECT_EQ(offers[0]["searches"][1]["received_date"], "2026-01-02");
}

// The requisitions offer brings its searches with the document's own facts,
// so taking it changes only the searches and the flags its tenure and type
// decide; a contract whose stored text is not JSON is simply not offered.
TEST_F(SddMatterData, TheRequisitionsOfferChangesOnlyTheSearches) {
    const std::string id = new_matter();
    json d = detail(id);
    d["property"]["address"] = "5 Dock Road";
    d["property"]["county"] = "Cork";
    d["property"]["tenure"] = "Leasehold";
    d["parties"]["vendor_names"] = {"V"};
    d["parties"]["vendor_is_company"] = true;
    d["meta"]["deadlines"]["completion_date"] = "2026-10-01";
    search(d, "flood_risk")["provider"] = "OPW";
    search(d, "flood_risk")["status"] = "ordered";
    d = save(d);
    exec("INSERT INTO matter_tool_data (id, matter_id, tool_id, data_json, created_at, updated_at) "
         "VALUES ('t1', ?1, 'contract-for-sale', 'not json', 'x', 'x')",
         id);
    exec("INSERT INTO rot_search_results (id, matter_id, search_type, title, status, notes, sort_order, created_at, "
         "updated_at) VALUES ('r1', ?1, 'flood', 'Flood report', 'adverse', 'FR-2', 0, 'x', 'x')",
         id);
    const json offers = ok("sdd_get_matter_context", {{"matterId", id}});
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0]["source_tool"], "requisitions-on-title");
    EXPECT_EQ(offers[0]["county"], "Cork");
    EXPECT_EQ(offers[0]["sellers"], json::array({"V"}));

    json after = ok("sdd_apply_context", {{"matterId", id}, {"import", offers[0]}});
    EXPECT_TRUE(after["property"]["is_leasehold"].get<bool>());  // set again from the tenure text
    d["property"]["is_leasehold"] = true;
    for (const char* part : {"property", "parties"}) EXPECT_EQ(after[part], d[part]) << part;
    EXPECT_EQ(after["meta"]["deadlines"], d["meta"]["deadlines"]);
    EXPECT_EQ(search(after, "flood_risk")["provider"], "OPW");  // its own value stays
    EXPECT_EQ(search(after, "flood_risk")["order_reference"], "FR-2");
    EXPECT_EQ(search(after, "flood_risk")["status"], "ordered");  // only a not-required search takes the word
}

// A contract just started holds a seller, a buyer and a folio row with
// nothing typed in them. The offer lists them as the contract holds them, but
// they name nobody and no folio: the import stores none of them, says no
// vendor kind for them, and leaves the lists for the case hub's real names.
TEST_F(SddMatterData, TheNewContractsBlankRowsAreNotTakenAndBlockNothing) {
    const std::string id = new_matter();
    json d = detail(id);
    d["parties"]["vendor_type"] = "company";
    save(d);
    exec("INSERT INTO matter_tool_data (id, matter_id, tool_id, data_json, created_at, updated_at) "
         "VALUES ('t1', ?1, 'contract-for-sale', ?2, 'x', 'x')",
         id, std::string(R"({"data":{"sellers":[{"fullName":""}],"buyers":[{"fullName":" "},{"fullName":"Aoife Brennan"}],)"
                         R"("property":{"folios":[{"folioNumber":""}]}}})"));
    json offers = ok("sdd_get_matter_context", {{"matterId", id}});
    ASSERT_EQ(offers[0]["source_tool"], "contract-for-sale");
    EXPECT_EQ(offers[0]["sellers"], json::array({""}));
    EXPECT_EQ(offers[0]["folios"], json::array({""}));
    EXPECT_NULL_MEMBER(offers[0], "vendor_type");

    json after = ok("sdd_apply_context", {{"matterId", id}, {"import", offers[0]}});
    EXPECT_EQ(after["parties"]["vendor_names"], json::array());
    EXPECT_EQ(after["parties"]["purchaser_names"], json::array({"Aoife Brennan"}));
    EXPECT_EQ(after["parties"]["vendor_type"], "company");
    EXPECT_EQ(after["property"]["folios"], json::array());

    update_matter(id, {{"case_profile", {{"vendor_name", "Vera Vendor"}, {"folios", json::array({"DN2F"})}}}});
    offers = ok("sdd_get_matter_context", {{"matterId", id}});
    ASSERT_EQ(offers[0]["source_tool"], "case-hub");
    after = ok("sdd_apply_context", {{"matterId", id}, {"import", offers[0]}});
    EXPECT_EQ(after["parties"]["vendor_names"], json::array({"Vera Vendor"}));
    EXPECT_EQ(after["property"]["folios"], json::array({"DN2F"}));
}

// A search reaches the diary, the letters and the client account under the
// title the searches workspace shows it by: a catalogue search stored under a
// name the catalogue has since changed, blank or under another name goes by
// the catalogue's title; a search of the user's own keeps its title.
TEST_F(SddMatterData, ASearchIsPublishedUnderTheTitleTheWorkspaceShows) {
    struct Case {
        const char* key;
        const char* stored;  // the stored title
        const char* shown;
    };
    // In checklist order, the order the letters list them in.
    const std::vector<Case> cases = {
        {"land_registry_folio", "", "Land Registry / Folio Search"},
        {"planning_search", "Planning", "Planning Register Search"},
        {"agricultural_entitlements", "Basic Payment Scheme / Entitlements Search",
         "Basic Income Support for Sustainability (BISS) / Entitlements Search"},
        {"septic_survey", "Septic tank survey", "Septic tank survey"},
    };
    const std::string id = new_matter();
    json d = detail(id);
    d["property"]["is_agricultural"] = true;
    d["searches"] = json::array();
    for (const auto& c : cases)
        d["searches"].push_back({{"key", c.key}, {"section", "title"}, {"title", c.shown}, {"status", "ordered"},
                                 {"cost_eur", 50.0}, {"ordered_date", "2026-03-02"}, {"visible", true},
                                 {"risk_level", "amber"}});
    save(d);
    // The titles as an older program, or another installation, stored them.
    json stored = json::parse(text("SELECT data_json FROM sdd_matter_data WHERE matter_id = ?1", id).value());
    for (auto& s : stored["searches"])
        for (const auto& c : cases)
            if (s["key"] == c.key) s["title"] = c.stored;
    exec("UPDATE sdd_matter_data SET data_json = ?1 WHERE matter_id = ?2", stored.dump(), id);

    ok("dd_sync_matter", {{"matterId", id}});
    std::map<std::string, std::string> diary;
    for (const auto& x : ok("dd_list_for_matter", {{"matterId", id}}))
        if (x["source_key"].is_string()) diary[x["source_key"]] = x["title"];
    std::map<std::string, std::string> account;
    for (const auto& x : ok("ca_suggest_for_matter", {{"matterId", id}})) account[x["source_key"]] = x["title"];
    const std::string letter =
        ok("lng_preview_once_off", {{"matterId", id}, {"draftHtml", "{{outstanding_searches}}"}})["merged_text"];
    json workspace = detail(id);
    std::string outstanding;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(search(workspace, c.key)["title"], c.shown);
        EXPECT_EQ(diary["sdd:item:" + std::string(c.key)], "Search: " + std::string(c.shown));
        EXPECT_EQ(account["sdd:search:" + std::string(c.key)], "Search \xE2\x80\x94 " + std::string(c.shown));
        outstanding += (outstanding.empty() ? "- " : "\n- ") + std::string(c.shown);
    }
    EXPECT_EQ(letter, outstanding);
}

TEST_F(SddMatterData, RequisitionClipboardText) {
    const std::string id = new_matter();
    json d = detail(id);
    d["findings"] = json::array(
        {{{"id", "f1"}, {"search_key", "planning_search"}, {"title", "Extension"}, {"description", "No cert"},
          {"risk", "amber"}, {"status", "open"}, {"notes", "Ask for the certificate."}, {"created_at", ""}},
         {{"id", "f2"}, {"search_key", "gone"}, {"title", "T"}, {"description", "D"}, {"risk", "red"},
          {"status", "open"}, {"created_at", ""}},
         {{"id", "f3"}, {"search_key", "planning_search"}, {"title", "  Spaced <b>&amp; "}, {"description", " D\n"},
          {"risk", "green"}, {"status", "resolved"}, {"notes", ""}, {"created_at", ""}}});
    save(d);
    EXPECT_EQ(ok("sdd_format_requisition_clipboard", {{"matterId", id}, {"findingId", "f1"}}),
              "Requisition: Extension\n\nFollowing review of the Planning Register Search (search: Planning Register "
              "Search), please confirm:\n\nNo cert\n\nSuggested action: Ask for the certificate.");
    EXPECT_EQ(ok("sdd_format_requisition_clipboard", {{"matterId", id}, {"findingId", "f2"}}),
              "Requisition: T\n\nFollowing review of the due diligence search, please confirm:\n\nD\n\nSuggested "
              "action: Please provide full details and copies of all relevant documentation.");
    // Stored and read back, every value goes in as typed (ids compared
    // exactly), and empty notes leave the suggested action empty.
    EXPECT_EQ(ok("sdd_format_requisition_clipboard", {{"matterId", id}, {"findingId", "f3"}}),
              "Requisition:   Spaced <b>&amp; \n\nFollowing review of the Planning Register Search (search: Planning "
              "Register Search), please confirm:\n\n D\n\n\nSuggested action: ");
    EXPECT_EQ(fail("sdd_format_requisition_clipboard", {{"matterId", id}, {"findingId", "x"}}),
              "Not found: Finding not found");
    EXPECT_EQ(fail("sdd_format_requisition_clipboard", {{"matterId", id}, {"findingId", "F1"}}),
              "Not found: Finding not found");
    // A stored list that repeats an id is worded from the first of them.
    exec("UPDATE sdd_matter_data SET data_json = json_insert(data_json, '$.findings[#]', "
         "json_set(json_extract(data_json, '$.findings[0]'), '$.title', 'Later')) WHERE matter_id = ?1",
         id);
    EXPECT_EQ(ok("sdd_format_requisition_clipboard", {{"matterId", id}, {"findingId", "f1"}})
                  .get<std::string>()
                  .substr(0, 24),
              "Requisition: Extension\n\n");
    // A matter whose searches were never stored has no findings; one that
    // is not there answers its matter's refusal.
    EXPECT_EQ(fail("sdd_format_requisition_clipboard", {{"matterId", new_matter()}, {"findingId", "f1"}}),
              "Not found: Finding not found");
    EXPECT_EQ(fail("sdd_format_requisition_clipboard", {{"matterId", "nope"}, {"findingId", "f1"}}),
              "Not found: Matter not found: nope");
}

TEST_F(SddMatterData, AFileSentFromABrowserIsFiledFromItsBytes) {
    const std::string id = new_matter();
    const json bytes = {{"file_name", "Folio DN2.pdf"}, {"content_base64", "JVBERi0xLjQgZm9saW8="}};  // "%PDF-1.4 folio"
    json a = ok("sdd_attach_file", {{"matterId", id}, {"sourcePath", "Folio DN2.pdf"}, {"searchKey", "land_registry_folio"},
                                    {"content", bytes}});
    EXPECT_EQ(a["file_name"], "Folio DN2.pdf");
    ASSERT_TRUE(a["matter_file_id"].is_string());
    EXPECT_EQ(tb::files::read_file_whole(a["file_path"].get<std::string>()).value(), "%PDF-1.4 folio");
    EXPECT_FALSE(fs::exists(dir_.path() / "uploads") && !fs::is_empty(dir_.path() / "uploads"))
        << "the received bytes are not left behind";

    // Not filed, the bytes would have no home once the call has answered.
    const auto files = count("SELECT COUNT(*) FROM matter_files");
    EXPECT_EQ(fail("sdd_attach_file", {{"matterId", id}, {"sourcePath", "x.pdf"}, {"archiveToDocumentRoom", false},
                                       {"content", bytes}}),
              "Validation error: A file sent from the browser must be saved to the document room");
    EXPECT_EQ(fail("sdd_attach_file", {{"matterId", id}, {"sourcePath", "x.pdf"},
                                       {"content", {{"file_name", "x.pdf"}, {"content_base64", "%%"}}}})
                  .rfind("Validation error: Invalid base64: ", 0),
              0u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files"), files);
}

// An attachment added or removed queues the tool's change (naming the row an
// attach stored) and the document it filed, so another installation hears of
// both; an attach whose change cannot be queued keeps nothing.
TEST_F(SddMatterData, AttachmentsReachTheOutboxWithTheDocumentTheyFiled) {
    cloud_sync_on();
    const std::string id = new_matter();
    const std::string tool_entity = id + "__searches-due-diligence";
    const auto queued = [&](const std::string& type, const std::string& entity) {
        return text("SELECT COUNT(*) || ':' || COALESCE(group_concat(payload_json, '|'), '') FROM sync_outbox WHERE "
                    "entity_type = '" + type + "' AND entity_id = '" + entity + "'");
    };
    std::string filed_id;
    const struct {
        const char* name;
        std::function<json()> write;
    } writes[] = {
        {"filed", [&] {
             json a = ok("sdd_attach_file", {{"matterId", id}, {"sourcePath", file("Folio DN1.pdf")}});
             filed_id = a["id"];
             return a;
         }},
        {"linked", [&] {
             return ok("sdd_attach_file", {{"matterId", id}, {"sourcePath", file("Map.pdf")},
                                           {"archiveToDocumentRoom", false}});
         }},
        {"deleted", [&] {
             EXPECT_EQ(ok("sdd_delete_attachment", {{"id", filed_id}}), nullptr);
             return json{{"id", filed_id}};
         }},
    };
    for (const auto& w : writes) {
        SCOPED_TRACE(w.name);
        exec("DELETE FROM sync_outbox");
        const json row = w.write();
        const std::string tool_change = queued("matter_tool_data", tool_entity);
        EXPECT_TRUE(tool_change.starts_with("1:")) << "the tool's change is queued once: " << tool_change;
        if (std::string(w.name) != "deleted") {
            EXPECT_NE(tool_change.find(row["id"].get<std::string>()), std::string::npos) << tool_change;
        }
        if (row.contains("matter_file_id") && row["matter_file_id"].is_string()) {
            EXPECT_TRUE(queued("matter_file", row["matter_file_id"]).starts_with("1:")) << "the filed document is queued";
        }
    }
    // An id that names no attachment changes nothing and queues nothing.
    exec("DELETE FROM sync_outbox");
    EXPECT_EQ(ok("sdd_delete_attachment", {{"id", "no-such-attachment"}}), nullptr);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox"), 0);

    const std::string written = "SELECT (SELECT COUNT(*) FROM sdd_attachments) || '/' || (SELECT COUNT(*) FROM "
                                "matter_files) || '/' || (SELECT COUNT(*) FROM sync_outbox)";
    const std::string before = text(written);
    break_inserts("sync_outbox");
    EXPECT_NE(fail("sdd_attach_file", {{"matterId", id}, {"sourcePath", file("Late.pdf")}}).find("refused by test"),
              std::string::npos);
    EXPECT_EQ(text(written), before) << "nothing written, nothing queued";
}

TEST_F(SddMatterData, AttachmentsArchivedIntoTheMattersDocuments) {
    const std::string id = new_matter();
    const std::string picked = file("Folio DN1.pdf");
    json a = ok("sdd_attach_file", {{"matterId", id}, {"sourcePath", picked}, {"searchKey", "land_registry_folio"}});
    EXPECT_EQ(a["file_name"], "Folio DN1.pdf");
    ASSERT_TRUE(a["matter_file_id"].is_string());
    const std::string copy = a["file_path"];
    EXPECT_NE(copy, picked);
    EXPECT_TRUE(fs::exists(copy));
    EXPECT_NE(copy.find(id), std::string::npos);
    EXPECT_EQ(text("SELECT category || '/' || direction FROM matter_files WHERE id = ?1", a["matter_file_id"].get<std::string>()),
              "searches/inbound");

    json b = ok("sdd_attach_file", {{"matterId", id}, {"sourcePath", "/nowhere/.."}, {"findingId", nullptr},
                                    {"archiveToDocumentRoom", false}, {"notes", "kept elsewhere"}});
    EXPECT_EQ(b["file_name"], "attachment");
    EXPECT_EQ(b["file_path"], "/nowhere/..");
    EXPECT_NULL_MEMBER(b, "matter_file_id");
    EXPECT_NULL_MEMBER(b, "search_key");

    // Archiving a file that is not there fails and leaves nothing behind.
    const auto files = count("SELECT COUNT(*) FROM matter_files");
    EXPECT_EQ(fail("sdd_attach_file", {{"matterId", id}, {"sourcePath", "/nowhere/x.pdf"}}),
              "Not found: File not found: /nowhere/x.pdf");
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files"), files);
    // An attach that fails after the copy keeps neither the document nor the copy.
    break_inserts("sdd_attachments");
    EXPECT_NE(fail("sdd_attach_file", {{"matterId", id}, {"sourcePath", file("Late.pdf")}}).find("refused by test"),
              std::string::npos);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files"), files);
    const auto stored_files = std::distance(fs::directory_iterator(fs::path(copy).parent_path()), fs::directory_iterator());
    EXPECT_EQ(stored_files, 1);

    // Newest first; a deleted one is gone from the list, and deleting it again still answers.
    json list = ok("sdd_list_attachments", {{"matterId", id}});
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["id"], b["id"]);
    EXPECT_EQ(list[1]["id"], a["id"]);
    ok("sdd_delete_attachment", {{"id", list[0]["id"]}});
    ok("sdd_delete_attachment", {{"id", list[0]["id"]}});
    const json left = ok("sdd_list_attachments", {{"matterId", id}});
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]["id"], a["id"]);
    EXPECT_EQ(ok("sdd_list_attachments", {{"matterId", "nope"}}), json::array());
}

// Each archived attachment is a document of its own among the matter's
// papers (a file attached again is no new version of the first), inbound
// under "searches", carrying the note and the matter's profile, dated at the
// attach; removing the attachment leaves the document.
TEST_F(SddMatterData, EachArchivedAttachmentIsADocumentOfItsOwn) {
    const std::string id = new_matter();
    const std::string picked = file("Certificate.pdf");
    json first = ok("sdd_attach_file", {{"matterId", id}, {"sourcePath", picked}, {"notes", "From the council"}});
    json second = ok("sdd_attach_file", {{"matterId", id}, {"sourcePath", picked}, {"archiveToDocumentRoom", nullptr}});
    ASSERT_TRUE(first["matter_file_id"].is_string());
    ASSERT_TRUE(second["matter_file_id"].is_string());
    EXPECT_NE(first["file_path"], second["file_path"]);
    EXPECT_EQ(first["notes"], "From the council");
    const auto row = [&](const json& a) {
        return *text("SELECT category || '|' || direction || '|' || COALESCE(NULLIF(notes, ''), '-') || '|' || "
                     "COALESCE(profile_id, '-') || '|' || version || '|' || is_current || '|' || (file_path = ?2) || "
                     "'|' || (julianday(document_date) BETWEEN julianday('now') - 0.01 AND julianday('now') + 0.01) "
                     "FROM matter_files WHERE id = ?1",
                     a["matter_file_id"].get<std::string>(), a["file_path"].get<std::string>());
    };
    EXPECT_EQ(row(first), "searches|inbound|From the council|profile-master|1|1|1|1");
    EXPECT_EQ(row(second), "searches|inbound|-|profile-master|1|1|1|1");
    EXPECT_EQ(count("SELECT COUNT(DISTINCT COALESCE(NULLIF(version_group_id, ''), id)) FROM matter_files "
                    "WHERE matter_id = '" + id + "'"),
              2);
    ok("sdd_delete_attachment", {{"id", first["id"]}});
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + id + "' AND deleted_at IS NULL"), 2);
}

// The name an attachment is listed under: the picked path's last part, or
// "attachment" where that part is no name or is not text the list can show.
TEST(SddAttachmentNames, TheLastPartOfThePathOrAttachment) {
    struct Case {
        std::string path;
        std::string name;
    } cases[] = {
        {"/picked/Folio DN1.pdf", "Folio DN1.pdf"},
        {"C:\\Scans\\Map.pdf", "Map.pdf"},
        {"Certificate.pdf", "Certificate.pdf"},
        {"/picked/Caoimhín.pdf", "Caoimhín.pdf"},
        {"/nowhere/..", "attachment"},
        {"/picked/", "attachment"},
        {"", "attachment"},
        {"/picked/\xff\xfe.pdf", "attachment"},
        {"/picked/Ca\xc3.pdf", "attachment"},
    };
    for (const auto& c : cases) EXPECT_EQ(tb::sdd::attachment_file_name(c.path), c.name) << c.path;
}

// Adding or removing an attachment is recorded as a write of the matter's
// searches work, whether or not its document was ever saved: the vault
// keeps the document as it then stands (for an unsaved matter, the one the
// tool opens with, nothing stored for it), the outbox the change, and no
// failure is reported.
TEST_F(SddMatterData, AnAttachmentsChangeIsRecordedWithTheDocumentAsItStands) {
    cloud_sync_on();
    struct Case {
        const char* name;
        bool saved;
        bool removing;
        bool archived = false;
    } cases[] = {
        {"attached, never saved", false, false},
        {"removed, never saved", false, true},
        {"attached, saved", true, false},
        {"removed, saved", true, true},
        {"removed, never saved, matter archived", false, true, true},
        {"removed, saved, matter archived", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string id = new_matter();
        const std::string key = id + "__searches-due-diligence";
        const json opened = detail(id);
        if (c.saved) save(opened);
        const std::string attachment = "att-" + id;
        if (c.removing)
            exec("INSERT INTO sdd_attachments (id, matter_id, file_name, file_path, created_at, updated_at) "
                 "VALUES (?1, ?2, 'Map.pdf', '/elsewhere/Map.pdf', '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z')",
                 attachment, id);
        const auto outbox = [&] {
            return count("SELECT COUNT(*) FROM sync_outbox WHERE entity_id = '" + key + "'");
        };
        const auto before = outbox();
        if (c.archived) exec("UPDATE matters SET deleted_at = '2026-02-01T00:00:00Z' WHERE id = ?1", id);

        testing::internal::CaptureStderr();
        if (c.removing)
            ok("sdd_delete_attachment", {{"id", attachment}});
        else
            ok("sdd_attach_file",
               {{"matterId", id}, {"sourcePath", "/elsewhere/Map.pdf"}, {"archiveToDocumentRoom", false}});
        const json copy = vault_copy("matter_tool_data", key);
        const std::string log = testing::internal::GetCapturedStderr();

        EXPECT_EQ(log.find("record_change failed"), std::string::npos) << log;
        EXPECT_EQ(outbox(), before + 1);
        if (!copy.is_object()) {
            ADD_FAILURE() << "no vault copy: " << copy;
            continue;
        }
        EXPECT_EQ(copy["matter_id"], id);
        if (c.saved) {
            EXPECT_EQ(copy["tool_id"], "searches-due-diligence");
        } else {
            EXPECT_EQ(keys(copy, false), keys(opened, false));
            EXPECT_EQ(count("SELECT COUNT(*) FROM sdd_matter_data WHERE matter_id = '" + id + "'"), 0);
            EXPECT_EQ(count("SELECT COUNT(*) FROM matter_tool_data WHERE matter_id = '" + id +
                            "' AND tool_id = 'searches-due-diligence'"),
                      0);
        }
    }
}

// An attachment keeps its first time as its last; a removed matter takes none.
TEST_F(SddMatterData, AnAttachmentIsStampedOnceAndARemovedMatterTakesNone) {
    const std::string id = new_matter();
    json a = ok("sdd_attach_file", {{"matterId", id}, {"sourcePath", "/elsewhere/Map.pdf"}, {"archiveToDocumentRoom", false},
                                    {"findingId", "f1"}});
    EXPECT_EQ(a["updated_at"], a["created_at"]);
    EXPECT_EQ(a["finding_id"], "f1");
    ok("sdd_delete_attachment", {{"id", a["id"]}});
    EXPECT_EQ(text("SELECT updated_at = created_at AND sync_version = 2 FROM sdd_attachments WHERE id = ?1",
                   a["id"].get<std::string>()),
              "1");

    exec("UPDATE matters SET deleted_at = 'gone' WHERE id = ?1", id);
    EXPECT_EQ(fail("sdd_attach_file", {{"matterId", id}, {"sourcePath", "/elsewhere/Late.pdf"}, {"archiveToDocumentRoom", false}}),
              "Not found: Matter not found: " + id);
    // The matter is answered for before the file is looked at.
    EXPECT_EQ(fail("sdd_attach_file", {{"matterId", id}, {"sourcePath", "/elsewhere/Late.pdf"}}),
              "Not found: Matter not found: " + id);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sdd_attachments"), 1);
}

}  // namespace
}  // namespace tbtest
