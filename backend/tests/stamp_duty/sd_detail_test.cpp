// A matter's stamp duty document through the commands: read, saved and read
// again with every scenario recomputed; the sample calculation; the firm's
// bank details; and what a failure part-way leaves behind.
#include "stamp_duty/sd_fixture.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

using StampDutyDetail = StampDutyFixture;

// Takes the document by value, so the caller's copy keeps its time. The top-level updated_at is
// dropped because it differs from one answer to the next even when nothing else does.
json without_stamp(json d) {
    d.erase("updated_at");
    return d;
}

TEST_F(StampDutyDetail, AFreshDocumentIsCalculatedButNotStoredAndGetsNewIdsOnEveryRead) {
    const std::string id = make_matter();
    json a = get_detail(id);
    EXPECT_EQ(a["schema_version"], 1);
    EXPECT_EQ(a["matter_id"], id);
    ASSERT_EQ(a["scenarios"].size(), 1u);
    const json& s = a["scenarios"][0];
    EXPECT_EQ(s["name"], "Standard");
    EXPECT_EQ(s["is_primary"], true);
    // The full input is compared, so a question nobody has answered must be there as null, neither
    // left out nor turned into false.
    EXPECT_EQ(s["input"], json::parse(R"({"property_class":"residential","consideration":0.0,"market_value":null,
        "is_gift":false,"residential_portion_pct":null,"dwelling_count_this":1,"dwellings_12_month_total":1,
        "apartment_count":0,"reliefs":[],"relief_answers":{"related_to_transferor":null,"will_farm_six_years":null,
        "under_35":null,"has_agricultural_qualification":null,"submitted_teagasc_plan":null,
        "spouse_or_civil_partner":null,"teagasc_certificate":null,"sale_price":null,"lease_years":null,
        "charitable_body":null,"is_first_time_buyer":null,"property_vacant_12_months":null,
        "will_renovate_and_occupy":null,"deed_of_assurance":null,"transferor_age":null,"equality_money":null,
        "young_farmer_aid_received":null,"lessee_farms_half_working_time":null,"lease_annual_rent":null,
        "de_minimis_aid_received":null,"farms_half_working_time_five_years":null,"keeps_land_five_years":null,
        "farms_half_working_time":null},
        "new_home":false,"qualifying_apartment":false})"));
    // A price of 0 is still calculated: the result is a duty of 0.0 with the disclaimer as its
    // first warning, and not null.
    EXPECT_EQ(s["result"]["total_duty"], 0.0);
    EXPECT_EQ(s["result"]["warnings"][0]["code"], "disclaimer");
    ASSERT_EQ(a["properties"].size(), 1u);  // the hub gives the form a property to show
    EXPECT_EQ(a["properties"][0]["address"], "");
    EXPECT_EQ(a["meta"], json::parse(R"({"instrument_date":null,"execution_date":null,"reminder_enabled":true,
        "reminder_days_before":7,"notes":null,"simple_view":false})"));
    EXPECT_EQ(stored_rows(id), 0);

    // Read again before any save: nothing was kept, so the document is made
    // anew, with a new random scenario and property id.
    json b = get_detail(id);
    EXPECT_NE(b["scenarios"][0]["id"], a["scenarios"][0]["id"]);
    EXPECT_NE(b["properties"][0]["id"], a["properties"][0]["id"]);
    // In the 8-4-4-4-12 text form the third group starts at index 14 (8 + 1 + 4 + 1), and its
    // first digit is the version.
    EXPECT_EQ(b["scenarios"][0]["id"].get<std::string>().substr(14, 1), "4");  // a version 4 UUID
    EXPECT_NE(b["updated_at"], a["updated_at"]);  // the answer's own time
    EXPECT_EQ(stored_rows(id), 0);

    // Once saved, the ids stand.
    json saved = save_detail(b);
    // The save takes the ids from its argument, although no read had stored them; the reads below
    // then find them in the row.
    EXPECT_EQ(saved["scenarios"][0]["id"], b["scenarios"][0]["id"]);
    EXPECT_EQ(get_detail(id)["scenarios"][0]["id"], b["scenarios"][0]["id"]);
    EXPECT_EQ(get_detail(id)["properties"][0]["id"], b["properties"][0]["id"]);
}

