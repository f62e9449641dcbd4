// The facts the requisitions document takes from the case profile, the
// contract for sale and the land registry builder.
#include <set>

#include "requisitions_on_title/rot_fixture.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

class RotContext : public RotFixture {
protected:
    void store_contract(const std::string& data_json) {
        exec("INSERT INTO matter_tool_data (id, matter_id, tool_id, data_json, created_at, updated_at) "
             "VALUES ('cfs1', ?1, 'contract-for-sale', ?2, '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z')",
             matter_id_, data_json);
    }
    json context() { return ok("rot_get_matter_context", {{"matterId", matter_id_}}); }
};

const char* kContract = R"({"status":"draft","data":{
  "sellers":[{"fullName":"Vera Vendor"},{"fullName":7},{"name":"no full name"}],
  "buyers":[{"fullName":"Aoife Brennan"}],
  "property":{"address":"4 Elm Row","county":"Dublin","propertyType":"apartment","tenure":"Leasehold",
              "folios":[{"folioNumber":"DN1"},{"folioNumber":"DN2F"}]},
  "transaction":{"purchasePrice":350000,"proposedCompletionDate":"2026-06-30"},
  "solicitors":{"vendor":{"firmName":"Vendor & Co"},"purchaser":{"firmName":"Kilbride & Co"}},
  "searches":[{"category":"search","title":"Planning search","status":"pending","notes":"Ordered"},
              {"type":"requisition","name":"Title requisitions","orderedDate":"2026-02-01"},
              7]}})";

TEST_F(RotContext, AMatterWithNothingElseOffersTheBareMatter) {
    json c = context();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0]["source_tool"], "core");
    EXPECT_EQ(c[0]["reference"], "KB-0001");
    EXPECT_EQ(c[0]["searches"], json::array());
}

TEST_F(RotContext, TheContractIsReadTolerantlyAndMergedIntoTheDocument) {
    store_contract(kContract);
    exec("INSERT INTO pra_properties (id, matter_id, address, county, sort_order, created_at, updated_at) "
         "VALUES ('p1', ?1, '4 Elm Row, Dublin 4', 'Dublin', 0, 'x', 'x')",
         matter_id_);
    json c = context();
    ASSERT_EQ(c.size(), 2u);
    const json& cfs = c[0];
    EXPECT_EQ(cfs["source_tool"], "contract-for-sale");
    EXPECT_EQ(cfs["sellers"], json({"Vera Vendor"}));
    EXPECT_EQ(cfs["client_name"], "Aoife Brennan");
    EXPECT_EQ(cfs["consideration"], 350000.0);
    EXPECT_EQ(cfs["folios"], json({"DN1", "DN2F"}));
    ASSERT_EQ(cfs["searches"].size(), 3u);
    EXPECT_EQ(cfs["searches"][1]["search_type"], "search");  // the context import does not take "type"
    EXPECT_EQ(cfs["searches"][0]["result_summary"], "Ordered");
    EXPECT_NULL_MEMBER(cfs["searches"][0], "notes");
    EXPECT_EQ(cfs["searches"][2]["title"], "Search");
    EXPECT_EQ(cfs["searches"][2]["sort_order"], 2);
    EXPECT_EQ(c[1]["source_tool"], "pra-builder");
    EXPECT_EQ(c[1]["county"], "Dublin");

    json applied = ok("rot_apply_context", {{"matterId", matter_id_}, {"import", cfs}});
    EXPECT_EQ(applied["property"]["address"], "4 Elm Row");
    EXPECT_EQ(applied["property"]["folios"][1], json::parse(R"({"folio_number":"DN2F","county":"Dublin"})"));
    EXPECT_EQ(applied["parties"]["vendor_solicitor"]["firm_name"], "Vendor & Co");
    EXPECT_EQ(applied["meta"]["deadlines"]["completion_date"], "2026-06-30");
    EXPECT_EQ(applied["search_results"].size(), 3u);
    // Leasehold apartment: the conditional requisitions now show.
    EXPECT_TRUE((*item(applied, "leasehold_title"))["visible"].get<bool>());
    EXPECT_TRUE((*item(applied, "mud_act"))["visible"].get<bool>());

    // The same record again adds no search whose id is there; a fresh read
    // carries new ids, so its searches are added again.
    EXPECT_EQ(ok("rot_apply_context", {{"matterId", matter_id_}, {"import", cfs}})["search_results"].size(), 3u);
    json again = ok("rot_apply_context", {{"matterId", matter_id_}, {"import", context()[0]}});
    EXPECT_EQ(again["search_results"].size(), 6u);
}

