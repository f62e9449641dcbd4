// The tool's settings, its staff and rate rules through the dispatcher: a
// fresh data folder's defaults and seeded staff, a second start that writes
// nothing, the invoice counter that never goes back, and the rate each rule
// (or none) gives a saved entry.
#include <gtest/gtest.h>

#include <functional>

#include "modules/time_billing/db/seeds.hpp"
#include "modules/time_billing/db/settings_store.hpp"
#include "modules/time_billing/db/staff_store.hpp"
#include "modules/time_billing/engine/auto_log.hpp"
#include "modules/time_billing/records/arrangement.hpp"
#include "time_billing/trb_fixture.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

class TrbSettingsStaff : public TrbFixture {
protected:
    // Everything the seeding could write, with its times.
    std::string seeded_rows() {
        return text("SELECT group_concat(x, '|') FROM (SELECT updated_at || auto_log_rules_json || "
                    "invoice_next_sequence AS x FROM trb_settings UNION ALL SELECT id || display_name || updated_at "
                    "FROM trb_staff_members UNION ALL SELECT id || template_key || updated_at FROM trb_templates "
                    "ORDER BY 1)");
    }
    // The rate a new entry of `minutes` by the staff member on the matter gets.
    json priced(const std::string& matter, const std::string& staff, int minutes = 60) {
        static int n = 0;
        return save_entry(entry("rate-" + std::to_string(++n), matter, staff, minutes, 0, 0));
    }
};

TEST_F(TrbSettingsStaff, AFreshFolderAnswersTheDefaultsAndOneSolicitorPerProfile) {
    const json s = ok("trb_get_settings");
    EXPECT_EQ(s, json({{"tool_enabled", true},
                       {"auto_log_enabled", true},
                       {"auto_log_rules_json", tb::json::to_text(tb::billing::default_auto_log_rules())},
                       {"auto_attach_to_new_matters", false},
                       {"restrict_reports_by_profile", true},
                       {"default_hourly_rate_cents", 25000},
                       {"default_vat_rate", 23.0},
                       {"vat_registration_number", nullptr},
                       {"invoice_prefix", "INV"},
                       {"invoice_next_sequence", 1},
                       {"payment_terms_days", 30},
                       {"wip_alert_threshold_cents", 500000},
                       {"custom_categories_json", "[]"},
                       {"default_exports_path", nullptr},
                       {"disclaimer_text", std::string(tb::billing::kTrbDisclaimer)},
                       {"permissions_json", "{}"},
                       {"updated_at", "2026-03-05T10:00:00Z"}}));
    EXPECT_EQ(s["disclaimer_text"].get<std::string>().size(), 252u);
    EXPECT_EQ(json::parse(s["auto_log_rules_json"].get<std::string>()).size(), 14u);
    // Written in declared order: 23 as 23.0.
    EXPECT_NE(call("trb_get_settings").json.find("\"default_hourly_rate_cents\":25000,\"default_vat_rate\":23.0,"),
              std::string::npos);

    const json staff = ok("trb_list_staff");
    ASSERT_EQ(staff.size(), 2u);
    EXPECT_EQ(staff[0]["display_name"], "Master");
    EXPECT_EQ(staff[0]["profile_id"], "profile-master");
    EXPECT_EQ(staff[1]["display_name"], "Niamh Brennan");
    for (const auto& m : staff) {
        EXPECT_EQ(m["role"], "solicitor");
        EXPECT_EQ(m["default_hourly_rate_cents"], 25000);
        EXPECT_EQ(m["is_active"], true);
        EXPECT_EQ(m.size(), 11u);
    }

    // A second start, an hour later, writes nothing.
    const std::string before = seeded_rows();
    clock_.advance(std::chrono::hours{1});
    state_.reset();
    ASSERT_NO_FATAL_FAILURE(open_installation(dir_.path()));
    EXPECT_EQ(seeded_rows(), before);
}