// A save must carry every key of the document and of its meta: none is
// filled in with a value the caller did not send.
TEST_F(StampDutyDetail, ASaveMissingAnyKeyIsRefusedByName) {
    const std::string id = make_matter();
    const json d = get_detail(id);
    const std::string refused = "invalid args `detail` for command `sd_save_detail`: ";
    for (const char* key :
         {"schema_version", "matter_id", "meta", "parties", "properties", "scenarios", "created_at", "updated_at"}) {
        json bad = d;
        bad.erase(key);
        EXPECT_EQ(fail("sd_save_detail", {{"detail", bad}}), refused + "missing field `" + key + "`") << key;
    }
    // These are the meta keys whose fresh value is not null. The nullable ones, instrument_date,
    // execution_date and notes, are not tried here.
    for (const char* key : {"reminder_enabled", "reminder_days_before", "simple_view"}) {
        json bad = d;
        bad["meta"].erase(key);
        EXPECT_EQ(fail("sd_save_detail", {{"detail", bad}}), refused + "missing field `" + key + "`") << key;
    }
    json nameless = d;
    nameless["scenarios"][0].erase("name");
    EXPECT_EQ(fail("sd_save_detail", {{"detail", nameless}}), refused + "missing field `name`");

    // The array form has one element per key, no fewer and no more.
    json as_array = json::array();
    // Elements carry no names in this form, so they must be pushed in the document's key order,
    // the same order as in the first loop.
    for (const char* key :
         {"schema_version", "matter_id", "meta", "parties", "properties", "scenarios", "created_at", "updated_at"})
        as_array.push_back(d[key]);
    // Both wrong lengths are refused, in different words: 7 elements against the 8 expected, and 9
    // even though the extra one is null.
    json short_array = as_array;
    short_array.erase(short_array.end() - 1);
    json long_array = as_array;
    long_array.push_back(nullptr);
    EXPECT_EQ(fail("sd_save_detail", {{"detail", short_array}}),
              refused + "invalid length 7, expected struct StampDutyDetail with 8 elements");
    EXPECT_EQ(fail("sd_save_detail", {{"detail", long_array}}),
              refused + "invalid length 9, expected fewer elements in array");
    EXPECT_EQ(stored_rows(id), 0);
    EXPECT_EQ(save_detail(as_array)["matter_id"], id);
}

TEST_F(StampDutyDetail, GetSaveGetRoundTripsWithResultsRecomputed) {
    const std::string id = make_matter();
    json d = get_detail(id);
    const std::int64_t before = matter_version(id);
    // The filing and payment deadlines follow from this date: 44 days after 1 March is 14 April
    // (30 days to 31 March, then 14).
    d["meta"]["execution_date"] = "2026-03-01";
    d["scenarios"][0]["input"]["consideration"] = 485000;
    d["scenarios"][0]["result"] = nullptr;
    // A copy, so the edits below leave the first scenario alone. One scenario then goes in with a
    // null result and the other with a wrong one, and both must come back recomputed.
    json stale = d["scenarios"][0];
    stale["id"] = "s-second";
    stale["name"] = "Scenario 2";
    stale["is_primary"] = false;
    stale["input"]["consideration"] = 2000000;
    stale["result"] = get_detail(id)["scenarios"][0]["result"];  // a result of another input and date
    d["scenarios"].push_back(stale);
    d["parties"] = {{{"id", "p1"}, {"role", "transferee"}, {"full_name", "Aoife Murphy"}}};

    json saved = save_detail(d);
    EXPECT_EQ(saved["scenarios"][0]["result"]["total_duty"], 4850.0);
    EXPECT_EQ(saved["scenarios"][0]["result"]["filing_deadline"], "2026-04-14");
    // This price crosses bands: 1% of the first 1,000,000, 2% of the next 500,000 and 6% of the
    // last 500,000 give 10,000 + 10,000 + 30,000. The 485,000 above stays in the first band, hence
    // 4,850.
    EXPECT_EQ(saved["scenarios"][1]["result"]["total_duty"], 50000.0);
    EXPECT_EQ(saved["scenarios"][1]["result"]["payment_deadline"], "2026-04-14");
    // The party was sent without its PPS number, address and relationship: these keys can be left
    // out and come back as null.
    EXPECT_EQ(saved["parties"][0], json::parse(R"({"id":"p1","role":"transferee","full_name":"Aoife Murphy",
        "pps_number":null,"address":null,"relationship":null})"));
    EXPECT_EQ(stored_rows(id), 1);
    EXPECT_EQ(count("SELECT sync_version FROM sd_matter_data WHERE matter_id = '" + id + "'"), 1);
    const std::string first_saved = text("SELECT created_at FROM sd_matter_data WHERE matter_id = '" + id + "'");
    EXPECT_EQ(text("SELECT updated_at FROM sd_matter_data WHERE matter_id = '" + id + "'"), first_saved);
    // One save, one step. The extra read made above, after the version was noted, adds nothing to
    // it.
    EXPECT_EQ(matter_version(id), before + 1);
    EXPECT_EQ(stored(id)["scenarios"][1]["result"]["total_duty"], 50000.0);  // the recomputed results are stored

    json again = get_detail(id);
    EXPECT_EQ(without_stamp(again), without_stamp(saved));
    EXPECT_EQ(matter_version(id), before + 1);  // a read does not stamp the matter

    // A stored result of an earlier execution date comes back at the current one.
    json changed = stored(id);
    // The date is changed in the stored text alone, so the row still holds results with the
    // deadline of 14 April. The read must give 14 May, 44 days after 31 March, and not the stored
    // figure.
    changed["meta"]["execution_date"] = "2026-03-31";
    exec("UPDATE sd_matter_data SET data_json = ?1 WHERE matter_id = ?2", changed.dump(), id);
    EXPECT_EQ(get_detail(id)["scenarios"][0]["result"]["filing_deadline"], "2026-05-14");

    // This document was read before the date was edited by hand, so saving it also puts 1 March
    // back.
    save_detail(again);
    EXPECT_EQ(count("SELECT sync_version FROM sd_matter_data WHERE matter_id = '" + id + "'"), 2);
    // The row keeps the time of its first save; only its last write moves.
    EXPECT_EQ(text("SELECT created_at FROM sd_matter_data WHERE matter_id = '" + id + "'"), first_saved);
    EXPECT_GT(text("SELECT updated_at FROM sd_matter_data WHERE matter_id = '" + id + "'"), first_saved);
}