// Each source is offered on what it holds, read the same wherever the
// contract keeps its document; an empty text is something held, and the
// bare matter comes only when nothing else is offered.
TEST_F(RotContext, EachSourceIsOfferedOnWhatItHoldsAndTheBareMatterOnlyWithoutThem) {
    struct Case {
        const char* what;
        const char* contract;  // none: no contract record
        const char* registry_address;  // none: no land registry property
        bool hub_address;  // the case profile's address an empty text
        std::vector<std::string> offered;
        json consideration;
        json address;  // of the first record offered
    };
    const std::vector<Case> cases = {
        {"the hub's address an empty text", nullptr, nullptr, true, {"case-hub"}, nullptr, ""},
        {"a registry property without an address", nullptr, "", false, {"pra-builder"}, nullptr, ""},
        {"the contract under \"data\"",
         R"({"data":{"property":{"address":"4 Elm Row"},"transaction":{"purchasePrice":350000}}})", nullptr, false,
         {"contract-for-sale"}, 350000.0, "4 Elm Row"},
        {"the contract at the top", R"({"property":{"address":"4 Elm Row"},"transaction":{"purchasePrice":350000}})",
         nullptr, false, {"contract-for-sale"}, 350000.0, "4 Elm Row"},
        {"the price as text", R"({"transaction":{"purchasePrice":"350000"}})", nullptr, false, {"contract-for-sale"},
         nullptr, nullptr},
        {"all three", "{}", "1 Main St", true, {"case-hub", "contract-for-sale", "pra-builder"}, nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec("DELETE FROM matter_tool_data");
        exec("DELETE FROM pra_properties");
        ok("update_matter", {{"input",
                              {{"id", matter_id_},
                               {"case_profile", {{"folios", json::array()},
                                                 {"property_address", c.hub_address ? json("") : json(nullptr)}}}}}});
        if (c.contract) store_contract(c.contract);
        if (c.registry_address)
            exec("INSERT INTO pra_properties (id, matter_id, address, county, sort_order, created_at, updated_at) "
                 "VALUES ('p1', ?1, ?2, '', 0, 'x', 'x')",
                 matter_id_, std::string(c.registry_address));
        json offered = context();
        std::vector<std::string> sources;
        for (const auto& r : offered) sources.push_back(r["source_tool"]);
        EXPECT_EQ(sources, c.offered);
        ASSERT_FALSE(offered.empty());
        EXPECT_EQ(offered[0]["consideration"], c.consideration);
        EXPECT_EQ(offered[0]["property_address"], c.address);
    }
}

// A second apply of one record leaves what the first filled (and what the
// user changed since) and writes county, tenure, type and completion date
// again; folios made in one call take the county as that call set it, an
// empty one too.
TEST_F(RotContext, ApplyingARecordAgainRewritesOnlyWhatItReplaces) {
    store_contract(R"({"sellers":[{"fullName":"Vera Vendor"}],"buyers":[{"fullName":"Aoife Brennan"}],
      "property":{"address":"4 Elm Row","county":"","tenure":"Freehold","propertyType":"house",
                  "folios":[{"folioNumber":"DN1"}]},
      "transaction":{"proposedCompletionDate":"2026-06-30"},
      "solicitors":{"vendor":{"firmName":"Vendor & Co"},"purchaser":{"firmName":"Kilbride & Co"}}})");
    const json record = context()[0];
    json d = ok("rot_apply_context", {{"matterId", matter_id_}, {"import", record}});
    EXPECT_EQ(d["property"]["county"], "");
    EXPECT_EQ(d["property"]["folios"], json::parse(R"([{"folio_number":"DN1","county":""}])"));

    d["property"]["address"] = "4 Elm Row, Dublin 4";
    d["property"]["county"] = "Dublin";
    d["property"]["tenure"] = "Leasehold";
    d["property"]["property_type"] = "apartment";
    d["property"]["folios"][0]["folio_number"] = "DN1F";
    d["parties"]["vendor_names"] = {"Vera Byrne"};
    d["parties"]["purchaser_solicitor"]["firm_name"] = "Byrne & Co";
    d["meta"]["deadlines"]["completion_date"] = "2026-07-31";
    save(d);

    json again = ok("rot_apply_context", {{"matterId", matter_id_}, {"import", record}});
    EXPECT_EQ(again["property"]["address"], "4 Elm Row, Dublin 4");
    EXPECT_EQ(again["property"]["folios"], json::parse(R"([{"folio_number":"DN1F","county":""}])"));
    EXPECT_EQ(again["parties"]["vendor_names"], json({"Vera Byrne"}));
    EXPECT_EQ(again["parties"]["purchaser_names"], json({"Aoife Brennan"}));
    EXPECT_EQ(again["parties"]["vendor_solicitor"]["firm_name"], "Vendor & Co");
    EXPECT_EQ(again["parties"]["purchaser_solicitor"]["firm_name"], "Byrne & Co");
    EXPECT_EQ(again["property"]["county"], "");
    EXPECT_EQ(again["property"]["tenure"], "Freehold");
    EXPECT_EQ(again["property"]["property_type"], "house");
    EXPECT_EQ(again["meta"]["deadlines"]["completion_date"], "2026-06-30");
}