// What a start restores is only what is wholly gone: the settings row, the
// blank template on its own, the staff once none is live; a built-in deleted
// while others stay live is not brought back.
TEST_F(TrbSettingsStaff, AStartRestoresOnlyWhatIsWhollyGone) {
    const std::string blank = text("SELECT id FROM trb_templates WHERE template_key = 'custom_blank'");
    exec("DELETE FROM trb_settings");
    exec("UPDATE trb_templates SET deleted_at = '2026-03-05T10:00:00Z' WHERE template_key IN ('custom_blank', 'final_bill')");
    exec("UPDATE trb_staff_members SET deleted_at = '2026-03-05T10:00:00Z'");
    state_.reset();
    ASSERT_NO_FATAL_FAILURE(open_installation(dir_.path()));

    json s = ok("trb_get_settings");
    EXPECT_EQ(s["default_hourly_rate_cents"], 25000);
    EXPECT_EQ(s["invoice_prefix"], "INV");
    EXPECT_EQ(text("SELECT sync_version || '' FROM trb_settings WHERE id = 'default'"), "1");
    EXPECT_EQ(text("SELECT count(*) || ',' || max(sort_order) || ',' || (id <> '" + blank + "') FROM trb_templates "
                   "WHERE template_key = 'custom_blank' AND deleted_at IS NULL"),
              "1,9999,1");
    EXPECT_EQ(text("SELECT count(*) || '' FROM trb_templates WHERE template_key = 'final_bill' AND deleted_at IS NULL"), "0");
    EXPECT_EQ(text("SELECT group_concat(display_name || '@' || default_hourly_rate_cents, ',') FROM "
                   "(SELECT * FROM trb_staff_members WHERE deleted_at IS NULL ORDER BY display_name)"),
              "Master@25000,Niamh Brennan@25000");
}

// Once no system template is live, not even the blank one, a start writes
// the six built-ins and the blank one again as new rows at their places; a
// start with no live profile makes no staff, and the next one after the
// profiles are back makes one per profile.
TEST_F(TrbSettingsStaff, AStartRemakesTheTemplatesOnceNoneIsLiveAndStaffOnlyFromLiveProfiles) {
    // The blank slot is a system template too: while it is live, the six
    // built-ins deleted around it are not brought back.
    exec("UPDATE trb_templates SET deleted_at = '2026-03-05T10:00:00Z' WHERE is_system = 1 AND template_key <> "
         "'custom_blank'");
    state_.reset();
    ASSERT_NO_FATAL_FAILURE(open_installation(dir_.path()));
    EXPECT_EQ(text("SELECT group_concat(template_key, ',') FROM trb_templates WHERE deleted_at IS NULL"), "custom_blank");

    const std::string old_ids = text("SELECT group_concat(id, ',') FROM trb_templates");
    exec("UPDATE trb_templates SET deleted_at = '2026-03-05T10:00:00Z' WHERE is_system = 1");
    exec("UPDATE trb_staff_members SET deleted_at = '2026-03-05T10:00:00Z'");
    exec("UPDATE profiles SET deleted_at = '2026-03-05T10:00:00Z'");
    state_.reset();
    ASSERT_NO_FATAL_FAILURE(open_installation(dir_.path()));
    EXPECT_EQ(text("SELECT group_concat(template_key || '@' || sort_order || '@' || is_system, ',') FROM (SELECT * "
                   "FROM trb_templates WHERE deleted_at IS NULL ORDER BY sort_order)"),
              "invoice_standard@0@1,fee_note_detailed@1@1,fee_note_summarised@2@1,interim_bill@3@1,final_bill@4@1,"
              "credit_note@5@1,custom_blank@9999@1");
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_templates WHERE deleted_at IS NULL AND instr('" + old_ids + "', id) > 0"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_staff_members WHERE deleted_at IS NULL"), 0);

    exec("UPDATE profiles SET deleted_at = NULL");
    state_.reset();
    ASSERT_NO_FATAL_FAILURE(open_installation(dir_.path()));
    EXPECT_EQ(text("SELECT group_concat(profile_id, ',') FROM (SELECT * FROM trb_staff_members WHERE deleted_at IS "
                   "NULL ORDER BY display_name)"),
              "profile-master,profile-velmor");
}

// The default record is the fresh row but for the rules it leaves to the
// built-in list; staff made from the profiles take the rate the settings hold
// then, not the firm's first default.
TEST_F(TrbSettingsStaff, TheDefaultRecordIsTheFreshRowAndProfilesGiveStaffAtTheSettingsRate) {
    json fresh = ok("trb_get_settings");
    fresh["auto_log_rules_json"] = "{}";
    EXPECT_EQ(json::parse(tb::json::to_text(tb::billing::default_trb_settings())), fresh);

    exec("UPDATE trb_settings SET default_hourly_rate_cents = 31000");
    exec("UPDATE trb_staff_members SET deleted_at = '2026-03-05T10:00:00Z'");
    exec("UPDATE profiles SET display_name = '' WHERE id = 'profile-velmor'");
    {
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        auto r = tb::billing::seed_staff_from_profiles(db.value().conn());
        ASSERT_TRUE(r.ok()) << r.error().detail();
    }
    // A profile without a name still gets its member, first by name.
    EXPECT_EQ(text("SELECT group_concat(profile_id || '@' || role || '@' || default_hourly_rate_cents, ',') FROM "
                   "(SELECT * FROM trb_staff_members WHERE deleted_at IS NULL ORDER BY display_name)"),
              "profile-velmor@solicitor@31000,profile-master@solicitor@31000");
}

