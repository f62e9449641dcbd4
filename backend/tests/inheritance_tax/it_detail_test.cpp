// A matter's estate document through the commands: the first read and the
// hub's property asset, saves and their mirror (the tool record the will
// drafter reads), versions, settings, and what bad input leaves behind.
#include <chrono>
#include <ctime>
#include <limits>

#include "inheritance_tax/it_fixture.hpp"
#include "services/intake_prefill.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

using ItDetail = InheritanceFixture;

TEST_F(ItDetail, TheFirstReadStoresOnePropertyAssetAndMarksTheMatterOnce) {
    const std::string id = make_matter();
    const std::int64_t before = matter_version(id);
    json d = get_detail(id);
    EXPECT_EQ(d["schema_version"], 1);
    EXPECT_EQ(d["deceased"]["full_name"], "Seán Walsh");
    EXPECT_EQ(d["deceased"]["domicile"], "Ireland");
    ASSERT_EQ(d["assets"].size(), 1u);
    EXPECT_EQ(d["assets"][0]["asset_type"], "property");
    EXPECT_EQ(d["assets"][0]["value"], 0.0);
    EXPECT_EQ(d["assets"][0]["jurisdiction"], "Ireland");
    EXPECT_EQ(d["checklist"].size(), 14u);
    EXPECT_EQ(d["checklist"][0], json::parse(R"({"key":"death_cert","label":"Obtain death certificate",
        "section":"initial","required":true,"completed":false,"notes":null,"due_date":null})"));
    // The grant stage names the Statement of Affairs, which replaced the
    // Inland Revenue Affidavit in 2020.
    EXPECT_EQ(d["checklist"][4]["key"], "ca1_prepare");
    EXPECT_EQ(d["checklist"][4]["label"],
              "Prepare Statement of Affairs (Probate) Form SA.2 and file it through Revenue's online service");
    EXPECT_EQ(d.dump().find("Inland Revenue Affidavit"), std::string::npos);
    EXPECT_EQ(d["scenarios"][0]["name"], "Primary");
    EXPECT_EQ(d["meta"], json::parse(R"({"mode":"quick","estate_type":"testate","executor_view":false,
        "wizard_completed":false,"professional_review_acknowledged":false,"foreign_assets_notes":null,"notes":null,
        "catalog_version":"2026.2"})"));
    EXPECT_EQ(stored_rows(id), 1);
    // The estate it stored is the matter's work, which goes wherever the
    // matter goes: the matter is marked changed with it.
    EXPECT_EQ(matter_version(id), before + 1);
    // "Ireland" is in the State: no foreign assets warning.
    for (const auto& w : d["calculation"]["warnings"]) EXPECT_NE(w["code"], "foreign_assets");

    // Nothing changed since: the next read stores nothing.
    json again = get_detail(id);
    EXPECT_EQ(again["assets"], d["assets"]);
    EXPECT_EQ(row_version(id), 1);
    EXPECT_EQ(matter_version(id), before + 1);

    // With a price on the case profile, a new matter's asset takes it.
    const std::string priced = make_matter("Estate of Nuala Ryan", {{"purchase_price", 450000},
                                                                    {"property_address", "3 Quay Street, Galway"}});
    json p = get_detail(priced);
    ASSERT_EQ(p["assets"].size(), 1u);
    EXPECT_EQ(p["assets"][0]["value"], 450000.0);
    EXPECT_EQ(p["assets"][0]["description"], "3 Quay Street, Galway");
}

// The client of an estate is its executor: the deceased's name typed in the
// tool stays through every open and every hub pass; only a blank name takes
// the client's.
TEST_F(ItDetail, ATypedDeceasedIsKeptWhenTheClientIsTheExecutor) {
    const std::string id = make_matter("Estate of Máire Ní Dhonnchú", json(), "probate_administration",
                                       std::string("Pádraig Ó Dónaill"));
    json d = get_detail(id);
    EXPECT_EQ(d["deceased"]["full_name"], "Pádraig Ó Dónaill") << "a blank name takes the client's";
    d["deceased"]["full_name"] = "Máire Ní Dhonnchú";
    save_detail(d);
    EXPECT_EQ(get_detail(id)["deceased"]["full_name"], "Máire Ní Dhonnchú");
    ok("matter_apply_hub_autofill", {{"matterId", id}});
    EXPECT_EQ(get_detail(id)["deceased"]["full_name"], "Máire Ní Dhonnchú");
    EXPECT_EQ(stored(id)["deceased"]["full_name"], "Máire Ní Dhonnchú");
    json drift = ok("matter_get_autofill_drift", {{"matterId", id}});
    for (const auto& m : drift["mismatches"])
        EXPECT_NE(m["key"], "client_name") << "a typed name is no drift from the client's";
}

