// The statement handle: one use at a time, clean after each use, binds
// checked, and a nested use of a running query's text never disturbs it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/sqlite.hpp"

namespace tbtest {
namespace {

using tb::Result;
using tb::db::Connection;
using tb::db::Row;

std::unique_ptr<Connection> scratch() {
    auto c = Connection::open_memory();
    EXPECT_TRUE(c.ok());
    EXPECT_TRUE((*c)->exec_batch("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT);"
                                 "INSERT INTO t (name) VALUES ('a'), ('b'), ('c');")
                    .ok());
    return std::move(c).value();
}

constexpr const char* kAll = "SELECT id, name FROM t ORDER BY id";

TEST(Statement, ANestedUseOfARunningQueryGetsItsOwnStatement) {
    auto c = scratch();
    std::vector<std::string> outer;
    std::vector<std::size_t> inner_counts;
    auto r = c->query(kAll, [&](const Row& row) -> Result<void> {
        outer.push_back(row.text(1));
        // The same text again while the outer statement is mid-way.
        TB_TRY(auto inner, c->query_all<std::string>(kAll, [](const Row& x) { return x.text(1); }));
        inner_counts.push_back(inner.size());
        return {};
    });
    ASSERT_TRUE(r.ok()) << r.error().message();
    EXPECT_EQ(outer, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(inner_counts, (std::vector<std::size_t>{3, 3, 3}));

    auto held = c->prepare(kAll);
    ASSERT_TRUE(held.ok());
    EXPECT_FALSE(held.value().fresh());
    auto nested = c->prepare(kAll);
    ASSERT_TRUE(nested.ok());
    EXPECT_TRUE(nested.value().fresh());
}

TEST(Statement, ResetsAndClearsItsBindingsWhenItGoes) {
    auto c = scratch();
    constexpr const char* kEcho = "SELECT ?1";
    {
        auto s = c->prepare(kEcho);
        ASSERT_TRUE(s.ok());
        ASSERT_TRUE(s.value().bind(std::string("kept?")).ok());
        ASSERT_TRUE(s.value().step().value());
        // Left mid-way, with a row still pending and a value bound.
    }
    auto s = c->prepare(kEcho);
    ASSERT_TRUE(s.ok());
    EXPECT_FALSE(s.value().fresh());  // the cached statement, back again
    ASSERT_TRUE(s.value().step().value());
    EXPECT_TRUE(s.value().row().is_null(0));
}

TEST(Statement, BindFailuresAreErrors) {
    auto c = scratch();
    auto r = c->execute("UPDATE t SET name = ?1 WHERE id = ?2", std::string("x"), 1, 99);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message(), "Database error: Wrong number of parameters passed to query. Got 3, needed 2");
    auto names = c->query_all<std::string>(kAll, [](const Row& x) { return x.text(1); });
    EXPECT_EQ(names.value(), (std::vector<std::string>{"a", "b", "c"}));  // nothing ran
}

// SQLite keeps no count of its allocations (each count is taken under one
// mutex for the whole process, which threads working side by side then
// queue at): the setting is made before SQLite first starts, so a
// connection open and at work shows no memory in use.
TEST(Statement, SqliteKeepsNoProcessWideCountOfItsAllocations) {
    auto c = scratch();
    ASSERT_TRUE(c->query_all<std::string>(kAll, [](const Row& x) { return x.text(1); }).ok());
    sqlite3_int64 used = -1, highest = -1;
    ASSERT_EQ(sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &used, &highest, 0), SQLITE_OK);
    EXPECT_EQ(used, 0);
    EXPECT_EQ(highest, 0);
}

}  // namespace
}  // namespace tbtest