// A flag column is set by any number but 0, and a time that does not read
// is the moment of the read, so a hand-edited row still answers.
TEST_F(TrbSettingsStaff, AStoredFlagIsSetUnlessZeroAndATimeThatDoesNotReadIsTheReadsOwn) {
    struct Case {
        std::int64_t stored;
        bool reads;
    };
    for (const Case c : {Case{0, false}, Case{1, true}, Case{2, true}, Case{-1, true}}) {
        exec("UPDATE trb_settings SET tool_enabled = ?1, auto_log_enabled = ?1, auto_attach_to_new_matters = ?1, "
             "restrict_reports_by_profile = ?1",
             c.stored);
        const json s = ok("trb_get_settings");
        for (const char* key :
             {"tool_enabled", "auto_log_enabled", "auto_attach_to_new_matters", "restrict_reports_by_profile"})
            EXPECT_EQ(s[key], c.reads) << key << " stored as " << c.stored;
    }

    exec("UPDATE trb_settings SET updated_at = 'last Tuesday'");
    const auto before = std::chrono::system_clock::now();
    const json s = ok("trb_get_settings");
    const auto after = std::chrono::system_clock::now();
    const auto read = tb::db::parse_rfc3339(s["updated_at"].get<std::string>());
    ASSERT_TRUE(read) << s["updated_at"];
    EXPECT_LE(before, *read);
    EXPECT_LE(*read, after);
}

TEST_F(TrbSettingsStaff, SavingSettingsKeepsTheInvoiceCounterAndChecksItsValues) {
    json s = ok("trb_get_settings");
    clock_.advance(std::chrono::minutes{5});
    s["updated_at"] = "2025-01-01T00:00:00Z";
    s["vat_registration_number"] = "";
    s["auto_log_rules_json"] = "[]";
    s["payment_terms_days"] = 14;
    json saved = ok("trb_save_settings", {{"settings", s}});
    EXPECT_EQ(saved["updated_at"], "2026-03-05T10:05:00Z");
    EXPECT_EQ(saved["vat_registration_number"], "");
    EXPECT_EQ(saved["auto_log_rules_json"], "[]");
    EXPECT_EQ(saved["payment_terms_days"], 14);
    // The export folder is stored as it was sent, blanks too; null, none.
    for (const json& folder : {json(""), json("   "), json(nullptr)}) {
        json sent = s;
        sent["default_exports_path"] = folder;
        EXPECT_EQ(ok("trb_save_settings", {{"settings", sent}})["default_exports_path"], folder) << folder.dump();
        EXPECT_EQ(text("SELECT quote(default_exports_path) FROM trb_settings WHERE id = 'default'"),
                  folder.is_null() ? "NULL" : "'" + folder.get<std::string>() + "'");
    }

    // An invoice took number 7 after the page was loaded: the page's 1 does not set it back.
    exec("UPDATE trb_settings SET invoice_next_sequence = 7");
    EXPECT_EQ(ok("trb_save_settings", {{"settings", s}})["invoice_next_sequence"], 7);
    s["invoice_next_sequence"] = 9;
    EXPECT_EQ(ok("trb_save_settings", {{"settings", s}})["invoice_next_sequence"], 9);

    struct Case {
        const char* key;
        json value;
        std::string error;
    };
    const std::vector<Case> refused{
        {"default_vat_rate", 123.0, "Validation error: Default VAT rate must be between 0 and 100"},
        {"default_vat_rate", -1, "Validation error: Default VAT rate must be between 0 and 100"},
        {"invoice_next_sequence", 0, "Validation error: Next invoice number must be at least 1"},
        {"payment_terms_days", -1, "Validation error: Payment terms must not be negative"},
        {"default_hourly_rate_cents", -1, "Validation error: Default hourly rate must not be negative"},
        // Rules that are no list of rules would quietly give way to the built-in ones.
        {"auto_log_rules_json", "not json",
         "Validation error: Automatic time rules must be a list of rules: " +
             tb::billing::read_auto_log_rules("not json").error().detail()},
        {"auto_log_rules_json", R"([{"tool_id":"letters-notices"}])",
         "Validation error: Automatic time rules must be a list of rules: " +
             tb::billing::read_auto_log_rules(R"([{"tool_id":"letters-notices"}])").error().detail()},
        {"auto_log_rules_json",
         R"([{"tool_id":"a","action":"generate","duration_minutes":18446744073709551616,"category":"c",)"
         R"("description_template":"d","enabled":true}])",
         "Validation error: Automatic time rules must be a list of rules: invalid type: floating point "
         "`1.8446744073709552e19`, expected i32 at line 1 column 75"},
    };
    const json stored = ok("trb_get_settings");
    for (const auto& c : refused) {
        json bad = s;
        bad[c.key] = c.value;
        EXPECT_EQ(fail("trb_save_settings", {{"settings", bad}}), c.error) << c.key;
    }
    EXPECT_EQ(ok("trb_get_settings"), stored);

    // Who sees whose time is the master's to change.
    tb::session::sign_in_profile(*state_, "profile-velmor");
    json lifted = stored;
    lifted["restrict_reports_by_profile"] = false;
    EXPECT_EQ(fail("trb_save_settings", {{"settings", lifted}}),
              "Validation error: Master access is required to change \"Restrict reports by profile\". Sign in as "
              "Master.");
    EXPECT_EQ(ok("trb_save_settings", {{"settings", stored}})["restrict_reports_by_profile"], true);
    tb::session::sign_in_master(*state_, "profile-master");
    EXPECT_EQ(ok("trb_save_settings", {{"settings", lifted}})["restrict_reports_by_profile"], false);

    exec("DELETE FROM trb_settings");
    EXPECT_EQ(fail("trb_get_settings"), "Database error: Query returned no rows");
    EXPECT_EQ(fail("trb_save_settings", {{"settings", stored}}), "Database error: Query returned no rows");
}

