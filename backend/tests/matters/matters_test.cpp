// The matter store through its commands: create, read, list (filters and the
// viewer's scope), update, duplicate, archive, tools and the activity log,
// and the atomicity of every writing command.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>

#include "db/app_meta.hpp"
#include "json/json.hpp"
#include "services/app_state.hpp"
#include "matters/matters_fixture.hpp"
#include "records/matter/matter.hpp"
#include "repositories/sqlite/matter_files.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/matter_reference.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

class Matters : public MattersFixture {};

std::vector<std::string> ids_of(const json& list) {
    std::vector<std::string> out;
    for (const auto& m : list) out.push_back(m["title"].get<std::string>());
    return out;
}

TEST_F(Matters, CreateGetAndAnswerForm) {
    auto a = call("create_matter", {{"input", {{"title", "Sale of 4 Main St"},
                                               {"profile_id", "profile-master"},
                                               {"matter_type", "residential_sale"},
                                               {"client_name", "  Aoife Ní Bhriain "}}}});
    ASSERT_TRUE(a.ok) << a.error_text();
    json m = json::parse(a.json);
    // Default tools of the type, then the diary and letters; the client
    // account is added but switched off in the default settings.
    EXPECT_EQ(m["attached_tool_ids"], json({"contract-for-sale", "deadline-diary", "letters-notices"}));
    EXPECT_EQ(m["primary_tool_id"], "contract-for-sale");
    EXPECT_TRUE(std::regex_match(m["reference"].get<std::string>(), std::regex(R"(\d{4}/0001)")));
    EXPECT_EQ(m["client_name"], "  Aoife Ní Bhriain ");
    EXPECT_EQ(m["status"], "active");
    EXPECT_EQ(m["sync_version"], 1);
    EXPECT_EQ(m["profile_display_name"], "Master");

    // The answer is the record writer's text, the same as get_matter's.
    auto got = call("get_matter", {{"id", m["id"]}});
    ASSERT_TRUE(got.ok);
    EXPECT_EQ(got.json, a.json);
    auto parsed = tb::matter::deserialize_matter(a.json);
    ASSERT_TRUE(parsed.ok()) << parsed.error().message();
    EXPECT_EQ(tb::matter::write_matter(parsed.value()), a.json);

    auto log = ok("list_matter_activity", {{"matterId", m["id"]}});
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["activity_type"], "case_created");
    EXPECT_EQ(log[0]["summary"], "Case created");
    EXPECT_EQ(log[0]["profile_id"], "profile-master");
    EXPECT_NULL_MEMBER(log[0], "detail_json");
}

// The list answer is the matters' own answer texts joined, with nothing
// added between them: "[]" when there are none.
TEST_F(Matters, ListAnswerJoinsTheMatterTextsCompactly) {
    sign_in_master();
    const json query = {{"query", {{"include_all_profiles", true}}}};
    auto empty = call("list_matters", query);
    ASSERT_TRUE(empty.ok) << empty.error_text();
    EXPECT_EQ(empty.json, "[]");
    const json a = create({{"title", "First"}, {"profile_id", "profile-master"}, {"matter_type", "other"}});
    const json b = create({{"title", "Second"}, {"profile_id", "profile-master"}, {"matter_type", "other"}});
    std::string texts[2];
    for (int i = 0; i < 2; ++i) {
        auto got = call("get_matter", {{"id", (i == 0 ? a : b)["id"]}});
        ASSERT_TRUE(got.ok) << got.error_text();
        texts[i] = got.json;
    }
    auto listed = call("list_matters", query);
    ASSERT_TRUE(listed.ok) << listed.error_text();
    // The newest change first.
    EXPECT_EQ(listed.json, "[" + texts[1] + "," + texts[0] + "]");
}

TEST_F(Matters, GetMatterAnswersTheExactNineteenMemberText) {
    auto_attach_off();
    auto m = create({{"title", "Exact \"quoted\""},
                     {"profile_id", "profile-master"},
                     {"matter_type", "residential_sale"},
                     {"tool_ids", {"stamp-duty"}}});
    const std::string id = m["id"];
    ok("update_matter", {{"input",
                          {{"id", id},
                           {"case_profile", {{"folios", {"DN1", "DN2"}}, {"purchase_price", 1.5},
                                             {"vendor_name", "Ó Súilleabháin"}, {"vulnerable_client", true}}},
                           {"key_dates", {{"completion", "2025-06-30"}}}}}});
    exec("UPDATE matters SET created_at = '2025-01-02T03:04:05+00:00', updated_at = '2025-01-03T00:00:00+00:00' "
         "WHERE id = '" + id + "'");
    const std::string expected =
        "{\"id\":\"" + id + "\",\"title\":\"Exact \\\"quoted\\\"\",\"reference\":\"" +
        m["reference"].get<std::string>() +
        "\",\"client_name\":null,\"client_id\":null,\"primary_tool_id\":\"stamp-duty\","
        "\"profile_id\":\"profile-master\",\"profile_display_name\":\"Master\",\"matter_type\":\"residential_sale\","
        "\"stage\":\"instruction\",\"case_profile\":{\"case_subject\":null,\"case_summary\":null,"
        "\"opposing_party\":null,\"other_party_contact\":null,\"property_address\":null,\"folios\":[\"DN1\",\"DN2\"],"
        "\"purchase_price\":1.5,\"vendor_name\":\"Ó Súilleabháin\",\"vendor_solicitor\":null,"
        "\"vendor_solicitor_email\":null,\"purchaser_name\":null,\"estate_agent\":null,\"lender\":null,"
        "\"transaction_role\":null,\"client_email\":null,\"client_phone\":null,\"client_address\":null,"
        "\"client_type\":null,\"fee_estimate_eur\":null,\"aml_risk_level\":null,\"conflict_check_status\":null,"
        "\"intake_risk_score\":null,\"fee_earner_profile_id\":null,\"vulnerable_client\":true},"
        "\"key_dates\":{\"instruction_date\":null,\"contract_signed\":null,\"receipt_of_title\":null,"
        "\"requisitions_due\":null,\"requisitions_replied\":null,\"completion\":\"2025-06-30\","
        "\"registration_lodged\":null,\"stamp_duty_due\":null},\"internal_notes\":\"\","
        "\"attached_tool_ids\":[\"stamp-duty\"],\"status\":\"active\",\"created_at\":\"2025-01-02T03:04:05+00:00\","
        "\"updated_at\":\"2025-01-03T00:00:00+00:00\",\"deleted_at\":null,\"sync_version\":2}";
    auto got = call("get_matter", {{"id", id}});
    ASSERT_TRUE(got.ok) << got.error_text();
    EXPECT_EQ(got.json, expected);
    EXPECT_EQ(json::parse(got.json).size(), 19u);
}

TEST_F(Matters, ToolListRules) {
    // The first tool of the final list is the primary tool.
    auto m = create({{"title", "T"},
                     {"profile_id", "profile-master"},
                     {"tool_ids", {"stamp-duty", "contract-for-sale", "stamp-duty", "will-drafter"}},
                     {"primary_tool_id", "contract-for-sale"}});
    EXPECT_EQ(m["primary_tool_id"], "stamp-duty");
    EXPECT_EQ(m["attached_tool_ids"], json({"stamp-duty", "contract-for-sale", "deadline-diary", "letters-notices"}));

    // With a primary tool alone, that tool only (plus the self-attaching ones).
    auto p = create({{"title", "P"}, {"profile_id", "profile-master"}, {"primary_tool_id", "stamp-duty"},
                     {"matter_type", "family_law"}});
    EXPECT_EQ(p["attached_tool_ids"], json({"stamp-duty", "deadline-diary", "letters-notices"}));

    // Client account joins a conveyancing matter when its tool is switched on.
    set_tool_switch("client-account", "true");
    auto ca = create({{"title", "CA"}, {"profile_id", "profile-master"}, {"tool_ids", json::array()}});
    EXPECT_EQ(ca["attached_tool_ids"], json({"deadline-diary", "client-account", "letters-notices"}));
    // Not to an estate's administration; to a sale that names it already, once.
    auto estate = create({{"title", "E"}, {"profile_id", "profile-master"}, {"matter_type", "probate_administration"}});
    EXPECT_EQ(std::count(estate["attached_tool_ids"].begin(), estate["attached_tool_ids"].end(), "client-account"), 0);
    auto sale = create({{"title", "S"},
                        {"profile_id", "profile-master"},
                        {"matter_type", "residential_sale"},
                        {"tool_ids", {"client-account"}}});
    EXPECT_EQ(std::count(sale["attached_tool_ids"].begin(), sale["attached_tool_ids"].end(), "client-account"), 1);
}

// A primary tool named without a tool list is the one tool chosen: switched
// off, the settings leave it out like any other, and the first tool left
// leads the matter instead; switched on, it leads and is attached.
TEST_F(Matters, APrimaryToolNamedAloneLeadsOnlyWhileItsSwitchIsOn) {
    struct Case {
        std::string tool;
        const char* switched;  // none: as the settings came
        std::string primary;
        json attached;
    };
    const std::vector<Case> cases = {
        {"will-drafter", nullptr, "deadline-diary", {"deadline-diary", "letters-notices"}},
        {"will-drafter", "true", "will-drafter", {"will-drafter", "deadline-diary", "letters-notices"}},
        {"stamp-duty", nullptr, "stamp-duty", {"stamp-duty", "deadline-diary", "letters-notices"}},
        {"stamp-duty", "false", "deadline-diary", {"deadline-diary", "letters-notices"}},
    };
    for (const auto& c : cases) {
        if (c.switched) set_tool_switch(c.tool, c.switched);
        auto m = create({{"title", "W"}, {"profile_id", "profile-master"}, {"primary_tool_id", c.tool}});
        EXPECT_EQ(m["primary_tool_id"], c.primary) << c.tool << " " << (c.switched ? c.switched : "as it came");
        EXPECT_EQ(m["attached_tool_ids"], c.attached) << c.tool << " " << (c.switched ? c.switched : "as it came");
    }
}

