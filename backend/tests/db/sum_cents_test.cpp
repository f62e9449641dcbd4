// tb_sum_cents(), the SQL total of amounts in cents as every connection
// answers it: SUM's answer inside the 64-bit range, NULL for no row, and past
// the range its end, added row by row as the ledger's balance adds, where
// SUM fails the whole statement with "integer overflow".
#include <gtest/gtest.h>

#include <string>

#include "db/sqlite.hpp"

namespace tbtest {
namespace {

using tb::db::Connection;

TEST(SumCents, EachListOfAmountsAddsAsTheLedgerAddsIt) {
    auto opened = Connection::open_memory();
    ASSERT_TRUE(opened.ok()) << opened.error().message();
    Connection& c = *opened.value();
    struct Case {
        const char* rows;    // the amounts, in order, as a VALUES list
        const char* total;   // quote() of the total
    };
    const Case cases[] = {
        {"(1), (2), (NULL), (-5)", "-2"},
        {"(NULL)", "NULL"},
        {"(9000000000000000000), (9000000000000000000)", "9223372036854775807"},
        {"(-9000000000000000000), (-9000000000000000000)", "-9223372036854775808"},
        // Held at the end, then moved back off it.
        {"(9223372036854775807), (1), (-1)", "9223372036854775806"},
        // A figure an older build let go over to a real.
        {"(1.8e19)", "9223372036854775807"},
        {"(-1.8e19), (5)", "-9223372036854775803"},
        {"('12'), (30)", "42"},
    };
    for (const auto& k : cases) {
        auto total = c.scalar_text(std::string("SELECT quote(tb_sum_cents(column1)) FROM (VALUES ") + k.rows + ")");
        ASSERT_TRUE(total.ok()) << k.rows << ": " << total.error().message();
        EXPECT_EQ(total.value(), k.total) << k.rows;
    }
    EXPECT_EQ(c.scalar_text("SELECT quote(tb_sum_cents(1)) WHERE 0").value(), "NULL");
    auto text = c.scalar_text("SELECT tb_sum_cents(column1) FROM (VALUES ('twelve'))");
    ASSERT_FALSE(text.ok());
    EXPECT_NE(text.error().message().find("not a number of cents"), std::string::npos) << text.error().message();
}

}  // namespace
}  // namespace tbtest
