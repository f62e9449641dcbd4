// Bringing a matter's tools up to date with its hub, through the dispatcher.
#include "intake/intake_fixture.hpp"

namespace tbtest {
namespace {

using HubAutofill = IntakeFixture;

// Runs the pass on a matter with a single chosen tool and checks three things: which tools are
// visited, what is stored, and that a repeated pass saves nothing.
TEST_F(HubAutofill, OnlyTheToolsTheMatterUsesAndNothingTwice) {
    json m = ok("create_matter", {{"input", {{"title", "Stamp only"},
                                             {"profile_id", "profile-master"},
                                             {"matter_type", "other"},
                                             {"primary_tool_id", "stamp-duty"},
                                             {"tool_ids", {"stamp-duty"}}}}});
    const std::string id = m["id"];
    ok("update_matter", {{"input", {{"id", id},
                                    {"case_profile", {{"property_address", "4 Pier Road, Howth"},
                                                      {"folios", {"DN4455F"}},
                                                      {"purchase_price", 410000}}},
                                    {"key_dates", {{"completion", "2026-06-30"}}}}}});
    json r = ok("matter_apply_hub_autofill", {{"matterId", id}});
    EXPECT_EQ(r["matter_id"], id);
    // This matter was created directly and not from an intake, so there is nothing to bring into
    // the hub first and the list of keys is empty.
    EXPECT_EQ(r["intake_synced"], false);
    EXPECT_EQ(r["intake_keys_updated"], json::array());
    // The deadline diary joins every new matter: it takes the property address.
    EXPECT_EQ(r["tools_updated"], json::array({"stamp-duty", "deadline-diary"}));
    // Three fields in stamp duty (address, consideration, execution date) and the address in the
    // diary make 4. The folio is stored as well, but is not counted.
    EXPECT_EQ(r["fields_touched"], 4);  // the added property brings the folio along
    // Tools the matter does not use must not get a document merely because the hub has facts for
    // them.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sdd_matter_data"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM cs_matter_data"), 0);

    // Read from the table and not through the tool's own command, because opening the tool would
    // fill the document again and hide a pass that had not saved.
    json sd = json::parse(text("SELECT data_json FROM sd_matter_data WHERE matter_id = '" + id + "'"));
    EXPECT_EQ(sd["properties"][0]["address"], "4 Pier Road, Howth");
    EXPECT_EQ(sd["properties"][0]["folio_number"], "DN4455F");
    // The scenario's name and the reminder days did not come from the hub: they belong to a new
    // stamp duty document and must survive being filled and saved.
    EXPECT_EQ(sd["scenarios"][0]["name"], "Standard");
    EXPECT_EQ(sd["scenarios"][0]["input"]["consideration"], 410000.0);
    EXPECT_EQ(sd["meta"]["execution_date"], "2026-06-30");
    EXPECT_EQ(sd["meta"]["reminder_days_before"], 7);

    const std::string stamp = text("SELECT updated_at FROM sd_matter_data WHERE matter_id = '" + id + "'");
    json again = ok("matter_apply_hub_autofill", {{"matterId", id}});
    EXPECT_EQ(again["tools_updated"], json::array());
    EXPECT_EQ(again["fields_touched"], 0);
    // An unchanged time stamp shows that the document was not written again, which a count of 0
    // alone would not prove.
    EXPECT_EQ(text("SELECT updated_at FROM sd_matter_data WHERE matter_id = '" + id + "'"), stamp);

    // The matter is looked up before any tool, and the error names the id that was asked for.
    EXPECT_EQ(fail("matter_apply_hub_autofill", {{"matterId", "nope"}}), "Not found: Matter not found: nope");
}

TEST_F(HubAutofill, TheIntakeReachesTheHubFirstAndOnlyToolFieldsAreCounted) {
    json d = complete_intake();
    // A second client, so that the purchaser's name has to be built from two: the names are joined
    // with a comma and a space, in the intake's order.
    d["clients"].push_back({{"id", "c2"}, {"client_type", "individual"}, {"display_name", "Seán Brennan"},
                            {"is_repeat_client", false}});
    json r = finalize(d);
    const std::string id = r["matter_id"];
    // A case profile written whole and nearly empty, and no key dates: the
    // intake has something to give again. The closing statement starts over.
    ok("update_matter", {{"input", {{"id", id},
                                    {"case_profile", {{"purchase_price", 0}, {"folios", json::array()}}},
                                    {"key_dates", json::object()}}}});
    exec("DELETE FROM cs_matter_data WHERE matter_id = '" + id + "'");

    // The order inside this call matters: the intake refills the hub, and only then do the tools
    // read it. The other way round, the new closing statement would find no purchaser, address or
    // date in the emptied hub.
    json a = ok("matter_apply_hub_autofill", {{"matterId", id}});
    EXPECT_EQ(a["intake_synced"], true);
    std::vector<std::string> keys = a["intake_keys_updated"];
    // Only membership is checked, so the intake may update further keys, in any order, without
    // failing the test.
    for (const char* k : {"property_address", "purchase_price", "purchaser_name", "completion_date"})
        EXPECT_NE(std::find(keys.begin(), keys.end(), k), keys.end()) << k;
    EXPECT_EQ(a["tools_updated"], json::array({"closing-statement"}));
    // The keys the intake gave back to the hub are reported in their own list and are not added to
    // this number.
    EXPECT_EQ(a["fields_touched"], 4);  // purchaser, address, completion date, price

    json cs = json::parse(text("SELECT data_json FROM cs_matter_data WHERE matter_id = '" + id + "'"));
    // The hub's price had been set to 0 above; the intake's figure took its place there before the
    // closing statement read it.
    EXPECT_EQ(cs["purchase"]["price"], 350000.0);
    EXPECT_EQ(cs["meta"]["completion_date"], "2026-03-01");
    EXPECT_EQ(cs["parties"]["purchaser"], "Aoife Brennan, Seán Brennan");
    // The name is written back into the matter as well, not just into the tool's document.
    EXPECT_EQ(ok("get_matter", {{"id", id}})["case_profile"]["purchaser_name"], "Aoife Brennan, Seán Brennan");
}

// Checks the pass over eight tools at once: its order comes from the pass, not from the matter's
// list, and it makes the contract's document itself when nobody has opened that tool.
TEST_F(HubAutofill, EveryConveyancingToolInTheFixedOrderAndANeverOpenedContractFilled) {
    // Listed here out of order on purpose: the pass keeps its own order.
    json m = ok("create_matter", {{"input", {{"title", "Purchase of 4 Pier Road"},
                                             {"profile_id", "profile-master"},
                                             {"matter_type", "residential_purchase"},
                                             {"primary_tool_id", "contract-for-sale"},
                                             {"tool_ids", {"deadline-diary", "undertakings-register", "pra-builder",
                                                           "contract-for-sale", "closing-statement", "stamp-duty",
                                                           "searches-due-diligence", "requisitions-on-title"}}}}});
    const std::string id = m["id"];
    ASSERT_EQ(count("SELECT COUNT(*) FROM matter_tool_data WHERE matter_id = '" + id +
                    "' AND tool_id = 'contract-for-sale'"),
              0);  // the contract was never opened
    ok("update_matter", {{"input", {{"id", id},
                                    {"case_profile", {{"property_address", "4 Pier Road, Howth"},
                                                      {"folios", {"DN4455F"}},
                                                      {"purchase_price", 410000},
                                                      {"vendor_name", "Declan Walsh"},
                                                      {"purchaser_name", "Aoife Murphy"},
                                                      {"vendor_solicitor", "Byrne & Co"},
                                                      {"lender", "AIB"}}},
                                    {"key_dates", {{"completion", "2026-06-30"}}}}}});
    json r = ok("matter_apply_hub_autofill", {{"matterId", id}});
    // The order is part of the result: requisitions come first here although they are last in the
    // matter's list, and the diary is last although it is listed first.
    EXPECT_EQ(r["tools_updated"], json::array({"requisitions-on-title", "searches-due-diligence", "stamp-duty",
                                               "closing-statement", "contract-for-sale", "pra-builder",
                                               "undertakings-register", "deadline-diary"}));

    json contract = json::parse(text("SELECT data_json FROM matter_tool_data WHERE matter_id = '" + id +
                                     "' AND tool_id = 'contract-for-sale' AND deleted_at IS NULL"));
    // The address is looked for anywhere in the document's text, so the test does not depend on
    // which field of the contract holds it.
    EXPECT_EQ(contract.dump().find("4 Pier Road, Howth") != std::string::npos, true) << contract.dump();
    // Making the contract also makes its search checklist in a table of its own. A contract stored
    // without these rows would open with an empty checklist.
    EXPECT_GT(count("SELECT COUNT(*) FROM cfs_matter_search_items WHERE matter_id = '" + id + "'"), 0);
    // Opened afterwards, it is the filled contract, its checklist not made twice.
    const auto items = count("SELECT COUNT(*) FROM cfs_matter_search_items WHERE matter_id = '" + id + "'");
    // Opening a contract makes its document when there is none. Here it must find the one the pass
    // stored, so the number of checklist rows stays the same.
    json opened = ok("cfs_get_matter", {{"matterId", id}});
    EXPECT_NE(opened.dump().find("4 Pier Road, Howth"), std::string::npos);
    EXPECT_EQ(count("SELECT COUNT(*) FROM cfs_matter_search_items WHERE matter_id = '" + id + "'"), items);
}

// A hub price of nothing, or less, fills a document once: the amount it then
// holds is no change, so a later pass or opening of the tool stores nothing
// (each open would otherwise save the document and mark the matter changed).
TEST_F(HubAutofill, AnAmountTheDocumentAlreadyHoldsIsNoChange) {
    // Neither price is above zero, so a held copy of it still looks open to filling. Only a
    // comparison with the hub's amount keeps each later run from writing it again.
    for (const double price : {0.0, -250.0}) {
        SCOPED_TRACE(price);
        json m = ok("create_matter", {{"input", {{"title", "Price of nothing"},
                                                 {"profile_id", "profile-master"},
                                                 {"matter_type", "residential_purchase"},
                                                 {"primary_tool_id", "stamp-duty"},
                                                 {"tool_ids", {"stamp-duty", "closing-statement", "contract-for-sale"}}}}});
        const std::string id = m["id"];
        ok("update_matter", {{"input", {{"id", id}, {"case_profile", {{"purchase_price", price}, {"folios", json::array()}}}}}});
        // The first pass may store the amount, so its result is not looked at; the second has to
        // report no tools and no fields.
        ok("matter_apply_hub_autofill", {{"matterId", id}});
        json again = ok("matter_apply_hub_autofill", {{"matterId", id}});
        EXPECT_EQ(again["tools_updated"], json::array());
        EXPECT_EQ(again["fields_touched"], 0);

        // The matter's sync version serves as the measure of change: if an opening saved a
        // document and marked the matter changed, this number would move.
        const auto version = [&] { return count("SELECT sync_version FROM matters WHERE id = '" + id + "'"); };
        const auto open_each = [&] {
            for (const char* command : {"sd_get_detail", "cs_get_detail", "cfs_get_matter"})
                ok(command, {{"matterId", id}});
        };
        // One round of openings comes before the measurement, so that anything a tool stores on
        // its first opening is already there. Only the repeated round has to leave the version
        // still.
        open_each();
        const auto before = version();
        open_each();
        EXPECT_EQ(version(), before);
    }
}

// Every opening reads the hub first: a matter id that names no matter is
// refused as the matter store words it, and no document is made for it.
TEST_F(HubAutofill, OpeningAToolForAMatterThereIsNoneOfIsRefused) {
    // Each opening command is paired with a table in which that tool would leave a row if it made
    // a document before checking the matter.
    const struct {
        const char* command;
        const char* table;
    } tools[] = {
        {"cfs_get_matter", "matter_tool_data"}, {"sdd_get_detail", "sdd_matter_data"},
        {"rot_get_detail", "rot_matter_data"},  {"sd_get_detail", "sd_matter_data"},
        {"cs_get_detail", "cs_matter_data"},    {"pra_get_detail", "pra_properties"},
        {"ur_get_detail", "ur_matter_meta"},
    };
    for (const auto& t : tools) {
        SCOPED_TRACE(t.command);
        // The whole table is counted, not just the rows for this id, so a row left behind under
        // any other id would show as well.
        const auto rows = count(std::string("SELECT COUNT(*) FROM ") + t.table);
        // The message is searched for inside the error, so words around it do not matter, but the
        // part about the matter must read the same for every tool.
        EXPECT_NE(fail(t.command, {{"matterId", "no-such-matter"}}).find("Matter not found: no-such-matter"),
                  std::string::npos);
        EXPECT_EQ(count(std::string("SELECT COUNT(*) FROM ") + t.table), rows);
    }
}

// A property given only to hold the hub's folio is shown but not stored: with
// nothing else filled an opening writes nothing, and the next opening offers
// it afresh under a new id.
TEST_F(HubAutofill, AStampDutyPropertyHeldOnlyForTheFolioIsNotStored) {
    json m = ok("create_matter", {{"input", {{"title", "Folio only"},
                                             {"profile_id", "profile-master"},
                                             {"matter_type", "other"},
                                             {"primary_tool_id", "stamp-duty"},
                                             {"tool_ids", {"stamp-duty"}}}}});
    const std::string id = m["id"];
    // Folios are the only facts given: no address, price or completion date, so nothing in stamp
    // duty can be counted as filled. Of the two folios only the first, DN7F, is used.
    ok("update_matter", {{"input", {{"id", id}, {"case_profile", {{"folios", {"DN7F", "DN8F"}}}}}}});
    const auto version = [&] { return count("SELECT sync_version FROM matters WHERE id = '" + id + "'"); };
    // Taken after the hub is updated, since that update may move the version itself; what follows
    // must not.
    const auto before = version();
    const json first = ok("sd_get_detail", {{"matterId", id}});
    ASSERT_EQ(first["properties"].size(), 1u);
    EXPECT_EQ(first["properties"][0]["folio_number"], "DN7F");
    EXPECT_EQ(first["properties"][0]["address"], "");
    // The id has the length of a UUID in its usual text form, so the property comes back with a
    // full id although it is not stored.
    EXPECT_EQ(first["properties"][0]["id"].get<std::string>().size(), 36u);
    const json second = ok("sd_get_detail", {{"matterId", id}});
    ASSERT_EQ(second["properties"].size(), 1u);
    // A different id on the second opening is the proof that the first property was not saved: a
    // stored one would come back under the same id. The version below confirms that the matter was
    // not marked as changed.
    EXPECT_NE(second["properties"][0]["id"], first["properties"][0]["id"]);
    EXPECT_EQ(version(), before);
}

// A land registry property and folio the hub fills in are new rows: each is
// stamped made and changed at one and the same time, on opening the builder
// and in the hub's pass alike.
TEST_F(HubAutofill, ALandRegistryRowFilledFromTheHubIsMadeAndChangedAtOneTime) {
    // The two ways in which the hub's facts reach the builder. Each gets a matter of its own, so
    // the rows always come from the command being tested and not from the one before it.
    const struct {
        const char* command;
        const char* key;
    } cases[] = {{"pra_get_detail", "matterId"}, {"matter_apply_hub_autofill", "matterId"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        json m = ok("create_matter", {{"input", {{"title", "Transfer of 9 Quay Street"},
                                                 {"profile_id", "profile-master"},
                                                 {"matter_type", "other"},
                                                 {"primary_tool_id", "pra-builder"},
                                                 {"tool_ids", {"pra-builder"}}}}});
        const std::string id = m["id"];
        ok("update_matter", {{"input", {{"id", id},
                                        {"case_profile", {{"property_address", "9 Quay Street, Galway"},
                                                          {"folios", {"GY1234F"}}}}}}});
        ok(c.command, {{c.key, id}});
        // Used below as a subquery that has to yield a single id, which is why the count of
        // exactly one live property is asserted first.
        const std::string property = "SELECT id FROM pra_properties WHERE matter_id = '" + id + "' AND deleted_at IS NULL";
        ASSERT_EQ(count("SELECT COUNT(*) FROM (" + property + ")"), 1);
        // The two times are compared with each other and not with a clock. Reading the time
        // separately for each column could give a new row that looks edited after it was made.
        EXPECT_EQ(text("SELECT created_at FROM pra_properties WHERE id = (" + property + ")"),
                  text("SELECT updated_at FROM pra_properties WHERE id = (" + property + ")"));
        // Exactly one folio, so that the two selects below read their times from the same row.
        ASSERT_EQ(count("SELECT COUNT(*) FROM pra_folios WHERE property_id = (" + property + ")"), 1);
        EXPECT_EQ(text("SELECT created_at FROM pra_folios WHERE property_id = (" + property + ")"),
                  text("SELECT updated_at FROM pra_folios WHERE property_id = (" + property + ")"));
    }
}

// A tool takes part as the matter's primary tool even with nothing attached;
// no other tool does, the diary included.
TEST_F(HubAutofill, ThePrimaryToolAloneTakesPartWhenNothingIsAttached) {
    // Each row gives the primary tool, the hub's case profile and the fields expected. For stamp
    // duty they are address, consideration and execution date, so 3; the diary would have added
    // its address as a fourth had it taken part.
    const struct {
        const char* primary;
        json case_profile;
        int touched;
    } cases[] = {
        {"stamp-duty",
         {{"property_address", "4 Pier Road, Howth"}, {"folios", {"DN4455F"}}, {"purchase_price", 410000}},
         3},
        // Three folios and the completion date, one field each.
        {"requisitions-on-title", {{"folios", {"DN1F", "DN2F", "DN3F"}}}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.primary);
        json m = ok("create_matter", {{"input", {{"title", "Primary only"},
                                                 {"profile_id", "profile-master"},
                                                 {"matter_type", "residential_purchase"},
                                                 {"primary_tool_id", c.primary},
                                                 {"tool_ids", {c.primary}}}}});
        const std::string id = m["id"];
        // Creating the matter attaches the primary tool, and the diary joins every new matter, so
        // all attachments are marked as detached directly in the table. The primary tool id on the
        // matter itself is left as it was.
        exec("UPDATE matter_attached_tools SET detached_at = '2026-01-01T00:00:00Z' WHERE matter_id = '" + id + "'");
        // Checked before the pass, because with a tool still attached the result below would prove
        // nothing about the primary tool.
        ASSERT_EQ(ok("get_matter", {{"id", id}})["attached_tool_ids"], json::array());
        ok("update_matter", {{"input", {{"id", id},
                                        {"case_profile", c.case_profile},
                                        {"key_dates", {{"completion", "2026-06-30"}}}}}});
        json r = ok("matter_apply_hub_autofill", {{"matterId", id}});
        // The whole list is compared, so a detached diary that was still visited would fail the
        // test even if it filled nothing new elsewhere.
        EXPECT_EQ(r["tools_updated"], json::array({c.primary}));
        EXPECT_EQ(r["fields_touched"], c.touched);
    }
}

// The pass has no transaction around it: a tool whose document does not read
// stops it with that tool's error, the tools before it keep what they saved
// and the tools after it are not visited.
TEST_F(HubAutofill, AToolThatDoesNotReadStopsThePassAndKeepsWhatCameBefore) {
    // Both tools are switched on in the settings before the matter is created with them. The tool
    // ids contain a hyphen, so they stand in quotes inside the JSON path, and json('true') stores
    // a boolean where a plain 'true' would store text.
    for (const char* tool : {"inheritance-tax", "time-billing"})
        exec(std::string("UPDATE settings SET data_json = json_set(data_json, '$.tools.enabled.\"") + tool +
             "\"', json('true')) WHERE id = 'default'");
    json m = ok("create_matter", {{"input", {{"title", "Stopped pass"},
                                             {"profile_id", "profile-master"},
                                             {"matter_type", "residential_purchase"},
                                             {"primary_tool_id", "undertakings-register"},
                                             {"tool_ids", {"undertakings-register", "inheritance-tax", "time-billing"}}}}});
    const std::string id = m["id"];
    // Writes the facts the tools depend on: an address for the undertakings and a fee for the
    // billing. Calling it again with other values gives the next pass something new to bring.
    auto hub = [&](const std::string& address, double fee) {
        ok("update_matter", {{"input", {{"id", id},
                                        {"case_profile", {{"property_address", address},
                                                          {"folios", json::array()},
                                                          {"purchase_price", 350000},
                                                          {"fee_estimate_eur", fee}}}}}});
    };
    auto stored_address = [&] {
        return json::parse(text("SELECT data_json FROM ur_matter_meta WHERE matter_id = '" + id + "'"))["property"]
            ["address"];
    };
    // The fee is stored in cents: an estimate of 2700 in the hub reads back as 270000.
    auto fixed_fee = [&] { return text("SELECT fixed_fee_cents FROM trb_matter_billing WHERE matter_id = '" + id + "'"); };
    // A full pass with nothing damaged comes first. It shows that all three tools are reached and
    // store their data, and it creates the inheritance tax row which is damaged later; without
    // that row the UPDATE would change nothing and the pass would not stop.
    hub("14 Main St", 2700);
    json first = ok("matter_apply_hub_autofill", {{"matterId", id}});
    ASSERT_EQ(stored_address(), "14 Main St") << first.dump();
    ASSERT_EQ(fixed_fee(), "270000") << first.dump();
    ASSERT_EQ(count("SELECT COUNT(*) FROM it_matter_data WHERE matter_id = '" + id + "'"), 1);

    // Address and fee both change, so the tools on either side of the damaged one are offered a
    // new value before the pass is run again.
    hub("16 Quay Road", 2800);
    exec("UPDATE it_matter_data SET data_json = '{not json' WHERE matter_id = '" + id + "'");
    const std::string error = fail("matter_apply_hub_autofill", {{"matterId", id}});
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // error begins with these words; what follows them is left open.
    EXPECT_EQ(error.rfind("A saved record could not be read", 0), 0u) << error;
    // The new address is in the table although the command as a whole failed: each tool's save
    // stands by itself. Anyone who wraps the pass in a transaction changes this result.
    EXPECT_EQ(stored_address(), "16 Quay Road");  // the undertakings come before the estate
    EXPECT_EQ(fixed_fee(), "270000");              // billing comes after it
    // The unreadable text is still there, character for character: the tool reports the error and
    // does not replace the record with a new, empty document.
    EXPECT_EQ(text("SELECT data_json FROM it_matter_data WHERE matter_id = '" + id + "'"), "{not json");
}

}  // namespace
}  // namespace tbtest
