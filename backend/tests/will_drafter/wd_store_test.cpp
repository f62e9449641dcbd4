// The will draft through the dispatcher on a real database: the first read,
// saves and their summary, the stored texts that do not read, the seeded
// library and the sample.
#include <nlohmann/json.hpp>

#include "modules/will_drafter/db/seeds.hpp"
#include "will_drafter/wd_fixture.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

class WdStore : public WdFixture {
protected:
    // What the program's start-up does after its migrations.
    void start_again() {
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        auto seeded = tb::wills::seed_will_drafter(db.value().conn());
        ASSERT_TRUE(seeded.ok()) << seeded.error().message();
    }
};

std::vector<std::string> keys_of(const json& warnings) {
    std::vector<std::string> out;
    for (const auto& w : warnings) out.push_back(w["key"].get<std::string>() + ":" + w["severity"].get<std::string>());
    return out;
}

TEST_F(WdStore, TheFirstReadCreatesOneRowAndAnswersTheDefaultDraft) {
    // A new draft is simple whatever the firm's default mode: the workspace
    // sets the mode on the draft itself.
    exec("UPDATE wd_settings SET default_mode = 'mirror'");
    json d = detail();
    EXPECT_EQ(d.size(), 26u);
    EXPECT_EQ(d["schema_version"], 1);
    EXPECT_EQ(d["matter_id"], matter_id_);
    EXPECT_EQ(d["meta"], json({{"mode", "simple"}, {"notes", nullptr}, {"last_generated_at", nullptr},
                               {"catalog_version", "2026.2"}}));
    EXPECT_EQ(d["marital_status"], "single");
    EXPECT_EQ(d["testator"]["full_name"], "");
    ASSERT_EQ(d["execution_checklist"].size(), 9u);
    for (const auto& item : d["execution_checklist"]) EXPECT_EQ(item["status"], "pending") << item["key"];
    EXPECT_EQ(d["execution_checklist"][0]["key"], "capacity_confirmed");
    EXPECT_EQ(d["execution_checklist"][8]["label"], "Copies provided to client / executors");
    EXPECT_EQ(keys_of(d["warnings"]), (std::vector<std::string>{"capacity_name:error", "capacity_age:warning",
                                                                "incomplete_residuary:error", "no_executors:error"}));
    EXPECT_EQ(d["wizard_state"], json::parse(R"({"current_step":"testator","completed_steps":[],"step_valid":{},"last_saved_at":null})"));
    EXPECT_EQ(d["cat_estimate"]["source"], "simplified_estimator");
    EXPECT_EQ(d["intestacy_comparison"].size(), 1u);
    detail();
    EXPECT_EQ(count("SELECT COUNT(*) FROM wd_matter_meta"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM wd_matter_meta WHERE mode = 'simple' AND created_at = updated_at"), 1);
    // The stored text is the written default, the checklist included.
    json stored = json::parse(text("SELECT data_json FROM wd_matter_meta"));
    EXPECT_EQ(stored.size(), 14u);
    EXPECT_EQ(stored["execution_checklist"].size(), 9u);
    // Written whole: the fourteen keys in their order, what is left out as
    // null, and the nine checklist items pending in the order they are done.
    std::string checklist;
    for (const auto& [key, label] : std::vector<std::pair<std::string, std::string>>{
             {"capacity_confirmed", "Testator capacity confirmed"},
             {"instructions_taken", "Instructions taken and recorded"},
             {"draft_prepared", "Draft will prepared and reviewed"},
             {"advice_given", "Letter of advice issued"},
             {"execution_arranged", "Execution appointment arranged"},
             {"will_signed", "Will signed by testator"},
             {"witnesses_attested", "Will attested by two witnesses"},
             {"original_stored", "Original will stored securely"},
             {"copies_provided", "Copies provided to client / executors"}})
        checklist += std::string(checklist.empty() ? "" : ",") + R"({"key":")" + key + R"(","label":")" + label +
                     R"(","status":"pending","responsible_party":null,"completed_at":null,"notes":null})";
    EXPECT_EQ(text("SELECT data_json FROM wd_matter_meta"),
              R"({"testator":{"full_name":"","address":"","date_of_birth":null,"occupation":null,)"
              R"("pps_number_hint":null,"is_married":false,"spouse_name":null},"mirror_testator":null,)"
              R"("marital_status":"single","executors":[],"guardians":[],"specific_gifts":[],)"
              R"("residuary":{"primary_beneficiaries":[],"shares":[],"substitute_clause":null,"per_stirpes":false,)"
              R"("notes":null},"funeral_wishes":{"burial_or_cremation":null,"location_preference":null,)"
              R"("service_wishes":null,"organ_donation":null,"prepaid_plan_reference":null},)"
              R"("additional_clauses":[],"assets":[],"lifetime_gifts":[],"trusts":{"discretionary_trust_enabled":false,)"
              R"("discretionary_trust_beneficiaries":[],"discretionary_trust_trustees":[],"life_interest_enabled":false,)"
              R"("life_tenant_name":null,"remainder_beneficiaries":[],"trust_duration_years":null,"notes":null},)"
              R"("planning_notes":null,"execution_checklist":[)" +
                  checklist + "]}");
    EXPECT_EQ(text("SELECT wizard_draft_json FROM wd_matter_meta"),
              R"({"current_step":"testator","completed_steps":[],"step_valid":{},"last_saved_at":null})");

    EXPECT_EQ(fail("wd_get_detail", {{"matterId", "no-such-matter"}}), "Not found: Matter not found: no-such-matter");
    EXPECT_EQ(count("SELECT COUNT(*) FROM wd_matter_meta"), 1);
}

