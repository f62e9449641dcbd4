/*
 * Turns UTC instants into RFC 3339 text and back, makes record ids, and reads and writes the key
 * and value rows of app_meta. Stored times go through one strict parser, whose result is either
 * narrowed to the nanosecond clock or passed on as seconds and nanoseconds. Unusable text gives an
 * empty result from parse_rfc3339 but the current moment from the two functions with a fallback.
 * The app_meta functions open no transaction, so a caller that needs several writes to stand
 * together must open one.
 */
#include "db/app_meta.hpp"

#include "base/crypto.hpp"
#include "base/uuid_text.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>

#include "db/row_readers.hpp"

namespace tb::db {

namespace {
using namespace std::chrono;

// Reads exactly n decimal digits at pos; a sign, a space or too short a text fails. The out value
// is set only on success.
bool digits(std::string_view s, std::size_t pos, std::size_t n, int& out) {
    if (pos + n > s.size()) return false;
    int v = 0;
    for (std::size_t i = pos; i < pos + n; ++i) {
        char ch = s[i];
        if (ch < '0' || ch > '9') return false;
        v = v * 10 + (ch - '0');
    }
    out = v;
    return true;
}
}  // namespace

std::string format_rfc3339(Timestamp t) {
    // Rounding down, not towards zero, keeps the time of day positive for instants before 1970.
    auto day = floor<days>(t);
    year_month_day ymd{day};
    hh_mm_ss<nanoseconds> hms{t - day};
    long long ns = hms.subseconds().count();
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02lld:%02lld:%02lld", static_cast<int>(ymd.year()),
                          static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                          static_cast<long long>(hms.hours().count()), static_cast<long long>(hms.minutes().count()),
                          static_cast<long long>(hms.seconds().count()));
    std::string out(buf, static_cast<std::size_t>(n));
    if (ns != 0) {
        char frac[32];
        // The fraction takes the shortest of 3, 6 or 9 digits that loses nothing: 250000000 ns
        // gives ".250", 250000 ns gives ".000250", 1500 ns gives ".000001500". Because the width
        // varies, such texts do not always sort as the times they name.
        if (ns % 1000000 == 0) std::snprintf(frac, sizeof frac, ".%03lld", ns / 1000000);
        else if (ns % 1000 == 0) std::snprintf(frac, sizeof frac, ".%06lld", ns / 1000);
        else std::snprintf(frac, sizeof frac, ".%09lld", ns);
        out += frac;
    }
    out += "+00:00";
    return out;
}

std::string now_rfc3339() { return format_rfc3339(time_point_cast<nanoseconds>(system_clock::now())); }

std::string current_utc_year() {
    year_month_day ymd{floor<days>(system_clock::now())};
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04d", static_cast<int>(ymd.year()));
    return buf;
}

namespace {

// A stored time as whole seconds since 1970 and the nanoseconds past them:
// seconds hold every four-digit year, where the nanosecond clock wraps past
// 2262 and before 1678.
struct StoredInstant {
    std::int64_t seconds = 0;
    std::int64_t nanos = 0;
};

std::optional<StoredInstant> parse_instant(std::string_view s) {
    int y, mo, d, h, mi, sec;
    // The length test stands before the first direct index, so every fixed position up to the
    // seconds can be read without a further check.
    if (!digits(s, 0, 4, y) || s.size() < 19 || s[4] != '-' || !digits(s, 5, 2, mo) || s[7] != '-' ||
        !digits(s, 8, 2, d))
        return std::nullopt;
    if (s[10] != 'T' && s[10] != 't' && s[10] != ' ') return std::nullopt;
    if (!digits(s, 11, 2, h) || s[13] != ':' || !digits(s, 14, 2, mi) || s[16] != ':' || !digits(s, 17, 2, sec))
        return std::nullopt;
    std::size_t pos = 19;
    long long frac_ns = 0;
    if (pos < s.size() && s[pos] == '.') {
        ++pos;
        std::size_t start = pos;
        // The first fraction digit is worth 100000000 ns, so ".25" adds 200000000 and 50000000.
        // After nine digits the scale reaches 0, and further digits are accepted but add nothing.
        long long scale = 100000000;
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
            frac_ns += (s[pos] - '0') * scale;
            scale /= 10;
            ++pos;
        }
        if (pos == start) return std::nullopt;
    }
    // An offset is required: "2024-05-01T10:00:00" alone is refused, not taken as UTC.
    if (pos >= s.size()) return std::nullopt;
    int offset_min = 0;
    if (s[pos] == 'Z' || s[pos] == 'z') {
        ++pos;
    } else if (s[pos] == '+' || s[pos] == '-') {
        // The colon between the offset's hours and minutes may be left out
        // ("+0100"), as a time in a command's argument may: a row holding one
        // is the time it names, not the moment it is read.
        int oh, om;
        if (!digits(s, pos + 1, 2, oh)) return std::nullopt;
        const std::size_t mm = pos + 3 < s.size() && s[pos + 3] == ':' ? pos + 4 : pos + 3;
        if (!digits(s, mm, 2, om)) return std::nullopt;
        if (oh > 23 || om > 59) return std::nullopt;
        // The offset is later subtracted to reach UTC: "+01:30" gives 90, so 10:00 becomes 08:30,
        // while "-01:30" gives -90 and 11:30.
        offset_min = (oh * 60 + om) * (s[pos] == '-' ? -1 : 1);
        pos = mm + 2;
    } else {
        return std::nullopt;
    }
    if (pos != s.size()) return std::nullopt;
    year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // The calendar check refuses days that do not exist, such as 30 February, which the digit
    // checks let through.
    if (!ymd.ok() || h > 23 || mi > 59 || sec > 60) return std::nullopt;
    // A leap second (:60) is counted as the first instant of the next minute.
    const sys_seconds t = sys_days{ymd} + hours{h} + minutes{mi} + seconds{sec} - minutes{offset_min};
    return StoredInstant{t.time_since_epoch().count(), frac_ns};
}

}  // namespace

