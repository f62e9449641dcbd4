// The tools' reads that never write are answered while a long write holds
// the writer, and see only what has been committed.
#include <chrono>
#include <future>
#include <optional>

#include "matters/matters_fixture.hpp"

namespace tbtest {
namespace {

// Creates a matter, opens the documents its tools keep, then holds the database guard with an
// uncommitted title change on the test's own thread. While that transaction stays open, each
// listed command runs on a second thread and must succeed within ten seconds without showing the
// new title.
class ToolReads : public MattersFixture {};

TEST_F(ToolReads, AnsweredWhileALongWriteHoldsTheWriter) {
    sign_in_master();
    const std::string id =
        create({{"title", "Before the write"}, {"profile_id", "profile-master"}, {"matter_type", "residential_purchase"},
                {"tool_ids", {"searches-due-diligence", "stamp-duty", "closing-statement"}}})["id"];
    // Each tool's document exists before the write starts.
    ok("sdd_get_detail", {{"matterId", id}});
    ok("cs_get_detail", {{"matterId", id}});

    // The optional lets the guard outlive the block that unwraps it, so it stays held until the
    // test returns.
    std::optional<tb::DbGuard> writer;
    {
        auto w = state_->lock_db();
        ASSERT_TRUE(w.ok());
        writer.emplace(std::move(w).value());
    }
    // IMMEDIATE takes SQLite's write lock at once instead of at the first write statement.
    ASSERT_TRUE(writer->conn().exec_batch("BEGIN IMMEDIATE").ok());
    ASSERT_TRUE(writer->conn().execute("UPDATE matters SET title = 'Half written' WHERE id = ?1", id).ok());

    struct Case {
        const char* command;
        json args;
    };
    const std::vector<Case> reads = {
        {"sdd_get_settings", json::object()},
        {"sdd_get_preview_html", {{"matterId", id}}},
        {"sdd_list_attachments", {{"matterId", id}}},
        {"sdd_list_common_issues", json::object()},
        {"sdd_list_versions", {{"matterId", id}}},
        {"sdd_get_matter_context", {{"matterId", id}}},
        {"sd_get_settings", json::object()},
        {"sd_get_matter_context", {{"matterId", id}}},
        {"cs_get_settings", json::object()},
        {"cs_get_matter_context", {{"matterId", id}}},
        {"cs_get_preview_html", {{"matterId", id}}},
        {"cs_list_warnings", {{"matterId", id}}},
        {"cs_list_versions", {{"matterId", id}}},
    };
    for (const auto& r : reads) {
        // The async policy forces a real second thread; a deferred call would never report ready
        // below.
        auto answer = std::async(std::launch::async, [&] { return call(r.command, r.args); });
        ASSERT_EQ(answer.wait_for(std::chrono::seconds(10)), std::future_status::ready)
            << r.command << " waited for the writer";
        auto a = answer.get();
        ASSERT_TRUE(a.ok) << r.command << ": " << a.error_text();
        // The committed title is still "Before the write", so finding the other text means the
        // read saw the open transaction.
        EXPECT_EQ(a.json.find("Half written"), std::string::npos) << r.command << " saw uncommitted work";
    }
    // Ends the transaction before the guard is released, leaving the title unchanged.
    ASSERT_TRUE(writer->conn().exec_batch("ROLLBACK").ok());
}

}  // namespace
}  // namespace tbtest