TEST_F(TrbSettingsStaff, StaffMembersAreSavedListedAndDeleted) {
    json niamh = staff("s-niamh", "Niamh Daly", 30000);
    niamh["role"] = "legal_executive";
    niamh["sort_order"] = -1;
    json saved = ok("trb_save_staff", {{"staff", niamh}});
    EXPECT_EQ(saved["created_at"], "2026-03-05T10:00:00Z");  // the store's time, not 2020
    EXPECT_EQ(saved["updated_at"], "2026-03-05T10:00:00Z");
    EXPECT_EQ(saved["role"], "legal_executive");
    for (const char* k : {"profile_id", "cost_rate_cents", "notes"}) EXPECT_NULL_MEMBER(saved, k) << k;
    clock_.advance(std::chrono::minutes{1});
    niamh["display_name"] = "Niamh Daly-Byrne";
    saved = ok("trb_save_staff", {{"staff", niamh}});
    EXPECT_EQ(saved["created_at"], "2026-03-05T10:00:00Z");
    EXPECT_EQ(saved["updated_at"], "2026-03-05T10:01:00Z");

    json list = ok("trb_list_staff");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]["display_name"], "Niamh Daly-Byrne");  // sort order -1 first, then by name
    exec("UPDATE trb_staff_members SET role = 'Partner' WHERE id = 's-niamh'");
    EXPECT_EQ(ok("trb_list_staff")[0]["role"], "solicitor");

    struct Case {
        json staff;
        std::string error;
    };
    json blank = niamh;
    blank["display_name"] = "  ";
    json control = niamh;
    control["display_name"] = std::string("Niamh\x01");
    ok("trb_delete_staff", {{"id", "s-niamh"}});
    const std::string row = text("SELECT display_name || updated_at || deleted_at FROM trb_staff_members WHERE id = 's-niamh'");
    const std::vector<Case> refused{
        {niamh, "Not found: Staff member"},  // deleted: not brought back
        {blank, "Validation error: Display name is required"},
        {control, "Validation error: Display name must not contain control characters"},
    };
    for (const auto& c : refused) EXPECT_EQ(fail("trb_save_staff", {{"staff", c.staff}}), c.error);
    EXPECT_EQ(text("SELECT display_name || updated_at || deleted_at FROM trb_staff_members WHERE id = 's-niamh'"), row);
    EXPECT_EQ(ok("trb_list_staff").size(), 2u);
    EXPECT_TRUE(ok("trb_delete_staff", {{"id", "nobody"}}).is_null());
}

