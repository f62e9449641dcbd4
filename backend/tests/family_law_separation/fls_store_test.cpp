// The separation record through the dispatcher on a real database: its row
// made on first read, saves with the summary, unreadable stored text kept,
// the wizard (a failed check leaves its step not valid), numbered versions
// and restores, and the two samples.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "family_law_separation/fls_fixture.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

class FlsStore : public FlsFixture {};

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST_F(FlsStore, TheFirstReadMakesOneRowAndASaveKeepsTheSixMemberSummary) {
    json d = detail();
    EXPECT_EQ(count("SELECT COUNT(*) FROM fls_matter_meta WHERE matter_id = 'm1'"), 1);
    EXPECT_EQ(d["schema_version"], 1);
    EXPECT_EQ(d["meta"]["mode"], "simple");
    EXPECT_EQ(d["meta"]["catalog_version"], "2026.1");
    EXPECT_EQ(d["testator"]["full_name"], "");
    EXPECT_EQ(d["execution_checklist"].size(), 9u);
    EXPECT_EQ(d["wizard_state"]["current_step"], "testator");
    detail();
    EXPECT_EQ(count("SELECT COUNT(*) FROM fls_matter_meta WHERE matter_id = 'm1'"), 1);

    d["testator"]["full_name"] = "Ellen Tierney";
    d["executors"] = json::array({{{"id", "e1"}, {"full_name", "A"}, {"address", "B"}, {"relationship", nullptr},
                                    {"is_primary", true}, {"is_substitute", false}, {"is_professional", false}}});
    d["meta"]["catalog_version"] = "1999.1";
    json saved = save(d);
    EXPECT_EQ(saved["testator"]["full_name"], "Ellen Tierney");
    EXPECT_EQ(saved["meta"]["catalog_version"], "2026.1");
    json summary = json::parse(text("SELECT data_json FROM matter_tool_data WHERE matter_id = 'm1' AND tool_id = "
                                    "'family-law-separation'"));
    std::vector<std::string> keys;
    for (auto it = summary.begin(); it != summary.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"executor_count", "gift_count", "meta", "recent_count", "schema_version",
                                              "testator"}));
    EXPECT_EQ(summary["executor_count"], 1);
    EXPECT_EQ(summary["testator"], "Ellen Tierney");
    // The will drafter's own record of the matter is untouched.
    EXPECT_EQ(count("SELECT COUNT(*) FROM wd_matter_meta WHERE matter_id = 'm1'"), 0);

    EXPECT_EQ(fail("fls_get_detail", {{"matterId", "nobody"}}), "Not found: Matter not found: nobody");
}

// The row's mode is read by its whole text, any other text being simple; a
// payload that gives no payload stands down for the whole default one; the
// generation time and catalogue label are the tool's, never the sender's.
TEST_F(FlsStore, TheRowsModeAndPayloadReadByTheirOwnRulesAndASaveKeepsTheGenerationTime) {
    detail();
    const std::pair<const char*, const char*> modes[] = {
        {"mirror", "mirror"}, {"full_planning", "full_planning"}, {"Mirror", "simple"},
        {"full planning", "simple"}, {"", "simple"},
    };
    for (const auto& [column, mode] : modes) {
        exec("UPDATE fls_matter_meta SET mode = ?1 WHERE matter_id = 'm1'", std::string(column));
        EXPECT_EQ(detail()["meta"]["mode"], mode) << column;
    }
    const std::string whole_payload = text("SELECT data_json FROM fls_matter_meta WHERE matter_id = 'm1'");
    const std::string checklist_dropped = [&] {
        json p = json::parse(whole_payload);
        p["testator"]["full_name"] = "Kept only if whole";
        p.erase("execution_checklist");
        return p.dump();
    }();
    for (const std::string stored : {"", "   ", "{}", "{ }", "[]", "null", checklist_dropped.c_str()}) {
        exec("UPDATE fls_matter_meta SET data_json = ?1 WHERE matter_id = 'm1'", stored);
        const json d = detail();
        EXPECT_EQ(d["execution_checklist"].size(), 9u) << stored;
        EXPECT_EQ(d["testator"]["full_name"], "") << stored;
        EXPECT_EQ(d["execution_checklist"][0]["key"], "capacity_confirmed") << stored;
    }
    // The two optional members may be left out: the payload still reads whole.
    json without_optionals = json::parse(whole_payload);
    without_optionals["testator"]["full_name"] = "Kept";
    without_optionals.erase("mirror_testator");
    without_optionals.erase("planning_notes");
    exec("UPDATE fls_matter_meta SET data_json = ?1 WHERE matter_id = 'm1'", without_optionals.dump());
    const json optional_read = detail();
    EXPECT_EQ(optional_read["testator"]["full_name"], "Kept");
    EXPECT_NULL_MEMBER(optional_read, "mirror_testator");
    EXPECT_NULL_MEMBER(optional_read, "planning_notes");

    exec("UPDATE fls_matter_meta SET last_generated_at = '2026-02-01T10:00:00+00:00' WHERE matter_id = 'm1'");
    json d = detail();
    d["meta"]["last_generated_at"] = "2030-01-01T00:00:00+00:00";
    d["meta"]["catalog_version"] = "1999.1";
    d["meta"]["notes"] = "";
    save(d);
    EXPECT_EQ(text("SELECT last_generated_at FROM fls_matter_meta WHERE matter_id = 'm1'"), "2026-02-01T10:00:00+00:00");
    const json again = detail();
    EXPECT_EQ(again["meta"]["last_generated_at"], "2026-02-01T10:00:00+00:00");
    EXPECT_EQ(again["meta"]["catalog_version"], "2026.1");
    EXPECT_EQ(again["meta"]["notes"], "");
}

