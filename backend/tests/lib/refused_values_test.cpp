// Values that do harm are refused where they are stored, through the
// dispatcher as the page calls it: control characters in names and titles,
// titles longer than a document can carry, amounts and rates that are not
// finite, percentages outside 0 to 100, years far outside the diary's use,
// relative backup paths, a document save without a required list, and
// version labels and draft ids that are no short text. Each
// refusal names its reason, and nothing is stored. A date kept leniently
// that is no calendar date yields no deadline.
#include <limits>

#include "services/session.hpp"
#include "support/command_fixture.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;

class RefusedValues : public CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        tb::session::sign_in_profile(*state_, "profile-velmor");
        matter_id = ok("create_matter", {{"input",
                                          {{"title", "Purchase of 4 Quay St"},
                                           {"profile_id", "profile-velmor"},
                                           {"tool_ids", {"deadline-diary", "closing-statement", "stamp-duty"}}}}})
                        .at("id")
                        .get<std::string>();
    }
    // Every table a refused call could have written to, counted.
    std::string stored() {
        std::string out;
        for (const char* table : {"matters", "clients", "profiles", "firm_compliance_items", "cs_matter_data",
                                  "sd_matter_data", "dd_deadlines"})
            out += std::string(table) + "=" + std::to_string(count(std::string("SELECT COUNT(*) FROM ") + table)) + " ";
        return out + ok("cs_get_settings").dump() + ok("dd_get_settings").at("court_vacation_days").dump() +
               ok("get_settings").at("firm").dump() +
               ok("get_matter", {{"id", matter_id}}).at("title").dump();
    }

    std::string matter_id;
};

