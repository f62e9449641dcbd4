// tb_day(), the SQL day a stored date names as every connection answers it:
// a date the shared reader takes, leading zeros or not, written "%Y-%m-%d";
// anything else given back as it came, so it keeps its old order.
#include <gtest/gtest.h>

#include <string>

#include "db/sqlite.hpp"

namespace tbtest {
namespace {

using tb::db::Connection;

TEST(DaySql, ADateIsWrittenAsTheDayItNamesAndAnythingElseComesBackUnchanged) {
    auto opened = Connection::open_memory();
    ASSERT_TRUE(opened.ok()) << opened.error().message();
    Connection& c = *opened.value();
    struct Case {
        const char* value;  // an SQL literal
        const char* day;    // quote() of tb_day(value)
    };
    const Case cases[] = {
        {"'2026-3-1'", "'2026-03-01'"},
        {"'2026-03-01'", "'2026-03-01'"},
        {"'2026-12-5'", "'2026-12-05'"},
        {"'26-3-1'", "'0026-03-01'"},
        {"'2028-2-29'", "'2028-02-29'"},
        // Not a date: as it came.
        {"'2026-2-30'", "'2026-2-30'"},
        {"'2026-03-01T10:00:00Z'", "'2026-03-01T10:00:00Z'"},
        {"' 2026-3-1'", "' 2026-3-1'"},
        {"'1 March 2026'", "'1 March 2026'"},
        {"''", "''"},
        {"NULL", "NULL"},
        {"20260301", "20260301"},
    };
    for (const auto& k : cases) {
        auto day = c.scalar_text(std::string("SELECT quote(tb_day(") + k.value + "))");
        ASSERT_TRUE(day.ok()) << k.value << ": " << day.error().message();
        EXPECT_EQ(day.value(), k.day) << k.value;
    }
}

}  // namespace
}  // namespace tbtest
