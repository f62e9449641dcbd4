// Side effects of a change wait for its commit: the page hears of an outbox
// change only once the transaction that made it has committed, never of one
// that rolled back; a contained failure leaves a diagnostic line.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "services/data_safety/record_change.hpp"
#include "support/database_start.hpp"
#include "support/temp_dir.hpp"

namespace tbtest {
namespace {

using tb::ChangeRecord;
using tb::Result;
using tb::db::Connection;

// Keeps the pending counts in the order they arrive, so a case can check how often the sink was
// called as well as with what. State changes are dropped because no case looks at them.
struct RecordingSink : tb::SyncEventSink {
    std::vector<std::int64_t> outbox;
    void outbox_changed(std::int64_t pending) override { outbox.push_back(pending); }
    void state_changed(const std::string&) override {}
};

// Hands the result back unchecked, so a call inside a transaction can pass a failure on and make
// the whole transaction fail.
Result<void> change(Connection& c, RecordingSink& sink, const char* id) {
    return tb::record_change(c, ChangeRecord{"matter", id, "update", std::nullopt}, sink);
}

struct Case {
    // Becomes the test's name through the generator at the end of the suite, so it must be unique
    // and hold only letters, digits or underscores.
    const char* name;
    // Runs against the connection; what it does decides the events.
    std::function<void(Connection&, RecordingSink&)> run;
    std::vector<std::int64_t> events;  // pending counts the page hears, in order
    std::int64_t outbox_rows;          // rows left in the outbox
};

class AfterCommit : public ::testing::TestWithParam<Case> {};

TEST_P(AfterCommit, ThePageHearsOnlyOfCommittedChanges) {
    // Declared before the connection, so the connection closes before the directory goes.
    TempDir dir;
    auto c = start_database(dir.path());
    ASSERT_TRUE(c);
    // json('true') stores a JSON boolean; a bare 'true' would be stored as a string.
    ASSERT_TRUE(c->exec_batch("UPDATE settings SET data_json = json_set(data_json, '$.cloud_sync_enabled', "
                              "json('true'))").ok());
    RecordingSink sink;
    // An ASSERT that fails inside the case leaves only its lambda, so both checks below still run.
    GetParam().run(*c, sink);
    EXPECT_EQ(sink.outbox, GetParam().events);
    EXPECT_EQ(count_rows(*c, "SELECT COUNT(*) FROM sync_outbox"), GetParam().outbox_rows);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, AfterCommit,
    ::testing::Values(
        Case{"OutsideATransactionAtOnce",
             [](Connection& c, RecordingSink& s) { ASSERT_TRUE(change(c, s, "m1").ok()); }, {1}, 1},
        Case{"CommittedOnceTheCommitIsDone",
             [](Connection& c, RecordingSink& s) {
                 // Two changes give two events, 1 then 2: the counts are held back one by one, not
                 // merged into a final 2.
                 auto r = tb::db::in_transaction(c, [&](Connection& conn) -> Result<void> {
                     TB_TRY_VOID(change(conn, s, "m1"));
                     TB_TRY_VOID(change(conn, s, "m2"));
                     // EXPECT, because ASSERT returns no value and would not compile in a lambda
                     // that returns a Result.
                     EXPECT_TRUE(s.outbox.empty()) << "heard before the commit";
                     return {};
                 });
                 ASSERT_TRUE(r.ok());
             },
             {1, 2}, 2},
        Case{"RolledBackNever",
             [](Connection& c, RecordingSink& s) {
                 auto r = tb::db::in_transaction(c, [&](Connection& conn) -> Result<void> {
                     TB_TRY_VOID(change(conn, s, "m1"));
                     // The returned error is what rolls the transaction back, taking the outbox
                     // row of m1 and its waiting event with it.
                     return tb::AppError::validation("changed my mind");
                 });
                 ASSERT_FALSE(r.ok());
             },
             {}, 0},
        Case{"AnUndoneSavepointInsideACommitNever",
             [](Connection& c, RecordingSink& s) {
                 auto r = tb::db::in_transaction(c, [&](Connection& conn) -> Result<void> {
                     TB_TRY_VOID(change(conn, s, "kept"));
                     // The failed step comes back as the value false, not as an error, so TB_TRY
                     // does not leave the outer lambda and "kept" still commits. Only its count,
                     // 1, is heard and only its row stays.
                     TB_TRY(bool done, tb::db::in_contained_savepoint(conn, "test", [&](Connection& inner) -> Result<void> {
                         TB_TRY_VOID(change(inner, s, "undone"));
                         return tb::AppError::other("step failed");
                     }));
                     EXPECT_FALSE(done);
                     return {};
                 });
                 ASSERT_TRUE(r.ok());
             },
             {1}, 1},
        Case{"ACommittedSavepointWithItsTransaction",
             [](Connection& c, RecordingSink& s) {
                 auto r = tb::db::in_transaction(c, [&](Connection& conn) -> Result<void> {
                     TB_TRY(bool done, tb::db::in_contained_savepoint(conn, "test", [&](Connection& inner) {
                         return change(inner, s, "m1");
                     }));
                     EXPECT_TRUE(done);
                     EXPECT_TRUE(s.outbox.empty()) << "heard before the outer commit";
                     // The savepoint succeeded, yet its change still hangs on the outer
                     // transaction: this error discards the row and the event, hence no events and
                     // 0 rows.
                     return tb::AppError::validation("the whole command fails");
                 });
                 ASSERT_FALSE(r.ok());
             },
             {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ContainedSavepoint, WritesTheErrorItContains) {
    auto c = Connection::open_memory();
    ASSERT_TRUE(c.ok());
    ::testing::internal::CaptureStderr();
    auto r = tb::db::in_contained_savepoint(**c, "matter_files", [](Connection&) -> Result<void> {
        return tb::AppError::not_found("Matter not found: m9");
    });
    // Ends the capture before the first ASSERT that follows, which could otherwise return with
    // stderr still redirected.
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(r.value());
    // Compared whole: the label in brackets, the error's kind, then its message. Any other output
    // on stderr during the call would fail this too.
    EXPECT_EQ(err, "[matter_files] step undone: Not found: Matter not found: m9\n");
}

}  // namespace
}  // namespace tbtest