TEST_F(RefusedValues, HarmfulValuesAreRefusedWithTheirReasonAndNothingIsStored) {
    // The master, who may also make profiles and keep the firm's register.
    tb::session::sign_in_master(*state_, "profile-master");
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::string long_title(1001, 'x');
    const std::string long_irish_title = [] {
        std::string t;
        for (int i = 0; i < 1001; ++i) t += "\xC3\xA9";  // é: 1,001 characters in 2,002 bytes
        return t;
    }();

    json settings = ok("cs_get_settings");
    auto settings_with = [&](const char* key, json value) {
        json s = settings;
        s[key] = std::move(value);
        return json{{"settings", s}};
    };
    json statement = ok("cs_get_detail", {{"matterId", matter_id}});
    auto statement_with = [&](auto change) {
        json d = statement;
        change(d);
        return json{{"detail", d}};
    };
    json duty = ok("sd_get_detail", {{"matterId", matter_id}});
    json duty_without_scenarios = duty;
    duty_without_scenarios.erase("scenarios");
    const std::string preset = ok("dd_list_vacation_presets").at(0).at("key").get<std::string>();
    auto firm_named = [&](std::string name) {
        json s = ok("get_settings");
        s["firm"]["firm_name"] = std::move(name);
        return s;
    };
    json profile_with_purchaser = ok("get_matter", {{"id", matter_id}}).at("case_profile");
    profile_with_purchaser["purchaser_name"] = std::string("Ann\0Ryan", 8);

    struct Case {
        const char* command;
        json args;
        std::string error;
    };
    const std::vector<Case> cases = {
        // Control characters in names and titles.
        {"create_matter",
         {{"input", {{"title", std::string("Sale\0of 4 Quay St", 17)}, {"profile_id", "profile-velmor"}}}},
         "Validation error: Title must not contain control characters"},
        {"create_matter", {{"input", {{"title", "Sale"}, {"client_name", "Ann\x01"}, {"profile_id", "profile-velmor"}}}},
         "Validation error: Client name must not contain control characters"},
        {"update_matter", {{"input", {{"id", matter_id}, {"title", "Sale\x1b[2J"}}}},
         "Validation error: Title must not contain control characters"},
        {"update_matter", {{"input", {{"id", matter_id}, {"case_profile", profile_with_purchaser}}}},
         "Validation error: Purchaser name must not contain control characters"},
        {"create_client", {{"input", {{"display_name", "Ann Ryan\x07"}}}},
         "Validation error: Client name must not contain control characters"},
        {"create_profile", {{"input", {{"name", "ann\x7f"}, {"display_name", "Ann"}}}},
         "Validation error: Name must not contain control characters"},
        {"save_settings", {{"settings", firm_named("Ryan & Co\x01 Solicitors")}},
         "Validation error: Firm name must not contain control characters"},
        // Titles a document can carry.
        {"create_matter", {{"input", {{"title", long_title}, {"profile_id", "profile-velmor"}}}},
         "Validation error: Title must be at most 1,000 characters"},
        {"update_matter", {{"input", {{"id", matter_id}, {"title", long_irish_title}}}},
         "Validation error: Title must be at most 1,000 characters"},
        {"firm_compliance_upsert", {{"input", {{"title", long_title}, {"category", "aml"}}}},
         "Validation error: Title must be at most 1,000 characters"},
        // Amounts and rates that are not finite, and rates outside 0 to 100.
        {"cs_save_settings", settings_with("default_vat_rate", inf),
         "invalid args `settings` for command `cs_save_settings`: invalid value: floating point `inf`, expected a "
         "finite number"},
        {"cs_save_settings", settings_with("default_legal_fee", nan),
         "invalid args `settings` for command `cs_save_settings`: invalid value: floating point `NaN`, expected a "
         "finite number"},
        {"cs_save_settings", settings_with("default_vat_rate", -1.0),
         "Validation error: VAT rate must be between 0 and 100"},
        {"cs_save_settings", settings_with("default_vat_rate", 9.22e18),
         "Validation error: VAT rate must be between 0 and 100"},
        {"cs_save_detail", statement_with([&](json& d) { d["purchase"]["price"] = -inf; }),
         "invalid args `detail` for command `cs_save_detail`: invalid value: floating point `-inf`, expected a "
         "finite number"},
        {"cs_save_detail", statement_with([](json& d) { d["fees"]["vat_rate"] = 150.0; }),
         "Validation error: VAT rate must be between 0 and 100"},
        {"cs_save_detail", statement_with([](json& d) {
             d["mortgages"] = json::array({{{"id", "m1"},
                                            {"lender", "Bank"},
                                            {"redemption_figure", 200000.0},
                                            {"daily_interest_rate", 101.0},
                                            {"interest_rate_type", "percent_annual"},
                                            {"confirmed", false}}});
         }),
         "Validation error: Interest rate must be between 0 and 100"},
        // Years the diary cannot lay out.
        {"dd_apply_vacation_preset", {{"presetKey", preset}, {"year", -1}},
         "Validation error: Year must be between 1900 and 2200"},
        {"dd_apply_vacation_preset", {{"presetKey", preset}, {"year", 2201}},
         "Validation error: Year must be between 1900 and 2200"},
        {"dd_apply_vacation_preset", {{"presetKey", preset}, {"year", 1899}},
         "Validation error: Year must be between 1900 and 2200"},
        // Backups go to a full path only.
        {"backup_create", {{"outputPath", "backups/firm.zip"}},
         "Validation error: Output path must be a full path (from the root of a disk): backups/firm.zip"},
        {"backup_create", {{"outputPath", "C:\\Backups\\firm.zip"}},
         "Validation error: Output path must be a full path (from the root of a disk): C:\\Backups\\firm.zip"},
        // An export folder with a NUL would be cut short where it is made.
        {"save_settings",
         [&] {
             json s = ok("get_settings");
             s["export"]["folder_path"] = (dir_.path() / "exports").string() + std::string(1, '\0') + "tail";
             return json{{"settings", s}};
         }(),
         "Validation error: Export folder cannot be used: it contains a control character"},
        // A document save without a list it must carry.
        {"sd_save_detail", {{"detail", duty_without_scenarios}},
         "invalid args `detail` for command `sd_save_detail`: missing field `scenarios`"},
    };

    const std::string before = stored();
    for (const auto& c : cases) EXPECT_EQ(fail(c.command, c.args), c.error) << c.command << " " << c.args.dump().substr(0, 200);
    EXPECT_EQ(stored(), before);
    EXPECT_FALSE(fs::exists("backups")) << "a relative backup path was written beside the program";

    // The limits themselves are allowed: 1,000 characters, a tab among them.
    std::string thousand;
    for (int i = 0; i < 995; ++i) thousand += "\xC3\xA9";
    thousand += "\tQuay";
    EXPECT_EQ(ok("update_matter", {{"input", {{"id", matter_id}, {"title", thousand}}}}).at("title"), thousand);
    EXPECT_EQ(ok("cs_save_settings", settings_with("default_vat_rate", 0.0)).at("default_vat_rate"), 0.0);
    EXPECT_EQ(ok("cs_save_settings", settings_with("default_vat_rate", 100.0)).at("default_vat_rate"), 100.0);
    ok("dd_apply_vacation_preset", {{"presetKey", preset}, {"year", 2200}});
}