TEST_F(ItDetail, TheHubPassFillsTheEstateAndRecalculatesIt) {
    const std::string id = make_matter("Hub", {{"property_address", "4 Pier Road, Howth"}, {"folios", {"DN4455F"}},
                                               {"purchase_price", 410000}});
    json r = ok("matter_apply_hub_autofill", {{"matterId", id}});
    EXPECT_EQ(r["tools_updated"], json::array({"deadline-diary", "inheritance-tax"}));  // the diary joins every matter
    json d = stored(id);
    ASSERT_EQ(d["assets"].size(), 1u);
    EXPECT_EQ(d["assets"][0]["description"], "4 Pier Road, Howth");
    EXPECT_EQ(d["assets"][0]["folio_number"], "DN4455F");
    EXPECT_EQ(d["calculation"]["gross_estate"], 410000.0);
    EXPECT_EQ(text("SELECT data_json FROM matter_tool_data WHERE matter_id = '" + id +
                   "' AND tool_id = 'inheritance-tax'"),
              text("SELECT data_json FROM it_matter_data WHERE matter_id = '" + id + "'"));
    EXPECT_EQ(ok("matter_apply_hub_autofill", {{"matterId", id}})["tools_updated"], json::array());
}

TEST_F(ItDetail, AnIntakeGivesANewEstateItsDeceasedAndItsProperty) {
    const std::string id = make_matter("From intake", json(), "probate_administration", std::nullopt);
    auto rule = tb::prefill::find_intake_prefill("inheritance-tax");
    ASSERT_TRUE(rule && rule->apply);
    tb::prefill::IntakeFacts facts;
    facts.client_names = {"Bríd Nolan"};
    facts.property = tb::prefill::IntakeProperty{"Main Street, Kinvara", std::string("Co. Galway"), {"GY77F"}, 290000.0};
    {
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        auto r = rule->apply(db.value().conn(), facts, id);
        ASSERT_TRUE(r.ok()) << r.error().message();
    }
    json d = stored(id);
    EXPECT_EQ(d["deceased"]["full_name"], "Bríd Nolan");
    ASSERT_EQ(d["assets"].size(), 1u);
    EXPECT_EQ(d["assets"][0]["description"], "Main Street, Kinvara, Co. Galway");
    EXPECT_EQ(d["assets"][0]["value"], 290000.0);
    EXPECT_EQ(d["assets"][0]["folio_number"], "GY77F");
    EXPECT_EQ(d["calculation"]["gross_estate"], 290000.0);
    EXPECT_EQ(text("SELECT data_json FROM matter_tool_data WHERE matter_id = '" + id + "' AND tool_id = 'inheritance-tax'"),
              text("SELECT data_json FROM it_matter_data WHERE matter_id = '" + id + "'"));
}

// The hub's price is only a start: a value the estate holds is the
// valuation at death, whatever the matter's price says later.
TEST_F(ItDetail, APropertyAssetsOwnValueStandsWhateverTheHubPrice) {
    const std::string id = make_matter("Valued", {{"purchase_price", 450000}});
    json d = get_detail(id);
    ASSERT_EQ(d["assets"].size(), 1u);
    EXPECT_EQ(d["assets"][0]["value"], 450000.0);
    EXPECT_EQ(d["assets"][0]["jurisdiction"], "Ireland");
    EXPECT_EQ(get_detail(id)["assets"], d["assets"]) << "a second open adds nothing";
    EXPECT_EQ(row_version(id), 1);

    d["assets"][0]["value"] = 300000;
    save_detail(d);
    const std::int64_t saved = row_version(id);
    for (const double price : {450000.0, 520000.0}) {
        json cp = ok("get_matter", {{"id", id}})["case_profile"];
        cp["purchase_price"] = price;
        ok("update_matter", {{"input", {{"id", id}, {"case_profile", cp}}}});
        json again = get_detail(id);
        ASSERT_EQ(again["assets"].size(), 1u) << price;
        EXPECT_EQ(again["assets"][0]["value"], 300000.0) << price;
        EXPECT_EQ(again["calculation"]["gross_estate"], 300000.0) << price;
        EXPECT_EQ(row_version(id), saved) << price;
    }
}