// An import's searches become rows under their ids: two of one id are
// refused before anything is written, and a search sent without an id is a
// row of its own.
TEST_F(RotContext, AnImportHoldingTwoSearchesOfOneIdIsRefusedAndOneWithoutAnIdTakesAFreshOne) {
    store_contract(kContract);
    json cfs = context()[0];
    ASSERT_EQ(cfs["searches"].size(), 3u);
    json twice = cfs;
    twice["searches"][1]["id"] = twice["searches"][0]["id"];
    EXPECT_EQ(fail("rot_apply_context", {{"matterId", matter_id_}, {"import", twice}}),
              "Validation error: Two entries of one list have the same id");
    EXPECT_EQ(count("SELECT COUNT(*) FROM rot_search_results"), 0);

    json unnamed = cfs;
    unnamed["searches"][0]["id"] = "";
    unnamed["searches"][1]["id"] = "";
    const json applied = ok("rot_apply_context", {{"matterId", matter_id_}, {"import", unnamed}})["search_results"];
    ASSERT_EQ(applied.size(), 3u);
    std::set<std::string> ids;
    for (const auto& r : applied) ids.insert(r["id"].get<std::string>());
    EXPECT_EQ(ids.size(), 3u);
    EXPECT_FALSE(ids.contains(""));
}