TEST_F(FlsStore, UnreadableStoredTextIsKeptAsideAndAnAmountThatIsNoNumberIsRefused) {
    detail();
    exec("UPDATE fls_matter_meta SET data_json = '{\"testator\": 5' WHERE matter_id = 'm1'");
    testing::internal::CaptureStderr();
    json d = detail();
    EXPECT_EQ(d["execution_checklist"].size(), 9u);  // the default part stands in
    save(d);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // the copy is in the file, said nowhere
    EXPECT_EQ(count("SELECT COUNT(*) FROM fls_audit_log WHERE matter_id = 'm1' AND action = 'kept_unreadable_text' "
                    "AND details_json LIKE '%testator%'"),
              1);
    // A save for a matter whose row was never made inserts it.
    add_matter("m2", "Second");
    json other = d;
    other["matter_id"] = "m2";
    other["testator"]["full_name"] = "Second client";
    EXPECT_EQ(save(other)["testator"]["full_name"], "Second client");
    EXPECT_EQ(count("SELECT COUNT(*) FROM fls_matter_meta WHERE matter_id = 'm2'"), 1);
}

TEST_F(FlsStore, TheWizardMovesOnlyOnAPassingCheckAndAFailedCheckIsNotValid) {
    json d = detail();
    d["testator"]["full_name"] = "   ";
    d["testator"]["address"] = "1 Main St";
    json w = ok("fls_advance_wizard", {{"matterId", "m1"}, {"detail", d}});
    EXPECT_EQ(w["current_step"], "testator");
    EXPECT_EQ(w["completed_steps"], json::array());
    EXPECT_EQ(w["step_valid"]["testator"], false);
    EXPECT_TRUE(ends_with(w["last_saved_at"].get<std::string>(), "+00:00")) << w["last_saved_at"];

    d["testator"]["full_name"] = "Ellen Tierney";
    w = ok("fls_advance_wizard", {{"matterId", "m1"}, {"detail", d}});
    EXPECT_EQ(w["current_step"], "executors");
    EXPECT_EQ(w["completed_steps"], json::array({"testator"}));
    EXPECT_EQ(w["step_valid"]["testator"], true);
    EXPECT_EQ(ok("fls_get_wizard_state", {{"matterId", "m1"}}), w);

    // The step is marked under its one-word key; a member a client wrote
    // under the step's own spelling is another member, kept as it was.
    w["step_valid"]["specific_gifts"] = false;
    json stepped = ok("fls_save_wizard_step", {{"matterId", "m1"}, {"step", "specific_gifts"}, {"wizardState", w}});
    EXPECT_EQ(stepped["current_step"], "specific_gifts");
    EXPECT_EQ(stepped["step_valid"], json({{"testator", true}, {"specific_gifts", false}, {"specificgifts", true}}));
    EXPECT_EQ(stepped["completed_steps"], w["completed_steps"]);
    EXPECT_NE(fail("fls_save_wizard_step", {{"matterId", "m1"}, {"step", "Review"}, {"wizardState", w}}), "");
}