TEST_F(ItDetail, ARemovedPropertyAssetStaysRemoved) {
    const std::string id = make_matter("Removed", {{"purchase_price", 300000}});
    json d = get_detail(id);
    d["assets"] = json::array({asset("c1", 5000)});
    save_detail(d);
    json again = get_detail(id);
    ASSERT_EQ(again["assets"].size(), 1u);
    EXPECT_EQ(again["assets"][0]["id"], "c1");
}

TEST_F(ItDetail, TwoSavesGiveVersionTwoAndTheMirrorHoldsTheStoredText) {
    const std::string id = make_matter();
    json d = get_detail(id);
    EXPECT_EQ(row_version(id), 1);  // stored by the first read
    const std::string created = text("SELECT created_at FROM it_matter_data WHERE matter_id = '" + id + "'");
    const std::int64_t before = matter_version(id);
    d["beneficiaries"] = json::array({beneficiary("b1", "Aoife Walsh")});
    d["assets"].push_back(asset("c1", 500000));
    json saved = save_detail(d);
    exec("UPDATE it_matter_data SET sync_status = 'synced' WHERE matter_id = ?1", id);
    saved = save_detail(saved);
    EXPECT_EQ(row_version(id), 3);
    EXPECT_EQ(text("SELECT created_at FROM it_matter_data WHERE matter_id = '" + id + "'"), created);
    EXPECT_EQ(text("SELECT sync_status FROM it_matter_data WHERE matter_id = '" + id + "'"), "local");
    EXPECT_EQ(matter_version(id), before + 2);
    EXPECT_EQ(saved["calculation"]["gross_estate"], 500000.0);
    const std::string data = text("SELECT data_json FROM it_matter_data WHERE matter_id = '" + id + "'");
    EXPECT_EQ(text("SELECT data_json FROM matter_tool_data WHERE matter_id = '" + id +
                   "' AND tool_id = 'inheritance-tax'"),
              data);
    EXPECT_EQ(json::parse(data)["calculation"]["total_cat"], saved["calculation"]["total_cat"]);

    // A matter saved twice from a document never read before: version 2.
    const std::string fresh = make_matter("Fresh");
    json doc = ok("it_get_checklist", {{"matterId", fresh}});  // reads without storing
    EXPECT_EQ(stored_rows(fresh), 0);
    EXPECT_EQ(doc.size(), 14u);
    json first = get_detail(fresh);
    exec("DELETE FROM it_matter_data WHERE matter_id = ?1", fresh);
    save_detail(first);
    save_detail(first);
    EXPECT_EQ(row_version(fresh), 2);
    EXPECT_EQ(text("SELECT data_json FROM matter_tool_data WHERE matter_id = '" + fresh +
                   "' AND tool_id = 'inheritance-tax'"),
              text("SELECT data_json FROM it_matter_data WHERE matter_id = '" + fresh + "'"));
}

TEST_F(ItDetail, TheWillDrafterShowsTheStoredCalculation) {
    const std::string id = make_matter("Will and estate");
    json d = get_detail(id);
    d["deceased"]["date_of_death"] = "2025-05-01";
    d["beneficiaries"] = json::array({beneficiary("b1", "Aoife Walsh")});
    d["assets"].push_back(asset("c1", 500000));
    save_detail(d);
    // The separation tool's estimate is filled by the same rule.
    for (const char* read : {"wd_get_detail", "fls_get_detail"}) {
        SCOPED_TRACE(read);
        json estimate = ok(read, {{"matterId", id}})["cat_estimate"];
        EXPECT_EQ(estimate["source"], "inheritance_tax_tool");
        EXPECT_EQ(estimate["notes"], "Imported from Inheritance Tax tool data.");
        EXPECT_EQ(estimate["estimated_estate_value"], 500000.0);
        EXPECT_NEAR(estimate["estimated_cat_liability"].get<double>(), 33000, 1e-6);
    }
}