TEST_F(Matters, CreateRefusals) {
    auto_attach_off();
    struct Case {
        json input;
        std::string error;
    };
    const std::vector<Case> cases = {
        {{{"title", "  \t"}, {"profile_id", "profile-master"}}, "Validation error: Title is required"},
        {{{"title", "T"}, {"profile_id", " "}}, "Validation error: Profile id is required"},
        {{{"title", "T"}, {"profile_id", nullptr}},
         "invalid args `input` for command `create_matter`: invalid type: null, expected a string"},
        {{{"title", "T"}, {"profile_id", "profile-master"}, {"tool_ids", json::array()}},
         "Validation error: No enabled tools available \xE2\x80\x94 enable tools in Settings or choose a different "
         "matter type"},
        {{{"title", "T"}, {"profile_id", "profile-master"}, {"tool_ids", {"no-such-tool"}}},
         "Validation error: Unknown tool 'no-such-tool'"},
        {{{"title", "T"}, {"profile_id", "profile-master"}, {"client_id", "nobody"}},
         "Not found: Client not found: nobody"},
        {{{"profile_id", "profile-master"}}, "invalid args `input` for command `create_matter`: missing field `title`"},
        {{{"title", 5}, {"matter_type", "Family_law"}, {"profile_id", "p"}},
         "invalid args `input` for command `create_matter`: unknown variant `Family_law`, expected one of "
         "`residential_purchase`, `residential_sale`, `purchase_and_sale`, `remortgage_transfer`, "
         "`probate_estate_sale`, `probate_administration`, `will_estate_planning`, `litigation_general`, "
         "`commercial_property`, `family_law`, `other`"},
        {json::array({"T", nullptr, nullptr, nullptr, nullptr, "profile-master", nullptr, nullptr}),
         "invalid args `input` for command `create_matter`: invalid length 8, expected struct CreateMatterInput with "
         "9 elements"},
        {"T", "invalid args `input` for command `create_matter`: invalid type: string \"T\", expected struct "
              "CreateMatterInput"},
    };
    for (const auto& c : cases) EXPECT_EQ(fail("create_matter", {{"input", c.input}}), c.error) << c.input.dump();
    EXPECT_EQ(count("SELECT COUNT(*) FROM matters"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_activity"), 0);
}

// A tool the caller names that the matter could never get is refused in
// words, with nothing written: an id that names no tool (a slip such as
// "family_law_separation"), or a primary tool left out of the tools chosen.
// An id the settings switch on is taken like a tool; a tool switched off is
// left out, as the settings say.
TEST_F(Matters, CreateRefusesTheToolsItCouldNotGive) {
    struct Case {
        json input;
        std::string error;
    };
    const std::vector<Case> cases = {
        {{{"tool_ids", {"family_law_separation"}}, {"primary_tool_id", "family_law_separation"},
          {"matter_type", "family_law"}},
         "Validation error: Unknown tool 'family_law_separation'"},
        {{{"primary_tool_id", "stamp_duty"}}, "Validation error: Unknown tool 'stamp_duty'"},
        {{{"tool_ids", {"stamp-duty", "contract_for_sale"}}}, "Validation error: Unknown tool 'contract_for_sale'"},
        {{{"tool_ids", {"stamp-duty"}}, {"primary_tool_id", "contract_for_sale"}},
         "Validation error: Unknown tool 'contract_for_sale'"},
    };
    for (const auto& c : cases) {
        json input = {{"title", "T"}, {"profile_id", "profile-master"}};
        input.update(c.input);
        EXPECT_EQ(fail("create_matter", {{"input", input}}), c.error) << c.input.dump();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM matters"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_activity"), 0);

    // Switched on, the tool is given; one switched off beside it is left out,
    // and so is an id that names no tool but the settings switch on.
    set_tool_switch("family-law-separation", "true");
    set_tool_switch("firm-own-ledger", "true");
    auto m = create({{"title", "F"}, {"profile_id", "profile-master"}, {"matter_type", "family_law"},
                     {"tool_ids", {"family-law-separation", "will-drafter", "firm-own-ledger"}},
                     {"primary_tool_id", "family-law-separation"}});
    EXPECT_EQ(m["primary_tool_id"], "family-law-separation");
    EXPECT_EQ(m["attached_tool_ids"],
              json({"family-law-separation", "firm-own-ledger", "deadline-diary", "letters-notices"}));
}

// Each of the five matter commands reads its one record as an object keyed
// by member name or as an array of every member's value; a record that does
// not read is refused in its own words before the command runs, so nothing
// is written. Reads that succeed reach the command and are answered by it.
TEST_F(Matters, EachMatterCommandReadsItsRecordInEitherShapeOrRefusesItBeforeRunning) {
    sign_in_master();
    const std::string id = create_simple("Seeded")["id"];
    const json nulls3 = json::array({nullptr, nullptr, nullptr});
    struct Case {
        std::string command;
        json args;
        std::string reason;  // "": read, and the command answered
    };
    const json ten =
        json::array({"T", nullptr, nullptr, nullptr, nullptr, "profile-master", nullptr, nullptr, nullptr, nullptr});
    json update12 = json::array({id, "Renamed"});
    for (int i = 0; i < 10; ++i) update12.push_back(nullptr);
    json update13 = update12;
    update13.push_back(nullptr);
    const std::vector<Case> cases = {
        {"create_matter",
         {{"input",
           json::array({"Nine", nullptr, nullptr, nullptr, nullptr, "profile-master", nullptr, nullptr, nullptr})}},
         ""},
        {"create_matter", {{"input", ten}}, "invalid length 10, expected fewer elements in array"},
        {"create_matter", {{"input", nullptr}}, "invalid type: null, expected struct CreateMatterInput"},
        {"create_matter", json::object(), "command create_matter missing required key input"},
        {"create_matter", {{"input", json::object()}}, "missing field `title`"},
        {"create_matter", {{"input", {{"title", "T"}}}}, "missing field `profile_id`"},
        // Keys that name no member are passed over, whatever their values.
        {"create_matter",
         {{"input",
           {{"title", "T"},
            {"profile_id", "profile-master"},
            {"Title", 5},
            {"matterType", json::object()},
            {"toolIds", nulls3}}}},
         ""},
        {"create_matter", {{"input", {{"title", "T"}, {"profile_id", "profile-master"}, {"tool_ids", nullptr}}}}, ""},
        {"create_matter",
         {{"input",
           {{"title", "T"}, {"profile_id", "profile-master"}, {"tool_ids", json::array({"stamp-duty", nullptr})}}}},
         "invalid type: null, expected a string"},
        {"create_matter",
         {{"input", {{"title", "T"}, {"profile_id", "profile-master"}, {"tool_ids", json::array({3})}}}},
         "invalid type: integer `3`, expected a string"},
        {"create_matter",
         {{"input", {{"title", "T"}, {"profile_id", "profile-master"}, {"tool_ids", "stamp-duty"}}}},
         "invalid type: string \"stamp-duty\", expected a sequence"},
        {"create_matter",
         {{"input", {{"title", "T"}, {"profile_id", "profile-master"}, {"matter_type", {{"family_law", 1}}}}}},
         "invalid type: integer `1`, expected unit"},
        {"create_matter",
         {{"input", {{"title", "T"}, {"profile_id", "profile-master"}, {"matter_type", json::object()}}}},
         "invalid value: map, expected map with a single key"},
        {"create_matter",
         {{"input", {{"title", "T"}, {"profile_id", "profile-master"}, {"matter_type", 3}}}},
         "invalid type: integer `3`, expected string or map"},
        // A variant may come as a one-key object whose value is null; a name
        // is matched exactly, so a hyphen for the underscore is no name.
        {"create_matter",
         {{"input",
           {{"title", "Unit form"}, {"profile_id", "profile-master"}, {"matter_type", {{"family_law", nullptr}}}}}},
         ""},
        {"create_matter",
         {{"input", {{"title", "T"}, {"profile_id", "profile-master"}, {"matter_type", "family-law"}}}},
         "unknown variant `family-law`, expected one of `residential_purchase`, `residential_sale`, "
         "`purchase_and_sale`, `remortgage_transfer`, `probate_estate_sale`, `probate_administration`, "
         "`will_estate_planning`, `litigation_general`, `commercial_property`, `family_law`, `other`"},
        {"update_matter", {{"input", update12}}, ""},
        {"update_matter", {{"input", update13}}, "invalid length 13, expected fewer elements in array"},
        {"update_matter", {{"input", 7}}, "invalid type: integer `7`, expected struct UpdateMatterInput"},
        {"update_matter",
         {{"input", {{"title", "x"}, {"status", "archived"}, {"stage", "closed"}}}},
         "missing field `id`"},
        {"update_matter",
         {{"input", {{"id", id}, {"case_profile", 3}}}},
         "invalid type: integer `3`, expected struct CaseProfile"},
        {"update_matter",
         {{"input", {{"id", id}, {"key_dates", "30/06/2025"}}}},
         "invalid type: string \"30/06/2025\", expected struct KeyDates"},
        {"update_matter", {{"input", {{"id", id}, {"case_profile", json::object()}}}}, "missing field `folios`"},
        {"update_matter",
         {{"input", {{"id", id}, {"status", "Archived"}}}},
         "unknown variant `Archived`, expected one of `active`, `archived`, `completed`"},
        {"list_matters", {{"query", {{"include_all_profiles", false}}}}, ""},
        {"list_matters", {{"query", json::array({nullptr, true, nullptr, nullptr, nullptr})}}, ""},
        {"list_matters", {{"query", json::object()}}, "missing field `include_all_profiles`"},
        {"list_matters", {{"query", {{"include_all_profiles", 0}}}}, "invalid type: integer `0`, expected a boolean"},
        {"list_matters", {{"query", {{"include_all_profiles", 1}}}}, "invalid type: integer `1`, expected a boolean"},
        {"list_matters",
         {{"query", {{"include_all_profiles", "true"}}}},
         "invalid type: string \"true\", expected a boolean"},
        {"list_matters", {{"query", {{"include_all_profiles", nullptr}}}}, "invalid type: null, expected a boolean"},
        {"list_matters",
         {{"query", json::array({nullptr, true, nullptr, nullptr})}},
         "invalid length 4, expected struct ListMattersQuery with 5 elements"},
        {"list_matters", {{"query", "all"}}, "invalid type: string \"all\", expected struct ListMattersQuery"},
        {"list_matters",
         {{"query", {{"include_all_profiles", true}, {"status", "Active"}}}},
         "unknown variant `Active`, expected one of `active`, `archived`, `completed`"},
        {"attach_matter_tool", {{"input", json::array({id, "stamp-duty"})}}, ""},
        {"attach_matter_tool", {{"input", {{"matter_id", id}}}}, "missing field `tool_id`"},
        // camelCase keys name no member: there are no aliases.
        {"attach_matter_tool",
         {{"input", {{"matterId", id}, {"toolId", "stamp-duty"}}}},
         "missing field `matter_id`"},
        {"attach_matter_tool",
         {{"input", json::array({id})}},
         "invalid length 1, expected struct AttachToolInput with 2 elements"},
        {"attach_matter_tool", {{"input", true}}, "invalid type: boolean `true`, expected struct AttachToolInput"},
        {"detach_matter_tool", {{"input", {{"matter_id", id}, {"tool_id", "stamp-duty"}}}}, ""},
        {"detach_matter_tool", {{"input", {{"tool_id", "stamp-duty"}}}}, "missing field `matter_id`"},
        {"detach_matter_tool",
         {{"input", json::array({id})}},
         "invalid length 1, expected struct DetachToolInput with 2 elements"},
        {"detach_matter_tool",
         {{"input", json::array({id, "stamp-duty", nullptr})}},
         "invalid length 3, expected fewer elements in array"},
        {"detach_matter_tool", {{"input", 5}}, "invalid type: integer `5`, expected struct DetachToolInput"},
    };
    for (const auto& c : cases) {
        const std::string where = c.command + " " + c.args.dump();
        const auto before = count("SELECT COUNT(*) FROM matters") + count("SELECT COUNT(*) FROM matter_activity");
        const auto version = count("SELECT sync_version FROM matters WHERE id = '" + id + "'");
        auto a = call(c.command, c.args);
        if (c.reason.empty()) {
            EXPECT_TRUE(a.ok) << where << ": " << a.error_text();
            continue;
        }
        const std::string key = c.command == "list_matters" ? "query" : "input";
        EXPECT_EQ(a.error_text(), "invalid args `" + key + "` for command `" + c.command + "`: " + c.reason) << where;
        EXPECT_EQ(count("SELECT COUNT(*) FROM matters") + count("SELECT COUNT(*) FROM matter_activity"), before)
            << where;
        EXPECT_EQ(count("SELECT sync_version FROM matters WHERE id = '" + id + "'"), version) << where;
    }
    // The array read gave the update its title; the create arrays theirs.
    EXPECT_EQ(ok("get_matter", {{"id", id}})["title"], "Renamed");
    EXPECT_EQ(count("SELECT COUNT(*) FROM matters WHERE title = 'Nine'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matters WHERE title = 'Unit form' AND matter_type = 'family_law'"), 1);
}

// A reference typed with spaces around it is kept as typed; one of spaces
// alone is no reference, and the year's next number is given instead. A
// client that was removed from the directory is not linked.
TEST_F(Matters, AGivenReferenceIsKeptAsTypedAndARemovedClientIsRefused) {
    struct Case {
        json reference;
        std::string stored;  // "" = the year's next number
    };
    const std::vector<Case> cases = {{"   ", ""}, {" LAW/2025/7 ", " LAW/2025/7 "}, {nullptr, ""}, {"", ""}};
    int generated = 0;
    for (const auto& c : cases) {
        auto m = create({{"title", "T"}, {"profile_id", "profile-master"}, {"reference", c.reference}});
        const std::string want =
            c.stored.empty() ? tb::db::current_utc_year() + "/000" + std::to_string(++generated) : c.stored;
        EXPECT_EQ(m["reference"], want) << c.reference.dump();
        EXPECT_EQ(text("SELECT reference FROM matters WHERE id = '" + m["id"].get<std::string>() + "'"), want);
    }

    const std::string client = ok("create_client", {{"input", {{"display_name", "Seán Murphy"}}}})["id"];
    exec("UPDATE clients SET deleted_at = '2025-01-01T00:00:00Z' WHERE id = '" + client + "'");
    EXPECT_EQ(fail("create_matter",
                   {{"input", {{"title", "T"}, {"profile_id", "profile-master"}, {"client_id", client},
                               {"client_name", "Seán Murphy"}}}}),
              "Not found: Client not found: " + client);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matters"), static_cast<std::int64_t>(cases.size()));
}

TEST_F(Matters, FailedCreateLeavesNothingAndKeepsTheReferenceNumber) {
    std::string key = "matter_ref_" + tb::db::current_utc_year();
    // A profile that does not exist is refused in words before anything is taken.
    EXPECT_EQ(fail("create_matter", {{"input", {{"title", "T"}, {"profile_id", "ghost"}}}}),
              "Not found: Profile not found: ghost");
    EXPECT_EQ(text("SELECT value FROM app_meta WHERE key = '" + key + "'"), "0");

    // The matter's row fails after the reference number was taken; the
    // number is given back with the rest.
    break_inserts("matters");
    auto err = fail("create_matter", {{"input", {{"title", "T"}, {"profile_id", "profile-master"}}}});
    EXPECT_EQ(err, "Database error: refused by test");
    exec("DROP TRIGGER fail_matters");
    EXPECT_EQ(text("SELECT value FROM app_meta WHERE key = '" + key + "'"), "0");

    // The activity entry fails after the row and its attachments were written.
    break_inserts("matter_activity");
    err = fail("create_matter", {{"input", {{"title", "T"}, {"profile_id", "profile-master"}}}});
    EXPECT_EQ(err, "Database error: refused by test");
    exec("DROP TRIGGER fail_matter_activity");

    // The outbox row fails after the whole matter was written.
    cloud_sync_on();
    break_inserts("sync_outbox");
    err = fail("create_matter", {{"input", {{"title", "T"}, {"profile_id", "profile-master"}}}});
    EXPECT_EQ(err, "Database error: refused by test");

    EXPECT_EQ(count("SELECT COUNT(*) FROM matters"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_attached_tools"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_activity"), 0);
    EXPECT_EQ(text("SELECT value FROM app_meta WHERE key = '" + key + "'"), "0");
}

// Files the engagement notice as a real stored document of the new matter,
// then answers `outcome`.
void file_notice_then(const std::filesystem::path& source, tb::Result<void> outcome) {
    tb::repo::set_engagement_notice_filer(
        [source, outcome](tb::AppState& st, const tb::matter::Matter& m,
                          const std::string&) -> tb::Result<std::optional<tb::repo::EngagementNoticeStore>> {
            tb::repo::EngagementNoticeStore store = [source, outcome, &st, m](tb::db::Connection& c) -> tb::Result<void> {
                tb::repo::ArchiveMatterFileFromExportInput in;
                in.matter_id = m.id;
                in.source_path = source.string();
                in.file_name = "Engagement_notice.pdf";
                in.category = "correspondence";
                in.source_tool = "official-forms";
                TB_TRY_VOID(tb::repo::register_export_file(c, st.data_dir(), in));
                return outcome;
            };
            return std::optional<tb::repo::EngagementNoticeStore>{std::move(store)};
        });
}

std::size_t files_under(const std::filesystem::path& folder) {
    std::error_code ec;
    if (!std::filesystem::exists(folder, ec)) return 0;
    std::size_t n = 0;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file()) ++n;
    return n;
}

