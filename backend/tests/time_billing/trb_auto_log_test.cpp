// Automatic time entries left by real document generation (a letter, a
// leasehold document, a title-defects batch, declarations, a separation
// document) and the generations that leave none, each switch that stops
// them: the tool in the application settings, its own switch, auto-logging,
// the rule, an empty rule list; and the rule and staff member a report finds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>

#include "modules/time_billing/db/settings_store.hpp"
#include "modules/time_billing/engine/auto_log.hpp"
#include "support/office_suite_as.hpp"
#include "time_billing/trb_fixture.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

class TrbAutoLog : public TrbFixture {
protected:
    // No office suite: the documents are written without a PDF conversion.
    OfficeSuiteAs no_suite_{kNoOfficeSuite};

    void SetUp() override {
        TrbFixture::SetUp();
        if (HasFatalFailure()) return;
        exec("UPDATE settings SET data_json = json_set(data_json, '$.export.folder_path', '" +
             (outside_.path() / "exports").string() +
             "', '$.firm.firm_name', 'Kesterby & Partners', '$.tools.enabled.\"time-billing\"', json('true')) "
             "WHERE id = 'default'");
    }
    json letter(const json& actor = "profile-master") {
        return ok("lng_generate_letter",
                  {{"input",
                    {{"matter_id", purchase_},
                     {"template_id", text("SELECT id FROM lng_templates WHERE template_key = 'general_chase'")},
                     {"draft_html", nullptr},
                     {"actor_profile_id", actor}}}});
    }
    json automatic() {
        return ok("trb_list_time_entries", {{"filter", {{"matter_id", purchase_}}}, {"viewerProfileId", nullptr},
                                            {"viewerIsMaster", true}});
    }
    void rules(const std::vector<tb::billing::AutoLogRule>& list) {
        exec("UPDATE trb_settings SET auto_log_rules_json = ?1", tb::json::to_text(list));
    }
};

TEST_F(TrbAutoLog, ALetterLeavesOneAutomaticEntry) {
    cloud_sync_on();
    const json g = letter();
    // The entry is announced with the matter's billing document.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox WHERE entity_type = 'matter_tool_data' AND entity_id = '" +
                    purchase_ + "__time-billing'"),
              1);
    EXPECT_EQ(g["status"], "generated");
    const json entries = automatic();
    ASSERT_EQ(entries.size(), 1u);
    const json& e = entries[0];
    EXPECT_EQ(e["duration_minutes"], 15);
    EXPECT_EQ(e["hourly_rate_cents"], 25000);
    EXPECT_EQ(e["amount_cents"], 6250);
    EXPECT_EQ(e["category"], "doc_generation");
    EXPECT_EQ(e["description"], "Letter generated");
    EXPECT_EQ(e["source"], "auto_log");
    EXPECT_EQ(e["source_tool_id"], "letters-notices");
    EXPECT_EQ(e["source_action"], "generate");
    EXPECT_EQ(e["staff_id"], master_staff_);
    EXPECT_EQ(e["actor_profile_id"], "profile-master");
    EXPECT_EQ(e["entry_date"], "2026-03-05");
    for (const char* k : {"started_at", "ended_at"}) EXPECT_NULL_MEMBER(e, k) << k;
    EXPECT_EQ(text("SELECT source FROM trb_time_entries"), "auto_tool");

    // Without a profile (nobody signed in, whatever the request names) the
    // first active member by sort order records it; a profile with no member
    // of its own records nothing.
    clock_.advance(std::chrono::seconds{1});
    tb::session::sign_out(*state_);
    letter();
    tb::session::sign_in_master(*state_, "profile-master");
    EXPECT_EQ(automatic()[0]["staff_id"], master_staff_);
    EXPECT_NULL_MEMBER(automatic()[0], "actor_profile_id");
    tb::session::sign_in_profile(*state_, "profile-nobody");
    letter(nullptr);
    tb::session::sign_in_master(*state_, "profile-master");
    EXPECT_EQ(automatic().size(), 2u);
}