std::optional<Timestamp> parse_rfc3339(std::string_view s) {
    const std::optional<StoredInstant> t = parse_instant(s);
    // A moment the nanosecond clock cannot hold is no time it can compare.
    constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / 1'000'000'000 - 1;
    // The limit is one second inside the clock's range, so adding the nanoseconds below cannot
    // overflow.
    if (!t || t->seconds > limit || t->seconds < -limit) return std::nullopt;
    return Timestamp{seconds{t->seconds} + nanoseconds{t->nanos}};
}

// Unlike parse_timestamp_or_now, this keeps years beyond the nanosecond clock: a stored time in
// 2300 comes back as itself here, but as the current moment there.
json::UtcDateTime stored_utc(std::string_view text) {
    if (const std::optional<StoredInstant> t = parse_instant(text))
        return json::UtcDateTime{t->seconds, static_cast<std::uint32_t>(t->nanos)};
    return json::UtcDateTime::from_sys(time_point_cast<nanoseconds>(system_clock::now()));
}

Timestamp parse_timestamp_or_now(std::string_view text) {
    if (auto t = parse_rfc3339(text)) return *t;
    return time_point_cast<nanoseconds>(system_clock::now());
}

std::string new_uuid_v4() {
    std::array<unsigned char, 16> b{};
    if (!crypto::random_bytes(b.data(), b.size())) {
        // The kernel's source cannot fail on a working system; keep ids unique anyway.
        std::random_device rd;
        for (auto& x : b) x = static_cast<unsigned char>(rd());
    }
    return uuid_text::v4_from_bytes(b);
}

// The same name gives the same id on every call, so changing the prefix or the hash would change
// the id of every name.
std::string name_based_uuid(std::string_view name) {
    crypto::open();
    // The prefix keeps these apart from any other hash of the same text.
    const std::string text = std::string("tollbrae-record-id\n").append(name);
    unsigned char digest[SHA256_DIGEST_LENGTH];
    crypto::SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    std::array<unsigned char, 16> b{};
    // Only the first 16 of the digest's 32 bytes go into the id.
    std::copy_n(digest, b.size(), b.begin());
    return uuid_text::from_bytes(b, 8);
}

std::optional<std::string> get_app_meta(Connection& c, std::string_view key) {
    auto r = read_single(c, "SELECT value FROM app_meta WHERE key = ?1", col_text, key);
    // A read error also becomes an empty result, so callers cannot tell it from a value that was
    // not found.
    if (!r.ok()) return std::nullopt;
    return std::move(r).value();
}

Result<void> set_app_meta(Connection& c, std::string_view key, std::string_view value) {
    TB_TRY_VOID(c.execute(
        "INSERT INTO app_meta (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value", key,
        value));
    return {};
}

// A value already stored is left as it is, whatever it holds. Here a failed read is returned as an
// error, not taken for a missing key.
Result<void> ensure_app_meta_zero(Connection& c, std::string_view key) {
    TB_TRY(bool present, read_single(c, "SELECT COUNT(*) > 0 FROM app_meta WHERE key = ?1", col_flag, key));
    if (present) return {};
    TB_TRY_VOID(c.execute("INSERT INTO app_meta (key, value) VALUES (?1, '0')", key));
    return {};
}

}  // namespace tb::db