// A matter in the bin is not found by the draft's read or its save, whether
// or not it had a draft before, and neither writes a row or a summary.
TEST_F(WdStore, AMatterInTheBinIsNotFoundAndNothingIsWritten) {
    const std::string drafted = matter_id_;
    json sent = detail(drafted);
    const std::string stored = text("SELECT data_json FROM wd_matter_meta");
    const std::string never_read = new_matter("Will of Nora Walsh");
    exec("UPDATE matters SET deleted_at = '2026-03-01T00:00:00Z'");
    for (const std::string& id : {drafted, never_read}) {
        SCOPED_TRACE(id == drafted ? "drafted" : "never read");
        EXPECT_EQ(fail("wd_get_detail", {{"matterId", id}}), "Not found: Matter not found: " + id);
        sent["matter_id"] = id;
        sent["testator"]["full_name"] = "Nora Walsh";
        EXPECT_EQ(fail("wd_save_detail", {{"detail", sent}}), "Not found: Matter not found: " + id);
        EXPECT_EQ(fail("wd_load_sample_data", {{"matterId", id}}), "Not found: Matter not found: " + id);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM wd_matter_meta"), 1);
    EXPECT_EQ(text("SELECT data_json FROM wd_matter_meta"), stored);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_tool_data WHERE tool_id = 'will-drafter'"), 0);
}

TEST_F(WdStore, AMatterWithAClientNameStartsWithThatTestator) {
    json d = detail(new_matter("Will of Aoife Kelly", "Aoife Kelly"));
    EXPECT_EQ(d["testator"]["full_name"], "Aoife Kelly");
    EXPECT_EQ(keys_of(d["warnings"]).front(), "capacity_age:warning");
    // The name is stored with the new draft.
    EXPECT_EQ(json::parse(text("SELECT data_json FROM wd_matter_meta"))["testator"]["full_name"], "Aoife Kelly");
}

TEST_F(WdStore, ASaveReadsBackAndWritesTheSummary) {
    json d = detail();
    d["testator"]["full_name"] = "Seán Byrne";
    d["testator"]["date_of_birth"] = "1960-02-01";
    d["marital_status"] = "married";
    d["executors"] = json::parse(R"([
        {"id":"e1","full_name":"Mary Byrne","address":"Dublin","is_primary":true,"is_substitute":false,"is_professional":false},
        {"id":"e2","full_name":"Ciarán Byrne","address":"Cork","is_primary":false,"is_substitute":true,"is_professional":false}])");
    d["specific_gifts"] = json::parse(R"([{"id":"g1","description":"Watch","beneficiary_name":"Ciarán","fails_if_predeceases":true}])");
    d["meta"]["mode"] = "mirror";
    d["meta"]["notes"] = "Call back";
    d["meta"]["catalog_version"] = "1999";
    d["meta"]["last_generated_at"] = "sent";
    d["schema_version"] = 7;
    d["warnings"] = json::array();
    d["wizard_state"]["current_step"] = "executors";
    // The user's clauses are kept as sent, an emptied one in its place.
    d["additional_clauses"] = {"My dog Bran is to go to my son.", "", "  "};
    json saved = save(d);
    EXPECT_EQ(saved["testator"]["full_name"], "Seán Byrne");
    EXPECT_EQ(saved["additional_clauses"], d["additional_clauses"]);
    EXPECT_EQ(saved["schema_version"], 1);
    EXPECT_EQ(saved["meta"]["catalog_version"], "2026.2");
    EXPECT_NULL_MEMBER(saved["meta"], "last_generated_at");
    EXPECT_EQ(saved["meta"]["mode"], "mirror");
    EXPECT_EQ(saved["wizard_state"]["current_step"], "executors");
    EXPECT_EQ(keys_of(saved["warnings"]), (std::vector<std::string>{"spousal_legal_right_share:warning",
                                                                     "witness_beneficiary:critical",
                                                                     "incomplete_residuary:error",
                                                                     "mirror_incomplete:warning"}));
    EXPECT_EQ(detail(), saved);

    const std::string summary = text("SELECT data_json FROM matter_tool_data WHERE tool_id = 'will-drafter'");
    EXPECT_EQ(summary,
              R"({"executor_count":2,"gift_count":1,"meta":{"catalog_version":"1999","last_generated_at":"sent","mode":"mirror","notes":"Call back"},"recent_count":0,"schema_version":7,"testator":"Seán Byrne"})");
    EXPECT_EQ(count("SELECT sync_version FROM matter_tool_data WHERE tool_id = 'will-drafter'"), 1);
    save(saved);
    EXPECT_EQ(count("SELECT sync_version FROM matter_tool_data WHERE tool_id = 'will-drafter'"), 2);
}