TEST_F(ItDetail, BadDocumentsAreRefusedAndNothingIsStored) {
    const std::string id = make_matter();
    json d = get_detail(id);
    const std::string stored_text = text("SELECT data_json FROM it_matter_data WHERE matter_id = '" + id + "'");

    json missing = d;
    missing.erase("intestacy_suggestion");
    EXPECT_EQ(fail("it_save_detail", {{"detail", missing}}),
              "invalid args `detail` for command `it_save_detail`: missing field `intestacy_suggestion`");
    json bad_group = d;
    bad_group["beneficiaries"] = json::array({beneficiary("b1", "A", "Group A")});
    EXPECT_NE(fail("it_save_detail", {{"detail", bad_group}}).find("unknown variant `Group A`"), std::string::npos);
    json infinite = d;
    infinite["lifetime_gifts"] = json::array({{{"id", "g1"}, {"donor_name", "S"}, {"beneficiary_name", "A"},
                                               {"gift_date", "2024-01-01"}, {"value", 1.0},
                                               {"small_gift_exemption_applied", false}}});
    infinite["lifetime_gifts"][0]["value"] = std::numeric_limits<double>::infinity();
    EXPECT_EQ(fail("it_save_detail", {{"detail", infinite}}),
              "invalid args `detail` for command `it_save_detail`: invalid value: floating point `inf`, expected a "
              "finite number");
    json elsewhere = d;
    elsewhere["matter_id"] = "no-such-matter";
    EXPECT_EQ(fail("it_save_detail", {{"detail", elsewhere}}), "Not found: Matter not found: no-such-matter");
    EXPECT_EQ(fail("it_get_detail", {{"matterId", "no-such-matter"}}), "Not found: Matter not found: no-such-matter");
    EXPECT_EQ(text("SELECT data_json FROM it_matter_data WHERE matter_id = '" + id + "'"), stored_text);
    EXPECT_EQ(count("SELECT COUNT(*) FROM it_matter_data"), 1);

    // A mirror write that fails takes the document's save with it.
    d["deceased"]["full_name"] = "Changed";
    exec("CREATE TRIGGER refuse_mirror BEFORE UPDATE ON matter_tool_data BEGIN SELECT RAISE(ABORT, 'no mirror'); END");
    EXPECT_NE(fail("it_save_detail", {{"detail", d}}).find("no mirror"), std::string::npos);
    EXPECT_EQ(text("SELECT data_json FROM it_matter_data WHERE matter_id = '" + id + "'"), stored_text);
}

TEST_F(ItDetail, VersionsSnapshotTheStoredDocumentAndRestoreIt) {
    const std::string id = make_matter();
    json d = get_detail(id);
    d["deceased"]["full_name"] = "Before";
    save_detail(d);
    json v = ok("it_save_version", {{"matterId", id}, {"label", "First draft"}});
    EXPECT_EQ(v["label"], "First draft");
    EXPECT_EQ(json::parse(v["snapshot_json"].get<std::string>())["deceased"]["full_name"], "Before");
    d["deceased"]["full_name"] = "After";
    save_detail(d);
    json list = ok("it_list_versions", {{"matterId", id}});
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["id"], v["id"]);
    json restored = ok("it_restore_version", {{"versionId", v["id"]}});
    EXPECT_EQ(restored["deceased"]["full_name"], "Before");
    EXPECT_EQ(stored(id)["deceased"]["full_name"], "Before");

    // Versions list newest first, and a snapshot naming another matter is
    // restored as the document of the matter the version belongs to.
    exec("UPDATE it_versions SET created_at = '2020-01-01T00:00:00+00:00', "
         "snapshot_json = json_set(snapshot_json, '$.matter_id', 'elsewhere') WHERE id = ?1",
         v["id"].get<std::string>());
    json newer = ok("it_save_version", {{"matterId", id}, {"label", ""}});
    list = ok("it_list_versions", {{"matterId", id}});
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["id"], newer["id"]);
    EXPECT_EQ(list[1]["id"], v["id"]);
    EXPECT_EQ(ok("it_restore_version", {{"versionId", v["id"]}})["matter_id"], id);
    EXPECT_EQ(stored(id)["matter_id"], id);
    EXPECT_EQ(fail("it_restore_version", {{"versionId", "nope"}}), "Not found: Version not found");
    // A matter that does not exist has no versions to list.
    EXPECT_EQ(ok("it_list_versions", {{"matterId", "nope"}}), json::array());
}