// The import arrives as a parsed value: it reads by its own rules, and one
// that cannot be read is refused as the command's argument before anything
// is written.
TEST_F(RotContext, AnImportReadsByItsOwnRulesAndOneThatCannotBeReadChangesNothing) {
    const json lists = {{"folios", json::array()}, {"buyers", json::array()}, {"sellers", json::array()},
                        {"searches", json::array()}};
    auto with = [&](json changes) {
        json v = {{"source_tool", "core"}};
        v.update(lists);
        for (auto& [k, x] : changes.items()) {
            if (x.is_null()) v.erase(k);
            else v[k] = x;
        }
        return v;
    };
    json fifteen = json::array({"core", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                json::array(), json::array(), json::array(), nullptr, nullptr, nullptr, json::array()});
    json fourteen = fifteen;
    fourteen.erase(fourteen.size() - 1);
    json sixteen = fifteen;
    sixteen.push_back(nullptr);
    struct Case {
        const char* what;
        json sent;
        std::string refusal;  // empty: read and applied
    };
    const std::vector<Case> refused = {
        {"without searches", with({{"searches", nullptr}}), "missing field `searches`"},
        {"without folios", with({{"folios", nullptr}}), "missing field `folios`"},
        {"without buyers", with({{"buyers", nullptr}}), "missing field `buyers`"},
        {"without sellers", with({{"sellers", nullptr}}), "missing field `sellers`"},
        {"without its source", with({{"source_tool", nullptr}}), "missing field `source_tool`"},
        {"the price as text", with({{"consideration", "350000"}}), "invalid type: string \"350000\", expected f64"},
        {"a folio as a number", with({{"folios", {7}}}), "invalid type: integer `7`, expected a string"},
        {"fourteen values", fourteen, "invalid length 14, expected struct MatterContextImport with 15 elements"},
        {"sixteen values", sixteen, "invalid length 16, expected fewer elements in array"},
        {"a text", "core", "invalid type: string \"core\", expected struct MatterContextImport"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fail("rot_apply_context", {{"matterId", matter_id_}, {"import", c.sent}}),
                  "invalid args `import` for command `rot_apply_context`: " + c.refusal);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM rot_matter_data"), 0);

    const std::vector<Case> read = {
        {"only the source and the lists", with(json::object()), ""},
        {"a key it does not have", with({{"notes", "ignored"}}), ""},
        {"the price as a whole number", with({{"consideration", 350000}}), ""},
        {"the price as a fraction", with({{"consideration", 350000.0}}), ""},
        {"fifteen values", fifteen, ""},
    };
    for (const auto& c : read) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(ok("rot_apply_context", {{"matterId", matter_id_}, {"import", c.sent}}).is_object());
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM rot_matter_data"), 1);
}

TEST_F(RotContext, ImportingTheContractsSearchesTwiceAddsThemAgain) {
    EXPECT_EQ(fail("rot_import_cfs_searches", {{"matterId", matter_id_}}),
              "Not found: No Contract for Sale data found for this matter");
    store_contract(kContract);
    json first = ok("rot_import_cfs_searches", {{"matterId", matter_id_}});
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[1]["search_type"], "requisition");  // a direct import falls back to "type" and "name"
    EXPECT_EQ(first[1]["title"], "Title requisitions");
    EXPECT_EQ(first[0]["result_summary"], "Ordered");
    EXPECT_NULL_MEMBER(first[0], "notes");
    EXPECT_EQ(first[2]["sort_order"], 2);
    // Every call stores the contract's searches again, with new ids and
    // positions from 0.
    json second = ok("rot_import_cfs_searches", {{"matterId", matter_id_}});
    ASSERT_EQ(second.size(), 3u);
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(second[p]["sort_order"], p);
        EXPECT_NE(second[p]["id"], first[p]["id"]);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM rot_search_results"), 6);
    EXPECT_EQ(count("SELECT COUNT(*) FROM rot_search_results WHERE sort_order = 2"), 2);
    EXPECT_EQ(detail()["search_results"].size(), 6u);
}

// A contract record that holds nothing is still offered, empty, and has no
// searches to import.
TEST_F(RotContext, AnEmptyContractIsOfferedEmptyAndImportsNoSearches) {
    store_contract("{}");
    json c = context();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0]["source_tool"], "contract-for-sale");
    for (const char* key : {"client_name", "reference", "property_address", "consideration", "completion_date"})
        EXPECT_NULL_MEMBER(c[0], key) << key;
    for (const char* key : {"folios", "buyers", "sellers", "searches"}) EXPECT_EQ(c[0][key], json::array()) << key;
    EXPECT_EQ(ok("rot_import_cfs_searches", {{"matterId", matter_id_}}), json::array());
    EXPECT_EQ(count("SELECT COUNT(*) FROM rot_search_results"), 0);
}

// A contract just started holds a party and a folio row with nothing typed
// in them. They name nobody and no folio: offered or stored they would show
// an empty "Vendor(s)" line and a blank folio, and fill the lists that a later
// import (the case hub's folios, say) fills only while they are empty.
TEST_F(RotContext, BlankNamesAndFoliosAreNeitherOfferedNorStored) {
    store_contract(R"({"status":"draft","data":{
      "sellers":[{"fullName":""}],"buyers":[{"fullName":"  "},{"fullName":"Aoife Brennan"}],
      "property":{"folios":[{"folioNumber":""},{"folioNumber":"DN1"},{"folioNumber":" "}]}}})");
    json cfs = context()[0];
    EXPECT_EQ(cfs["sellers"], json::array());
    EXPECT_EQ(cfs["buyers"], json({"Aoife Brennan"}));
    EXPECT_EQ(cfs["client_name"], "Aoife Brennan");
    EXPECT_EQ(cfs["folios"], json({"DN1"}));

    // A record sent with blanks (not as offered) stores none of them either.
    cfs["sellers"] = {"", " "};
    cfs["buyers"] = {"\t"};
    cfs["folios"] = {""};
    json applied = ok("rot_apply_context", {{"matterId", matter_id_}, {"import", cfs}});
    EXPECT_EQ(applied["parties"]["vendor_names"], json::array());
    EXPECT_EQ(applied["parties"]["purchaser_names"], json::array());
    EXPECT_EQ(applied["property"]["folios"], json::array());
    cfs["sellers"] = {"Vera Vendor"};
    cfs["folios"] = {"", "DN2F"};
    applied = ok("rot_apply_context", {{"matterId", matter_id_}, {"import", cfs}});
    EXPECT_EQ(applied["parties"]["vendor_names"], json({"Vera Vendor"}));
    ASSERT_EQ(applied["property"]["folios"].size(), 1u);
    EXPECT_EQ(applied["property"]["folios"][0]["folio_number"], "DN2F");
}