// A save stamps the row with its own time and leaves the time it was made;
// a mode the row holds under no mode's name was read as simple and is
// written back as "simple"; what the meta lacks is null in the summary.
TEST_F(WdStore, ASaveStampsItsTimeAndWritesTheModeAsRead) {
    detail();
    exec("UPDATE wd_matter_meta SET mode = 'Full_Planning', created_at = '2024-05-06T07:08:09Z', "
         "updated_at = '2024-05-06T07:08:09Z'");
    json d = detail();
    ASSERT_EQ(d["meta"]["mode"], "simple");
    EXPECT_EQ(d["updated_at"], "2024-05-06T07:08:09Z");
    d["updated_at"] = "2001-01-01T00:00:00Z";
    d["created_at"] = "2001-01-01T00:00:00Z";
    const std::string before = text("SELECT strftime('%Y-%m-%dT%H:%M:%S', 'now')");
    json saved = save(d);
    EXPECT_GE(saved["updated_at"].get<std::string>(), before);
    EXPECT_EQ(saved["created_at"], "2024-05-06T07:08:09Z");
    EXPECT_EQ(text("SELECT mode FROM wd_matter_meta"), "simple");
    EXPECT_EQ(text("SELECT created_at FROM wd_matter_meta"), "2024-05-06T07:08:09Z");
    EXPECT_EQ(text("SELECT data_json FROM matter_tool_data WHERE tool_id = 'will-drafter'"),
              R"({"executor_count":0,"gift_count":0,"meta":{"catalog_version":"2026.2","last_generated_at":null,"mode":"simple","notes":null},"recent_count":0,"schema_version":1,"testator":""})");
}