// An estate never stored is snapshotted as the document a new one would be,
// drawn afresh for each version and never stored; restoring it later stores
// the snapshot as taken, its stamps and its missing calculation kept, as
// many times as it is asked for.
TEST_F(ItDetail, AVersionOfAnEstateNeverStoredIsANewDocumentRestoredAsTaken) {
    const std::string id = make_matter();
    const json first = ok("it_save_version", {{"matterId", id}, {"label", "One"}});
    const json second = ok("it_save_version", {{"matterId", id}, {"label", "Two"}});
    EXPECT_EQ(stored_rows(id), 0);
    const json a = json::parse(first["snapshot_json"].get<std::string>());
    const json b = json::parse(second["snapshot_json"].get<std::string>());
    EXPECT_EQ(a["matter_id"], id);
    EXPECT_EQ(a["checklist"].size(), 14u);
    EXPECT_NULL_MEMBER(a, "calculation");
    EXPECT_EQ(a["created_at"], a["updated_at"]);
    EXPECT_NE(a["scenarios"][0]["id"], b["scenarios"][0]["id"]);
    EXPECT_NE(a["created_at"], b["created_at"]);
    // The version's time is the column's text, not the document's form.
    const std::string column = text("SELECT created_at FROM it_versions WHERE id = '" +
                                    first["id"].get<std::string>() + "'");
    EXPECT_EQ(first["created_at"], column);
    EXPECT_EQ(column.substr(column.size() - 6), "+00:00");
    EXPECT_EQ(a["created_at"].get<std::string>().back(), 'Z');

    json d = get_detail(id);
    d["assets"].push_back(asset("c1", 500000));
    EXPECT_NE(save_detail(d)["calculation"], nullptr);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const json restored = ok("it_restore_version", {{"versionId", first["id"]}});
        for (const json& doc : {restored, stored(id)}) {
            EXPECT_NULL_MEMBER(doc, "calculation");
            EXPECT_EQ(doc["created_at"], a["created_at"]);
            EXPECT_EQ(doc["updated_at"], a["updated_at"]);
            EXPECT_EQ(doc["scenarios"], a["scenarios"]);
            EXPECT_EQ(doc["assets"], json::array());
        }
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM it_versions WHERE matter_id = '" + id + "'"), 2);
}

// A saved version's heading is read by the live document's rules: its array
// form restores with every value it holds, and one that does not read
// refuses the restore and leaves the document as it was.
TEST_F(ItDetail, ASavedVersionsHeadingReadsByTheDocumentsOwnRules) {
    const std::string id = make_matter();
    get_detail(id);
    const std::string version = ok("it_save_version", {{"matterId", id}, {"label", "Heading"}})["id"];
    const std::string set_meta = "UPDATE it_versions SET snapshot_json = json_set(snapshot_json, '$.meta', json(?2)) "
                                 "WHERE id = ?1";
    exec(set_meta, version, std::string(R"(["full","intestate",true,true,true,"Villa in Spain","Ours","2019.4"])"));
    const json meta = json::parse(R"({"mode":"full","estate_type":"intestate","executor_view":true,
        "wizard_completed":true,"professional_review_acknowledged":true,"foreign_assets_notes":"Villa in Spain",
        "notes":"Ours","catalog_version":"2019.4"})");
    EXPECT_EQ(ok("it_restore_version", {{"versionId", version}})["meta"], meta);
    EXPECT_EQ(stored(id)["meta"], meta);

    const std::string kept = text("SELECT data_json || updated_at FROM it_matter_data WHERE matter_id = '" + id + "'");
    exec(set_meta, version,
         std::string(R"({"mode":"Quick","estate_type":"testate","executor_view":false,"wizard_completed":false,)"
                     R"("professional_review_acknowledged":false,"catalog_version":"2026.2"})"));
    const std::string message = fail("it_restore_version", {{"versionId", version}});
    EXPECT_NE(message.find("unknown variant `Quick`, expected `quick` or `full`"), std::string::npos) << message;
    EXPECT_EQ(text("SELECT data_json || updated_at FROM it_matter_data WHERE matter_id = '" + id + "'"), kept);
}

