// The forms a solicitor reads money and dates in, whichever tool prints
// them: "€1,234.56" with the sign before the euro, and "18/12/2026".
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "base/euro_text.hpp"
#include "base/iso_date.hpp"

namespace {

TEST(BaseReaderForms, MoneyAndDates) {
    struct Money {
        // The expected texts are split after \xAC because a hex escape takes in every hex digit
        // that follows it, and the amount's first digit would be swallowed. The minus is the
        // three-byte sign U+2212, not the ASCII hyphen.
        std::int64_t cents;
        std::string text;
    } money[] = {{0, "\xE2\x82\xAC" "0.00"},
                 {7, "\xE2\x82\xAC" "0.07"},
                 {-250, "\xE2\x88\x92\xE2\x82\xAC" "2.50"},
                 {100000, "\xE2\x82\xAC" "1,000.00"},
                 {-123456789, "\xE2\x88\x92\xE2\x82\xAC" "1,234,567.89"},
                 {std::numeric_limits<std::int64_t>::min(), "\xE2\x88\x92\xE2\x82\xAC" "92,233,720,368,547,758.08"}};
    // The smallest int64 is among the rows because its magnitude, 9223372036854775808, does not
    // fit in an int64, so plainly negating the cents would overflow.
    for (const auto& m : money) EXPECT_EQ(tb::money::euro_cents(m.cents), m.text) << m.cents;
    // The short form leaves out only cents that are none.
    const std::pair<double, std::string> short_forms[] = {{3000.0, "\xE2\x82\xAC" "3,000"},
                                                          {1000000.0, "\xE2\x82\xAC" "1,000,000"},
                                                          {2999.999, "\xE2\x82\xAC" "3,000"},
                                                          {0.5, "\xE2\x82\xAC" "0.50"},
                                                          {1999.75, "\xE2\x82\xAC" "1,999.75"},
                                                          {-2.5, "\xE2\x88\x92\xE2\x82\xAC" "2.50"}};
    // Whether cents show is settled after rounding: 2999.999 becomes 3000.00 and prints without
    // them, while 0.5 keeps both digits as 0.50.
    for (const auto& [euros, text] : short_forms) EXPECT_EQ(tb::money::euro_short(euros), text) << euros;
    struct Date {
        std::string in, out;
    } dates[] = {{"2026-12-18", "18/12/2026"}, {"2026-03-05T10:00:00Z", "05/03/2026"},
                 {"2026-02-30", "2026-02-30"}, {"18/12/2026", "18/12/2026"}, {"", ""}, {"Pending", "Pending"}};
    // Only a real calendar date in ISO form is turned round, with a time after it dropped. 30
    // February, a date already turned, an empty text and a plain word come back as they were.
    for (const auto& d : dates) EXPECT_EQ(tb::dates::irish_date(d.in), d.out) << d.in;
}

TEST(BaseReaderForms, FixedDecimalsNeverCutShort) {
    // The longest whole part is taken from the function itself and reused in the last row; its
    // length and leading digits are checked separately at the end.
    const std::string max_whole = tb::money::fixed_decimals(std::numeric_limits<double>::max(), 0);
    struct Case {
        double value;
        int decimals;
        std::string text;
    } cases[] = {{1234.5, 2, "1234.50"},
                 {-2.5, 2, "-2.50"},
                 {0.125, 2, "0.12"},  // the half as stored: to the even cent
                 {0.375, 2, "0.38"},
                 {2.675, 2, "2.67"},  // stored just below the half
                 {-0.001, 2, "-0.00"},
                 {1234.5, 0, "1234"},
                 {12.25, 1, "12.2"},
                 {1e70, 2, "10000000000000000725314363815292351261583744096465219555182101554790400.00"},
                 {-1e70, 0, "-10000000000000000725314363815292351261583744096465219555182101554790400"},
                 {std::numeric_limits<double>::max(), 2, max_whole + ".00"}};
    // Exact halves go to the even digit, so 0.125 gives 0.12, 0.375 gives 0.38 and 1234.5 gives
    // 1234. A negative value that rounds to zero keeps its sign.
    for (const auto& c : cases) EXPECT_EQ(tb::money::fixed_decimals(c.value, c.decimals), c.text) << c.value;
    // The largest double is about 1.797e308, which is 309 digits before the point, so a short
    // fixed buffer would cut it.
    EXPECT_EQ(max_whole.size(), 309u);
    EXPECT_EQ(max_whole.substr(0, 17), "17976931348623157");
}

// Euros to whole cents by the rule `round_to_cents` keeps: a half cent away
// from zero as the amount reads in decimals, though 1.005 is held as 1.00499….
TEST(BaseReaderForms, WholeCentsTakeAHalfCentAsTheAmountReads) {
    constexpr auto most = std::numeric_limits<std::int64_t>::max();
    constexpr auto least = std::numeric_limits<std::int64_t>::min();
    // Here 0.125 gives 13 cents, where fixed_decimals above prints 0.12: the two follow different
    // rules for a half. Amounts beyond the int64 range stop at its ends, as 1e17 euros would be
    // 1e19 cents against a limit near 9.22e18; infinities do the same, and NaN counts as 0.
    struct Case {
        double euros;
        std::int64_t cents;
    } cases[] = {{1.005, 101},
                 {-1.005, -101},
                 {137.295, 13730},
                 {0.125, 13},
                 {1234.567, 123457},
                 {137.294, 13729},
                 {-0.004, 0},
                 {0.0, 0},
                 {99999999999.995, 10000000000000},
                 {1e17, most},
                 {-1e17, least},
                 {std::numeric_limits<double>::infinity(), most},
                 {-std::numeric_limits<double>::infinity(), least},
                 {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const auto& c : cases) EXPECT_EQ(tb::money::cents_of(c.euros), c.cents) << c.euros;
}

}  // namespace