// The lists a read collects or computes come back from storage and the
// checks whatever a save sends in their place: a stale copy held by the
// screen never hides a stored version or resurrects a dismissed warning.
// The summary counts the documents the save was sent with.
TEST_F(WdStore, TheCollectedAndComputedListsASaveSendsChangeNothing) {
    ok("wd_save_draft_version",
       {{"matterId", matter_id_}, {"label", "First"}, {"detail", detail()}, {"actorProfileId", nullptr}});
    exec("INSERT INTO wd_generated_documents (id, matter_id, template_id, title, created_at, updated_at) "
         "SELECT 'g1', ?1, id, 'Will', '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z' FROM wd_templates "
         "WHERE template_key = 'simple_will'",
         matter_id_);
    const json fresh = detail();
    ASSERT_EQ(fresh["draft_versions"].size(), 1u);
    ASSERT_EQ(fresh["recent_documents"].size(), 1u);
    ASSERT_FALSE(fresh["suggestions"].empty());
    json sent = fresh;
    sent["draft_versions"] = json::array();
    sent["recent_documents"] = json::array();
    sent["suggestions"] = json::array();
    sent["warnings"] = json::parse(
        R"([{"key":"made_up","label":"x","severity":"info","description":"y","mitigated":true,"notes":"done"}])");
    sent["intestacy_comparison"] = json::parse(
        R"([{"beneficiary_label":"Nobody","relationship":"none","share_fraction":"1/1","share_percent":100,"notes":null}])");
    const json saved = save(sent);
    for (const char* key : {"draft_versions", "suggestions", "warnings", "intestacy_comparison", "cat_estimate",
                            "recent_documents"})
        EXPECT_EQ(saved[key], fresh[key]) << key;
    EXPECT_EQ(json::parse(text("SELECT data_json FROM matter_tool_data WHERE tool_id = 'will-drafter'"))["recent_count"],
              0);
}

TEST_F(WdStore, ASaveForAMatterWithoutARowStoresWhatWasSent) {
    json d = detail();
    const std::string other = new_matter("Will of Nora Walsh");
    d["matter_id"] = other;
    d["testator"]["full_name"] = "Nora Walsh";
    EXPECT_EQ(count("SELECT COUNT(*) FROM wd_matter_meta WHERE matter_id = '" + other + "'"), 0);
    json saved = save(d);
    EXPECT_EQ(saved["matter_id"], other);
    EXPECT_EQ(saved["testator"]["full_name"], "Nora Walsh");
    EXPECT_EQ(count("SELECT COUNT(*) FROM wd_matter_meta WHERE matter_id = '" + other + "'"), 1);

    d["matter_id"] = "no-such-matter";
    EXPECT_EQ(fail("wd_save_detail", {{"detail", d}}), "Not found: Matter not found: no-such-matter");
}

TEST_F(WdStore, ASaveIsOneTransaction) {
    json d = detail();
    d["testator"]["full_name"] = "Seán Byrne";
    break_inserts("matter_tool_data");
    EXPECT_NE(fail("wd_save_detail", {{"detail", d}}).find("refused by test"), std::string::npos);
    EXPECT_EQ(json::parse(text("SELECT data_json FROM wd_matter_meta"))["testator"]["full_name"], "");
}

TEST_F(WdStore, StoredTextsThatDoNotReadShowTheDefaultsAndAreKeptBeforeASave) {
    json d = detail();
    exec("UPDATE wd_matter_meta SET data_json = ?1, wizard_draft_json = ?2, mode = 'Mirror'",
         std::string(R"({"testator":{"full_name":"Half"})"), std::string("not a state"));
    testing::internal::CaptureStderr();
    json shown = detail();
    // Nothing is said of it anywhere: the reader's message would quote the
    // client's details.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(shown["testator"]["full_name"], "");
    EXPECT_EQ(shown["meta"]["mode"], "simple");
    EXPECT_EQ(shown["execution_checklist"].size(), 9u);
    EXPECT_EQ(shown["wizard_state"]["current_step"], "testator");
    // The read changed nothing.
    EXPECT_EQ(text("SELECT data_json FROM wd_matter_meta"), R"({"testator":{"full_name":"Half"})");

    shown["testator"]["full_name"] = "Seán Byrne";
    testing::internal::CaptureStderr();
    save(shown);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(json::parse(text("SELECT data_json FROM wd_matter_meta"))["testator"]["full_name"], "Seán Byrne");
    EXPECT_EQ(count("SELECT COUNT(*) FROM wd_audit_log WHERE action = 'kept_unreadable_text'"), 2);
    json kept = json::parse(text("SELECT details_json FROM wd_audit_log WHERE action = 'kept_unreadable_text' AND "
                                 "details_json LIKE '%data_json%'"));
    EXPECT_EQ(kept, json({{"column", "data_json"}, {"text", R"({"testator":{"full_name":"Half"})"}}));
    // A readable text is not copied again.
    save(shown);
    EXPECT_EQ(count("SELECT COUNT(*) FROM wd_audit_log WHERE action = 'kept_unreadable_text'"), 2);
}