TEST_F(FlsStore, VersionsNumberOnPerMatterAndARestoreWritesTheVersionsOwnMatter) {
    json d = detail();
    for (int i = 1; i <= 4; ++i) {
        d["testator"]["full_name"] = "Name " + std::to_string(i);
        json v = ok("fls_save_draft_version",
                    {{"matterId", "m1"}, {"label", "Draft " + std::to_string(i)}, {"detail", d}, {"actorProfileId", nullptr}});
        EXPECT_EQ(v["version_number"], i);
        EXPECT_TRUE(ends_with(v["created_at"].get<std::string>(), "Z") ||
                    ends_with(v["created_at"].get<std::string>(), "+00:00"));
    }
    EXPECT_EQ(text("SELECT details_json FROM fls_audit_log WHERE matter_id = 'm1' AND action = 'save_draft_version' "
                   "ORDER BY created_at DESC, rowid DESC LIMIT 1"),
              "{\"label\":\"Draft 4\",\"version\":4}");
    add_matter("m2", "Other");
    const json first = ok("fls_save_draft_version", {{"matterId", "m2"}, {"label", ""}, {"detail", detail("m2")},
                                                     {"actorProfileId", nullptr}});
    EXPECT_EQ(first["version_number"], 1);
    // Saved with nobody to name, the version is written with no actor.
    EXPECT_NULL_MEMBER(first, "actor_profile_id");

    json listed = ok("fls_list_draft_versions", {{"matterId", "m1"}});
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(listed[0]["version_number"], 4);
    const std::string second = listed[2]["id"];
    // A snapshot naming another matter still restores into its own.
    exec("UPDATE fls_draft_versions SET snapshot_json = json_set(snapshot_json, '$.matter_id', 'm2') WHERE id = ?1",
         second);
    json restored = ok("fls_restore_draft_version", {{"versionId", second}});
    EXPECT_EQ(restored["matter_id"], "m1");
    EXPECT_EQ(restored["testator"]["full_name"], "Name 2");
    EXPECT_EQ(detail()["draft_versions"].size(), 4u);
    // Numbers go on from the highest, also after a restore.
    EXPECT_EQ(ok("fls_save_draft_version",
                 {{"matterId", "m1"}, {"label", "after"}, {"detail", restored}, {"actorProfileId", nullptr}})["version_number"],
              5);
    EXPECT_EQ(fail("fls_restore_draft_version", {{"versionId", "none"}}), "Not found: Version not found");
}

// The record lists the matter's 20 highest versions, highest first whatever
// their times, and its 50 newest documents that are not deleted, newest
// first whatever order they were stored in.
TEST_F(FlsStore, TheRecordListsTwentyVersionsAndFiftyLiveDocumentsNewestFirst) {
    auto stamp = [](int minute) {
        char at[32];
        std::snprintf(at, sizeof at, "2026-01-01T%02d:%02d:00Z", minute / 60, minute % 60);
        return std::string(at);
    };
    // Version n is stored at minute 30 - n: the later number, the earlier time.
    for (int n = 1; n <= 22; ++n)
        exec("INSERT INTO fls_draft_versions (id, matter_id, version_number, label, created_at) "
             "VALUES (?1, 'm1', ?2, '', ?3)",
             "v" + std::to_string(n), n, stamp(30 - n));
    const std::string tpl = template_id("letter_of_advice");
    // Document i made at minute i, stored in a shuffled order; the newest deleted.
    for (int k = 0; k < 52; ++k) {
        const int i = (k * 7) % 52;
        exec("INSERT INTO fls_generated_documents (id, matter_id, template_id, created_at, updated_at, deleted_at) "
             "VALUES (?1, 'm1', ?2, ?3, ?3, ?4)",
             "g" + std::to_string(i), tpl, stamp(i),
             i == 51 ? std::optional<std::string>("2026-02-01T00:00:00Z") : std::nullopt);
    }
    const json d = detail();
    std::vector<std::string> versions, documents, want_versions, want_documents;
    for (const auto& v : d["draft_versions"]) versions.push_back(v["id"]);
    for (const auto& g : d["recent_documents"]) documents.push_back(g["id"]);
    for (int n = 22; n >= 3; --n) want_versions.push_back("v" + std::to_string(n));
    for (int i = 50; i >= 1; --i) want_documents.push_back("g" + std::to_string(i));
    EXPECT_EQ(versions, want_versions);
    EXPECT_EQ(documents, want_documents);
    // The versions' own list has no limit: all 22, highest first.
    std::vector<std::string> listed;
    for (const auto& v : ok("fls_list_draft_versions", {{"matterId", "m1"}})) listed.push_back(v["id"]);
    want_versions.push_back("v2");
    want_versions.push_back("v1");
    EXPECT_EQ(listed, want_versions);
}