// A member who leaves takes nothing with them: their time entries, their
// running timer and the rules naming them stay as they were, row for row.
TEST_F(TrbSettingsStaff, DeletingAMemberLeavesTheirEntriesTimerAndRules) {
    save_entry(entry("e-left", purchase_, velmor_staff_, 30, 25000, 12500));
    ok("trb_start_timer",
       {{"input", {{"profile_id", "profile-velmor"}, {"matter_id", purchase_}, {"staff_id", velmor_staff_}}}});
    ok("trb_save_rate_rule", {{"rule", rule("r-left", velmor_staff_, nullptr, 28000)}});
    const auto theirs = [&] {
        return text(
            "SELECT ifnull((SELECT group_concat(id || staff_id || duration_minutes || amount_cents || updated_at || "
            "ifnull(deleted_at, '-')) FROM trb_time_entries), 'no entries') || '/' || "
            "ifnull((SELECT group_concat(id || staff_id || matter_id || updated_at) FROM trb_active_timers), "
            "'no timer') || '/' || "
            "ifnull((SELECT group_concat(id || staff_id || is_active || updated_at || ifnull(deleted_at, '-')) "
            "FROM trb_rate_rules), 'no rules')");
    };
    const std::string before = theirs();
    clock_.advance(std::chrono::minutes{1});
    EXPECT_TRUE(ok("trb_delete_staff", {{"id", velmor_staff_}}).is_null());
    EXPECT_EQ(text("SELECT deleted_at FROM trb_staff_members WHERE id = ?1", velmor_staff_),
              "2026-03-05T10:01:00+00:00");
    EXPECT_EQ(theirs(), before);
    ASSERT_EQ(ok("trb_list_rate_rules").size(), 1u);
    EXPECT_EQ(ok("trb_list_rate_rules")[0]["staff_id"], velmor_staff_);
}

// Whom an automatic entry is put down to: the profile's member, active or
// not, and nobody else when the profile has none; without a profile, the
// first live active member by sort order.
TEST_F(TrbSettingsStaff, AProfilesStaffMemberAndTheFirstActiveOne) {
    const auto member_of = [&](const std::optional<std::string>& profile) {
        auto db = state_->lock_db();
        EXPECT_TRUE(db.ok());
        auto r = tb::billing::staff_for_profile(db.value().conn(), profile);
        EXPECT_TRUE(r.ok()) << r.error().detail();
        return r.ok() ? r.value() : std::nullopt;
    };
    using Opt = std::optional<std::string>;
    struct Step {
        std::string sql;  // run before the lookups
        Opt velmor, nobody, without;
    };
    const std::vector<Step> steps{
        {"", velmor_staff_, {}, master_staff_},
        {"UPDATE trb_staff_members SET is_active = 0 WHERE id = '" + velmor_staff_ + "'", velmor_staff_, {},
         master_staff_},
        {"UPDATE trb_staff_members SET sort_order = -1, is_active = 1 WHERE id = '" + velmor_staff_ + "'",
         velmor_staff_, {}, velmor_staff_},
        {"UPDATE trb_staff_members SET is_active = 0", velmor_staff_, {}, {}},
        {"UPDATE trb_staff_members SET deleted_at = '2026-03-05T10:00:00Z', is_active = 1 WHERE id = '" +
             velmor_staff_ + "'",
         {}, {}, {}},
        // A flag is set when not 0, as the register shows it.
        {"UPDATE trb_staff_members SET is_active = 2 WHERE id = '" + master_staff_ + "'", {}, {}, master_staff_},
    };
    for (const auto& step : steps) {
        if (!step.sql.empty()) exec(step.sql);
        EXPECT_EQ(member_of(std::string("profile-velmor")), step.velmor) << step.sql;
        EXPECT_EQ(member_of(std::string("profile-nobody")), step.nobody) << step.sql;
        EXPECT_EQ(member_of(std::nullopt), step.without) << step.sql;
    }
}