TEST_F(TrbAutoLog, LeaseholdDocumentsAndATitleDefectsBatchLogByTheirRules) {
    ok("lmud_generate_document",
       {{"input",
         {{"matter_id", purchase_},
          {"template_id", text("SELECT id FROM lmud_templates WHERE template_key = 'general_leasehold'")},
          {"draft_html", nullptr},
          {"actor_profile_id", "profile-master"}}}});
    json entries = automatic();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]["duration_minutes"], 30);
    EXPECT_EQ(entries[0]["amount_cents"], 12500);
    EXPECT_EQ(entries[0]["description"], "Leasehold MUD generated");
    EXPECT_EQ(entries[0]["source_tool_id"], "leasehold-mud");

    json five = json::array();
    for (int i = 0; i < 5; ++i)
        five.push_back(text("SELECT id FROM tdr_templates WHERE deleted_at IS NULL ORDER BY sort_order, template_key "
                            "LIMIT 1 OFFSET " + std::to_string(i)));
    json batch = ok("tdr_batch_generate",
                    {{"input", {{"matter_id", purchase_}, {"template_ids", five}, {"actor_profile_id", "profile-master"}}}});
    EXPECT_EQ(batch["items"].size(), 5u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_time_entries WHERE source_tool_id = 'title-defects-resolver'"), 1);
    entries = automatic();
    ASSERT_EQ(entries.size(), 2u);
    const json& tdr = entries[0]["source_tool_id"] == "title-defects-resolver" ? entries[0] : entries[1];
    EXPECT_EQ(tdr["duration_minutes"], 25);
    EXPECT_EQ(tdr["amount_cents"], 10417);
    EXPECT_EQ(tdr["description"], "Title defects document generated");
}

TEST_F(TrbAutoLog, EachSwitchOffWritesNothing) {
    using tb::billing::AutoLogRule;
    auto letter_rule_off = tb::billing::default_auto_log_rules();
    letter_rule_off[0].enabled = false;
    struct Case {
        std::string what;
        std::function<void()> off, on;
    };
    const std::vector<Case> cases{
        {"time billing off in the application settings",
         [&] {
             exec("UPDATE settings SET data_json = json_set(data_json, '$.tools.enabled.\"time-billing\"', "
                  "json('false')) WHERE id = 'default'");
         },
         [&] {
             exec("UPDATE settings SET data_json = json_set(data_json, '$.tools.enabled.\"time-billing\"', "
                  "json('true')) WHERE id = 'default'");
         }},
        {"time billing not named in the application settings",
         [&] {
             exec("UPDATE settings SET data_json = json_remove(data_json, '$.tools.enabled.\"time-billing\"') "
                  "WHERE id = 'default'");
         },
         [&] {
             exec("UPDATE settings SET data_json = json_set(data_json, '$.tools.enabled.\"time-billing\"', "
                  "json('true')) WHERE id = 'default'");
         }},
        {"the tool's own switch", [&] { exec("UPDATE trb_settings SET tool_enabled = 0"); },
         [&] { exec("UPDATE trb_settings SET tool_enabled = 1"); }},
        {"auto-logging", [&] { exec("UPDATE trb_settings SET auto_log_enabled = 0"); },
         [&] { exec("UPDATE trb_settings SET auto_log_enabled = 1"); }},
        {"the letter's rule", [&] { rules(letter_rule_off); }, [&] { rules(tb::billing::default_auto_log_rules()); }},
        {"no rules", [&] { exec("UPDATE trb_settings SET auto_log_rules_json = '[]'"); },
         [&] { exec("UPDATE trb_settings SET auto_log_rules_json = '{}'"); }},
    };
    for (const auto& c : cases) {
        c.off();
        letter();
        EXPECT_EQ(automatic().size(), 0u) << c.what;
        c.on();
    }
    // All back on (with "{}": the built-in rules) a letter logs again.
    letter();
    EXPECT_EQ(automatic().size(), 1u);
}