TEST_F(StampDutyDetail, AStoredDocumentOpensForItsOwnMatterAndAnInputMissingAKeyIsRefusedByName) {
    const std::string id = make_matter();
    // Parties untyped and empty, no results, another matter's id, times
    // with offsets: it opens as this matter's, its result worked out.
    const std::string document =
        R"({"schema_version":1,"matter_id":"elsewhere","meta":{"instrument_date":null,"execution_date":null,
         "reminder_enabled":true,"reminder_days_before":7,"notes":null,"simple_view":false},"parties":[],
         "properties":[{"id":"p","address":"1 Main St","county":null,"eircode":null,"folio_number":null}],
         "scenarios":[{"id":"s1","name":"Standard","is_primary":true,"input":{"consideration":350000.0,
         "property_class":"residential","is_gift":false,"dwelling_count_this":1,"dwellings_12_month_total":1,
         "apartment_count":0,"reliefs":[],"relief_answers":{}},"result":null}],
         "created_at":"2026-01-01T10:00:00+01:00","updated_at":"2026-01-01T10:00:00.123+00:00"})";
    // The third value fills both time columns. It is the same moment as the document's
    // 10:00+01:00, so the check on created_at below shows that the answer is in UTC, but not which
    // of the two was read.
    exec("INSERT INTO sd_matter_data (matter_id, data_json, created_at, updated_at) VALUES (?1, ?2, ?3, ?3)", id,
         document, "2026-01-01T09:00:00Z");
    json d = get_detail(id);
    EXPECT_EQ(d["matter_id"], id);
    EXPECT_EQ(d["created_at"], "2026-01-01T09:00:00Z");
    EXPECT_EQ(d["scenarios"][0]["id"], "s1");
    EXPECT_EQ(d["scenarios"][0]["input"]["dwellings_12_month_total"], 1);
    // The stored input lacks market_value, residential_portion_pct, new_home and
    // qualifying_apartment and is still calculated: 1% of 350,000. Those keys may be absent,
    // unlike the ones tried next.
    EXPECT_EQ(d["scenarios"][0]["result"]["total_duty"], 3500.0);

    // An input of only the class and the consideration is not calculated
    // on counts and a gift flag nobody chose: it is refused by the first
    // missing key's name and the stored text is left as it is.
    json two_keys = json::parse(document);
    two_keys["scenarios"][0]["input"] = {{"consideration", 350000.0}, {"property_class", "residential"}};
    exec("UPDATE sd_matter_data SET data_json = ?1 WHERE matter_id = ?2", two_keys.dump(), id);
    // Searching backwards from position 0 gives 0 just when the message begins with this text, so
    // whatever it adds after the key's name is not tested.
    EXPECT_EQ(fail("sd_get_detail", {{"matterId", id}}).rfind("A saved record could not be read: missing field `is_gift`", 0), 0u);
    EXPECT_EQ(text("SELECT data_json FROM sd_matter_data WHERE matter_id = '" + id + "'"), two_keys.dump());

    exec("UPDATE sd_matter_data SET data_json = '{}' WHERE matter_id = ?1", id);
    EXPECT_EQ(fail("sd_get_detail", {{"matterId", id}}).rfind("A saved record could not be read: missing field `schema_version`", 0), 0u);
    EXPECT_EQ(text("SELECT data_json FROM sd_matter_data WHERE matter_id = '" + id + "'"), "{}");
}