// Each of the contract's searches becomes one search result by its own
// members: a member of another type counts as missing and takes the default,
// an empty text stays empty, a status is copied whatever it says.
TEST_F(RotContext, EachContractSearchIsTakenMemberByMember) {
    store_contract(R"({"status":"draft","data":{"searches":[
      {"category":"","title":"Planning search"},
      {"title":5,"orderedDate":"2026-02-01"},
      7,
      {"category":"land_registry","title":"Folio","status":"ordered","receivedDate":"2026-03-01","notes":null},
      {"category":null,"status":3,"orderedDate":20260201,"notes":["x"]},
      {"category":"rates","title":"","status":"","notes":"Chased"},
      {"status":"in_progress","receivedDate":7},
      null]}})");
    struct Case {
        std::string search_type, title, status;
        json ordered_date, received_date, result_summary;
    } cases[] = {
        {"", "Planning search", "pending", nullptr, nullptr, nullptr},
        {"search", "Search", "pending", "2026-02-01", nullptr, nullptr},
        {"search", "Search", "pending", nullptr, nullptr, nullptr},
        {"land_registry", "Folio", "ordered", nullptr, "2026-03-01", nullptr},
        {"search", "Search", "pending", nullptr, nullptr, nullptr},
        {"rates", "", "", nullptr, nullptr, "Chased"},
        // A status no search list knows is still copied as written.
        {"search", "Search", "in_progress", nullptr, nullptr, nullptr},
        {"search", "Search", "pending", nullptr, nullptr, nullptr},
    };
    const json searches = context()[0]["searches"];
    ASSERT_EQ(searches.size(), std::size(cases));
    std::set<std::string> ids;
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        const json& s = searches[n];
        const Case& k = cases[n];
        EXPECT_EQ(s["search_type"], k.search_type) << n;
        EXPECT_EQ(s["title"], k.title) << n;
        EXPECT_EQ(s["status"], k.status) << n;
        EXPECT_EQ(s["ordered_date"], k.ordered_date) << n;
        EXPECT_EQ(s["received_date"], k.received_date) << n;
        EXPECT_EQ(s["result_summary"], k.result_summary) << n;
        EXPECT_NULL_MEMBER(s, "notes") << n;
        EXPECT_EQ(s["linked_item_keys"], json::array()) << n;
        EXPECT_EQ(s["sort_order"], static_cast<int>(n)) << n;
        ids.insert(s["id"].get<std::string>());
    }
    EXPECT_EQ(ids.size(), std::size(cases));
}

TEST_F(RotContext, AContractTheDatabaseCannotReadIsNoContractToImport) {
    store_contract(kContract);
    exec("ALTER TABLE matter_tool_data RENAME TO matter_tool_data_away");
    EXPECT_EQ(fail("rot_import_cfs_searches", {{"matterId", matter_id_}}),
              "Not found: No Contract for Sale data found for this matter");
    EXPECT_EQ(context()[0]["source_tool"], "core");
    exec("ALTER TABLE matter_tool_data_away RENAME TO matter_tool_data");
    EXPECT_EQ(count("SELECT COUNT(*) FROM rot_search_results"), 0);
}

TEST_F(RotContext, AContractThatIsNotJsonOffersNothingButFailsTheDirectImport) {
    store_contract("{not json");
    EXPECT_EQ(context()[0]["source_tool"], "core");
    EXPECT_EQ(fail("rot_import_cfs_searches", {{"matterId", matter_id_}}),
              "A saved record could not be read: key must be a string at line 1 column 2");
}

}  // namespace
}  // namespace tbtest