// A version taken off the list is gone: restoring it is "not found", as for
// an id that never was, and the document stays as it is.
TEST_F(ItDetail, AVersionTakenOffTheListDoesNotRestore) {
    const std::string id = make_matter();
    json d = get_detail(id);
    d["deceased"]["full_name"] = "Before";
    save_detail(d);
    const std::string version = ok("it_save_version", {{"matterId", id}, {"label", "Old"}})["id"];
    d["deceased"]["full_name"] = "After";
    save_detail(d);
    exec("UPDATE it_versions SET deleted_at = '2026-01-01T00:00:00Z' WHERE id = ?1", version);
    EXPECT_EQ(ok("it_list_versions", {{"matterId", id}}), json::array());
    EXPECT_EQ(fail("it_restore_version", {{"versionId", version}}), "Not found: Version not found");
    EXPECT_EQ(stored(id)["deceased"]["full_name"], "After");
}

// A version row or the settings row holding something other than text in a
// text column (written by other means) fails the read in the database's
// words; it is not answered as whatever its bytes spell.
TEST_F(ItDetail, AVersionOrSettingsColumnHoldingNoTextFailsTheRead) {
    const std::string id = make_matter();
    get_detail(id);
    ok("it_save_version", {{"matterId", id}, {"label", "Kept"}});
    struct Case {
        const char* table;
        const char* column;
        const char* command;
    };
    const Case cases[] = {
        {"it_versions", "label", "it_list_versions"},
        {"it_versions", "snapshot_json", "it_list_versions"},
        {"it_versions", "created_at", "it_list_versions"},
        {"it_settings", "default_mode", "it_get_settings"},
        {"it_settings", "disclaimer_text", "it_get_settings"},
        {"it_settings", "export_folder_path", "it_get_settings"},
        {"it_settings", "payment_reference_template", "it_get_settings"},
        {"it_settings", "updated_at", "it_get_settings"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        const std::string kept = text(std::string("SELECT quote(") + c.column + ") FROM " + c.table);
        exec(std::string("UPDATE ") + c.table + " SET " + c.column + " = x'4b657074'");
        const json args = std::string(c.command) == "it_list_versions" ? json{{"matterId", id}} : json::object();
        const std::string message = fail(c.command, args);
        EXPECT_NE(message.find("Database error: Invalid column type Blob"), std::string::npos) << message;
        EXPECT_NE(message.find(c.column), std::string::npos) << message;
        exec(std::string("UPDATE ") + c.table + " SET " + c.column + " = " + kept);
    }
    EXPECT_EQ(ok("it_list_versions", {{"matterId", id}})[0]["label"], "Kept");
}

TEST_F(ItDetail, SettingsStartFromTheDefaultsAndStoreTheTimeOfWriting) {
    json s = ok("it_get_settings");
    EXPECT_EQ(s["default_mode"], "quick");
    EXPECT_EQ(s["payment_reference_template"], "{{matter_reference}} \xE2\x80\x94 CAT");
    EXPECT_EQ(s["disclaimer_text"].get<std::string>().size(), 123u);
    json without = s;
    without.erase("updated_at");
    EXPECT_EQ(fail("it_save_settings", {{"settings", without}}),
              "invalid args `settings` for command `it_save_settings`: missing field `updated_at`");
    s["default_mode"] = "full";
    s["updated_at"] = "2020-01-01T00:00:00Z";
    json saved = ok("it_save_settings", {{"settings", s}});
    EXPECT_EQ(saved["default_mode"], "full");
    EXPECT_NE(saved["updated_at"], "2020-01-01T00:00:00Z");
    EXPECT_EQ(ok("it_get_settings")["default_mode"], "full");
}

// The settings row as stored: only "full" itself is the full mode, a stored
// time that does not read is the time of reading, and each write is counted
// and keeps no folder it was not given. With no row the defaults are
// answered, the texts the start-up seed wrote, and nothing is stored.
TEST_F(ItDetail, TheStoredSettingsReadByTheirOwnRules) {
    // A second before the first read, as the answer writes a time.
    const std::time_t before = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()) - 1;
    std::tm utc{};
    gmtime_r(&before, &utc);
    char moment[32];
    std::strftime(moment, sizeof moment, "%Y-%m-%dT%H:%M:%SZ", &utc);
    const std::string a_moment_ago = moment;
    struct Stored {
        const char* mode;
        const char* updated_at;
        const char* read_mode;
        const char* read_time;  // none: the time of reading
    };
    const Stored rows[] = {
        {"full", "2025-03-01T10:00:00+00:00", "full", "2025-03-01T10:00:00Z"},
        {"FULL", "2025-03-01T10:00:00+00:00", "quick", "2025-03-01T10:00:00Z"},
        {"Full", "2025-03-01T10:00:00+00:00", "quick", "2025-03-01T10:00:00Z"},
        {"", "2025-03-01T10:00:00+00:00", "quick", "2025-03-01T10:00:00Z"},
        {"full", "not a time", "full", nullptr},
    };
    for (const auto& r : rows) {
        exec("UPDATE it_settings SET default_mode = ?1, updated_at = ?2 WHERE id = 'default'", std::string(r.mode),
             std::string(r.updated_at));
        const json s = ok("it_get_settings");
        EXPECT_EQ(s["default_mode"], r.read_mode) << r.mode;
        if (r.read_time) {
            EXPECT_EQ(s["updated_at"], r.read_time) << r.updated_at;
        } else {
            EXPECT_GT(s["updated_at"].get<std::string>(), a_moment_ago) << s.dump();
        }
    }

    json s = ok("it_get_settings");
    const std::int64_t version = count("SELECT sync_version FROM it_settings WHERE id = 'default'");
    s.erase("export_folder_path");
    ok("it_save_settings", {{"settings", s}});
    EXPECT_EQ(count("SELECT sync_version FROM it_settings WHERE id = 'default'"), version + 1);
    EXPECT_EQ(text("SELECT export_folder_path FROM it_settings WHERE id = 'default'"), "<null>");
    EXPECT_NULL_MEMBER(ok("it_get_settings"), "export_folder_path");
    // The export folder is stored as it was sent, blanks too; null, none.
    for (const json& folder : {json(""), json("   "), json(nullptr)}) {
        s["export_folder_path"] = folder;
        EXPECT_EQ(ok("it_save_settings", {{"settings", s}})["export_folder_path"], folder) << folder.dump();
        EXPECT_EQ(text("SELECT quote(export_folder_path) FROM it_settings WHERE id = 'default'"),
                  folder.is_null() ? "NULL" : "'" + folder.get<std::string>() + "'");
    }

    const std::string seeded_disclaimer = text("SELECT disclaimer_text FROM it_settings WHERE id = 'default'");
    const std::string seeded_executor = text("SELECT executor_disclaimer_text FROM it_settings WHERE id = 'default'");
    exec("DELETE FROM it_settings");
    const json defaults = ok("it_get_settings");
    EXPECT_EQ(defaults["default_mode"], "quick");
    EXPECT_EQ(defaults["disclaimer_text"], seeded_disclaimer);
    EXPECT_EQ(defaults["executor_disclaimer_text"], seeded_executor);
    EXPECT_NULL_MEMBER(defaults, "export_folder_path");
    EXPECT_GT(defaults["updated_at"].get<std::string>(), a_moment_ago);
    EXPECT_EQ(count("SELECT COUNT(*) FROM it_settings"), 0);
    ok("it_save_settings", {{"settings", defaults}});
    EXPECT_EQ(count("SELECT sync_version FROM it_settings WHERE id = 'default'"), 1);
}

// A stored document that names another matter opens as the matter asked for.
TEST_F(ItDetail, AStoredDocumentNamingAnotherMatterOpensAsTheMatterAsked) {
    const std::string id = make_matter();
    get_detail(id);
    exec("UPDATE it_matter_data SET data_json = json_set(data_json, '$.matter_id', 'elsewhere') WHERE matter_id = ?1",
         id);
    EXPECT_EQ(get_detail(id)["matter_id"], id);
}

}  // namespace
}  // namespace tbtest
