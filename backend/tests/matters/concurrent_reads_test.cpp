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
