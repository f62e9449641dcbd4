// Reads are answered while the writer is busy: a command that only reads runs
// on a connection of its own and sees the last committed state, never the
// writer's work in progress, and never waits for the writer to finish.
#include <chrono>
#include <future>
#include <optional>

#include "matters/matters_fixture.hpp"
#include "services/read_db.hpp"

namespace tbtest {
namespace {

class ConcurrentReads : public MattersFixture {};

TEST_F(ConcurrentReads, ReadAnsweredWhileALongWriteHoldsTheWriter) {
    sign_in_master();
    json m = create_simple("Before the write");
    const std::string id = m["id"];
    const std::string client_id = ok("create_client", {{"input", {{"display_name", "Read Client"}}}})["id"];
    const std::string file_id =
        ok("upload_matter_file", {{"input", {{"matter_id", id}, {"source_path", "note.txt"}}},
                                  {"content", {{"file_name", "note.txt"}, {"content_base64", "aGVsbG8="}}}})["id"];
    const std::string duty_id = ok("firm_compliance_list")[0]["id"];

    // A write in progress: the writer's lock is held and its transaction has
    // changed the title but not committed.
    std::optional<tb::DbGuard> writer;
    {
        auto w = state_->lock_db();
        ASSERT_TRUE(w.ok());
        writer.emplace(std::move(w).value());
    }
    ASSERT_TRUE(writer->conn().exec_batch("BEGIN IMMEDIATE").ok());
    ASSERT_TRUE(writer->conn().execute("UPDATE matters SET title = 'Half written' WHERE id = ?1", id).ok());

    struct Case {
        const char* command;
        json args;
    };
    const std::vector<Case> reads = {
        {"get_matter", {{"id", id}}},
        {"list_matters", {{"query", {{"include_all_profiles", true}}}}},
        {"list_matter_activity", {{"matterId", id}}},
        {"get_matter_hub", {{"matterId", id}}},
        {"list_matter_links", {{"matterId", id}}},
        {"list_matter_files", {{"matterId", id}}},
        {"list_matter_file_versions", {{"fileId", file_id}}},
        {"get_tool_data", {{"matterId", id}, {"toolId", "stamp-duty"}}},
        {"ft_list_available_fields", {{"matterId", id}}},
        {"ft_list_templates", {{"toolScope", nullptr}}},
        {"get_client", {{"id", client_id}}},
        {"search_clients", {{"query", "Read"}}},
        {"get_settings", json::object()},
        {"get_branding", json::object()},
        {"get_onboarding_status", json::object()},
        {"list_profiles", json::object()},
        {"get_profile", {{"id", "profile-master"}}},
        {"list_auth_tokens", json::object()},
        {"firm_compliance_get", {{"id", duty_id}}},
        {"pipeline_get_conveyancing", json::object()},
        {"showcase_get_status", json::object()},
    };
    for (const auto& r : reads) {
        auto answer = std::async(std::launch::async, [&] { return call(r.command, r.args); });
        ASSERT_EQ(answer.wait_for(std::chrono::seconds(10)), std::future_status::ready)
            << r.command << " waited for the writer";
        auto a = answer.get();
        ASSERT_TRUE(a.ok) << r.command << ": " << a.error_text();
        EXPECT_EQ(a.json.find("Half written"), std::string::npos) << r.command << " saw uncommitted work";
    }
    EXPECT_EQ(ok("get_matter", {{"id", id}})["title"], "Before the write");

    ASSERT_TRUE(writer->conn().exec_batch("COMMIT").ok());
    writer.reset();
    EXPECT_EQ(ok("get_matter", {{"id", id}})["title"], "Half written");
    EXPECT_EQ(ok("list_matters", {{"query", {{"include_all_profiles", true}}}})[0]["title"], "Half written");
}

TEST_F(ConcurrentReads, ReadersRefuseToWrite) {
    // A reader connection cannot change the file, whatever SQL reaches it.
    auto reader = tb::read_db(*state_);
    ASSERT_TRUE(reader.ok());
    auto r = reader.value().conn().execute("UPDATE settings SET data_json = '{}'");
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().message().find("readonly"), std::string::npos) << r.error().message();
}

}  // namespace
}  // namespace tbtest