TEST_F(TrbSettingsStaff, RateRulesKeepTheirMilestonesAndRefuseWhatIsGone) {
    json r = rule("r-staged", nullptr, "probate_estate_sale", nullptr);
    r["rate_type"] = "staged";
    r["staged_milestones"] = json::array({{{"label", "Grant"}, {"amount_cents", 150000}, {"completed", false}},
                                          json::array({"Close", 80000, true})});
    json saved = ok("trb_save_rate_rule", {{"rule", r}});
    EXPECT_EQ(saved["staged_milestones_json"],
              R"([{"label":"Grant","amount_cents":150000,"completed":false},{"label":"Close","amount_cents":80000,"completed":true}])");
    EXPECT_EQ(saved["staged_milestones"].size(), 2u);
    EXPECT_EQ(saved["created_at"], "2026-03-05T10:00:00Z");
    // The text, when sent, is what is kept.
    r["staged_milestones_json"] = "[]";
    EXPECT_EQ(ok("trb_save_rate_rule", {{"rule", r}})["staged_milestones"], json::array());
    exec("UPDATE trb_rate_rules SET staged_milestones_json = 'not json', rate_type = 'Hourly' WHERE id = 'r-staged'");
    json listed = ok("trb_list_rate_rules");
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["staged_milestones"], json::array());
    EXPECT_EQ(listed[0]["staged_milestones_json"], "not json");
    EXPECT_EQ(listed[0]["rate_type"], "hourly");
    // A stored empty text is answered as such, under its own key.
    exec("UPDATE trb_rate_rules SET staged_milestones_json = '' WHERE id = 'r-staged'");
    listed = ok("trb_list_rate_rules");
    ASSERT_TRUE(listed[0].contains("staged_milestones_json")) << listed[0].dump();
    EXPECT_EQ(listed[0]["staged_milestones_json"], "");
    EXPECT_EQ(listed[0]["staged_milestones"], json::array());

    r["is_active"] = false;
    EXPECT_EQ(ok("trb_save_rate_rule", {{"rule", r}})["is_active"], false);
    EXPECT_EQ(ok("trb_list_rate_rules").size(), 1u);  // inactive rules are listed

    ok("trb_delete_staff", {{"id", velmor_staff_}});
    struct Case {
        json rule;
        std::string error;
    };
    json blank = rule("r-blank", nullptr, nullptr, 1);
    blank["label"] = "";
    auto with_milestones_text = [&](const char* text) {
        json x = rule("r-text", nullptr, nullptr, 1);
        x["staged_milestones_json"] = text;
        return x;
    };
    const std::vector<Case> refused{
        {blank, "Validation error: Label is required"},
        {with_milestones_text("not json"),
         "Validation error: Staged milestones must be a list of milestones: " +
             tb::json::from_text<std::vector<tb::billing::StagedMilestone>>("not json").error().detail()},
    };
    for (const auto& c : refused) EXPECT_EQ(fail("trb_save_rate_rule", {{"rule", c.rule}}), c.error);
    ok("trb_delete_rate_rule", {{"id", "r-staged"}});
    const std::string row = text("SELECT label || updated_at || deleted_at FROM trb_rate_rules WHERE id = 'r-staged'");
    EXPECT_EQ(fail("trb_save_rate_rule", {{"rule", r}}), "Not found: Rate rule");
    EXPECT_EQ(text("SELECT label || updated_at || deleted_at FROM trb_rate_rules WHERE id = 'r-staged'"), row);
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_rate_rules"), 1);
    EXPECT_EQ(ok("trb_list_rate_rules"), json::array());
    EXPECT_TRUE(ok("trb_delete_rate_rule", {{"id", "nobody"}}).is_null());

    // The member a rule names is stored as sent, a member since deleted or none at all.
    for (const std::string& staff : {velmor_staff_, std::string("nobody")}) {
        const json kept = ok("trb_save_rate_rule", {{"rule", rule("r-for-" + staff, staff, nullptr, 28000)}});
        EXPECT_EQ(kept["staff_id"], staff);
        EXPECT_EQ(text("SELECT staff_id FROM trb_rate_rules WHERE id = 'r-for-" + staff + "'"), staff);
    }
}

// The staff-and-rates page shows the rules as listed: by their order, a tie
// by label, whatever order they were saved in. A delete is a time stamp, and
// deleting again moves it on.
TEST_F(TrbSettingsStaff, RateRulesListByOrderThenLabelAndEachDeleteTakesItsTime) {
    struct Saved {
        const char* id;
        const char* label;
        int sort_order;
    };
    for (const Saved& s : std::vector<Saved>{
             {"r-late", "Apple", 2}, {"r-zed", "Zed", 1}, {"r-first", "Probate", -1}, {"r-bee", "Bee", 1}}) {
        json r = rule(s.id, nullptr, nullptr, 28000, s.sort_order);
        r["label"] = s.label;
        ok("trb_save_rate_rule", {{"rule", r}});
    }
    std::vector<std::string> listed;
    for (const auto& r : ok("trb_list_rate_rules")) listed.push_back(r["id"]);
    EXPECT_EQ(listed, (std::vector<std::string>{"r-first", "r-bee", "r-zed", "r-late"}));

    const auto deleted_at = [&] { return text("SELECT ifnull(deleted_at, '-') FROM trb_rate_rules WHERE id = 'r-zed'"); };
    EXPECT_EQ(deleted_at(), "-");
    for (const auto& [minutes, at] :
         std::vector<std::pair<int, std::string>>{{5, "2026-03-05T10:05:00+00:00"}, {30, "2026-03-05T10:35:00+00:00"}}) {
        clock_.advance(std::chrono::minutes{minutes});
        EXPECT_TRUE(ok("trb_delete_rate_rule", {{"id", "r-zed"}}).is_null());
        EXPECT_EQ(deleted_at(), at);
    }
    EXPECT_EQ(ok("trb_list_rate_rules").size(), 3u);
}