TEST_F(TrbAutoLog, TheFirstEnabledRuleDecidesAndAFailedEntryLeavesTheLetter) {
    rules({{"letters-notices", "generate", 5, "x", "disabled", false},
           {"letters-notices", "generate", 9, "letters", "{tool} did {action} ({tool})", true},
           {"letters-notices", "generate", 99, "y", "later", true}});
    letter();
    json e = automatic();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0]["duration_minutes"], 9);
    EXPECT_EQ(e[0]["amount_cents"], 3750);
    EXPECT_EQ(e[0]["description"], "letters-notices did generate (letters-notices)");
    // A text that is no rule list falls back on the built-in rules.
    exec("UPDATE trb_settings SET auto_log_rules_json = '{ }'");
    clock_.advance(std::chrono::seconds{1});  // listed first
    letter();
    EXPECT_EQ(automatic()[0]["duration_minutes"], 15);

    // The entry cannot be written: the letter is still generated and filed.
    break_inserts("trb_time_entries");
    const auto letters = count("SELECT COUNT(*) FROM lng_generated_letters");
    const json g = letter();
    EXPECT_EQ(g["status"], "generated");
    EXPECT_EQ(count("SELECT COUNT(*) FROM lng_generated_letters"), letters + 1);
    EXPECT_EQ(automatic().size(), 2u);
}

// Which rule and which staff member a report finds, and what the minutes
// come to: tool ids compared exactly, a list with an incomplete rule (or a
// key twice, or minutes past 32 bits) given up for the built-in one, a rule
// as its six values read, the actor's own staff member (inactive or not;
// none linked: no entry, though others exist), without an actor the first
// active one by sort order, the amount rounded half away from zero.
TEST_F(TrbAutoLog, TheRuleAndTheStaffMemberAreFoundAsTheyStand) {
    using Named = std::optional<std::string>;
    const std::string incomplete =
        R"([{"tool_id":"letters-notices","action":"generate","duration_minutes":5,"category":"x",)"
        R"("description_template":"five"}])";
    struct Case {
        const char* what;
        std::string tool;
        Named actor;
        std::function<void()> set_up;
        Named staff;  // none: no entry
        std::int32_t minutes;
        std::int64_t amount;
    };
    const Case cases[] = {
        {"the tool id in capitals", "Letters-Notices", "profile-master", [] {}, std::nullopt, 0, 0},
        {"a rule without `enabled`", "letters-notices", "profile-master",
         [&] { exec("UPDATE trb_settings SET auto_log_rules_json = ?1", incomplete); }, master_staff_, 15, 6250},
        {"a rule with a key twice", "letters-notices", "profile-master",
         [&] {
             exec("UPDATE trb_settings SET auto_log_rules_json = ?1",
                  R"([{"tool_id":"letters-notices","action":"generate","duration_minutes":5,"duration_minutes":6,)"
                  R"("category":"x","description_template":"five","enabled":true}])");
         },
         master_staff_, 15, 6250},
        {"minutes past 32 bits", "letters-notices", "profile-master",
         [&] {
             exec("UPDATE trb_settings SET auto_log_rules_json = ?1",
                  R"([{"tool_id":"letters-notices","action":"generate","duration_minutes":2147483648,)"
                  R"("category":"x","description_template":"long","enabled":true}])");
         },
         master_staff_, 15, 6250},
        {"a rule as six values", "letters-notices", "profile-master",
         [&] {
             exec("UPDATE trb_settings SET auto_log_rules_json = ?1",
                  R"([["letters-notices","generate",5,"x","five",true]])");
         },
         master_staff_, 5, 2083},
        {"a profile with no staff member", "letters-notices", "profile-nobody", [] {}, std::nullopt, 0, 0},
        {"its staff member inactive", "letters-notices", "profile-master",
         [&] { exec("UPDATE trb_staff_members SET is_active = 0 WHERE id = ?1", master_staff_); }, master_staff_, 15,
         6250},
        {"no actor", "letters-notices", std::nullopt,
         [&] {
             exec("UPDATE trb_staff_members SET sort_order = CASE id WHEN ?1 THEN 0 ELSE 5 END", velmor_staff_);
         },
         velmor_staff_, 15, 6250},
        {"twenty minutes at 25000", "pra-builder", "profile-master", [] {}, master_staff_, 20, 8333},
        {"forty-five minutes at 10001", "will-drafter", "profile-master",
         [&] { exec("UPDATE trb_staff_members SET default_hourly_rate_cents = 10001 WHERE id = ?1", master_staff_); },
         master_staff_, 45, 7501},
    };
    for (const Case& c : cases) {
        exec("UPDATE trb_settings SET auto_log_rules_json = '{}'");
        exec("UPDATE trb_staff_members SET is_active = 1, sort_order = 0, default_hourly_rate_cents = 25000");
        c.set_up();
        std::optional<tb::billing::TimeEntry> entry;
        {
            auto db = state_->lock_db();
            auto r = tb::billing::auto_log_time_entry(db.value().conn(), purchase_, c.tool, "generate", c.actor);
            ASSERT_TRUE(r.ok()) << c.what << ": " << r.error().detail();
            entry = r.value();
        }
        ASSERT_EQ(entry.has_value(), c.staff.has_value()) << c.what;
        if (!entry) continue;
        EXPECT_EQ(entry->staff_id, *c.staff) << c.what;
        EXPECT_EQ(entry->duration_minutes, c.minutes) << c.what;
        EXPECT_EQ(entry->amount_cents, c.amount) << c.what;
        EXPECT_EQ(entry->source_tool_id, c.tool) << c.what;
    }
}