// A key date stored as no calendar date (by an older version, or an intake
// that hands on what it holds) is no date: the diary makes no deadline of
// it, and one made of the date before goes when the date becomes such a text.
TEST_F(RefusedValues, AnImpossibleDateStoredLenientlyYieldsNoDeadline) {
    auto synced_titles = [&] {
        ok("dd_sync_matter", {{"matterId", matter_id}});
        std::vector<std::string> out;
        for (const auto& d : ok("dd_list_for_matter", {{"matterId", matter_id}}))
            if (d.at("source_type") == "auto" && d.at("source_tool") == "case-hub")
                out.push_back(d.at("title").get<std::string>() + " " + d.at("due_date").get<std::string>());
        std::sort(out.begin(), out.end());
        return out;
    };
    ok("update_matter",
       {{"input", {{"id", matter_id}, {"key_dates", {{"completion", "2027-03-09"}, {"contract_signed", "2027-02-01"}}}}}});
    EXPECT_EQ(synced_titles(), (std::vector<std::string>{"Completion 2027-03-09", "Contract signed 2027-02-01"}));

    const json stored = {{"completion", "2027-02-30"}, {"contract_signed", "2027-02-01"}, {"stamp_duty_due", "31/03/2027"},
                         {"requisitions_due", "2027-13-01"}};
    exec("UPDATE matters SET key_dates_json = ?1 WHERE id = ?2", stored.dump(), matter_id);
    EXPECT_EQ(ok("get_matter", {{"id", matter_id}}).at("key_dates").at("completion"), "2027-02-30");
    EXPECT_EQ(synced_titles(), std::vector<std::string>{"Contract signed 2027-02-01"});
}

// A saved version's label and the ids a new intake draft names: refused by
// every tool before anything is read or stored.
TEST_F(RefusedValues, VersionLabelsAndDraftIdsAreBoundedAndClean) {
    const std::string megabyte(1 << 20, 'v');
    const std::string too_long = "Validation error: Label must be at most 1,000 characters";
    const std::string control = "Validation error: Label must not contain control characters";
    const std::vector<std::string> commands = {"aft_save_version", "bundle_save_version", "ca_save_version",
                                               "cs_save_version",  "dd_save_version",     "intake_save_version",
                                               "it_save_version",  "rot_save_version",    "sdd_save_version",
                                               "tdr_save_version", "ur_save_version"};
    for (const auto& name : commands) {
        json args{{"matterId", matter_id}, {"label", megabyte}};
        if (name == "dd_save_version" || name == "ur_save_version") args["snapshotJson"] = nullptr;
        if (name == "intake_save_version") args["draftId"] = nullptr;
        EXPECT_EQ(fail(name, args), too_long) << name;
        args["label"] = "Before\x01exchange";
        EXPECT_EQ(fail(name, args), control) << name;
        args["label"] = std::string("cut") + '\0' + "short";
        EXPECT_EQ(fail(name, args), control) << name;
    }
    struct Draft {
        std::string profile, template_id, error;
    };
    for (const auto& d : std::vector<Draft>{
             {std::string(2000, 'p'), "residential", "Validation error: Profile id must be at most 1,000 characters"},
             {"profile-velmor", "res\x01idential", "Validation error: Template id must not contain control characters"},
             {"profile-velmor", std::string(1 << 20, 't'), "Validation error: Template id must be at most 1,000 characters"},
         })
        EXPECT_EQ(fail("intake_create_draft", {{"profileId", d.profile}, {"templateId", d.template_id}, {"mode", "quick"}}),
                  d.error);
    EXPECT_EQ(count("SELECT COUNT(*) FROM intake_drafts"), 0);
}