TEST_F(Matters, FailureHalfWayThroughCreateLeavesNoRowNoReferenceAndNoFile) {
    const std::string key = "matter_ref_" + tb::db::current_utc_year();
    const auto source = dir_.path() / "notice.pdf";
    { std::ofstream(source) << "%PDF-1.4 notice"; }
    const auto matters_dir = dir_.path() / "matters";

    // The notice is filed (row and stored copy), then the outbox row fails.
    file_notice_then(source, {});
    cloud_sync_on();
    break_inserts("sync_outbox");
    EXPECT_EQ(fail("create_matter", {{"input", {{"title", "T"}, {"profile_id", "profile-master"}}}}),
              "Database error: refused by test");
    exec("DROP TRIGGER fail_sync_outbox");
    EXPECT_EQ(count("SELECT COUNT(*) FROM matters"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_activity"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox"), 0);
    EXPECT_EQ(text("SELECT value FROM app_meta WHERE key = '" + key + "'"), "0");
    EXPECT_EQ(files_under(matters_dir), 0u);

    // A notice that fails after filing its copy takes the copy with it; the
    // matter stands and takes the first number.
    file_notice_then(source, tb::AppError::other("form not available"));
    auto m = create_simple("Stands");
    EXPECT_EQ(m["reference"], tb::db::current_utc_year() + "/0001");
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files"), 0);
    EXPECT_EQ(files_under(matters_dir), 0u);

    // A notice that files cleanly keeps its row and its copy.
    file_notice_then(source, {});
    auto kept = create_simple("Kept");
    tb::repo::set_engagement_notice_filer(nullptr);
    EXPECT_EQ(kept["reference"], tb::db::current_utc_year() + "/0002");
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files"), 1);
    EXPECT_EQ(files_under(matters_dir), 1u);
}