// A staff lookup that fails is no staff member: the entry fails with the
// read's error and nothing is written, with an actor or without one.
TEST_F(TrbAutoLog, AStaffReadThatFailsFailsTheEntry) {
    exec("ALTER TABLE trb_staff_members RENAME COLUMN sort_order TO sort_gone");
    for (const std::optional<std::string>& actor : {std::optional<std::string>("profile-master"),
                                                     std::optional<std::string>()}) {
        SCOPED_TRACE(actor.value_or("no actor"));
        auto db = state_->lock_db();
        auto r = tb::billing::auto_log_time_entry(db.value().conn(), purchase_, "letters-notices", "generate", actor);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().message(), "Database error: no such column: sort_order");
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_time_entries"), 0);
    // The letter itself is still generated.
    EXPECT_EQ(letter()["status"], "generated");
    EXPECT_EQ(count("SELECT COUNT(*) FROM trb_time_entries"), 0);
}

// The writer itself: the minutes priced at the member's rate to the nearest
// cent (an entry of no minutes still stored, at no charge), dated by the UTC
// day of the one moment that also stamps it.
TEST_F(TrbAutoLog, TheWriterPricesTheMinutesAndDatesTheEntryByTheUtcDay) {
    struct Case {
        const char* what;
        tb::db::Timestamp at;
        std::int32_t minutes;
        std::int64_t rate;
        std::int64_t amount;
        const char* day;
    };
    const Case cases[] = {
        {"fifteen minutes at 20000", utc(2026, 3, 5, 10), 15, 20000, 5000, "2026-03-05"},
        {"ten minutes at 10001", utc(2026, 3, 5, 10), 10, 10001, 1667, "2026-03-05"},
        {"no minutes", utc(2026, 3, 5, 10), 0, 25000, 0, "2026-03-05"},
        {"just after midnight UTC", utc(2026, 3, 6, 0, 0, 30), 20, 25000, 8333, "2026-03-06"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clock_.set(c.at);
        exec("UPDATE trb_staff_members SET default_hourly_rate_cents = ?1 WHERE id = ?2", c.rate, master_staff_);
        const std::int64_t before = count("SELECT COUNT(*) FROM trb_time_entries");
        std::string id;
        {
            auto db = state_->lock_db();
            auto& conn = db.value().conn();
            auto settings = tb::billing::load_billing_settings(conn);
            ASSERT_TRUE(settings.ok()) << settings.error().detail();
            auto r = tb::billing::write_auto_time_entry(conn, purchase_, master_staff_, "pra-builder", "generate",
                                                        c.minutes, "PRA application generated", "conveyancing",
                                                        std::string("profile-master"), settings.value());
            ASSERT_TRUE(r.ok()) << r.error().detail();
            const tb::billing::TimeEntry& e = r.value();
            id = e.id;
            EXPECT_EQ(e.duration_minutes, c.minutes);
            EXPECT_EQ(e.hourly_rate_cents, c.rate);
            EXPECT_EQ(e.amount_cents, c.amount);
            EXPECT_EQ(e.entry_date, c.day);
            EXPECT_EQ(e.source, tb::billing::TimeEntrySource::auto_log);
            EXPECT_TRUE(e.billable);
            EXPECT_FALSE(e.billed);
            EXPECT_EQ(e.created_at, e.updated_at);
            EXPECT_EQ(e.created_at.to_sys(), c.at);
        }
        EXPECT_EQ(count("SELECT COUNT(*) FROM trb_time_entries"), before + 1);
        EXPECT_EQ(text("SELECT CAST(amount_cents AS TEXT) || ' ' || entry_date FROM trb_time_entries WHERE id = ?1",
                       id),
                  std::to_string(c.amount) + " " + c.day);
    }
}

// A generated document, its audit line and its automatic entry are put down
// to the profile signed in, in a tool of its own and through the defect
// registers' shared commands (one document and a batch): a request naming a
// colleague is refused with nothing written, and with nobody signed in the
// name it gives is stored as no one.
TEST_F(TrbAutoLog, AGeneratedDocumentAndItsEntryArePutDownToTheProfileSignedIn) {
    using Named = std::optional<std::string>;
    const std::string tdr_template =
        text("SELECT id FROM tdr_templates WHERE deleted_at IS NULL ORDER BY sort_order, template_key LIMIT 1");
    const auto input = [](json in, const Named& profile) {
        in["actor_profile_id"] = profile ? json(*profile) : json(nullptr);
        return json{{"input", in}};
    };
    struct Command {
        const char* name;
        const char* prefix;     // "<prefix>_audit_log"
        const char* documents;  // the tool's generated rows
        json in;
    };
    const Command commands[] = {
        {"lng_generate_letter", "lng", "lng_generated_letters",
         {{"matter_id", purchase_},
          {"template_id", text("SELECT id FROM lng_templates WHERE template_key = 'general_chase'")},
          {"draft_html", nullptr}}},
        {"tdr_generate_document", "tdr", "tdr_generated_documents",
         {{"matter_id", purchase_}, {"template_id", tdr_template}, {"draft_html", nullptr}}},
        {"tdr_batch_generate", "tdr", "tdr_generated_documents",
         {{"matter_id", purchase_}, {"template_ids", {tdr_template}}}},
    };
    struct Case {
        const char* what;
        Named signed_in;
        Named named;
        Named stored;  // on the document, its audit line and its time entry
        bool refused;
    };
    const Case cases[] = {
        {"another profile named", "profile-master", "profile-velmor", std::nullopt, true},
        {"a profile that does not exist", "profile-master", "profile-nobody", std::nullopt, true},
        {"nothing named", "profile-master", std::nullopt, "profile-master", false},
        {"itself named", "profile-velmor", "profile-velmor", "profile-velmor", false},
        {"nobody signed in", std::nullopt, "profile-master", std::nullopt, false},
    };
    const auto newest = [&](const std::string& table) {
        return text("SELECT actor_profile_id FROM " + table + " WHERE matter_id = ?1 ORDER BY rowid DESC LIMIT 1",
                    purchase_);
    };
    for (const Command& command : commands)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(command.name) + ": " + c.what);
            if (c.signed_in) tb::session::sign_in_profile(*state_, *c.signed_in);
            else tb::session::sign_out(*state_);
            const std::string audit = std::string(command.prefix) + "_audit_log";
            const std::int64_t documents = count(std::string("SELECT COUNT(*) FROM ") + command.documents);
            const std::int64_t lines = count("SELECT COUNT(*) FROM " + audit);
            const std::int64_t entries = count("SELECT COUNT(*) FROM trb_time_entries");
            const json args = input(command.in, c.named);
            if (c.refused) {
                EXPECT_EQ(fail(command.name, args), "Validation error: Signed in as a different profile.");
                EXPECT_EQ(count(std::string("SELECT COUNT(*) FROM ") + command.documents), documents);
                EXPECT_EQ(count("SELECT COUNT(*) FROM " + audit), lines);
                EXPECT_EQ(count("SELECT COUNT(*) FROM trb_time_entries"), entries);
                continue;
            }
            ok(command.name, args);
            ASSERT_EQ(count(std::string("SELECT COUNT(*) FROM ") + command.documents), documents + 1);
            EXPECT_EQ(newest(command.documents), c.stored);
            ASSERT_GT(count("SELECT COUNT(*) FROM " + audit), lines);
            EXPECT_EQ(newest(audit), c.stored);
            ASSERT_EQ(count("SELECT COUNT(*) FROM trb_time_entries"), entries + 1);
            EXPECT_EQ(newest("trb_time_entries"), c.stored);
        }
}

