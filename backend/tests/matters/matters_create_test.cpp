// The matter store through its commands: creating a matter, its answer
// form, the refusals, and the atomicity of the create (no row, reference
// number or file left behind by a failure).
#include <filesystem>
#include <fstream>
#include <regex>
#include "db/app_meta.hpp"
#include "json/json.hpp"
#include "lib/app_state.hpp"
#include "matters/matters_fixture.hpp"
#include "records/matter/matter.hpp"
#include "repositories/sqlite/matter_files.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/matter_reference.hpp"

namespace tbtest {
namespace {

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
    EXPECT_EQ(tb::matter::write_matter_text(parsed.value()), a.json);

    auto log = ok("list_matter_activity", {{"matterId", m["id"]}});
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["activity_type"], "case_created");
    EXPECT_EQ(log[0]["summary"], "Case created");
    EXPECT_EQ(log[0]["profile_id"], "profile-master");
    EXPECT_TRUE(log[0]["detail_json"].is_null());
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
        {{{"title", "T"}, {"profile_id", "profile-master"}, {"tool_ids", json::array()}},
         "Validation error: No enabled tools available \xE2\x80\x94 enable tools in Settings or choose a different "
         "matter type"},
        {{{"title", "T"}, {"profile_id", "profile-master"}, {"tool_ids", {"no-such-tool"}}},
         "Validation error: No enabled tools available \xE2\x80\x94 enable tools in Settings or choose a different "
         "matter type"},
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

TEST_F(Matters, FailedCreateLeavesNothingAndKeepsTheReferenceNumber) {
    std::string key = "matter_ref_" + tb::db::current_utc_year();
    // A profile that does not exist fails on the foreign key after the
    // reference number was taken; the number is given back with the rest.
    auto err = fail("create_matter", {{"input", {{"title", "T"}, {"profile_id", "ghost"}}}});
    EXPECT_EQ(err.rfind("Database error: ", 0), 0u) << err;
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
    tb::repo::set_engagement_notice_filer([source, outcome](tb::db::Connection& c, tb::AppState& st,
                                                            const tb::matter::Matter& m,
                                                            const std::string&) -> tb::Result<void> {
        tb::repo::ArchiveMatterFileFromExportInput in;
        in.matter_id = m.id;
        in.source_path = source.string();
        in.file_name = "Engagement_notice.pdf";
        in.category = "correspondence";
        in.source_tool = "official-forms";
        TB_TRY_VOID(tb::repo::register_export_file(c, st.data_dir(), in));
        return outcome;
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

TEST_F(Matters, EngagementNoticeNeverDecidesTheCreate) {
    // A filer that writes a document row and then fails: its row goes, the
    // matter stays. One that succeeds keeps its row.
    bool fail_it = true;
    tb::repo::set_engagement_notice_filer(
        [&](tb::db::Connection& c, tb::AppState&, const tb::matter::Matter& m, const std::string&) -> tb::Result<void> {
            TB_TRY_VOID(c.execute("INSERT INTO matter_files (id, matter_id, file_name, file_path, created_at, "
                                  "updated_at) VALUES (?1, ?2, 'Engagement_notice.pdf', 'p', 't', 't')",
                                  "f-" + m.id, m.id));
            if (fail_it) return tb::AppError::other("form not available");
            return {};
        });
    auto first = create_simple("First");
    fail_it = false;
    auto second = create_simple("Second");
    tb::repo::set_engagement_notice_filer(nullptr);
    EXPECT_FALSE(first["id"].is_null());
    EXPECT_EQ(count("SELECT COUNT(*) FROM matters"), 2);
    EXPECT_EQ(text("SELECT group_concat(matter_id) FROM matter_files"), second["id"].get<std::string>());
}

}  // namespace
}  // namespace tbtest