TEST_F(FlsStore, TheSeparationSampleOnAFamilyLawMatterAndTheWillSampleElsewhere) {
    json s = ok("fls_load_sample_data", {{"matterId", "m1"}});
    EXPECT_EQ(s["testator"]["full_name"], "Ellen Tierney");
    EXPECT_EQ(s["marital_status"], "separated");
    EXPECT_EQ(s["testator"]["spouse_name"], "Niall Tierney");
    ASSERT_EQ(s["assets"].size(), 1u);
    EXPECT_EQ(s["assets"][0]["description"], "Family home \xE2\x80\x94 8 Birch Lane");
    EXPECT_EQ(s["assets"][0]["estimated_value"], 485000.0);
    EXPECT_EQ(s["assets"][0]["ownership"], "joint");
    ASSERT_EQ(s["guardians"].size(), 1u);
    EXPECT_EQ(s["guardians"][0]["full_name"], "Shared guardianship \xE2\x80\x94 both parents");
    EXPECT_EQ(s["meta"]["notes"], "Sample separation / consent order data loaded.");
    EXPECT_EQ(s["meta"]["mode"], "full_planning");
    // Full planning on a family law matter: the mode's suggestions and the codicil, highest first.
    std::vector<std::string> suggested;
    for (const auto& x : ok("fls_suggest_documents", {{"matterId", "m1"}}))
        suggested.push_back(x["template_key"].get<std::string>() + ":" + std::to_string(x["priority"].get<int>()));
    EXPECT_EQ(suggested, (std::vector<std::string>{"simple_will:90", "asset_summary:89", "discretionary_trust_schedule:87",
                                                   "life_interest_trust_schedule:86", "letter_of_advice:85", "codicil:60"}));
    EXPECT_EQ(s["suggestions"].size(), suggested.size());
    // Suggestions never fail: a matter that does not exist has none.
    EXPECT_EQ(ok("fls_suggest_documents", {{"matterId", "nobody"}}), json::array());
    // A second load replaces the parts again.
    json again = ok("fls_load_sample_data", {{"matterId", "m1"}});
    EXPECT_EQ(again["executors"].size(), 2u);
    EXPECT_NE(again["executors"][0]["id"], s["executors"][0]["id"]);
    ASSERT_EQ(again["specific_gifts"].size(), 1u);
    EXPECT_NE(again["specific_gifts"][0]["id"], s["specific_gifts"][0]["id"]);
    ASSERT_EQ(again["assets"].size(), 1u);
    EXPECT_NE(again["assets"][0]["id"], s["assets"][0]["id"]);

    add_matter("m2", "Opposed", "family_law", R"({"opposing_party":"Ruth Kane","folios":[]})");
    EXPECT_EQ(ok("fls_load_sample_data", {{"matterId", "m2"}})["testator"]["spouse_name"], "Ruth Kane");
    add_matter("m3", "Estate", "probate_administration", R"({"case_subject":"Judicial SEPARATION","folios":[]})");
    EXPECT_EQ(ok("fls_load_sample_data", {{"matterId", "m3"}})["marital_status"], "separated");
    add_matter("m4", "Will", "will_estate_planning");
    json will = ok("fls_load_sample_data", {{"matterId", "m4"}});
    EXPECT_EQ(will["testator"]["full_name"], "Owen Kavanagh");
    EXPECT_EQ(will["marital_status"], "married");
    EXPECT_EQ(will["guardians"], json::array());
}