// The stored document reads from its object or its array form, skipping keys
// it does not know; any text that does not read whole (a key missing, null
// where a list belongs, a key twice, a short or long array) shows the whole
// default, never the stored values patched with defaults.
TEST_F(WdStore, TheStoredDocumentReadsInEitherFormOrShowsTheWholeDefault) {
    json d = detail();
    d["testator"]["full_name"] = "Stored";
    json stored = json::parse(text("SELECT data_json FROM wd_matter_meta"));
    stored["testator"]["full_name"] = "Stored";
    const json fields = stored;  // the fourteen keys, in their written order
    auto as_array = [&](std::size_t n) {
        json a = json::array();
        for (const char* k : {"testator", "mirror_testator", "marital_status", "executors", "guardians",
                              "specific_gifts", "residuary", "funeral_wishes", "additional_clauses", "assets",
                              "lifetime_gifts", "trusts", "planning_notes", "execution_checklist"})
            if (a.size() < n) a.push_back(fields[k]);
        while (a.size() < n) a.push_back(1);
        return a.dump();
    };
    auto with = [&](const char* key, const json& v) {
        json t = fields;
        t[key] = v;
        return t.dump();
    };
    auto without = [&](const char* key) {
        json t = fields;
        t.erase(key);
        return t.dump();
    };
    json null_at_3 = json::parse(as_array(14));
    null_at_3[3] = nullptr;
    json null_at_12 = json::parse(as_array(14));
    null_at_12[12] = nullptr;
    json bare = fields;
    bare.erase("mirror_testator");
    bare.erase("planning_notes");
    const std::string object = fields.dump();
    struct Case {
        const char* name;
        std::string text;
        bool read;                // the stored values are shown
        std::size_t checklist;    // items shown
    };
    const std::vector<Case> cases = {
        {"the object form", object, true, 9},
        {"a whole draft detail", d.dump(), true, 9},
        {"the array form", as_array(14), true, 9},
        {"a null planning note in the array", null_at_12.dump(), true, 9},
        {"no mirror testator and no planning notes", bare.dump(), true, 9},
        {"an empty checklist", with("execution_checklist", json::array()), true, 0},
        {"thirteen values", as_array(13), false, 9},
        {"fifteen values", as_array(15), false, 9},
        {"a null where a list belongs in the array", null_at_3.dump(), false, 9},
        {"no checklist", without("execution_checklist"), false, 9},
        {"executors null", with("executors", nullptr), false, 9},
        {"an object of a space", "{ }", false, 9},
        {"null", "null", false, 9},
        {"trusts twice", object.substr(0, object.size() - 1) + ",\"trusts\":" + fields["trusts"].dump() + "}", false, 9},
        {"a mirror testator null then given",
         object.substr(0, object.size() - 1) + ",\"mirror_testator\":" + fields["testator"].dump() + "}", false, 9},
        {"text after the object", object + " x", false, 9},
    };
    for (const auto& c : cases) {
        exec("UPDATE wd_matter_meta SET data_json = ?1", c.text);
        testing::internal::CaptureStderr();
        json shown = detail();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(shown["testator"]["full_name"], c.read ? "Stored" : "") << c.name;
        EXPECT_EQ(shown["execution_checklist"].size(), c.checklist) << c.name;
    }
}

TEST_F(WdStore, BlankStoredTextsAreTheDefaultsWithoutAWord) {
    detail();
    for (const char* stored : {"{}", "", "  \n "}) {
        exec("UPDATE wd_matter_meta SET data_json = ?1, wizard_draft_json = ?1", std::string(stored));
        testing::internal::CaptureStderr();
        json d = detail();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << stored;
        EXPECT_EQ(d["execution_checklist"].size(), 9u) << stored;
        EXPECT_EQ(ok("wd_get_wizard_state", {{"matterId", matter_id_}}),
                  json::parse(R"({"current_step":"testator","completed_steps":[],"step_valid":{},"last_saved_at":null})"))
            << stored;
    }
}

