#pragma once
// For the tests of start-up itself: a database file set up (migrated and
// seeded) in a folder, and counting queries against it.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "db/database.hpp"
#include "db/row_readers.hpp"

namespace tbtest {

// A failed start fails the test and answers null.
inline std::unique_ptr<tb::db::Connection> start_database(const std::filesystem::path& dir) {
    auto r = tb::db::setup_database(dir);
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message());
    return r.ok() ? std::move(r).value() : nullptr;
}

// The single number `sql` answers; a failed query fails the test and answers -1.
inline std::int64_t count_rows(tb::db::Connection& c, const std::string& sql) {
    auto r = tb::db::read_count(c, sql);
    EXPECT_TRUE(r.ok()) << sql << ": " << (r.ok() ? "" : r.error().message());
    return r.ok() ? *r : -1;
}

// A query answering one number, and the number the test expects of it.
struct CountCase {
    const char* sql;
    std::int64_t n;
};

// Each case's count, checked against the file after start-up.
template <std::size_t N>
void expect_counts(tb::db::Connection& c, const CountCase (&cases)[N]) {
    for (const auto& k : cases) EXPECT_EQ(count_rows(c, k.sql), k.n) << k.sql;
}

}  // namespace tbtest