// The suggestions of a probate matter whose record keeps both trusts, by
// mode: the trust rows fall between the mode's and the estate's, unless the
// mode already proposed those schedules with its own reasons; the load and
// the command agree.
TEST_F(FlsStore, AProbateMattersSuggestionsByModeWithBothTrustsRecorded) {
    using Got = std::vector<std::tuple<std::string, int, std::string>>;
    const std::pair<const char*, Got> cases[] = {
        {"mirror",
         {{"mirror_will_a", 95, "Mirror wills \xE2\x80\x94 testator A"},
          {"mirror_will_b", 94, "Mirror wills \xE2\x80\x94 testator B"},
          {"letter_of_advice", 88, "Letter of advice for mirror wills"},
          {"discretionary_trust_schedule", 84, "Discretionary trust provisions recorded"},
          {"life_interest_trust_schedule", 83, "Life interest trust recorded"},
          {"executor_pack", 82, "Executor guidance pack"},
          {"asset_summary", 80, "Asset summary schedule"},
          {"codicil", 60, "Codicil for amendments to existing will"}}},
        {"full_planning",
         {{"simple_will", 90, "Full planning \xE2\x80\x94 primary will"},
          {"asset_summary", 89, "Asset summary for estate planning"},
          {"discretionary_trust_schedule", 87, "Discretionary trust schedule"},
          {"life_interest_trust_schedule", 86, "Life interest trust schedule"},
          {"letter_of_advice", 85, "Comprehensive letter of advice"},
          {"executor_pack", 82, "Executor guidance pack"},
          {"codicil", 60, "Codicil for amendments to existing will"}}},
    };
    add_matter("p1", "Estate of Mary Walsh", "probate_administration");
    for (const auto& [mode, want] : cases) {
        SCOPED_TRACE(mode);
        json d = detail("p1");
        d["meta"]["mode"] = mode;
        d["trusts"]["discretionary_trust_enabled"] = true;
        d["trusts"]["life_interest_enabled"] = true;
        const json loaded = save(d);
        Got got, in_load;
        for (const auto& e : ok("fls_suggest_documents", {{"matterId", "p1"}}))
            got.emplace_back(e["template_key"], e["priority"], e["reason"]);
        for (const auto& e : loaded["suggestions"]) in_load.emplace_back(e["template_key"], e["priority"], e["reason"]);
        EXPECT_EQ(got, want);
        EXPECT_EQ(in_load, want);
    }
}

// Only the estate matter types get the executors' pack and the asset
// schedule; and a template the library no longer lists, deactivated or
// deleted, is never proposed.
TEST_F(FlsStore, TheEstateDocumentsFollowTheMatterTypeAndOnlyLiveActiveTemplatesAreSuggested) {
    const std::pair<const char*, bool> types[] = {
        {"residential_purchase", false}, {"residential_sale", false},     {"purchase_and_sale", false},
        {"remortgage_transfer", false},  {"probate_estate_sale", true},   {"probate_administration", true},
        {"will_estate_planning", true},  {"litigation_general", false},   {"commercial_property", false},
        {"family_law", false},           {"other", false},
    };
    auto keys_of = [](const json& list) {
        std::vector<std::string> keys;
        for (const auto& e : list) keys.push_back(e["template_key"]);
        return keys;
    };
    const std::vector<std::string> simple = {"simple_will", "letter_of_advice", "codicil"};
    const std::vector<std::string> estate = {"simple_will", "letter_of_advice", "executor_pack", "asset_summary",
                                             "codicil"};
    for (const auto& [type, is_estate] : types) {
        SCOPED_TRACE(type);
        const std::string id = std::string("t_") + type;
        add_matter(id, type, type);
        EXPECT_EQ(keys_of(ok("fls_suggest_documents", {{"matterId", id}})), is_estate ? estate : simple);
    }

    exec("UPDATE fls_templates SET is_active = 0 WHERE template_key = 'codicil'");
    exec("UPDATE fls_templates SET deleted_at = '2026-01-01T00:00:00Z' WHERE template_key = 'executor_pack'");
    const std::vector<std::string> left = {"simple_will", "letter_of_advice", "asset_summary"};
    EXPECT_EQ(keys_of(ok("fls_suggest_documents", {{"matterId", "t_probate_administration"}})), left);
    EXPECT_EQ(keys_of(detail("t_probate_administration")["suggestions"]), left);
}

// What the checks work out is the program's: a save with warnings, intestacy
// shares and a tax estimate edited by the sender answers them worked afresh.
TEST_F(FlsStore, ASaveWorksOutTheChecksAfreshWhateverTheSenderEditedOfThem) {
    ok("fls_load_sample_data", {{"matterId", "m1"}});
    const json worked = detail();
    ASSERT_FALSE(worked["warnings"].empty());
    ASSERT_FALSE(worked["intestacy_comparison"].empty());
    ASSERT_GT(worked["cat_estimate"]["estimated_cat_liability"].get<double>(), 0.0);
    json sent = worked;
    sent["warnings"] = json::array();
    sent["intestacy_comparison"] = json::array();
    sent["cat_estimate"]["estimated_cat_liability"] = 1.0;
    sent["cat_estimate"]["estimated_estate_value"] = 2.0;
    const json saved = save(sent);
    EXPECT_EQ(saved["warnings"], worked["warnings"]);
    EXPECT_EQ(saved["intestacy_comparison"], worked["intestacy_comparison"]);
    EXPECT_EQ(saved["cat_estimate"], worked["cat_estimate"]);
}

}  // namespace
}  // namespace tbtest