// Nothing of the settings enters the draft: while their row is missing (an
// outside edit) the draft reads as it did, and no settings row is written.
TEST_F(WdStore, AMissingSettingsRowLeavesTheDraftAsItReads) {
    const json before = detail();
    exec("DELETE FROM wd_settings");
    EXPECT_EQ(detail(), before);
    EXPECT_EQ(count("SELECT COUNT(*) FROM wd_settings"), 0);
}

TEST_F(WdStore, TheLibraryIsSeededWithTheNineTextsAndTheOnceOffSlot) {
    EXPECT_EQ(count("SELECT COUNT(*) FROM wd_templates WHERE is_system = 1 AND sort_order BETWEEN 0 AND 8 AND "
                    "body_template <> '' AND category = template_key"),
              9);
    EXPECT_EQ(count("SELECT COUNT(*) FROM wd_templates WHERE template_key = 'custom_blank' AND sort_order = 9999 AND "
                    "category = 'custom_blank' AND doc_kind = 'letter' AND body_template = ''"),
              1);
    EXPECT_EQ(text("SELECT doc_kind FROM wd_templates WHERE template_key = 'executor_pack'"), "checklist");
    EXPECT_EQ(text("SELECT matter_types_json FROM wd_templates WHERE template_key = 'asset_summary'"),
              R"(["estate_planning","wills","probate"])");
    const std::string simple = text("SELECT body_template FROM wd_templates WHERE template_key = 'simple_will'");
    EXPECT_EQ(simple.rfind("SIMPLE WILL\n\nLAST WILL AND TESTAMENT OF {testator_name}\n", 0), 0u);
    EXPECT_TRUE(simple.ends_with("Witness 2"));
    json detected = json::parse(text("SELECT detected_placeholders_json FROM wd_templates WHERE template_key = 'codicil'"));
    ASSERT_FALSE(detected.empty());
    EXPECT_EQ(detected[0]["raw_token"], "{testator_name}");
    EXPECT_EQ(detected[0]["mapped_field_key"], "testator_name");
    // The family law tool's library takes the same texts.
    EXPECT_EQ(text("SELECT body_template FROM fls_templates WHERE template_key = 'simple_will'"), simple);
}