// What a chase log and a bundle's label keep is held to the shared limits: a
// megabyte or a control character in a one-line field or the notes, a
// sending time that is no date, a chase of an undertaking that is not this
// matter's: refused, naming the field, and nothing is stored.
TEST_F(RefusedValues, ChaseLogsAndBundleLabelsKeepToTheTextLimits) {
    const std::string undertaking = ok("ur_load_sample_data", {{"matterId", matter_id}})["undertakings"][0]["id"];
    const std::string elsewhere_matter =
        ok("create_matter", {{"input", {{"title", "Another sale"}, {"profile_id", "profile-velmor"}}}})["id"];
    const std::string elsewhere =
        ok("ur_load_sample_data", {{"matterId", elsewhere_matter}})["undertakings"][0]["id"];
    const std::string megabyte(1 << 20, 'c');
    const std::string long_notes(10001, 'n');

    struct Chase {
        json chase_type = "letter", notes = "Sent by post.\n\tSecond page.", sent_to = "Ryan & Co", sent_at = "2027-03-09";
        json undertaking_id;
    };
    struct Case {
        std::string field;
        json value;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"chase_type", megabyte, "Validation error: Chase type must be at most 1,000 characters"},
        {"chase_type", "letter\x01", "Validation error: Chase type must not contain control characters"},
        {"notes", megabyte, "Validation error: Notes must be at most 10,000 characters"},
        {"notes", long_notes, "Validation error: Notes must be at most 10,000 characters"},
        {"notes", std::string("cut") + '\0' + "short", "Validation error: Notes must not contain control characters"},
        {"sent_to", megabyte, "Validation error: Sent to must be at most 1,000 characters"},
        {"sent_to", "Ryan\x1b[2J", "Validation error: Sent to must not contain control characters"},
        {"sent_at", "next Tuesday", "Validation error: Sent at must be a date (YYYY-MM-DD)"},
        {"sent_at", "2027-02-30", "Validation error: Sent at must be a date (YYYY-MM-DD)"},
        {"sent_at", "2027-03-09T25:00:00Z", "Validation error: Sent at must be a date (YYYY-MM-DD)"},
        {"undertaking_id", "no-such-undertaking",
         "Validation error: Undertaking not found in this matter: no-such-undertaking"},
        {"undertaking_id", elsewhere, "Validation error: Undertaking not found in this matter: " + elsewhere},
    };
    auto args = [&](const std::string& command, const Chase& c) {
        json a{{"matterId", matter_id}, {"chaseType", c.chase_type}, {"notes", c.notes}, {"sentTo", c.sent_to},
               {"sentAt", c.sent_at}};
        if (command == "ur_log_chase") a["undertakingId"] = c.undertaking_id.is_null() ? json(undertaking) : c.undertaking_id;
        return a;
    };
    const auto chases = [&] { return count("SELECT COUNT(*) FROM rot_chase_log") + count("SELECT COUNT(*) FROM ur_chase_log"); };
    for (const std::string command : {"rot_log_chase", "ur_log_chase"}) {
        SCOPED_TRACE(command);
        for (const auto& k : cases) {
            if (k.field == "undertaking_id" && command != "ur_log_chase") continue;
            Chase c;
            if (k.field == "chase_type") c.chase_type = k.value;
            if (k.field == "notes") c.notes = k.value;
            if (k.field == "sent_to") c.sent_to = k.value;
            if (k.field == "sent_at") c.sent_at = k.value;
            if (k.field == "undertaking_id") c.undertaking_id = k.value;
            EXPECT_EQ(fail(command, args(command, c)), k.error) << k.field;
        }
        EXPECT_EQ(chases(), 0);
    }
    // Within the limits: kept as sent, a time of day with the date, a blank
    // sending time as none.
    Chase fine;
    fine.sent_at = "2027-03-09T10:30:00.000Z";
    EXPECT_EQ(ok("rot_log_chase", args("rot_log_chase", fine))["notes"], "Sent by post.\n\tSecond page.");
    fine.sent_at = "";
    EXPECT_NULL_MEMBER(ok("ur_log_chase", args("ur_log_chase", fine)), "sent_at");
    EXPECT_EQ(chases(), 2);

    // The bundle's label.
    const std::string bundles = "SELECT COUNT(*) FROM cb_matter_data";
    const std::int64_t before = count(bundles);
    for (const auto& [label, error] : std::vector<std::pair<std::string, std::string>>{
             {megabyte, "Validation error: Label must be at most 1,000 characters"},
             {"Core\x01bundle", "Validation error: Label must not contain control characters"},
             {std::string("Core") + '\0' + "bundle", "Validation error: Label must not contain control characters"},
         })
        EXPECT_EQ(fail("bundle_create_bundle", {{"matterId", matter_id}, {"label", label}, {"templateId", "core_bundle"}}),
                  error);
    EXPECT_EQ(count(bundles), before);
}

// A stamp the back end sets itself (`created_at`, `updated_at`) sent as ""
// is the caller leaving it to the back end: the record is taken and the
// store's own times are answered. A key left out is still named as missing.
TEST_F(RefusedValues, ABlankStampIsLeftToTheBackEnd) {
    json reply = ok("rot_list_common_replies").at(0);
    reply["id"] = "";
    reply["title"] = "Blank stamps";
    reply["created_at"] = "";
    reply["updated_at"] = "";
    const std::int64_t before = count("SELECT COUNT(*) FROM rot_common_replies");
    const json saved = ok("rot_upsert_common_reply", {{"reply", reply}});
    EXPECT_EQ(saved["title"], "Blank stamps");
    for (const char* stamp : {"created_at", "updated_at"})
        EXPECT_EQ(saved[stamp].get<std::string>().rfind("20", 0), 0u) << saved[stamp];
    EXPECT_EQ(count("SELECT COUNT(*) FROM rot_common_replies"), before + 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM rot_common_replies WHERE created_at = '' OR updated_at = ''"), 0);

    reply.erase("created_at");
    EXPECT_EQ(fail("rot_upsert_common_reply", {{"reply", reply}}),
              "invalid args `reply` for command `rot_upsert_common_reply`: missing field `created_at`");
    EXPECT_EQ(count("SELECT COUNT(*) FROM rot_common_replies"), before + 1);
}

}  // namespace
}  // namespace tbtest