TEST_F(TrbSettingsStaff, TheRateARuleOrNoneGivesAnEntry) {
    const std::string s = master_staff_;
    // Rate x minutes / 60, halves away from zero.
    struct Money {
        int minutes;
        std::int64_t rate, amount;
    };
    int n = 0;
    for (const auto& m : std::vector<Money>{{90, 25000, 37500}, {1, 25000, 417}, {7, 150, 18}, {45, 20000, 15000},
                                            {10, 25000, 4167}}) {
        json e = save_entry(entry("money-" + std::to_string(++n), purchase_, s, m.minutes, m.rate, 0));
        EXPECT_EQ(e["amount_cents"], m.amount) << m.minutes << " min at " << m.rate;
    }
    // A rate and an amount both given are kept as sent.
    EXPECT_EQ(save_entry(entry("as-sent", purchase_, s, 60, 100, 7))["amount_cents"], 7);

    struct Step {
        std::string what;
        std::function<void()> change;
        std::int64_t rate;
    };
    const std::vector<Step> steps{
        {"staff member's own rate", [] {}, 25000},
        {"a firm-wide rule without a type never applies",
         [&] { ok("trb_save_rate_rule", {{"rule", rule("firm", nullptr, nullptr, 99999, 0)}}); }, 25000},
        {"(any staff, type)",
         [&] { ok("trb_save_rate_rule", {{"rule", rule("type", nullptr, "residential_purchase", 26000, 3)}}); }, 26000},
        {"(staff, any type)", [&] { ok("trb_save_rate_rule", {{"rule", rule("staff", s, nullptr, 28000, 2)}}); }, 28000},
        {"(staff, type)",
         [&] { ok("trb_save_rate_rule", {{"rule", rule("both", s, "residential_purchase", 30000, 1)}}); }, 30000},
        {"the dates, the cap and the kind of charging do not enter the selection",
         [&] {
             json r = rule("both", s, "residential_purchase", 30000, 1);
             r["effective_from"] = "2999-01-01";
             r["effective_to"] = "2000-01-01";
             r["rate_type"] = "capped";
             r["cap_cents"] = 1;
             ok("trb_save_rate_rule", {{"rule", r}});
         },
         30000},
        {"delete (staff, type)", [&] { ok("trb_delete_rate_rule", {{"id", "both"}}); }, 28000},
        {"deactivate (staff, any type)",
         [&] {
             json r = rule("staff", s, nullptr, 28000, 2);
             r["is_active"] = false;
             ok("trb_save_rate_rule", {{"rule", r}});
         },
         26000},
        // A flag is set when not 0, as every read of the rule shows it.
        {"a stored active flag of 2 is set",
         [&] { exec("UPDATE trb_rate_rules SET is_active = 2 WHERE id = 'staff'"); }, 28000},
        {"and of 0 is not", [&] { exec("UPDATE trb_rate_rules SET is_active = 0 WHERE id = 'staff'"); }, 26000},
        {"a first rule of a kind with no rate decides its kind",
         [&] {
             json r = rule("type-fixed", nullptr, "residential_purchase", nullptr, 3);
             r["created_at"] = "2000-01-01T00:00:00Z";  // not kept: created now, after "type"
             r["sort_order"] = 0;
             r["fixed_fee_cents"] = 100000;
             ok("trb_save_rate_rule", {{"rule", r}});
         },
         25000},
        {"a blended rate when the rule has no hourly rate",
         [&] {
             json r = rule("type-fixed", nullptr, "residential_purchase", nullptr, 0);
             r["blended_rate_cents"] = 20000;
             ok("trb_save_rate_rule", {{"rule", r}});
         },
         20000},
        {"an hourly rate of 0 yields nothing, whatever the blended rate",
         [&] {
             json r = rule("type-fixed", nullptr, "residential_purchase", 0, 0);
             r["blended_rate_cents"] = 20000;
             ok("trb_save_rate_rule", {{"rule", r}});
         },
         25000},
        {"the arrangement's blended rate before the staff member's own",
         [&] {
             ok("trb_delete_rate_rule", {{"id", "type-fixed"}});
             ok("trb_delete_rate_rule", {{"id", "type"}});
             json b = billing(purchase_);
             b["blended_rate_cents"] = 21000;
             ok("trb_save_matter_billing", {{"billing", b}});
         },
         21000},
        {"the firm's default when the member has none",
         [&] {
             ok("trb_save_matter_billing", {{"billing", billing(purchase_)}});
             json m = ok("trb_list_staff")[0];
             m["default_hourly_rate_cents"] = 0;
             ok("trb_save_staff", {{"staff", m}});
             json st = ok("trb_get_settings");
             st["default_hourly_rate_cents"] = 19000;
             ok("trb_save_settings", {{"settings", st}});
         },
         19000},
        {"of two rules in one place the first created decides, and a fee alone yields nothing",
         [&] {
             json staff = rule("staff", s, nullptr, 28000, 2);
             ok("trb_save_rate_rule", {{"rule", staff}});
             clock_.advance(std::chrono::hours{1});
             ok("trb_save_rate_rule", {{"rule", rule("tie-b", s, "residential_purchase", 31000, 5)}});
             clock_.advance(-std::chrono::hours{2});  // saved second, created first
             json fee = rule("tie-a", s, "residential_purchase", nullptr, 5);
             fee["fixed_fee_cents"] = 100000;
             ok("trb_save_rate_rule", {{"rule", fee}});
             clock_.advance(std::chrono::hours{1});
         },
         28000},
        {"a fixed-rate rule's hourly rate counts",
         [&] {
             json fixed = rule("tie-a", s, "residential_purchase", 15000, 5);
             fixed["rate_type"] = "fixed";
             fixed["fixed_fee_cents"] = 100000;
             ok("trb_save_rate_rule", {{"rule", fixed}});
         },
         15000},
        {"the arrangement's blended rate of 0 is the rate",
         [&] {
             for (const char* id : {"tie-a", "tie-b", "staff"}) ok("trb_delete_rate_rule", {{"id", id}});
             json m = ok("trb_list_staff")[0];
             m["default_hourly_rate_cents"] = 27000;
             ok("trb_save_staff", {{"staff", m}});
             json b = billing(purchase_);
             b["blended_rate_cents"] = 0;
             ok("trb_save_matter_billing", {{"billing", b}});
         },
         0},
    };
    for (const auto& step : steps) {
        step.change();
        json e = priced(purchase_, s, 90);
        EXPECT_EQ(e["hourly_rate_cents"], step.rate) << step.what;
        EXPECT_EQ(e["amount_cents"], step.rate * 3 / 2) << step.what;
    }
    // A rule for another type does not reach the sale.
    EXPECT_EQ(priced(sale_, velmor_staff_)["hourly_rate_cents"], 25000);
}

