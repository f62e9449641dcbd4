/*
 * Reads lenient RFC 3339 text into seconds and nanoseconds since 1970 in UTC, and writes such a
 * point back as text. The reading helpers share one pattern: each takes what it accepts off the
 * front of the view, or sets err to a fixed text and answers false, so parse_date_time can chain
 * them and stop at the first failure. Calendar arithmetic runs through a day count, with
 * days_from_civil used for reading and civil_from_days for writing. The Codec functions at the end
 * join both directions to the JSON layer, and both of its readers go through parse_date_time.
 */
#include "json/date_time.hpp"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <limits>

namespace tb::json {

namespace {

// The date library's reasons for refusing a text, in its own words.
constexpr const char* kOutOfRange = "input is out of range";
constexpr const char* kInvalid = "input contains invalid characters";
constexpr const char* kTooShort = "premature end of input";
constexpr const char* kTooLong = "trailing input";

// The range of dates the date library can hold.
constexpr std::int64_t kMinYear = -262143;
constexpr std::int64_t kMaxYear = 262142;

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the year's end, where it shifts no other month.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are moved down first: year -1 gives era -1
    // and yoe 399, which keeps yoe within 0..399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // The day within the March-based year, from 0: 1 March gives 0 and 1 January gives 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days, and the last term moves day 0 to 1970-01-01. For that
    // date era is 4 and doe is 135080, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The inverse of days_from_civil, by the same March-based years. For z = 0 it finds era 4, yoe
// 369, doy 306 and mp 10, which is 1 January, and the last line turns 1969 into 1970.
void civil_from_days(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Taking out the leap days first leaves 365 days to each year, so the division gives the year
    // within the era, 0..399.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

bool leap_year(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must be 1..12, as it indexes the table; the parser has checked that before it calls.
unsigned days_in_month(std::int64_t y, unsigned m) {
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap_year(y) ? 29 : kDays[m - 1];
}

// Length of the white-space character at the front of `s` (Unicode White_Space),
// or 0 when it starts with anything else.
std::size_t space_len(std::string_view s) {
    if (s.empty()) return 0;
    // Bytes past the end read as 0, so a character cut short at the end of the text matches none
    // of the sequences below.
    auto b = [&](std::size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u; };
    unsigned c0 = b(0);
    if (c0 == ' ' || (c0 >= 0x09 && c0 <= 0x0D)) return 1;
    if (c0 == 0xC2 && (b(1) == 0x85 || b(1) == 0xA0)) return 2;
    if (c0 == 0xE1 && b(1) == 0x9A && b(2) == 0x80) return 3;  // U+1680
    if (c0 == 0xE2 && b(1) == 0x80) {
        unsigned c2 = b(2);
        // U+2000 to U+200A, U+2028, U+2029 and U+202F.
        if ((c2 >= 0x80 && c2 <= 0x8A) || c2 == 0xA8 || c2 == 0xA9 || c2 == 0xAF) return 3;
    }
    if (c0 == 0xE2 && b(1) == 0x81 && b(2) == 0x9F) return 3;  // U+205F
    if (c0 == 0xE3 && b(1) == 0x80 && b(2) == 0x80) return 3;  // U+3000
    return 0;
}

void trim_start(std::string_view& s) {
    while (std::size_t n = space_len(s)) s.remove_prefix(n);
}

// Up to `max` digits, at least `min`.
bool number(std::string_view& s, std::size_t min, std::size_t max, std::int64_t& n, const char*& err) {
    if (s.size() < min) {
        err = kTooShort;
        return false;
    }
    n = 0;
    const std::size_t lim = std::min(max, s.size());
    for (std::size_t i = 0; i < lim; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < '0' || c > '9') {
            // A non-digit is an error only while digits are still owed; after that it ends the
            // number and stays in s for the next reader.
            if (i < min) {
                err = kInvalid;
                return false;
            }
            s.remove_prefix(i);
            return true;
        }
        const int d = c - '0';
        // Tested before multiplying, since signed overflow is undefined. The signed year has no
        // limit on its digits and can get here.
        if (n > (std::numeric_limits<std::int64_t>::max() - d) / 10) {
            err = kOutOfRange;
            return false;
        }
        n = n * 10 + d;
    }
    s.remove_prefix(lim);
    return true;
}

// One numeric field: leading white space is skipped; the year alone may carry
// a sign, and then any number of digits.
bool field(std::string_view& s, std::size_t width, bool is_signed, std::int64_t lo, std::int64_t hi, std::int64_t& v,
           const char*& err) {
    trim_start(s);
    // A sign lifts the width limit: "+12024-01-01" reads as the year 12024, while "12024-01-01"
    // stops after 1202 and then fails on the 4, where a "-" is due.
    if (is_signed && !s.empty() && (s[0] == '-' || s[0] == '+')) {
        const bool neg = s[0] == '-';
        s.remove_prefix(1);
        if (!number(s, 1, std::numeric_limits<std::size_t>::max(), v, err)) return false;
        if (neg) v = -v;
    } else if (!number(s, 1, width, v, err)) {
        return false;
    }
    if (v < lo || v > hi) {
        err = kOutOfRange;
        return false;
    }
    return true;
}

bool literal(std::string_view& s, char c, const char*& err) {
    if (s.empty()) {
        err = kTooShort;
        return false;
    }
    if (s[0] != c) {
        err = kInvalid;
        return false;
    }
    s.remove_prefix(1);
    return true;
}

// Only fetches the two bytes; the caller checks that they are digits and takes them off the view.
bool two_digits(std::string_view s, unsigned char& a, unsigned char& b) {
    if (s.size() < 2) return false;
    a = static_cast<unsigned char>(s[0]);
    b = static_cast<unsigned char>(s[1]);
    return true;
}

// "Z", "z", or a sign (+, -, U+2212) with hh, separators, mm.
bool offset(std::string_view& s, std::int64_t& secs, const char*& err) {
    if (!s.empty() && (s[0] == 'Z' || s[0] == 'z')) {
        s.remove_prefix(1);
        secs = 0;
        return true;
    }
    bool neg = false;
    if (s.empty()) {
        err = kTooShort;
        return false;
    }
    if (s[0] == '+') {
        s.remove_prefix(1);
    } else if (s[0] == '-') {
        neg = true;
        s.remove_prefix(1);
    } else if (s.substr(0, 3) == "\xE2\x88\x92") {
        neg = true;
        s.remove_prefix(3);
    } else {
        err = kInvalid;
        return false;
    }
    unsigned char a = 0, b = 0;
    if (!two_digits(s, a, b)) {
        err = kTooShort;
        return false;
    }
    if (a < '0' || a > '9' || b < '0' || b > '9') {
        err = kInvalid;
        return false;
    }
    const int hours = (a - '0') * 10 + (b - '0');
    s.remove_prefix(2);
    // Any run of colons and white space may part hours and minutes, even an empty one: "+0530",
    // "+05:30" and "+05 : 30" all give 19800 seconds.
    for (;;) {
        if (!s.empty() && s[0] == ':') s.remove_prefix(1);
        else if (std::size_t n = space_len(s)) s.remove_prefix(n);
        else break;
    }
    if (!two_digits(s, a, b)) {
        err = kTooShort;
        return false;
    }
    if (b < '0' || b > '9' || a < '0' || a > '9') {
        err = kInvalid;
        return false;
    }
    // The tens digit alone settles that minutes stay below 60. Hours up to 99 pass here;
    // parse_date_time refuses offsets of a day or more.
    if (a > '5') {
        err = kOutOfRange;
        return false;
    }
    const int minutes = (a - '0') * 10 + (b - '0');
    s.remove_prefix(2);
    secs = (hours * 3600 + minutes * 60) * (neg ? -1 : 1);
    return true;
}

}  // namespace

UtcDateTime UtcDateTime::from_sys(std::chrono::sys_time<std::chrono::nanoseconds> t) {
    // Rounding down, not toward zero, keeps nanos from going negative before 1970: a quarter
    // second before it becomes seconds -1 and nanos 750000000.
    auto secs = std::chrono::floor<std::chrono::seconds>(t);
    return UtcDateTime{secs.time_since_epoch().count(), static_cast<std::uint32_t>((t - secs).count())};
}

std::chrono::sys_time<std::chrono::nanoseconds> UtcDateTime::to_sys() const {
    // A leap second's nanos carry over here, so 23:59:60 becomes 00:00:00 of the next day and
    // from_sys does not give it back.
    return std::chrono::sys_time<std::chrono::nanoseconds>(std::chrono::seconds(seconds) +
                                                          std::chrono::nanoseconds(nanos));
}

std::optional<UtcDateTime> parse_date_time(std::string_view s, std::string& err_out) {
    const char* err = nullptr;
    // err_out is written only on failure, and the caller's string stays untouched when the text
    // reads.
    auto fail = [&]() -> std::optional<UtcDateTime> {
        err_out = err;
        return std::nullopt;
    };
    std::int64_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, nano = 0, off = 0;
    // Date: year, "-", month, "-", day, white space allowed before each part.
    if (!field(s, 4, true, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), year,
               err))
        return fail();
    trim_start(s);
    if (!literal(s, '-', err) || !field(s, 2, false, 1, 12, month, err)) return fail();
    trim_start(s);
    if (!literal(s, '-', err) || !field(s, 2, false, 1, 31, day, err)) return fail();
    // Date and time are parted by one "T", "t" or space.
    if (s.empty()) {
        err = kTooShort;
        return fail();
    }
    if (s[0] != 'T' && s[0] != 't' && s[0] != ' ') {
        err = kInvalid;
        return fail();
    }
    // Only one separator is taken, but the hour field skips further white space. After a space, a
    // "T" is therefore refused.
    s.remove_prefix(1);
    if (!field(s, 2, false, 0, 23, hour, err)) return fail();
    trim_start(s);
    if (!literal(s, ':', err) || !field(s, 2, false, 0, 59, minute, err)) return fail();
    trim_start(s);
    if (!literal(s, ':', err) || !field(s, 2, false, 0, 60, second, err)) return fail();
    if (!s.empty() && s[0] == '.') {
        s.remove_prefix(1);
        const std::size_t before = s.size();
        if (!number(s, 1, 9, nano, err)) return fail();
        static constexpr std::int64_t kScale[] = {0,      100000000, 10000000, 1000000, 100000,
                                                  10000,  1000,      100,      10,      1};
        // The number of digits read picks the factor that makes them nanoseconds: ".25" reads as
        // 25 with two digits, times 10000000 is 250000000.
        nano *= kScale[before - s.size()];
        while (!s.empty() && s[0] >= '0' && s[0] <= '9') s.remove_prefix(1);  // digits past the ninth
    }
    trim_start(s);
    // Setting bit 0x20 folds ASCII letters to lower case. This comes before offset(), which would
    // refuse the "U"; a text with no offset at all ends there as too short.
    if (s.size() >= 3 && (s[0] | 0x20) == 'u' && (s[1] | 0x20) == 't' && (s[2] | 0x20) == 'c') {
        s.remove_prefix(3);
        off = 0;
    } else if (!offset(s, off, err)) {
        return fail();
    }
    trim_start(s);
    if (!s.empty()) {
        err = kTooLong;
        return fail();
    }
    // The date must exist and lie within the library's range; so must the
    // offset (under a day) and the time once moved to UTC.
    if (year < kMinYear || year > kMaxYear || day > days_in_month(year, static_cast<unsigned>(month)) ||
        off <= -86400 || off >= 86400) {
        err = kOutOfRange;
        return fail();
    }
    // A leap second is held on the 59th second with its nanoseconds past 1e9.
    std::int64_t sec = second;
    // Second 60 is accepted in any minute, not only the last of a day. The largest nano is then
    // 1999999999, which still fits 32 bits.
    if (second == 60) {
        sec = 59;
        nano += 1000000000;
    }
    const std::int64_t days = days_from_civil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    // Local time is ahead of UTC by a positive offset, so the offset is subtracted:
    // 1970-01-01T01:00:00+02:00 gives 3600 - 7200 = -3600.
    const std::int64_t utc = days * 86400 + hour * 3600 + minute * 60 + sec - off;
    const std::int64_t lo = days_from_civil(kMinYear, 1, 1) * 86400;
    const std::int64_t hi = days_from_civil(kMaxYear, 12, 31) * 86400 + 86399;
    // An offset can push a date at either edge of the range past it, so the moved time is checked
    // again.
    if (utc < lo || utc > hi) {
        err = kOutOfRange;
        return fail();
    }
    return UtcDateTime{utc, static_cast<std::uint32_t>(nano)};
}

void write_date_time(std::string& out, const UtcDateTime& t) {
    std::int64_t days = t.seconds / 86400;
    std::int64_t rem = t.seconds % 86400;
    // The remainder of a negative count is negative, so a day is borrowed: -1 becomes day -1 and
    // second 86399, which is 1969-12-31T23:59:59.
    if (rem < 0) {
        rem += 86400;
        --days;
    }
    std::int64_t y = 0;
    unsigned m = 0, d = 0;
    civil_from_days(days, y, m, d);
    auto sec = static_cast<unsigned>(rem % 60);
    std::uint32_t nano = t.nanos;
    // Undoes the reader's storage of a leap second, so 59 with nanos past 1e9 is written as ":60"
    // again.
    if (nano >= 1000000000) {
        sec += 1;
        nano -= 1000000000;
    }
    char buf[64];
    int n = 0;
    const auto hour = static_cast<unsigned>(rem / 3600), minute = static_cast<unsigned>(rem / 60 % 60);
    if (y >= 0 && y <= 9999 && sec < 100) {
        // The common shape, written digit by digit: lists write one or more
        // of these a row.
        auto two = [](char* p, unsigned v) {
            p[0] = static_cast<char>('0' + v / 10);
            p[1] = static_cast<char>('0' + v % 10);
        };
        const auto year = static_cast<unsigned>(y);
        two(buf, year / 100);
        two(buf + 2, year % 100);
        buf[4] = '-';
        two(buf + 5, m);
        buf[7] = '-';
        two(buf + 8, d);
        buf[10] = 'T';
        two(buf + 11, hour);
        buf[13] = ':';
        two(buf + 14, minute);
        buf[16] = ':';
        two(buf + 17, sec);
        out.append(buf, 19);
    } else {
        // Years outside 0..9999 get a sign and at least four digits, such as "+12024" or "-0001";
        // without the sign the reader would stop after four digits.
        if (y >= 0 && y <= 9999) n = std::snprintf(buf, sizeof buf, "%04lld", static_cast<long long>(y));
        else n = std::snprintf(buf, sizeof buf, "%+05lld", static_cast<long long>(y));
        out.append(buf, static_cast<std::size_t>(n));
        n = std::snprintf(buf, sizeof buf, "-%02u-%02uT%02u:%02u:%02u", m, d, hour, minute, sec);
        out.append(buf, static_cast<std::size_t>(n));
    }
    if (nano != 0) {
        // Trailing zeros are dropped three at a time: 250000000 gives ".250", 250000 gives
        // ".000250" and 1500 gives ".000001500".
        if (nano % 1000000 == 0) n = std::snprintf(buf, sizeof buf, ".%03u", nano / 1000000);
        else if (nano % 1000 == 0) n = std::snprintf(buf, sizeof buf, ".%06u", nano / 1000);
        else n = std::snprintf(buf, sizeof buf, ".%09u", nano);
        out.append(buf, static_cast<std::size_t>(n));
    }
    out += 'Z';
}

std::string format_date_time(const UtcDateTime& t) {
    std::string out;
    write_date_time(out, t);
    return out;
}

bool Codec<UtcDateTime>::read_value(const nlohmann::json& v, UtcDateTime& out, ValueCtx& c) {
    if (!v.is_string()) return c.fail(invalid_type_text(describe_found(v), kDateTimeExpected));
    std::string err;
    auto t = parse_date_time(v.get_ref<const std::string&>(), err);
    if (!t) return c.fail(std::move(err));
    // Assigned only after a full parse, so a failed read leaves out as it was.
    out = *t;
    return true;
}

bool Codec<UtcDateTime>::read_text(TextReader& r, UtcDateTime& out) {
    int c = r.skip_ws();
    if (c < 0) return r.peek_error("EOF while parsing a value");
    if (c != '"') {
        r.invalid_type(kDateTimeExpected);
        r.fix();
        return false;
    }
    // The opening quote has only been looked at so far and must be taken before the string's body
    // is read.
    r.eat();
    std::string text;
    if (!r.parse_string_body(text)) return false;
    std::string err;
    auto t = parse_date_time(text, err);
    if (!t) {
        r.custom(std::move(err));
        r.fix();
        return false;
    }
    out = *t;
    return true;
}

void Codec<UtcDateTime>::write(std::string& out, const UtcDateTime& v) {
    // The text holds only digits, signs, colons, a point, "T" and "Z", so it can be quoted without
    // escaping.
    out += '"';
    write_date_time(out, v);
    out += '"';
}

void Codec<UtcDateTime>::to_value(nlohmann::json& out, const UtcDateTime& v) { out = format_date_time(v); }

const detail::TypeOps OpsOf<UtcDateTime>::ops = detail::LeafOps<UtcDateTime>::ops;

}  // namespace tb::json