// Which generations report to time billing: a template declaration, a
// custom blank declaration and a separation document each leave one entry of
// their tool's rule; the other tools' custom blanks, the once-off letter and
// the batches of the tools that bill no batch leave none.
TEST_F(TrbAutoLog, EachGenerationThatReportsLeavesItsToolsEntryAndNoOtherDoes) {
    const auto template_of = [&](const std::string& prefix, const std::string& key) {
        return text("SELECT id FROM " + prefix + "_templates WHERE template_key = '" + key + "' AND deleted_at IS NULL");
    };
    const json blank{{"title", "Note of attendance"}, {"draft_html", "<p>Attended {{client_name}}.</p>"}};
    struct Case {
        const char* command;
        json in;                // without the matter and the actor
        const char* tool;       // the entry's tool, or none
        std::int32_t minutes;
        const char* description;
    };
    const Case cases[] = {
        {"sda_generate_declaration",
         json{{"template_id", template_of("sda", "identity_passport")}, {"draft_html", nullptr}},
         "statutory-declarations", 15, "Statutory declaration generated"},
        {"sda_generate_custom_blank", blank, "statutory-declarations", 15, "Statutory declaration generated"},
        {"fls_generate_document", json{{"template_id", template_of("fls", "letter_of_advice")}, {"draft_html", nullptr}},
         "family-law-separation", 45, "Family law document generated"},
        {"lng_generate_once_off", blank, nullptr, 0, ""},
        {"lmud_generate_custom_blank", blank, nullptr, 0, ""},
        {"wd_generate_custom_blank", blank, nullptr, 0, ""},
        {"fls_generate_custom_blank", blank, nullptr, 0, ""},
        {"sda_batch_generate", json{{"template_ids", json::array({template_of("sda", "identity_passport")})}}, nullptr, 0, ""},
        {"lng_batch_generate", json{{"template_ids", json::array({template_of("lng", "general_chase")})}}, nullptr, 0, ""},
        {"lmud_batch_generate", json{{"template_ids", json::array({template_of("lmud", "requisitions_leasehold")})}}, nullptr, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        json in = c.in;
        in["matter_id"] = purchase_;
        in["actor_profile_id"] = "profile-master";
        const std::int64_t before = count("SELECT COUNT(*) FROM trb_time_entries");
        ok(c.command, {{"input", in}});
        if (!c.tool) {
            EXPECT_EQ(count("SELECT COUNT(*) FROM trb_time_entries"), before);
            continue;
        }
        ASSERT_EQ(count("SELECT COUNT(*) FROM trb_time_entries"), before + 1);
        const json e = json::parse(text("SELECT json_object('tool', source_tool_id, 'minutes', duration_minutes, "
                                        "'description', description, 'staff', staff_id) FROM trb_time_entries "
                                        "ORDER BY rowid DESC LIMIT 1"));
        EXPECT_EQ(e["tool"], c.tool);
        EXPECT_EQ(e["minutes"], c.minutes);
        EXPECT_EQ(e["description"], c.description);
        EXPECT_EQ(e["staff"], master_staff_);
    }
}

// Only generation leaves an automatic entry: the exports of the tools whose
// built-in rules wait for a generation of their own (requisitions, closing
// statement, court bundle) leave none, each run of an export being no new
// work to charge.
TEST_F(TrbAutoLog, AnExportLeavesNoEntry) {
    struct Case {
        std::string command, type;
    };
    const std::vector<Case> cases{{"rot_export_document", "cover_pdf"},
                                  {"rot_export_zip", ""},
                                  {"cs_export_document", "closing_statement_pdf"},
                                  {"cs_export_zip", ""},
                                  {"bundle_export_document", "index_pdf"}};
    for (const auto& c : cases) {
        json args = {{"matterId", purchase_}};
        if (!c.type.empty()) args["exportType"] = c.type;
        auto r = call(c.command, args);
        ASSERT_TRUE(r.ok) << c.command << ": " << r.error_text();
        EXPECT_EQ(automatic().size(), 0u) << c.command;
    }
    letter();
    EXPECT_EQ(automatic().size(), 1u);
}

}  // namespace
}  // namespace tbtest