TEST_F(Matters, WritesQueueTheirOutboxRowWithTheChange) {
    cloud_sync_on();
    auto m = create_simple("A");
    std::string id = m["id"];
    ok("update_matter", {{"input", {{"id", id}, {"title", "B"}}}});
    auto copy = ok("duplicate_matter", {{"id", id}});
    ok("delete_matter", {{"id", id}});
    EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox WHERE entity_type = 'matter' AND status = 'pending'"), 4);
    EXPECT_EQ(text("SELECT group_concat(operation, ',') FROM (SELECT operation FROM sync_outbox ORDER BY rowid)"),
              "create,update,create,delete");
    EXPECT_EQ(text("SELECT payload_json FROM sync_outbox WHERE operation = 'delete'"), "<null>");
    // The payload is the matter's value with its keys in byte order.
    auto got = call("get_matter", {{"id", copy["id"]}});
    auto stored = tb::matter::deserialize_matter(got.json);
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(text("SELECT payload_json FROM sync_outbox WHERE entity_id = '" + copy["id"].get<std::string>() + "'"),
              tb::json::to_text_sorted(stored.value()));

    // An update whose outbox row fails changes nothing.
    break_inserts("sync_outbox");
    EXPECT_EQ(fail("update_matter", {{"input", {{"id", copy["id"]}, {"title", "C"}}}}),
              "Database error: refused by test");
    auto after = ok("get_matter", {{"id", copy["id"]}});
    EXPECT_EQ(after["title"], "B (Copy)");
    EXPECT_EQ(after["sync_version"], 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_activity WHERE activity_type = 'case_updated'"), 1);
}

TEST_F(Matters, ListFiltersAndSearch) {
    sign_in_master();
    auto a = create({{"title", "Alpha purchase"}, {"profile_id", "profile-master"}});
    auto b = create({{"title", "Bravo sale"}, {"profile_id", "profile-velmor"}, {"matter_type", "residential_sale"}});
    auto c = create({{"title", "Charlie"}, {"profile_id", "profile-velmor"}, {"reference", "REF-77"}});
    ok("update_matter", {{"input", {{"id", b["id"]}, {"status", "archived"}, {"stage", "contract"}}}});
    ok("update_matter",
       {{"input", {{"id", c["id"]}, {"case_profile", {{"folios", json::array()}, {"vendor_name", "Ó Súilleabháin"}}}}}});

    struct Case {
        json query;
        std::vector<std::string> titles;
    };
    const std::vector<Case> cases = {
        {{{"include_all_profiles", true}}, {"Charlie", "Bravo sale", "Alpha purchase"}},
        {{{"include_all_profiles", false}}, {"Charlie", "Bravo sale", "Alpha purchase"}},
        {{{"include_all_profiles", true}, {"profile_id", "profile-master"}}, {"Charlie", "Bravo sale", "Alpha purchase"}},
        {{{"include_all_profiles", false}, {"profile_id", "profile-velmor"}}, {"Charlie", "Bravo sale"}},
        {{{"include_all_profiles", true}, {"status", "archived"}}, {"Bravo sale"}},
        {{{"include_all_profiles", true}, {"stage", "contract"}}, {"Bravo sale"}},
        {{{"include_all_profiles", true}, {"search", "  ALPHA "}}, {"Alpha purchase"}},
        {{{"include_all_profiles", true}, {"search", "ref-77"}}, {"Charlie"}},
        // Bravo's status update sent no case profile, so its stored '{}' stayed.
        {{{"include_all_profiles", true}, {"search", "vendor_name"}}, {"Charlie"}},
        {{{"include_all_profiles", true}, {"search", "   "}}, {"Charlie", "Bravo sale", "Alpha purchase"}},
        {{{"include_all_profiles", true}, {"search", "nothing like it"}}, {}},
    };
    for (const auto& k : cases) EXPECT_EQ(ids_of(ok("list_matters", {{"query", k.query}})), k.titles) << k.query.dump();

    // A closed file is neither active nor archived: a list of active cases
    // leaves it out, one of every status keeps it.
    ok("update_matter", {{"input", {{"id", c["id"]}, {"status", "completed"}}}});
    const std::vector<Case> closed = {
        {{{"include_all_profiles", true}, {"status", "active"}}, {"Alpha purchase"}},
        {{{"include_all_profiles", true}, {"status", "completed"}}, {"Charlie"}},
        {{{"include_all_profiles", true}}, {"Charlie", "Bravo sale", "Alpha purchase"}},
    };
    for (const auto& k : closed) EXPECT_EQ(ids_of(ok("list_matters", {{"query", k.query}})), k.titles) << k.query.dump();

    EXPECT_EQ(fail("list_matters", {{"query", json::object()}}),
              "invalid args `query` for command `list_matters`: missing field `include_all_profiles`");
    EXPECT_EQ(fail("list_matters", {{"query", {{"include_all_profiles", 1}}}}),
              "invalid args `query` for command `list_matters`: invalid type: integer `1`, expected a boolean");
    (void)a;
}

// Irish names are sought whatever their case: each searched column holds an
// "Ó" or "É" of its own, found in small and in capital letters, while a
// letter without its accent is another letter.
TEST_F(Matters, TheListSearchFindsIrishLettersInEitherCase) {
    sign_in_master();
    const std::string client = ok("create_client", {{"input", {{"display_name", "Órla Ó Briain"}}}})["id"];
    create({{"title", "Ó Briain estate"}, {"profile_id", "profile-master"}});
    create({{"title", "By reference"}, {"profile_id", "profile-master"}, {"reference", "ÉIRE/Ó BRIAIN/1"}});
    create({{"title", "By stored client"}, {"profile_id", "profile-master"}, {"client_name", "Dara Ó Briain"}});
    create({{"title", "By directory client"}, {"profile_id", "profile-master"}, {"client_id", client}});
    const json by_profile = create({{"title", "By profile"}, {"profile_id", "profile-master"}});
    ok("update_matter", {{"input", {{"id", by_profile["id"]},
                                    {"case_profile", {{"folios", json::array()}, {"vendor_name", "Éamon Ó Briain"}}}}}});
    create({{"title", "Bank of Éireann"}, {"profile_id", "profile-master"}});
    const std::vector<std::string> every = {"By profile", "By directory client", "By stored client", "By reference",
                                            "Ó Briain estate"};
    struct Case {
        std::string search;
        std::vector<std::string> titles;
    };
    const std::vector<Case> cases = {
        {"Ó Briain", every},
        {"ó briain", every},
        {"Ó BRIAIN", every},
        {"ó BrIaIn", every},
        {"ÉIREANN", {"Bank of Éireann"}},
        {"éire", {"Bank of Éireann", "By reference"}},
        {"o briain", {}},
    };
    for (const auto& k : cases)
        EXPECT_EQ(ids_of(ok("list_matters", {{"query", {{"include_all_profiles", true}, {"search", k.search}}}})),
                  k.titles)
            << k.search;
}

// The list is written as its rows are read, apart from the record reads:
// each entry must be, byte for byte, the matter's own answer, in the list's
// order, whatever the filter (a client found by its current name, tools
// detached and attached again, an archived matter, a deleted one).
TEST_F(Matters, EachListedMatterIsItsOwnAnswerByteForByte) {
    sign_in_master();
    const std::string client = ok("create_client", {{"input", {{"display_name", "Brid Kelly"}}}})["id"];
    auto a = create({{"title", "Alpha \"quoted\" purchase"}, {"profile_id", "profile-master"}, {"client_id", client}});
    auto b = create({{"title", "Bravo sale"},
                     {"profile_id", "profile-velmor"},
                     {"client_name", "Se\u00e1n \u00d3 S\u00e9"},
                     {"matter_type", "residential_sale"}});
    auto c = create({{"title", "Charlie"}, {"profile_id", "profile-velmor"}, {"reference", "REF-77"}});
    auto gone = create_simple("Gone");
    ok("update_matter", {{"input",
                          {{"id", c["id"]},
                           {"status", "archived"},
                           {"case_profile",
                            {{"folios", {"DN1F", "DN2F"}},
                             {"purchase_price", 250000.5},
                             {"vendor_name", "\u00d3 S\u00failleabh\u00e1in"}}}}}});
    // Alpha's first tool goes and comes back: it is listed last.
    const std::string first_tool = a["attached_tool_ids"][0];
    ASSERT_GE(a["attached_tool_ids"].size(), 2u);
    ok("detach_matter_tool", {{"input", {{"matter_id", a["id"]}, {"tool_id", first_tool}}}});
    ok("attach_matter_tool", {{"input", {{"matter_id", a["id"]}, {"tool_id", first_tool}}}});
    // Every tool of Bravo goes.
    for (const auto& t : b["attached_tool_ids"])
        ok("detach_matter_tool", {{"input", {{"matter_id", b["id"]}, {"tool_id", t}}}});
    // The client's name changes after the matter took it.
    exec("UPDATE clients SET display_name = 'Br\u00edd Ni Bhriain' WHERE id = ?1", client);
    ok("delete_matter", {{"id", gone["id"]}});

    struct Case {
        json query;
        std::size_t listed;
    };
    const std::vector<Case> cases = {
        {{{"include_all_profiles", true}}, 3},
        {{{"include_all_profiles", false}, {"profile_id", "profile-velmor"}}, 2},
        {{{"include_all_profiles", true}, {"status", "archived"}}, 1},
        {{{"include_all_profiles", true}, {"search", "Bhriain"}}, 1},
        {{{"include_all_profiles", true}, {"search", "DN2F"}}, 1},
        {{{"include_all_profiles", true}, {"search", "Gone"}}, 0},
    };
    for (const auto& k : cases) {
        auto listed = call("list_matters", {{"query", k.query}});
        ASSERT_TRUE(listed.ok) << listed.error_text();
        const json entries = json::parse(listed.json);
        EXPECT_EQ(entries.size(), k.listed) << k.query.dump();
        std::string expected = "[";
        for (const auto& m : entries) {
            if (expected.size() > 1) expected += ',';
            expected += call("get_matter", {{"id", m["id"]}}).json;
        }
        expected += ']';
        EXPECT_EQ(listed.json, expected) << k.query.dump();
    }
    json by_id;
    for (const auto& m : ok("list_matters", {{"query", {{"include_all_profiles", true}}}})) by_id[m["id"].get<std::string>()] = m;
    ASSERT_EQ(by_id.size(), 3u);
    EXPECT_EQ(by_id[a["id"].get<std::string>()]["client_name"], "Br\u00edd Ni Bhriain");
    EXPECT_EQ(by_id[a["id"].get<std::string>()]["attached_tool_ids"].back(), first_tool);
    EXPECT_EQ(by_id[b["id"].get<std::string>()]["attached_tool_ids"], json::array());
}

// The attachments are read beside the matters in the matters' own order:
// matters listed with the same time (then by their order of creation), and
// attachments made across matters in turn, each stay with their matter.
TEST_F(Matters, ListedToolsStayWithTheirMatterWhateverTheOrderOfAttaching) {
    sign_in_master();
    std::vector<std::string> ids;
    std::string first_tool;
    for (const char* title : {"One", "Two", "Three", "Four"}) {
        const json m = create_simple(title);
        ids.push_back(m["id"]);
        first_tool = m["attached_tool_ids"][0];
    }
    // Attached in turn across the matters (the first tool moved to the end of
    // each), with one detached again.
    for (const auto& id : ids) ok("attach_matter_tool", {{"input", {{"matter_id", id}, {"tool_id", "stamp-duty"}}}});
    for (const auto& id : ids) {
        ok("detach_matter_tool", {{"input", {{"matter_id", id}, {"tool_id", first_tool}}}});
        ok("attach_matter_tool", {{"input", {{"matter_id", id}, {"tool_id", first_tool}}}});
    }
    ok("detach_matter_tool", {{"input", {{"matter_id", ids[1]}, {"tool_id", "stamp-duty"}}}});
    exec("UPDATE matter_attached_tools SET attached_at = '2025-01-01T00:00:00+00:00' WHERE matter_id = ?1", ids[3]);
    // Three of them listed at the same time.
    exec("UPDATE matters SET updated_at = '2025-06-01T09:00:00+00:00' WHERE id IN (?1, ?2, ?3)", ids[0], ids[1], ids[3]);
    for (const json& query : {json{{"include_all_profiles", true}}, json{{"include_all_profiles", true}, {"search", "o"}}}) {
        auto listed = call("list_matters", {{"query", query}});
        ASSERT_TRUE(listed.ok) << listed.error_text();
        const json entries = json::parse(listed.json);
        ASSERT_EQ(entries.size(), query.contains("search") ? 3u : 4u);
        std::string expected = "[";
        for (const auto& m : entries) {
            if (expected.size() > 1) expected += ',';
            expected += call("get_matter", {{"id", m["id"]}}).json;
        }
        EXPECT_EQ(listed.json, expected + "]") << query.dump();
    }
    auto stamp_duty_on = [&](const std::string& id) {
        const json tools = ok("get_matter", {{"id", id}})["attached_tool_ids"];
        return std::count(tools.begin(), tools.end(), "stamp-duty");
    };
    EXPECT_EQ(stamp_duty_on(ids[0]), 1);
    EXPECT_EQ(stamp_duty_on(ids[1]), 0);
    EXPECT_EQ(stamp_duty_on(ids[3]), 1);
}

// A listed matter's tools are read beside it. When that read fails, the
// listing fails in the store's words, as it does for a matter row that
// cannot be read: empty tool lists would pass for matters with no tools.
// So for the list the screen shows and for the one "Mirror now" copies
// every matter from. A matter with no tools keeps its empty list.
TEST_F(Matters, AListingWhoseToolsCannotBeReadFailsInWords) {
    sign_in_master();
    const json with = create_simple("With tools");
    ASSERT_FALSE(with["attached_tool_ids"].empty());
    add_plain_matter("m-none");
    const json all = {{"query", {{"include_all_profiles", true}}}};
    json tools;
    for (const auto& m : ok("list_matters", all)) tools[m["title"].get<std::string>()] = m["attached_tool_ids"];
    EXPECT_EQ(tools, json({{"With tools", with["attached_tool_ids"]}, {"Another matter", json::array()}}));
    ok("data_safety_mirror_now");

    exec("DROP TABLE matter_attached_tools");
    EXPECT_EQ(fail("list_matters", all), "Database error: no such table: matter_attached_tools");
    EXPECT_EQ(fail("data_safety_mirror_now"), "Database error: no such table: matter_attached_tools");
}

TEST_F(Matters, ListingEveryProfileNeedsTheMaster) {
    create({{"title", "Mine"}, {"profile_id", "profile-velmor"}});
    create({{"title", "Theirs"}, {"profile_id", "profile-master"}});
    const json all = {{"include_all_profiles", true}};
    const json other = {{"include_all_profiles", false}, {"profile_id", "profile-master"}};
    const json own = {{"include_all_profiles", false}, {"profile_id", "profile-velmor"}};
    const json own_and_all = {{"include_all_profiles", true}, {"profile_id", "profile-velmor"}};
    const json unnamed = {{"include_all_profiles", false}, {"status", "active"}};
    const std::string refused = "Validation error: Master access is required to view every profile's work. Sign in "
                                "as Master.";
    const std::vector<std::string> refusal = {"<refused>"};

    struct Case {
        std::optional<tb::Session> session;  // none: nobody signed in
        json query;
        std::vector<std::string> titles;  // `refusal`: refused with the master text
    };
    const tb::Session solicitor{"profile-velmor", false};
    const tb::Session master{"profile-master", true};
    const std::vector<Case> cases = {
        // Nobody signed in: any query would show someone's matters.
        {std::nullopt, all, refusal},
        {std::nullopt, other, refusal},
        {std::nullopt, own, refusal},
        {std::nullopt, unnamed, refusal},
        // A solicitor lists their own matters, and no one else's.
        {solicitor, own, {"Mine"}},
        {solicitor, unnamed, {"Mine"}},
        {solicitor, all, refusal},
        {solicitor, other, refusal},
        {solicitor, own_and_all, refusal},
        // A master flag without a profile is not the master.
        {tb::Session{std::nullopt, true}, all, refusal},
        // The master sees what the query asks for.
        {master, all, {"Theirs", "Mine"}},
        {master, other, {"Theirs"}},
        {master, own, {"Mine"}},
        {master, unnamed, {"Theirs", "Mine"}},
    };
    for (const auto& c : cases) {
        state_->set_session(c.session.value_or(tb::Session{}));
        const std::string who = c.session ? c.session->profile_id.value_or("?") : "nobody";
        auto a = call("list_matters", {{"query", c.query}});
        if (c.titles == refusal) {
            EXPECT_FALSE(a.ok) << who << " " << c.query.dump() << ": " << a.json;
            EXPECT_EQ(a.error_text(), refused) << who << " " << c.query.dump();
        } else {
            ASSERT_TRUE(a.ok) << who << " " << c.query.dump() << ": " << a.error_text();
            EXPECT_EQ(ids_of(json::parse(a.json)), c.titles) << who << " " << c.query.dump();
        }
    }
}

TEST_F(Matters, UpdateMergesAndChecks) {
    auto m = create_simple("Original");
    std::string id = m["id"];
    auto u = ok("update_matter", {{"input", {{"id", id}}}});
    EXPECT_EQ(u["sync_version"], 2);
    EXPECT_EQ(u["title"], "Original");
    EXPECT_EQ(u["reference"], m["reference"]);

    auto v = ok("update_matter", {{"input",
                                   {{"id", id},
                                    {"title", "Renamed"},
                                    {"internal_notes", ""},
                                    {"key_dates", {{"completion", "2025-06-30"}}},
                                    {"case_profile", {{"folios", {"DN1"}}, {"purchase_price", 250000}}},
                                    {"matter_type", {{"family_law", nullptr}}},
                                    {"status", "completed"},
                                    {"stage", "contract"},
                                    {"reference", "LAW/2025/7"}}}});
    EXPECT_EQ(text("SELECT status || ' ' || stage || ' ' || reference FROM matters WHERE id = '" + id + "'"),
              "completed contract LAW/2025/7");
    EXPECT_EQ(v["title"], "Renamed");
    EXPECT_EQ(v["key_dates"]["completion"], "2025-06-30");
    EXPECT_EQ(v["case_profile"]["purchase_price"], 250000.0);
    EXPECT_EQ(v["matter_type"], "family_law");
    EXPECT_EQ(v["sync_version"], 3);
    EXPECT_EQ(v["primary_tool_id"], m["primary_tool_id"]);

    struct Case {
        json input;
        std::string error;
    };
    const std::vector<Case> cases = {
        {{{"id", id}, {"title", " "}}, "Validation error: Title is required"},
        {{{"id", id}, {"client_id", ""}}, "Not found: Client not found: (no id)"},
        {{{"id", "missing"}}, "Not found: Matter not found: missing"},
        {{{"id", ""}}, "Not found: Matter not found: (no id)"},
        {{{"id", id}, {"case_profile", json::object()}},
         "invalid args `input` for command `update_matter`: missing field `folios`"},
        {{{"id", id}, {"status", "Archived"}},
         "invalid args `input` for command `update_matter`: unknown variant `Archived`, expected one of `active`, "
         "`archived`, `completed`"},
    };
    for (const auto& c : cases) EXPECT_EQ(fail("update_matter", {{"input", c.input}}), c.error) << c.input.dump();
    EXPECT_EQ(ok("get_matter", {{"id", id}})["sync_version"], 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_activity WHERE activity_type = 'case_updated'"), 2);
}

TEST_F(Matters, UpdateWithoutProfileOrDatesKeepsTheirStoredText) {
    std::string id = create_simple("Kept")["id"];
    // Texts a newer version (or a hand edit) wrote: keys this build does not
    // know, odd spacing, and a damaged text.
    const std::string profile = R"({"folios":["DN9"], "future_key":{"x":1}})";
    const std::string dates = "not json at all";
    exec("UPDATE matters SET case_profile_json = '" + profile + "', key_dates_json = '" + dates + "' WHERE id = '" +
         id + "'");
    ok("update_matter", {{"input", {{"id", id}, {"title", "Kept too"}}}});
    EXPECT_EQ(text("SELECT case_profile_json FROM matters WHERE id = '" + id + "'"), profile);
    EXPECT_EQ(text("SELECT key_dates_json FROM matters WHERE id = '" + id + "'"), dates);
    // Null is "not given" too: it can clear neither a text nor a record.
    auto nulls = ok("update_matter", {{"input",
                                       {{"id", id},
                                        {"title", nullptr},
                                        {"reference", nullptr},
                                        {"internal_notes", nullptr},
                                        {"stage", nullptr},
                                        {"case_profile", nullptr},
                                        {"key_dates", nullptr}}}});
    EXPECT_EQ(nulls["title"], "Kept too");
    EXPECT_FALSE(nulls["reference"].is_null());
    EXPECT_EQ(text("SELECT case_profile_json FROM matters WHERE id = '" + id + "'"), profile);
    EXPECT_EQ(text("SELECT key_dates_json FROM matters WHERE id = '" + id + "'"), dates);

    // Sending one replaces that one only.
    auto u = ok("update_matter", {{"input", {{"id", id}, {"key_dates", {{"completion", "2026-01-31"}}}}}});
    EXPECT_EQ(u["key_dates"]["completion"], "2026-01-31");
    EXPECT_EQ(text("SELECT case_profile_json FROM matters WHERE id = '" + id + "'"), profile);
    EXPECT_NE(text("SELECT key_dates_json FROM matters WHERE id = '" + id + "'"), dates);
    // A record sent is the whole record: what it leaves out is not kept.
    auto whole = ok("update_matter", {{"input", {{"id", id}, {"key_dates", {{"contract_signed", "2026-02-02"}}},
                                                  {"case_profile", {{"folios", json::array()}, {"lender", "AIB"}}}}}});
    EXPECT_NULL_MEMBER(whole["key_dates"], "completion");
    EXPECT_EQ(whole["key_dates"]["contract_signed"], "2026-02-02");
    EXPECT_EQ(whole["case_profile"]["folios"], json::array());
    EXPECT_EQ(whole["case_profile"]["lender"], "AIB");
}

// A key date sent that is no calendar day is refused naming the date, and
// the save writes nothing at all: not the date, not the other members sent
// with it, no activity entry, no outbox row.
TEST_F(Matters, AKeyDateThatIsNoDayIsRefusedAndNothingIsWritten) {
    cloud_sync_on();
    std::string id = create_simple("Dated")["id"];
    ok("update_matter", {{"input", {{"id", id}, {"key_dates", {{"completion", "2026-06-30"}}}}}});
    const std::string written =
        "SELECT title || '|' || key_dates_json || '|' || sync_version || '|' || updated_at || '|' || "
        "(SELECT COUNT(*) FROM matter_activity) || '|' || (SELECT COUNT(*) FROM sync_outbox) FROM matters WHERE id = '" +
        id + "'";
    const std::string before = text(written);
    struct Case {
        std::string key, value, error;
    };
    const std::vector<Case> cases = {
        {"completion", "next Tuesday", "Completion date must be a date (YYYY-MM-DD)"},
        {"completion", "2026-02-30", "Completion date must be a date (YYYY-MM-DD)"},
        {"completion", "30/06/2026", "Completion date must be a date (YYYY-MM-DD)"},
        {"completion", "2026-06-30T10:00", "Completion date must be a date (YYYY-MM-DD)"},
        {"completion", "2026-6-30", "Completion date must be a date (YYYY-MM-DD)"},
        {"instruction_date", "2026-13-01", "Instruction date must be a date (YYYY-MM-DD)"},
        {"contract_signed", " 2026-06-01", "Contract signed date must be a date (YYYY-MM-DD)"},
        {"receipt_of_title", "TBC", "Receipt of title date must be a date (YYYY-MM-DD)"},
        {"requisitions_due", "2027-02-29", "Requisitions due date must be a date (YYYY-MM-DD)"},
        {"requisitions_replied", "yesterday", "Requisitions replied date must be a date (YYYY-MM-DD)"},
        {"registration_lodged", "2026-00-10", "Registration lodged date must be a date (YYYY-MM-DD)"},
        {"stamp_duty_due", "2026-07-32", "Stamp duty due date must be a date (YYYY-MM-DD)"},
    };
    for (const auto& c : cases) {
        json dates = {{"contract_signed", "2026-05-01"}};
        dates[c.key] = c.value;
        EXPECT_EQ(fail("update_matter", {{"input", {{"id", id}, {"title", "Renamed"}, {"key_dates", dates}}}}),
                  "Validation error: " + c.error)
            << c.key << " " << c.value;
    }
    EXPECT_EQ(text(written), before);

    // Real days pass, a leap day among them; an empty text is no date and is kept as sent.
    auto u = ok("update_matter", {{"input", {{"id", id}, {"key_dates", {{"completion", "2028-02-29"}, {"stamp_duty_due", ""}}}}}});
    EXPECT_EQ(u["key_dates"]["completion"], "2028-02-29");
    EXPECT_EQ(u["key_dates"]["stamp_duty_due"], "");
}

TEST_F(Matters, ClientLinkFollowsTheDirectory) {
    auto client = ok("create_client", {{"input", {{"display_name", "Seán Murphy"}}}});
    auto m = create({{"title", "T"},
                     {"profile_id", "profile-master"},
                     {"client_id", client["id"]},
                     {"client_name", "ignored"}});
    EXPECT_EQ(m["client_name"], "Seán Murphy");
    EXPECT_EQ(m["client_id"], client["id"]);
    ok("update_client", {{"input", {{"id", client["id"]}, {"display_name", "Seán Ó Murchú"}}}});
    EXPECT_EQ(ok("get_matter", {{"id", m["id"]}})["client_name"], "Seán Ó Murchú");
    EXPECT_EQ(text("SELECT client_name FROM matters"), "Seán Murphy");
    // The list finds the matter by the name it shows as well as the stored one.
    sign_in_master();
    for (const char* term : {"Murchú", "Murphy"})
        EXPECT_EQ(ok("list_matters", {{"query", {{"include_all_profiles", true}, {"search", term}}}}).size(), 1u)
            << term;
    // A removed client: the matter's own stored name shows again.
    exec("UPDATE clients SET deleted_at = '2025-01-01T00:00:00+00:00'");
    EXPECT_EQ(ok("get_matter", {{"id", m["id"]}})["client_name"], "Seán Murphy");
}

TEST_F(Matters, ClearingTheClientNameUnlinksTheClient) {
    const std::string client_id = ok("create_client", {{"input", {{"display_name", "Seán Murphy"}}}})["id"];
    auto linked = [&] {
        return create({{"title", "T"}, {"profile_id", "profile-master"}, {"client_id", client_id}})["id"]
            .get<std::string>();
    };
    auto stored = [&](const std::string& id) {
        return text("SELECT IFNULL(client_name, '<null>') || '|' || IFNULL(client_id, '<null>') FROM matters WHERE "
                    "id = '" + id + "'");
    };

    // Sending other fields, or the shown name back, keeps the link.
    std::string id = linked();
    auto kept = ok("update_matter", {{"input", {{"id", id}, {"title", "Renamed"}, {"client_name", "Seán Murphy"}}}});
    EXPECT_EQ(kept["client_id"], client_id);
    EXPECT_EQ(stored(id), "Seán Murphy|" + client_id);
    // A client id sent with an empty name still links: the id decides.
    auto relinked = ok("update_matter", {{"input", {{"id", id}, {"client_id", client_id}, {"client_name", ""}}}});
    EXPECT_EQ(relinked["client_name"], "Seán Murphy");
    EXPECT_EQ(relinked["client_id"], client_id);

    // An empty or blank name clears the name and the link, for good: the
    // read no longer finds the client's name, and the client itself stays.
    for (const char* cleared : {"", " \t "}) {
        id = linked();
        auto u = ok("update_matter", {{"input", {{"id", id}, {"client_name", cleared}}}});
        EXPECT_NULL_MEMBER(u, "client_name") << u.dump();
        EXPECT_NULL_MEMBER(u, "client_id") << u.dump();
        EXPECT_EQ(stored(id), "<null>|<null>");
        auto got = ok("get_matter", {{"id", id}});
        EXPECT_NULL_MEMBER(got, "client_name");
        EXPECT_NULL_MEMBER(got, "client_id");
        EXPECT_EQ(got["sync_version"], 2);
    }
    EXPECT_EQ(ok("get_client", {{"id", client_id}})["display_name"], "Seán Murphy");

    // A matter with a typed name only: clearing stores no name, not an empty one.
    std::string typed = create({{"title", "U"}, {"profile_id", "profile-master"}, {"client_name", "Aoife"}})["id"];
    EXPECT_NULL_MEMBER(ok("update_matter", {{"input", {{"id", typed}, {"client_name", ""}}}}), "client_name");
    EXPECT_EQ(stored(typed), "<null>|<null>");

    // A failed update (blank title) leaves the link in place.
    id = linked();
    EXPECT_EQ(fail("update_matter", {{"input", {{"id", id}, {"title", " "}, {"client_name", ""}}}}),
              "Validation error: Title is required");
    EXPECT_EQ(stored(id), "Seán Murphy|" + client_id);
}

TEST_F(Matters, DuplicateAndArchive) {
    auto m = create_simple("Source");
    std::string id = m["id"];
    ok("update_matter", {{"input", {{"id", id}, {"stage", "completion"}, {"internal_notes", "n"}}}});
    exec("INSERT INTO matter_tool_data (id, matter_id, tool_id, data_json, created_at, updated_at) VALUES "
         "('td1', '" + id + "', 'stamp-duty', '{\"x\":1}', 'a', 'a'), ('td2', '" + id +
         "', 'pra-builder', '{}', 'a', 'a')");
    exec("UPDATE matter_tool_data SET deleted_at = 'x' WHERE id = 'td2'");

    auto copy = ok("duplicate_matter", {{"id", id}});
    EXPECT_EQ(copy["title"], "Source (Copy)");
    // A copy takes the year's next number, never the source's reference.
    const std::string year = tb::db::current_utc_year();
    EXPECT_EQ(m["reference"], year + "/0001");
    EXPECT_EQ(copy["reference"], year + "/0002");
    EXPECT_EQ(text("SELECT value FROM app_meta WHERE key = 'matter_ref_" + year + "'"), "2");
    EXPECT_EQ(copy["stage"], "completion");
    EXPECT_EQ(copy["internal_notes"], "n");
    EXPECT_EQ(copy["attached_tool_ids"], m["attached_tool_ids"]);
    EXPECT_EQ(copy["sync_version"], 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_tool_data WHERE matter_id = '" + copy["id"].get<std::string>() +
                    "' AND data_json = '{\"x\":1}'"),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_tool_data WHERE matter_id = '" + copy["id"].get<std::string>() + "'"),
              1);
    EXPECT_EQ(ok("list_matter_activity", {{"matterId", copy["id"]}}).size(), 0u);

    // Archiving is the soft delete: gone from every read, its log kept.
    sign_in_master();
    EXPECT_EQ(call("delete_matter", {{"id", id}}).json, "null");
    EXPECT_EQ(fail("get_matter", {{"id", id}}), "Not found: Matter not found: " + id);
    EXPECT_EQ(fail("delete_matter", {{"id", id}}), "Not found: Matter not found: " + id);
    EXPECT_EQ(fail("duplicate_matter", {{"id", id}}), "Not found: Matter not found: " + id);
    for (const char* command : {"attach_matter_tool", "detach_matter_tool"})
        EXPECT_EQ(fail(command, {{"input", {{"matter_id", id}, {"tool_id", "stamp-duty"}}}}),
                  "Not found: Matter not found: " + id)
            << command;
    EXPECT_EQ(ids_of(ok("list_matters", {{"query", {{"include_all_profiles", true}}}})),
              (std::vector<std::string>{"Source (Copy)"}));
    auto log = ok("list_matter_activity", {{"matterId", id}});
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0]["activity_type"], "case_archived");
    EXPECT_EQ(ok("list_matter_activity", {{"matterId", "nobody"}}), json::array());

    // A duplicate whose tool data cannot be copied leaves no copy behind.
    break_inserts("matter_tool_data");
    EXPECT_EQ(fail("duplicate_matter", {{"id", copy["id"]}}), "Database error: refused by test");
    EXPECT_EQ(count("SELECT COUNT(*) FROM matters"), 2);
}