// A start seeds the built-in texts again only while no live system template
// is left, so a firm that keeps one of them is not handed the rest back.
TEST_F(WdStore, AStartSeedsTheBuiltInsAgainOnlyWhenNoSystemTemplateIsLive) {
    const std::string live_builtins =
        "SELECT COUNT(*) FROM wd_templates WHERE is_system = 1 AND deleted_at IS NULL AND template_key <> 'custom_blank'";
    const std::string live_slots = "SELECT COUNT(*) FROM wd_templates WHERE template_key = 'custom_blank' AND deleted_at IS NULL";
    struct Case {
        const char* what;
        const char* kept_live;  // "*" every template; else the one left live, or none
        std::int64_t builtins, new_rows;
    };
    const Case cases[] = {
        {"nothing deleted", "*", 9, 0},
        {"every system template deleted", nullptr, 9, 10},
        {"one built-in kept", "codicil", 1, 1},
        {"only the once-off slot kept", "custom_blank", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.kept_live) exec("UPDATE wd_templates SET deleted_at = '2026-01-01T00:00:00Z' WHERE deleted_at IS NULL");
        else if (std::string(c.kept_live) != "*")
            exec("UPDATE wd_templates SET deleted_at = '2026-01-01T00:00:00Z' WHERE deleted_at IS NULL AND template_key <> ?1",
                 std::string(c.kept_live));
        const std::int64_t rows = count("SELECT COUNT(*) FROM wd_templates");
        ASSERT_NO_FATAL_FAILURE(start_again());
        EXPECT_EQ(count(live_builtins), c.builtins);
        EXPECT_EQ(count(live_slots), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM wd_templates"), rows + c.new_rows);
        // What comes back comes as new rows beside those marked deleted.
        EXPECT_EQ(count("SELECT COUNT(*) FROM wd_templates WHERE deleted_at IS NULL AND is_system = 1"), c.builtins + 1);
        // The next case starts from the rows live now.
        exec("DELETE FROM wd_templates WHERE deleted_at IS NOT NULL");
    }
}

// The firm's own settings outlive every start; only a row that is gone is
// written again, with the defaults.
TEST_F(WdStore, AStartWritesTheSettingsRowOnlyWhenItIsMissing) {
    json mine = ok("wd_get_settings");
    mine["default_mode"] = "full_planning";
    mine["disclaimer_text"] = "Reviewed by the partner.";
    mine["permissions_json"] = R"({"a": 1})";
    mine = ok("wd_save_settings", {{"settings", mine}});
    const std::string row =
        "SELECT default_mode || '|' || disclaimer_text || '|' || permissions_json || '|' || updated_at || '|' || "
        "sync_version FROM wd_settings WHERE id = 'default'";
    const std::string stored = text(row);
    ASSERT_NO_FATAL_FAILURE(start_again());
    EXPECT_EQ(text(row), stored);
    EXPECT_EQ(ok("wd_get_settings"), mine);

    exec("DELETE FROM wd_settings");
    ASSERT_NO_FATAL_FAILURE(start_again());
    json fresh = ok("wd_get_settings");
    EXPECT_EQ(fresh["default_mode"], "simple");
    EXPECT_EQ(fresh["disclaimer_text"].get<std::string>().size(), 319u);
    EXPECT_EQ(fresh["permissions_json"], "{}");
    EXPECT_EQ(count("SELECT COUNT(*) FROM wd_settings"), 1);
}

TEST_F(WdStore, SuggestionsFollowTheModeTheMatterAndTheTrusts) {
    auto listed = [](const json& d) {
        std::vector<std::string> out;
        for (const auto& s : d["suggestions"]) out.push_back(s["template_key"].get<std::string>() + ":" + std::to_string(s["priority"].get<int>()));
        return out;
    };
    json plain = detail(new_matter("Sale of 3 Main St", "", "residential_sale"));
    EXPECT_EQ(listed(plain), (std::vector<std::string>{"simple_will:95", "letter_of_advice:85", "codicil:60"}));
    json d = detail();
    d["meta"]["mode"] = "full_planning";
    d["trusts"]["discretionary_trust_enabled"] = true;
    d["trusts"]["life_interest_enabled"] = true;
    json saved = save(d);
    EXPECT_EQ(listed(saved), (std::vector<std::string>{"simple_will:90", "asset_summary:89",
                                                       "discretionary_trust_schedule:87",
                                                       "life_interest_trust_schedule:86", "letter_of_advice:85",
                                                       "executor_pack:82", "codicil:60"}));
    EXPECT_EQ(saved["suggestions"][1]["reason"], "Asset summary for estate planning");
    EXPECT_EQ(saved["suggestions"][0]["category"], "simple_will");
}

TEST_F(WdStore, TheSampleReplacesItsPartsAndKeepsTheRest) {
    json d = detail();
    d["lifetime_gifts"] = json::parse(R"([{"id":"l1","recipient_name":"Niece","amount":2000,"uses_small_gift_exemption":true}])");
    d["additional_clauses"] = {"Digital assets to my son."};
    // What the sample has no part in is the user's own and stays as saved.
    d["guardians"] = json::parse(R"([{"id":"g1","full_name":"Nora Walsh","address":"Tralee","for_minor_names":["Cian"]}])");
    d["trusts"]["discretionary_trust_enabled"] = true;
    d["trusts"]["discretionary_trust_trustees"] = {"Nora Walsh"};
    d["mirror_testator"] = d["testator"];
    d["mirror_testator"]["full_name"] = "Nora Walsh";
    d["execution_checklist"][0]["status"] = "complete";
    d["wizard_state"] = json::parse(R"({"current_step":"funeral","completed_steps":["testator"],"step_valid":{"testator":true}})");
    const json kept = save(d);
    json first = ok("wd_load_sample_data", {{"matterId", matter_id_}});
    json second = ok("wd_load_sample_data", {{"matterId", matter_id_}});
    EXPECT_EQ(second["meta"]["mode"], "full_planning");
    EXPECT_EQ(second["meta"]["notes"], "Sample will / estate planning data loaded.");
    EXPECT_EQ(second["testator"]["full_name"], "Seán Byrne");
    EXPECT_EQ(second["testator"]["spouse_name"], "Mary Byrne");
    EXPECT_EQ(second["marital_status"], "married");
    ASSERT_EQ(second["executors"].size(), 2u);
    EXPECT_NE(second["executors"][0]["id"], first["executors"][0]["id"]);
    ASSERT_EQ(second["specific_gifts"].size(), 1u);
    ASSERT_EQ(second["assets"].size(), 1u);
    EXPECT_EQ(second["assets"][0]["estimated_value"], 650000.0);
    // Each load makes its own identifiers, not the ones the last load stored.
    for (const char* list : {"executors", "specific_gifts", "assets"})
        for (std::size_t i = 0; i < second[list].size(); ++i)
            EXPECT_NE(second[list][i]["id"], first[list][i]["id"]) << list << " " << i;
    EXPECT_EQ(second["residuary"]["shares"], json({"100%"}));
    EXPECT_EQ(second["lifetime_gifts"].size(), 1u);
    EXPECT_EQ(second["additional_clauses"], json({"Digital assets to my son."}));
    for (const char* part : {"guardians", "trusts", "mirror_testator", "execution_checklist", "wizard_state"})
        EXPECT_EQ(second[part], kept[part]) << part;
    EXPECT_EQ(second["intestacy_comparison"][0]["beneficiary_label"], "Mary Byrne");
    // The residue of 650,000 goes to the spouse, who takes free of tax.
    EXPECT_EQ(second["residuary"]["tax_groups"], json({"spouse_or_civil_partner"}));
    EXPECT_EQ(second["cat_estimate"]["estimated_estate_value"], 650000.0);
    EXPECT_EQ(second["cat_estimate"]["estimated_cat_liability"], 0.0);
    EXPECT_EQ(second["cat_estimate"]["beneficiary_estimates"][0]["beneficiary_name"], "Mary Byrne");
    // On a matter with a client the testator is the client.
    json client = ok("wd_load_sample_data", {{"matterId", new_matter("Will of Aoife Kelly", "Aoife Kelly")}});
    EXPECT_EQ(client["testator"]["full_name"], "Aoife Kelly");
    EXPECT_EQ(client["testator"]["spouse_name"], "Mary Kelly");
    // A client name stored empty is still the matter's client name: the
    // testator is left empty rather than given the sample's name.
    const std::string unnamed = new_matter("Will of an unnamed client");
    exec("UPDATE matters SET client_name = '' WHERE id = ?1", unnamed);
    json empty = ok("wd_load_sample_data", {{"matterId", unnamed}});
    EXPECT_EQ(empty["testator"]["full_name"], "");
    EXPECT_EQ(empty["testator"]["spouse_name"], "Mary Byrne");
    // The family takes the whole surname, particle and all.
    json irish = ok("wd_load_sample_data", {{"matterId", new_matter("Will of Siobhán Nic Aodha", "Siobhán Nic Aodha")}});
    EXPECT_EQ(irish["testator"]["spouse_name"], "Mary Nic Aodha");
    EXPECT_EQ(irish["executors"][1]["full_name"], "Ciarán Nic Aodha");
    // Whatever the client is called, the sample's other people keep names of
    // their own: only the testator of a client named Mary Byrne is Mary.
    for (const std::string client : {"Mary Byrne", "Ciar\xC3\xA1n Byrne", "MARY Nic Aodha"}) {
        json named = ok("wd_load_sample_data", {{"matterId", new_matter("Will of " + client, client)}});
        EXPECT_EQ(named["testator"]["full_name"], client);
        EXPECT_NE(named["testator"]["spouse_name"], client);
        json others = named;
        others.erase("testator");
        std::string rest = others.dump(), given = client.substr(0, client.find(' '));
        for (std::string* t : {&rest, &given})
            for (char& ch : *t) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        // The given name as a word of its own ("mary", not the "mary" of "summary").
        auto letter = [](char ch) { return std::isalpha(static_cast<unsigned char>(ch)) != 0; };
        for (auto at = rest.find(given); at != std::string::npos; at = rest.find(given, at + 1)) {
            const bool word = (at == 0 || !letter(rest[at - 1])) &&
                              (at + given.size() >= rest.size() || !letter(rest[at + given.size()]));
            EXPECT_FALSE(word) << client << ": " << rest.substr(at > 40 ? at - 40 : 0, 100);
        }
    }
}

}  // namespace
}  // namespace tbtest