// A document stored when the vacant-home claim gave an exemption still opens,
// its claim and answers kept, at the standard duty; one whose execution date
// is before the rates held keeps its input and stores no figure.
TEST_F(StampDutyDetail, AStoredVacantHomeClaimOpensAtTheStandardDutyAndAnUnheldDateStoresNoFigure) {
    const std::string id = make_matter();
    exec("INSERT INTO sd_matter_data (matter_id, data_json, created_at, updated_at) VALUES (?1, ?2, ?3, ?3)", id,
         R"({"schema_version":1,"matter_id":"m","meta":{"instrument_date":null,"execution_date":"2026-06-01",
         "reminder_enabled":true,"reminder_days_before":7,"notes":null,"simple_view":false},"parties":[],
         "properties":[],"scenarios":[{"id":"s1","name":"Standard","is_primary":true,"input":{"consideration":485000.0,
         "property_class":"residential","is_gift":false,"dwelling_count_this":1,"dwellings_12_month_total":1,
         "apartment_count":0,"reliefs":["first_time_buyer_vacant"],"relief_answers":{
         "is_first_time_buyer":true,"property_vacant_12_months":true,"will_renovate_and_occupy":true,
         "deed_of_assurance":true}},"result":{"total_duty":0.0,"standard_duty":4850.0,"effective_rate_pct":0.0,
         "bands":[],"relief_adjustments":[{"relief_id":"first_time_buyer_vacant","description":"Vacant property",
         "amount_saved":4850.0}],"warnings":[],"filing_deadline":null,"payment_deadline":null,
         "rules_version":"2026.5","taxable_base":485000.0}}],"created_at":"2026-01-01T10:00:00Z",
         "updated_at":"2026-01-01T10:00:00Z"})",
         "2026-01-01T09:00:00Z");
    json d = get_detail(id);
    const json& s = d["scenarios"][0];
    EXPECT_EQ(s["input"]["reliefs"], json::parse(R"(["first_time_buyer_vacant"])"));
    EXPECT_EQ(s["input"]["relief_answers"]["deed_of_assurance"], true);
    // The stored result said 0.0 with 4,850 saved; the read replaces it with 1% of 485,000. The
    // claim stays in the input while its adjustment is gone from the result.
    EXPECT_EQ(s["result"]["total_duty"], 4850.0);
    EXPECT_TRUE(s["result"]["relief_adjustments"].empty());
    // The disclaimer holds index 0, as in a fresh document, so the claim's own warning is looked
    // for at index 1.
    EXPECT_EQ(s["result"]["warnings"][1]["code"], "vacant_home_no_relief");
    // The stored result carried 2026.5, so the new value shows that the result was worked out
    // again under the current rules.
    EXPECT_EQ(s["result"]["rules_version"], "2026.7");

    d["meta"]["execution_date"] = "2009-06-01";
    json saved = save_detail(d);
    // With no rates for the date the result is null and not a duty of 0, which would read as
    // nothing to pay. The save's answer, the stored row and the next read must agree on this.
    EXPECT_NULL_MEMBER(saved["scenarios"][0], "result");
    EXPECT_EQ(saved["scenarios"][0]["input"]["consideration"], 485000.0);
    EXPECT_NULL_MEMBER(stored(id)["scenarios"][0], "result");
    EXPECT_NULL_MEMBER(get_detail(id)["scenarios"][0], "result");
}