// A copy carries the case as the source reads: the linked client's current
// name (stored as the copy's own), the owner, type, status, stage, dates and
// profile. A stored text that did not read is written in full, empty.
TEST_F(Matters, ADuplicateCarriesTheCaseAsTheSourceReads) {
    const std::string client_id = ok("create_client", {{"input", {{"display_name", "Síle Ní Bhriain"}}}})["id"];
    auto src = create({{"title", "Sale of Ardmore"},
                       {"profile_id", "profile-velmor"},
                       {"matter_type", "probate_estate_sale"},
                       {"client_id", client_id}});
    const std::string id = src["id"];
    ok("update_matter", {{"input",
                          {{"id", id},
                           {"status", "completed"},
                           {"stage", "post_completion"},
                           {"case_profile", {{"folios", {"CK1234F"}}, {"vendor_name", "Séamus Ó Briain"}}},
                           {"key_dates", {{"completion", "2026-03-31"}}}}}});
    ok("update_client", {{"input", {{"id", client_id}, {"display_name", "Síle Uí Bhriain"}}}});
    const json source = ok("get_matter", {{"id", id}});

    const json copy = ok("duplicate_matter", {{"id", id}});
    for (const char* key : {"client_id", "client_name", "profile_id", "matter_type", "status", "stage",
                            "case_profile", "key_dates", "primary_tool_id", "attached_tool_ids"})
        EXPECT_EQ(copy[key], source[key]) << key;
    EXPECT_EQ(copy["client_name"], "Síle Uí Bhriain");
    EXPECT_EQ(text("SELECT client_name FROM matters WHERE id = '" + copy["id"].get<std::string>() + "'"),
              "Síle Uí Bhriain");
    EXPECT_EQ(text("SELECT case_profile_json || ' ' || key_dates_json FROM matters WHERE id = '" +
                   copy["id"].get<std::string>() + "'"),
              text("SELECT case_profile_json || ' ' || key_dates_json FROM matters WHERE id = '" + id + "'"));
    // The source's own column still holds the name it was linked under,
    // until a save writes the name it reads.
    EXPECT_EQ(text("SELECT client_name FROM matters WHERE id = '" + id + "'"), "Síle Ní Bhriain");
    ok("update_matter", {{"input", {{"id", id}}}});
    EXPECT_EQ(text("SELECT client_name FROM matters WHERE id = '" + id + "'"), "Síle Uí Bhriain");

    exec("UPDATE matters SET case_profile_json = 'not json', key_dates_json = '[' WHERE id = '" + id + "'");
    const std::string blank = ok("duplicate_matter", {{"id", id}})["id"];
    const json stored_profile = json::parse(text("SELECT case_profile_json FROM matters WHERE id = '" + blank + "'"));
    const json stored_dates = json::parse(text("SELECT key_dates_json FROM matters WHERE id = '" + blank + "'"));
    EXPECT_EQ(stored_profile["folios"], json::array());
    EXPECT_TRUE(stored_profile.contains("vendor_name") && stored_profile["vendor_name"].is_null());
    EXPECT_EQ(stored_dates.size(), 8u);
    for (const auto& [name, value] : stored_dates.items()) EXPECT_TRUE(value.is_null()) << name;
}

