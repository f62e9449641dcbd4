// Two helpers every list runs for each row: the UTF-8 check of a stored
// text (long ASCII runs are passed a word at a time) and the writing of a
// UTC time (the common years digit by digit).
#include <gtest/gtest.h>

#include <string>

#include "base/utf8.hpp"
#include "json/date_time.hpp"

namespace {

TEST(BaseUtf8, ValidityWhereverTheBadByteFalls) {
    // A fault at every offset around the eight-byte steps, after and among ASCII.
    for (std::size_t at = 0; at < 20; ++at) {
        std::string ascii(24, 'a');
        EXPECT_TRUE(tb::utf8::is_valid(ascii));
        std::string bad = ascii;
        bad[at] = static_cast<char>(0xFF);
        EXPECT_FALSE(tb::utf8::is_valid(bad)) << at;
        std::string cut = ascii.substr(0, at) + "\xC3";  // a sequence cut short at the end
        EXPECT_FALSE(tb::utf8::is_valid(cut)) << at;
        std::string good = ascii.substr(0, at) + "Se\xC3\xA1n \xE2\x82\xAC" + ascii;  // "Seán €"
        EXPECT_TRUE(tb::utf8::is_valid(good)) << at;
        std::string lone = ascii.substr(0, at) + "\x80" + ascii;  // a continuation byte alone
        EXPECT_FALSE(tb::utf8::is_valid(lone)) << at;
    }
    EXPECT_TRUE(tb::utf8::is_valid(""));
    EXPECT_FALSE(tb::utf8::is_valid("\xED\xA0\x80"));  // a surrogate
}

TEST(JsonTimeText, WrittenAsRfc3339InUtc) {
    struct Case {
        std::int64_t seconds;
        std::uint32_t nanos;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, "1970-01-01T00:00:00Z"},
        {1766140245, 0, "2025-12-19T10:30:45Z"},
        {1766140245, 5000000, "2025-12-19T10:30:45.005Z"},
        {1766140245, 123456000, "2025-12-19T10:30:45.123456Z"},
        {1766140245, 1, "2025-12-19T10:30:45.000000001Z"},
        {-1, 0, "1969-12-31T23:59:59Z"},
        {-62135596800, 0, "0001-01-01T00:00:00Z"},
        {253402300799, 0, "9999-12-31T23:59:59Z"},
        {253402300800, 0, "+10000-01-01T00:00:00Z"},
    };
    for (const auto& c : cases) {
        tb::json::UtcDateTime t;
        t.seconds = c.seconds;
        t.nanos = c.nanos;
        EXPECT_EQ(tb::json::format_date_time(t), c.text) << c.seconds;
    }
}

}  // namespace