TEST_F(StampDutyDetail, MissingOrDeletedMattersAreNotFoundAndNothingIsWritten) {
    const std::string id = make_matter();
    // Read while the matter is still live, since a read after the deletion is refused. The save
    // below then has a complete argument and fails for the matter alone.
    json d = get_detail(id);
    ok("delete_matter", {{"id", id}});
    EXPECT_EQ(fail("sd_save_detail", {{"detail", d}}), "Not found: Matter not found: " + id);
    EXPECT_EQ(fail("sd_get_detail", {{"matterId", id}}), "Not found: Matter not found: " + id);
    EXPECT_EQ(fail("sd_load_sample_data", {{"matterId", "nope"}}), "Not found: Matter not found: nope");
    EXPECT_EQ(stored_rows(id), 0);
    // Two keys go missing, one in meta and one in the scenario, and the matter is deleted as well.
    // The argument is checked before the matter is looked up, and the gap in meta is named first;
    // once meta is whole again, the scenario's missing input is named.
    json bad = d;
    bad["meta"].erase("reminder_enabled");
    bad.erase("scenarios");
    bad["scenarios"] = {{{"id", "x"}, {"name", "n"}, {"is_primary", true}}};
    EXPECT_EQ(fail("sd_save_detail", {{"detail", bad}}),
              "invalid args `detail` for command `sd_save_detail`: missing field `reminder_enabled`");
    bad["meta"] = d["meta"];
    EXPECT_EQ(fail("sd_save_detail", {{"detail", bad}}),
              "invalid args `detail` for command `sd_save_detail`: missing field `input`");
}