TEST_F(Matters, AttachAndDetachTools) {
    auto m = create({{"title", "T"}, {"profile_id", "profile-velmor"}, {"tool_ids", {"stamp-duty"}}});
    std::string id = m["id"];
    auto attach = [&](const std::string& tool) {
        return call("attach_matter_tool", {{"input", {{"matter_id", id}, {"tool_id", tool}}}});
    };
    auto detach = [&](const std::string& tool) {
        return call("detach_matter_tool", {{"input", {{"matter_id", id}, {"tool_id", tool}}}});
    };

    EXPECT_EQ(attach("will-drafter").error_text(), "Validation error: Tool 'will-drafter' is disabled in app settings");
    EXPECT_EQ(fail("attach_matter_tool", {{"input", {{"matter_id", "nobody"}, {"tool_id", "no-tool"}}}}),
              "Validation error: Tool 'no-tool' is disabled in app settings");
    EXPECT_EQ(fail("attach_matter_tool", {{"input", {{"matter_id", "nobody"}, {"tool_id", "stamp-duty"}}}}),
              "Not found: Matter not found: nobody");
    EXPECT_EQ(fail("attach_matter_tool", {{"input", {{"matterId", id}, {"toolId", "x"}}}}),
              "invalid args `input` for command `attach_matter_tool`: missing field `matter_id`");
    set_tool_switch("deadline-diary", "false");
    set_tool_switch("will-drafter", "true");
    set_tool_switch("contract-for-sale", "false");
    EXPECT_TRUE(attach("deadline-diary").ok);
    EXPECT_EQ(attach("contract-for-sale").error_text(),
              "Validation error: Tool 'contract-for-sale' is disabled in app settings");

    auto a = json::parse(attach("will-drafter").json);
    a = json::parse(attach("will-drafter").json);  // already live: no second row
    EXPECT_EQ(a["attached_tool_ids"], json({"stamp-duty", "deadline-diary", "letters-notices", "will-drafter"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_attached_tools WHERE tool_id = 'will-drafter'"), 1);

    auto d = json::parse(detach("stamp-duty").json);  // the primary tool may go
    EXPECT_EQ(d["primary_tool_id"], "stamp-duty");
    EXPECT_TRUE(detach("never-attached").ok);
    d = json::parse(attach("stamp-duty").json);
    EXPECT_EQ(d["attached_tool_ids"], json({"deadline-diary", "letters-notices", "will-drafter", "stamp-duty"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_attached_tools WHERE tool_id = 'stamp-duty'"), 2);
    // Each attach and detach wrote a row of the matter (its activity line at
    // least): the matter is marked changed once for each.
    EXPECT_EQ(count("SELECT sync_version FROM matters WHERE id = '" + id + "'"), 7);

    auto log = ok("list_matter_activity", {{"matterId", id}});
    std::vector<std::string> summaries;
    for (const auto& e : log) summaries.push_back(e["summary"]);
    EXPECT_EQ(summaries, (std::vector<std::string>{"Tool attached: stamp-duty", "Tool detached: never-attached",
                                                   "Tool detached: stamp-duty", "Tool attached: will-drafter",
                                                   "Tool attached: will-drafter", "Tool attached: deadline-diary",
                                                   "Case created"}));
    EXPECT_EQ(log[0]["profile_id"], "profile-velmor");

    // A tool switched off since it was attached can still be taken off.
    set_tool_switch("letters-notices", "false");
    d = json::parse(detach("letters-notices").json);
    EXPECT_EQ(d["attached_tool_ids"], json({"deadline-diary", "will-drafter", "stamp-duty"}));

    // An attachment whose activity entry fails is not kept.
    break_inserts("matter_activity");
    EXPECT_EQ(attach("pra-builder").error_text(), "Database error: refused by test");
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_attached_tools WHERE tool_id = 'pra-builder'"), 0);
    EXPECT_EQ(detach("will-drafter").error_text(), "Database error: refused by test");
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_attached_tools WHERE tool_id = 'will-drafter' AND detached_at IS "
                    "NULL"),
              1);
}

// Settings that do not read switch nothing on: attaching answers their error,
// before the matter is looked for, and writes nothing. Detaching never reads
// them, so a tool can still be taken off.
TEST_F(Matters, SettingsThatDoNotReadRefuseEveryAttachAndWriteNothing) {
    const std::string id = create_simple("Settings gone")["id"];
    const struct {
        const char* what;
        const char* data_json;
        const char* error;
    } cases[] = {
        {"not JSON", "not json", "A saved record could not be read: expected ident at line 1 column 2"},
        {"no firm section", "{}", "A saved record could not be read: missing field `firm` at line 1 column 2"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const std::string kept = text("SELECT data_json FROM settings WHERE id = 'default'");
        exec("UPDATE settings SET data_json = ?1 WHERE id = 'default'", std::string(k.data_json));
        const std::int64_t rows = count("SELECT COUNT(*) FROM matter_attached_tools");
        const std::int64_t entries = count("SELECT COUNT(*) FROM matter_activity");
        for (const std::string& matter : {id, std::string("nobody")})
            EXPECT_EQ(fail("attach_matter_tool", {{"input", {{"matter_id", matter}, {"tool_id", "stamp-duty"}}}}),
                      k.error)
                << matter;
        EXPECT_EQ(count("SELECT COUNT(*) FROM matter_attached_tools"), rows);
        EXPECT_EQ(count("SELECT COUNT(*) FROM matter_activity"), entries);
        const json d = ok("detach_matter_tool", {{"input", {{"matter_id", id}, {"tool_id", "letters-notices"}}}});
        EXPECT_EQ(std::count(d["attached_tool_ids"].begin(), d["attached_tool_ids"].end(), "letters-notices"), 0);
        exec("UPDATE settings SET data_json = ?1 WHERE id = 'default'", kept);
        ok("attach_matter_tool", {{"input", {{"matter_id", id}, {"tool_id", "letters-notices"}}}});
    }
}

// A tool's settings row that does not read attaches nothing, as a failed
// read of those settings counts everywhere else; its switch alone would
// still say yes. The other tools attach as before.
TEST_F(Matters, ASettingsRowThatDoesNotReadAttachesNothing) {
    set_tool_switch("client-account", "true");
    const std::vector<std::pair<std::string, std::string>> tools = {
        {"dd_settings", "deadline-diary"}, {"ca_settings", "client-account"}, {"lng_settings", "letters-notices"}};
    for (const auto& [table, broken] : tools) {
        SCOPED_TRACE(table);
        exec("UPDATE " + table + " SET disclaimer_text = x'00ff'");
        const json attached = create_simple("Sale with " + table)["attached_tool_ids"];
        for (const auto& [other, tool] : tools)
            EXPECT_EQ(std::count(attached.begin(), attached.end(), tool), tool == broken ? 0 : 1) << tool;
        exec("UPDATE " + table + " SET disclaimer_text = 'Disclaimer'");
    }
}

// The settings may name any id: one the firm switches on is attached like a
// tool of the system's own, its attachment row written as every other.
TEST_F(Matters, AnIdTheSettingsSwitchOnIsAttachedThoughItNamesNoTool) {
    const std::string id = create_simple("Own tool")["id"];
    const json input = {{"input", {{"matter_id", id}, {"tool_id", "firm-own-checklist"}}}};
    EXPECT_EQ(fail("attach_matter_tool", input), "Validation error: Tool 'firm-own-checklist' is disabled in app settings");
    set_tool_switch("firm-own-checklist", "true");
    auto m = ok("attach_matter_tool", input);
    EXPECT_EQ(m["attached_tool_ids"].back(), "firm-own-checklist");
    EXPECT_EQ(text("SELECT status_json || '|' || IFNULL(detached_at, 'live') || '|' || sync_version FROM "
                   "matter_attached_tools WHERE tool_id = 'firm-own-checklist'"),
              "{}|live|1");
    m = ok("detach_matter_tool", input);
    EXPECT_EQ(std::count(m["attached_tool_ids"].begin(), m["attached_tool_ids"].end(), "firm-own-checklist"), 0);
    // Detaching stamps the row and leaves its version as written.
    EXPECT_EQ(count("SELECT sync_version FROM matter_attached_tools WHERE tool_id = 'firm-own-checklist' AND "
                    "detached_at IS NOT NULL"),
              1);
}

// One entry that cannot be read fails the whole listing: a log with a hole
// in it would read as a complete history.
TEST_F(Matters, AnActivityEntryThatCannotBeReadFailsTheWholeLog) {
    const std::string id = create_simple("Damaged log")["id"];
    exec("INSERT INTO matter_activity (id, matter_id, profile_id, activity_type, summary, detail_json, created_at) "
         "VALUES ('bad', '" + id + "', NULL, 'note', x'00ff', NULL, '2020-01-01T00:00:00Z')");
    EXPECT_EQ(fail("list_matter_activity", {{"matterId", id}}),
              "Database error: Invalid column type Blob at index: 4, name: summary");
}

// The log is answered whole (the hub keeps its own 50), newest first by its
// stored times, each entry its seven members in their order, a detail as the
// text it was stored as, not as an object.
TEST_F(Matters, TheActivityLogIsAnsweredWholeNewestFirstWithItsDetailAsText) {
    const std::string id = create_simple("Busy")["id"];
    exec("DELETE FROM matter_activity");
    std::string rows;
    for (int i = 0; i < 60; ++i) {
        char at[32];
        std::snprintf(at, sizeof at, "2025-03-%02dT%02d:00:00Z", 1 + i / 24, i % 24);
        rows += std::string(rows.empty() ? "" : ", ") + "('a" + std::to_string(i) + "', '" + id + "', NULL, 'note', 'Entry " +
                std::to_string(i) + "', NULL, '" + at + "')";
    }
    exec("INSERT INTO matter_activity (id, matter_id, profile_id, activity_type, summary, detail_json, created_at) "
         "VALUES " + rows + ", ('done', '" + id + "', 'profile-master', 'intake_completed', 'Matter intake completed', "
         "'{\"template\":\"Residential purchase\"}', '2025-04-01T09:00:00Z')");

    auto answer = call("list_matter_activity", {{"matterId", id}});
    ASSERT_TRUE(answer.ok) << answer.error_text();
    EXPECT_EQ(answer.json.substr(0, answer.json.find("},") + 1),
              "[{\"id\":\"done\",\"matter_id\":\"" + id +
                  "\",\"profile_id\":\"profile-master\",\"activity_type\":\"intake_completed\",\"summary\":"
                  "\"Matter intake completed\",\"detail_json\":\"{\\\"template\\\":\\\"Residential purchase\\\"}\","
                  "\"created_at\":\"2025-04-01T09:00:00Z\"}");
    const json log = json::parse(answer.json);
    ASSERT_EQ(log.size(), 61u);
    for (std::size_t i = 1; i < log.size(); ++i) {
        EXPECT_EQ(log[i]["summary"], "Entry " + std::to_string(60 - i));
        EXPECT_NULL_MEMBER(log[i], "profile_id");
        EXPECT_NULL_MEMBER(log[i], "detail_json");
    }
}

TEST_F(Matters, ReferenceNumbering) {
    EXPECT_EQ(tb::format_matter_reference("2025", 1), "2025/0001");
    EXPECT_EQ(tb::format_matter_reference("2025", 10000), "2025/10000");
    struct Case {
        const char* stored;  // nullptr: no key yet
        const char* reference;
        const char* after;
    };
    const std::vector<Case> cases = {
        {nullptr, "1999/0001", "1"}, {"41", "1999/0042", "42"}, {"9999", "1999/10000", "10000"},
        {"+7", "1999/0008", "8"},    {"abc", "1999/0001", "1"}, {"", "1999/0001", "1"},
        {"-3", "1999/0001", "1"},    {"4294967296", "1999/0001", "1"},
    };
    for (const auto& c : cases) {
        exec("DELETE FROM app_meta WHERE key = 'matter_ref_1999'");
        if (c.stored) exec(std::string("INSERT INTO app_meta (key, value) VALUES ('matter_ref_1999', '") + c.stored + "')");
        auto db = state_->lock_db();
        auto r = tb::next_matter_reference_for_year(db.value().conn(), "1999");
        ASSERT_TRUE(r.ok()) << r.error().message();
        EXPECT_EQ(r.value(), c.reference);
        EXPECT_EQ(tb::db::get_app_meta(db.value().conn(), "matter_ref_1999").value_or("?"), c.after);
    }
    exec("UPDATE app_meta SET value = '4294967295' WHERE key = 'matter_ref_1999'");
    auto db = state_->lock_db();
    auto r = tb::next_matter_reference_for_year(db.value().conn(), "1999");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message(), "Validation error: Matter reference numbers for 1999 are exhausted");
    // A database that cannot keep the count issues no reference.
    ASSERT_TRUE(db.value().conn().exec_batch("DROP TABLE app_meta").ok());
    r = tb::next_matter_reference_for_year(db.value().conn(), "1999");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message(), "Database error: no such table: app_meta");
}

TEST_F(Matters, ReferencesCountPerUtcYearAndStartAgainInANewYear) {
    const std::string year = tb::db::current_utc_year();
    const std::string last_year = std::to_string(std::stoi(year) - 1);
    const std::string next_year = std::to_string(std::stoi(year) + 1);
    // Last year's counter went far; this year's numbers start from one.
    exec("INSERT INTO app_meta (key, value) VALUES ('matter_ref_" + last_year + "', '57')");
    EXPECT_EQ(create_simple("First")["reference"], year + "/0001");
    EXPECT_EQ(create_simple("Second")["reference"], year + "/0002");
    EXPECT_EQ(text("SELECT value FROM app_meta WHERE key = 'matter_ref_" + last_year + "'"), "57");
    EXPECT_EQ(text("SELECT value FROM app_meta WHERE key = 'matter_ref_" + year + "'"), "2");
    // The first matter of the next year takes that year's first number.
    auto db = state_->lock_db();
    auto r = tb::next_matter_reference_for_year(db.value().conn(), next_year);
    ASSERT_TRUE(r.ok()) << r.error().message();
    EXPECT_EQ(r.value(), next_year + "/0001");
}

TEST_F(Matters, StoredRowsReadLeniently) {
    auto m = create_simple("Odd");
    std::string id = m["id"];
    exec("UPDATE matters SET matter_type = 'nonsense', stage = 'Contract', status = 'weird', case_profile_json = "
         "'not json', key_dates_json = '{}', profile_id = NULL WHERE id = '" + id + "'");
    auto got = ok("get_matter", {{"id", id}});
    EXPECT_EQ(got["matter_type"], "residential_purchase");
    EXPECT_EQ(got["stage"], "instruction");
    EXPECT_EQ(got["status"], "active");
    EXPECT_EQ(got["case_profile"]["folios"], json::array());
    EXPECT_NULL_MEMBER(got, "profile_display_name");

    // The owner's name and the client link read as none when they are not
    // text, in the read and the list alike; the matter still reads.
    std::string linked = create_simple("Linked", "profile-velmor")["id"];
    exec("INSERT INTO clients (id, display_name, created_at, updated_at) VALUES (X'6331', 'Aine Ryan', 't', 't'); "
         "UPDATE matters SET client_id = X'6331' WHERE id = '" + linked + "'; "
         "UPDATE profiles SET display_name = X'4e' WHERE id = 'profile-velmor'");
    sign_in_master();
    for (const json& read : {ok("get_matter", {{"id", linked}}),
                             ok("list_matters", {{"query", {{"include_all_profiles", true}, {"search", "Linked"}}}})[0]}) {
        EXPECT_EQ(read["title"], "Linked");
        EXPECT_NULL_MEMBER(read, "client_id") << read.dump();
        EXPECT_EQ(read["client_name"], "Aine Ryan");
        EXPECT_NULL_MEMBER(read, "profile_display_name") << read.dump();
    }

    // A save of the notes alone leaves the indexed columns it does not change
    // unnamed, but a stored name it does not know still changes: the usual
    // name is written over it, as the case reads.
    const std::string reference = text("SELECT reference FROM matters WHERE id = '" + id + "'");
    ok("update_matter", {{"input", {{"id", id}, {"internal_notes", "Rang the bank"}}}});
    EXPECT_EQ(text("SELECT status || ' ' || stage || ' ' || reference || ' ' || IFNULL(profile_id, 'none') || ' ' || "
                   "internal_notes FROM matters WHERE id = '" + id + "'"),
              "active instruction " + reference + " none Rang the bank");

    // A write to a row of an archived matter marks it all the same; the
    // archiving itself stamps the row with its own time.
    ok("delete_matter", {{"id", id}});
    EXPECT_EQ(count("SELECT sync_version FROM matters WHERE id = '" + id + "'"), 2);  // created, saved
    {
        auto db = state_->lock_db();
        ASSERT_TRUE(db.value().conn().execute("UPDATE matters SET internal_notes = 'Filed away' WHERE id = ?1", id).ok());
    }
    EXPECT_EQ(count("SELECT sync_version FROM matters WHERE id = '" + id + "'"), 3);  // created, saved, marked
}

// A stored profile lacking only members the profile can do without (its
// folios list, the vulnerable-client flag) keeps every fact it does hold, in
// the read and the list alike; one that holds a fault reads as the empty
// profile. The hub sends back the profile it read, so a save over such a
// profile keeps what was stored.
TEST_F(Matters, AStoredProfileWithoutItsFoliosKeepsEveryOtherFact) {
    struct Case {
        std::string stored;
        json expected;  // members of the profile read; the rest are none
    };
    const json facts = {{"vendor_name", "Niamh Byrne"},  {"purchaser_name", "Cian Walsh"},
                        {"purchase_price", 485000.0},     {"fee_estimate_eur", 2500.0},
                        {"property_address", "4 Quay St"}, {"vulnerable_client", true}};
    std::string folio_less = facts.dump();
    json with_folios = facts;
    with_folios["folios"] = {"DN1234F"};
    json flag_less = facts;
    flag_less.erase("vulnerable_client");
    json flag_less_read = flag_less;
    flag_less_read["vulnerable_client"] = false;
    json with_folios_no_flag = with_folios;
    with_folios_no_flag.erase("vulnerable_client");
    json with_folios_no_flag_read = with_folios_no_flag;
    with_folios_no_flag_read["vulnerable_client"] = false;
    const std::vector<Case> cases = {
        {folio_less, facts},
        {flag_less.dump(), flag_less_read},
        {with_folios_no_flag.dump(), with_folios_no_flag_read},
        {R"({"case_subject":"Sale","future_key":[1,{"a":null}]})", {{"case_subject", "Sale"}}},
        {"{}", json::object()},
        {"  {}  ", json::object()},
        // A fault beside the missing list still makes the whole profile unreadable.
        {R"({"vendor_name":"Niamh Byrne","lender":5})", json::object()},
        {R"({"vendor_name":"Niamh Byrne","vendor_name":"Cian Walsh"})", json::object()},
        {R"({"vendor_name":"Niamh Byrne"} x)", json::object()},
    };
    std::string id = create_simple("Quay Street")["id"];
    sign_in_master();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        exec("UPDATE matters SET case_profile_json = '" + c.stored + "' WHERE id = '" + id + "'");
        const json listed = ok("list_matters", {{"query", {{"include_all_profiles", true}, {"search", "Quay"}}}});
        ASSERT_EQ(listed.size(), 1u);
        for (const json& read : {ok("get_matter", {{"id", id}}), listed[0]}) {
            json expected = c.expected;
            if (!expected.contains("folios")) expected["folios"] = json::array();
            if (!expected.contains("vulnerable_client")) expected["vulnerable_client"] = false;
            json profile = read["case_profile"];
            for (auto it = profile.begin(); it != profile.end();)
                it = it.value().is_null() ? profile.erase(it) : std::next(it);
            EXPECT_EQ(profile, expected);
        }
    }

    // The hub's save of one field sends the whole profile it read: the stored
    // names, price and fee estimate stay.
    exec("UPDATE matters SET case_profile_json = '" + folio_less + "' WHERE id = '" + id + "'");
    json profile = ok("get_matter", {{"id", id}})["case_profile"];
    profile["lender"] = "AIB";
    ok("update_matter", {{"input", {{"id", id}, {"case_profile", profile}}}});
    const json stored = json::parse(text("SELECT case_profile_json FROM matters WHERE id = '" + id + "'"));
    for (const auto& [key, value] : facts.items()) EXPECT_EQ(stored[key], value) << key;
    EXPECT_EQ(stored["lender"], "AIB");
    EXPECT_EQ(stored["folios"], json::array());
}

// An owner whose profile row is gone (an import, a hand edit) leaves the
// matter readable and listed, only without the owner's name.
TEST_F(Matters, AnOwnerWithNoProfileRowReadsWithoutItsName) {
    const std::string id = create_simple("Orphan", "profile-velmor")["id"];
    exec("PRAGMA foreign_keys = OFF; UPDATE matters SET profile_id = 'profile-gone' WHERE id = '" + id +
         "'; PRAGMA foreign_keys = ON");
    sign_in_master();
    for (const json& read : {ok("get_matter", {{"id", id}}),
                             ok("list_matters", {{"query", {{"include_all_profiles", true}, {"search", "Orphan"}}}})[0]}) {
        EXPECT_EQ(read["profile_id"], "profile-gone");
        EXPECT_NULL_MEMBER(read, "profile_display_name") << read.dump();
    }
}

// A tool that stamps its matter after its work stamps an archived matter as
// well; an id with no row changes nothing and is no fault.
TEST_F(Matters, TouchStampsAMatterWhateverItsArchivingAndPassesOverAnUnknownId) {
    const std::string id = create_simple("Filed")["id"];
    ok("delete_matter", {{"id", id}});
    const std::string stamp = "SELECT updated_at FROM matters WHERE id = '" + id + "'";
    const std::int64_t version = count("SELECT sync_version FROM matters WHERE id = '" + id + "'");
    const std::string before = text(stamp);
    {
        auto db = state_->lock_db();
        ASSERT_TRUE(tb::repo::touch_matter(db.value().conn(), id).ok());
        ASSERT_TRUE(tb::repo::touch_matter(db.value().conn(), "no-such-matter").ok());
    }
    EXPECT_EQ(count("SELECT sync_version FROM matters WHERE id = '" + id + "'"), version + 1);
    EXPECT_NE(text(stamp), before);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matters WHERE id = 'no-such-matter'"), 0);
}

TEST_F(Matters, EngagementNoticeNeverDecidesTheCreate) {
    // A filer that writes a document row and then fails: its row goes, the
    // matter stays. One that succeeds keeps its row.
    bool fail_it = true;
    tb::repo::set_engagement_notice_filer(
        [&](tb::AppState&, const tb::matter::Matter& m,
            const std::string&) -> tb::Result<std::optional<tb::repo::EngagementNoticeStore>> {
            tb::repo::EngagementNoticeStore store = [&, m](tb::db::Connection& c) -> tb::Result<void> {
                TB_TRY_VOID(c.execute("INSERT INTO matter_files (id, matter_id, file_name, file_path, created_at, "
                                      "updated_at) VALUES (?1, ?2, 'Engagement_notice.pdf', 'p', 't', 't')",
                                      "f-" + m.id, m.id));
                if (fail_it) return tb::AppError::other("form not available");
                return {};
            };
            return std::optional<tb::repo::EngagementNoticeStore>{std::move(store)};
        });
    auto first = create_simple("First");
    fail_it = false;
    auto second = create_simple("Second");
    tb::repo::set_engagement_notice_filer(nullptr);
    EXPECT_FALSE(first["id"].is_null());
    EXPECT_EQ(count("SELECT COUNT(*) FROM matters"), 2);
    EXPECT_EQ(text("SELECT group_concat(matter_id) FROM matter_files"), second["id"].get<std::string>());
}

// A filed notice marks the new matter; the create answers the matter as it
// is stored once the command returns, whether the notice was filed or not.
TEST_F(Matters, TheCreateAnswersTheMatterAsStoredAfterItsNotice) {
    struct Case {
        const char* what;
        bool fails;
        int version;
    };
    const Case cases[] = {{"a notice filed", false, 2}, {"a notice that fails", true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tb::repo::set_engagement_notice_filer(
            [&](tb::AppState&, const tb::matter::Matter& m,
                const std::string&) -> tb::Result<std::optional<tb::repo::EngagementNoticeStore>> {
                tb::repo::EngagementNoticeStore store = [&, m](tb::db::Connection& conn) -> tb::Result<void> {
                    TB_TRY_VOID(conn.execute("INSERT INTO matter_files (id, matter_id, file_name, file_path, "
                                             "created_at, updated_at) VALUES (?1, ?2, 'Engagement_notice.pdf', "
                                             "'p', 't', 't')",
                                             "f-" + m.id, m.id));
                    if (c.fails) return tb::AppError::other("form not available");
                    return {};
                };
                return std::optional<tb::repo::EngagementNoticeStore>{std::move(store)};
            });
        auto answer = create_simple(c.what);
        tb::repo::set_engagement_notice_filer(nullptr);
        EXPECT_EQ(answer["sync_version"], c.version);
        EXPECT_EQ(answer, ok("get_matter", {{"id", answer["id"]}}));
    }
}

TEST_F(Matters, StartUpGivesUnownedMattersAnOwnerAndTheirPrimaryTool) {
    auto loose = create_simple("Loose");
    auto owned = create({{"title", "Owned"}, {"profile_id", "profile-master"}});
    auto gone = create_simple("Gone");
    ok("delete_matter", {{"id", gone["id"]}});
    exec("UPDATE matters SET profile_id = NULL WHERE title IN ('Loose', 'Gone'); DELETE FROM matter_attached_tools;");
    auto entries = count("SELECT COUNT(*) FROM matter_activity");
    state_.reset();
    auto st = tb::setup_hook(dir_.path(), std::make_shared<tb::EventBus>());
    ASSERT_TRUE(st.ok()) << st.error().message();
    state_ = std::move(st).value();

    auto m = ok("get_matter", {{"id", loose["id"]}});
    EXPECT_EQ(m["profile_id"], "profile-velmor");
    EXPECT_EQ(m["attached_tool_ids"], json({"contract-for-sale"}));
    EXPECT_EQ(m["sync_version"], 1);
    EXPECT_EQ(ok("get_matter", {{"id", owned["id"]}})["profile_id"], "profile-master");
    EXPECT_EQ(text("SELECT IFNULL(profile_id, 'none') FROM matters WHERE title = 'Gone'"), "none");
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_attached_tools"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_activity"), entries);
}

}  // namespace
}  // namespace tbtest