TEST_F(TrbSettingsStaff, AnArrangementThatDoesNotReadLeavesTheRateToTheMemberAndAnInactiveMemberIsPriced) {
    const std::string s = master_staff_;
    json m = ok("trb_list_staff")[0];
    m["default_hourly_rate_cents"] = 27000;
    m["is_active"] = false;  // a member marked inactive still prices their time
    ok("trb_save_staff", {{"staff", m}});
    // A damaged arrangement row must not stop time being recorded on the
    // matter: it counts as one with no blended rate.
    for (const char* damage : {"blended_rate_cents = 'lots'", "fixed_fee_cents = 'some'", "vat_rate_override = 'x'"}) {
        // A save is refused over a row that does not read: each round starts
        // with none.
        exec("DELETE FROM trb_matter_billing WHERE matter_id = ?1", purchase_);
        json b = billing(purchase_);
        b["blended_rate_cents"] = 21000;
        ok("trb_save_matter_billing", {{"billing", b}});
        EXPECT_EQ(priced(purchase_, s)["hourly_rate_cents"], 21000) << damage;
        exec(std::string("UPDATE trb_matter_billing SET ") + damage + " WHERE matter_id = ?1", purchase_);
        json e = priced(purchase_, s, 90);
        EXPECT_EQ(e["hourly_rate_cents"], 27000) << damage;
        EXPECT_EQ(e["amount_cents"], 40500) << damage;
    }
}

}  // namespace
}  // namespace tbtest