// Each command is one transaction: when the matter cannot be stamped, the
// document's save is undone with it.
TEST_F(StampDutyDetail, AFailurePartWayLeavesNothingHalfWritten) {
    const std::string id = make_matter();
    json d = get_detail(id);
    d["scenarios"][0]["input"]["consideration"] = 300000;
    // With no settings row, the sample load has a default row to add, as the sample's own test
    // shows. The count of 0 further down shows that none is left after the failure.
    exec("DELETE FROM sd_settings");
    // ABORT undoes the statement that fired the trigger but keeps the earlier writes of an open
    // transaction, so an empty table afterwards depends on the command rolling back. The trigger
    // watches sync_version, the column that stamping the matter changes.
    exec("CREATE TRIGGER refuse_stamp BEFORE UPDATE OF sync_version ON matters "
         "BEGIN SELECT RAISE(ABORT, 'matter is read-only'); END");
    EXPECT_EQ(fail("sd_save_detail", {{"detail", d}}), "Database error: matter is read-only");
    EXPECT_EQ(stored_rows(id), 0);
    EXPECT_EQ(fail("sd_load_sample_data", {{"matterId", id}}), "Database error: matter is read-only");
    EXPECT_EQ(stored_rows(id), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sd_settings"), 0);
    // Saving the same document now succeeds, so the failed commands left nothing behind that
    // blocks a later one.
    exec("DROP TRIGGER refuse_stamp");
    save_detail(d);
    EXPECT_EQ(stored(id)["scenarios"][0]["input"]["consideration"], 300000.0);
}

TEST_F(StampDutyDetail, TheHubFillsWhatIsEmptyAndStoresItMarkingTheMatterOnce) {
    const std::string id = make_matter("Hub", {{"property_address", "4 Pier Road, Howth"},
                                               {"folios", {"DN4455F"}},
                                               {"purchase_price", 410000}},
                                       {{"completion", "2026-06-30"}});
    const std::int64_t before = matter_version(id);
    json d = get_detail(id);
    EXPECT_EQ(d["properties"][0]["address"], "4 Pier Road, Howth");
    EXPECT_EQ(d["properties"][0]["folio_number"], "DN4455F");
    EXPECT_EQ(d["scenarios"][0]["input"]["consideration"], 410000.0);
    EXPECT_EQ(d["scenarios"][0]["result"]["total_duty"], 4100.0);
    // The completion date has become the execution date: 30 June plus 44 days is 13 August (31
    // days to 31 July, then 13).
    EXPECT_EQ(d["scenarios"][0]["result"]["filing_deadline"], "2026-08-13");
    // Unlike the read of a matter with no facts, this one stores its document, which is why the
    // next read finds the same scenario id.
    EXPECT_EQ(stored_rows(id), 1);
    // What the hub filled is stored with the matter's work: the matter is
    // marked changed with it, once; a read that fills nothing writes nothing.
    EXPECT_EQ(matter_version(id), before + 1);
    EXPECT_EQ(get_detail(id)["scenarios"][0]["id"], d["scenarios"][0]["id"]);
    EXPECT_EQ(matter_version(id), before + 1);
}

TEST_F(StampDutyDetail, TheSampleGivesItsDocumentedTotalAndDeadlineOnce) {
    const std::string id = make_matter("Sample", json(), json(), "");
    // The matter now has no client, purchaser, address or price of its own, so the sample must
    // supply its own values.
    exec("UPDATE matters SET client_name = NULL WHERE id = ?1", id);
    exec("DELETE FROM sd_settings");
    const std::int64_t before = matter_version(id);
    json d = ok("sd_load_sample_data", {{"matterId", id}});
    ASSERT_EQ(d["properties"].size(), 1u);
    EXPECT_EQ(d["properties"][0]["address"], "12 Oak Avenue, Ranelagh, Dublin 6");
    EXPECT_EQ(d["properties"][0]["county"], "Dublin");
    ASSERT_EQ(d["parties"].size(), 1u);
    EXPECT_EQ(d["parties"][0]["role"], "transferee");
    EXPECT_EQ(d["parties"][0]["relationship"], "purchaser");
    EXPECT_EQ(d["meta"]["instrument_date"], "2026-07-01");
    EXPECT_EQ(d["meta"]["execution_date"], "2026-07-01");
    EXPECT_EQ(d["meta"]["notes"], "Sample residential purchase calculation — DEMO matter (standard 2026 rates).");
    const json& p = d["scenarios"][0];
    EXPECT_EQ(p["name"], "Primary purchase");
    EXPECT_EQ(p["input"]["consideration"], 485000.0);
    EXPECT_EQ(p["result"]["total_duty"], 4850.0);
    EXPECT_EQ(p["result"]["filing_deadline"], "2026-08-14");
    EXPECT_EQ(p["result"]["payment_deadline"], "2026-08-14");
    EXPECT_EQ(count("SELECT COUNT(*) FROM sd_settings WHERE id = 'default'"), 1);
    // One stamp for the whole command, although it writes the document and also adds the settings
    // row.
    EXPECT_EQ(matter_version(id), before + 1);

    // Loaded again over the sample, nothing is written: the matter is as it was.
    json again = ok("sd_load_sample_data", {{"matterId", id}});
    // The answers are compared with updated_at included, so a second load that wrote the row again
    // with a new time would fail here.
    EXPECT_EQ(again, d);
    EXPECT_EQ(count("SELECT sync_version FROM sd_matter_data WHERE matter_id = '" + id + "'"), 1);
    EXPECT_EQ(matter_version(id), before + 1);
}

TEST_F(StampDutyDetail, TheSampleTakesTheMattersOwnFactsAndLeavesOtherScenarios) {
    const std::string id = make_matter("Own facts", {{"property_address", "9 Quay St"},
                                                     {"purchase_price", 600000},
                                                     {"purchaser_name", "Ciarán Ó Briain"},
                                                     {"folios", {"GY123"}}},
                                       {{"completion", "2026-09-15"}});
    json d = get_detail(id);
    // The read has already filled in 600,000 from the matter. Setting it to 0 lets the later check
    // show that the price is brought back from the matter and not taken from the sample's 485,000.
    d["scenarios"][0]["input"]["consideration"] = 0;
    // No result key is sent: a scenario may leave it out, whereas a missing name or input is
    // refused.
    d["scenarios"].push_back({{"id", "other"}, {"name", "Scenario 2"}, {"is_primary", false},
                              {"input", input_with({{"consideration", 100000}})}});
    save_detail(d);
    json s = ok("sd_load_sample_data", {{"matterId", id}});
    EXPECT_EQ(s["properties"][0]["address"], "9 Quay St");
    EXPECT_EQ(s["properties"][0]["folio_number"], "GY123");
    EXPECT_EQ(s["parties"][0]["full_name"], "Ciarán Ó Briain");
    EXPECT_EQ(s["scenarios"][0]["input"]["consideration"], 600000.0);
    // The matter's completion date wins over the sample's 1 July: 15 September plus 44 days is 29
    // October (15 days to 30 September, then 29).
    EXPECT_EQ(s["scenarios"][0]["result"]["filing_deadline"], "2026-10-29");
    EXPECT_EQ(s["scenarios"][1]["id"], "other");
    EXPECT_EQ(s["scenarios"][1]["input"]["consideration"], 100000.0);
}

// Each fact of the sample comes from the matter where it has one, else the
// next source in turn; a document with no primary scenario gets the parties,
// property and dates but keeps its scenarios; the firm's bank details stand.
TEST_F(StampDutyDetail, TheSampleTakesEachFactFromTheFirstSourceThatHasOne) {
    // One matter's facts and what the sample must make of them. The address is expected twice, on
    // the property and on the party.
    struct Case {
        const char* what;
        json profile;
        std::string client;
        // When false, the loop first stores the document with its primary flag cleared, and the
        // checks then expect the scenario as it was, named Standard with a price of 0.
        bool primary;
        std::string address;
        std::string purchaser;
    };
    const std::vector<Case> cases = {
        {"the purchaser named over the client", {{"purchaser_name", "Ciarán Ó Briain"}}, "Aoife Murphy", true,
         "12 Oak Avenue, Ranelagh, Dublin 6", "Ciarán Ó Briain"},
        {"the client when no purchaser is named", json(), "Máire Ní Bhriain", true,
         "12 Oak Avenue, Ranelagh, Dublin 6", "Máire Ní Bhriain"},
        {"an empty address kept as it is", {{"property_address", ""}}, "Aoife Murphy", true, "", "Aoife Murphy"},
        {"no primary scenario", json(), "Aoife Murphy", false, "12 Oak Avenue, Ranelagh, Dublin 6", "Aoife Murphy"},
    };
    json bank = {{"bank_name", "Bank of Ireland"}, {"account_name", "Client Account"}, {"iban", "IE29AIBK93115212345678"},
                 {"bic", "AIBKIE2D"}, {"payment_reference_template", "{{matter_reference}}/SD"},
                 {"updated_at", "2026-01-01T10:00:00Z"}};
    // Saved once before the loop, so a settings row exists at each load; the last check of a pass
    // shows that the load did not put the defaults over it.
    ok("sd_save_settings", {{"settings", bank}});
    for (const Case& k : cases) {
        const std::string id = make_matter(k.what, k.profile, json(), k.client);
        if (!k.primary) {
            // Reading a matter with no facts stores nothing, so a save must come first to give the
            // UPDATE a row to change. The flag is then cleared in the stored text, which keeps
            // this case independent of what a save makes of a document with no primary scenario.
            save_detail(get_detail(id));
            json doc = stored(id);
            for (auto& s : doc["scenarios"]) s["is_primary"] = false;
            exec("UPDATE sd_matter_data SET data_json = ?1 WHERE matter_id = ?2", doc.dump(), id);
        }
        json d = ok("sd_load_sample_data", {{"matterId", id}});
        ASSERT_EQ(d["properties"].size(), 1u) << k.what;
        EXPECT_EQ(d["properties"][0]["address"], k.address) << k.what;
        ASSERT_EQ(d["parties"].size(), 1u) << k.what;
        EXPECT_EQ(d["parties"][0]["full_name"], k.purchaser) << k.what;
        EXPECT_EQ(d["parties"][0]["address"], k.address) << k.what;
        EXPECT_EQ(d["meta"]["instrument_date"], "2026-07-01") << k.what;
        ASSERT_EQ(d["scenarios"].size(), 1u) << k.what;
        EXPECT_EQ(d["scenarios"][0]["name"], k.primary ? "Primary purchase" : "Standard") << k.what;
        EXPECT_EQ(d["scenarios"][0]["input"]["consideration"], k.primary ? 485000.0 : 0.0) << k.what;
        EXPECT_EQ(stored(id)["parties"], d["parties"]) << k.what;
        EXPECT_EQ(ok("sd_get_settings")["bank_name"], "Bank of Ireland") << k.what;
    }
}

TEST_F(StampDutyDetail, BankDetailsAreKeptWithTheTimeOfTheSave) {
    // With no row the command still answers with defaults, and the count of 0 below shows that
    // reading them does not insert one.
    exec("DELETE FROM sd_settings");
    json def = ok("sd_get_settings");
    EXPECT_EQ(def["bank_name"], "");
    EXPECT_EQ(def["payment_reference_template"], "{{matter_reference}} — Stamp Duty");
    EXPECT_EQ(count("SELECT COUNT(*) FROM sd_settings"), 0);

    json s = {{"bank_name", "Bank of Ireland"}, {"account_name", "Client Account"}, {"iban", " IE29 AIBK 9311 5212 3456 78"},
              {"bic", "AIBKIE2D"}, {"payment_reference_template", "{{matter_reference}}/SD"},
              {"updated_at", "2024-01-01T10:00:00Z"}};
    json saved = ok("sd_save_settings", {{"settings", s}});
    EXPECT_EQ(saved["iban"], " IE29 AIBK 9311 5212 3456 78");  // stored exactly as typed
    // The time sent is not kept: the save puts its own in its place. The key is required all the
    // same, as the refusal at the end of this test shows.
    EXPECT_NE(saved["updated_at"], "2024-01-01T10:00:00Z");
    EXPECT_EQ(saved["updated_at"].get<std::string>().substr(0, 2), "20");
    EXPECT_EQ(count("SELECT sync_version FROM sd_settings WHERE id = 'default'"), 1);
    ok("sd_save_settings", {{"settings", s}});
    EXPECT_EQ(count("SELECT sync_version FROM sd_settings WHERE id = 'default'"), 2);
    EXPECT_EQ(ok("sd_get_settings")["bic"], "AIBKIE2D");
    // A time written by hand with a blank for the "T" reads as that time; one
    // that is no time at all reads as now.
    exec("UPDATE sd_settings SET updated_at = '2024-01-01 10:00:00+00:00' WHERE id = 'default'");
    EXPECT_EQ(ok("sd_get_settings")["updated_at"], "2024-01-01T10:00:00Z");
    exec("UPDATE sd_settings SET updated_at = 'yesterday' WHERE id = 'default'");
    // The first 19 characters run to the seconds. A fraction is cut off because, as text, .250Z
    // sorts before a plain Z, which would put the later of two times in the same second first.
    EXPECT_GE(ok("sd_get_settings")["updated_at"].get<std::string>().substr(0, 19),
              saved["updated_at"].get<std::string>().substr(0, 19));

    s.erase("updated_at");
    EXPECT_EQ(fail("sd_save_settings", {{"settings", s}}),
              "invalid args `settings` for command `sd_save_settings`: missing field `updated_at`");
    EXPECT_FALSE(ok("sd_get_default_exports_path").get<std::string>().empty());
}

// A time reads as the same moment whether it comes in a save's argument or
// sits in a row written by hand: an offset without its colon is an offset in
// both, and never the moment the row is read.
TEST_F(StampDutyDetail, ATimeReadsAsTheSameMomentFromAnArgumentAndFromAStoredRow) {
    const std::string id = make_matter();
    // An offset ahead of UTC is subtracted and one behind is added: 10:00-0530 is 15:30 UTC. A
    // fraction is written with three digits, .25 as .250, and left out when there is none.
    const std::pair<const char*, const char*> cases[] = {
        // as written, as read
        {"2026-03-01T10:00:00+0100", "2026-03-01T09:00:00Z"},
        {"2026-03-01T10:00:00+01:00", "2026-03-01T09:00:00Z"},
        {"2026-03-01T10:00:00-0530", "2026-03-01T15:30:00Z"},
        {"2026-03-01 10:00:00.25+0000", "2026-03-01T10:00:00.250Z"},
        {"2026-03-01T10:00:00Z", "2026-03-01T10:00:00Z"},
    };
    // The loop changes this row by UPDATE, which would touch nothing if the row were missing, and
    // the read would then not show the written time.
    ok("sd_save_settings", {{"settings", {{"bank_name", ""}, {"account_name", ""}, {"iban", ""}, {"bic", ""},
                                          {"payment_reference_template", ""}, {"updated_at", "2024-01-01T10:00:00Z"}}}});
    for (const auto& [written, read] : cases) {
        json d = get_detail(id);
        d["created_at"] = written;
        // The answer carries created_at from the document sent, so the changed time comes back on
        // later passes too, when the row already exists.
        EXPECT_EQ(save_detail(d)["created_at"], std::string(read)) << written;
        // Written by SQL because the save command would store its own time in place of this text.
        exec("UPDATE sd_settings SET updated_at = ?1 WHERE id = 'default'", std::string(written));
        EXPECT_EQ(ok("sd_get_settings")["updated_at"], std::string(read)) << written;
    }
}

}  // namespace
}  // namespace tbtest
