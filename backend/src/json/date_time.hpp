#pragma once
// A point in time held in UTC, as the tools' records carry `created_at`,
// `updated_at`, `deleted_at` and the like.
//
// Reading takes RFC 3339 text in the date library's lenient form: the date as
// year-month-day, then "T", "t" or a space, then hh:mm:ss with an optional
// fraction, then "Z", "z", "UTC" (any case) or a signed hh:mm offset; the time
// is moved to UTC. A text that does not read fails with the date library's
// own words ("premature end of input", "input contains invalid characters",
// "trailing input", "input is out of range", ...). A value of any other JSON
// kind fails with "invalid type: <found>, expected an RFC 3339 formatted date
// and time string".
//
// Writing gives RFC 3339 in UTC ending in "Z", whole seconds always, and a
// fraction of 3, 6 or 9 digits only when there is one (the fewest that hold it).
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "json/json.hpp"

namespace tb::json {

struct UtcDateTime {
    // Seconds since 1970-01-01T00:00:00Z.
    std::int64_t seconds = 0;
    // 0..999'999'999; 1e9 and above only for a leap second, which the reader
    // accepts as ":60" and which is held on the 59th second of its minute.
    std::uint32_t nanos = 0;

    bool operator==(const UtcDateTime&) const = default;

    static UtcDateTime from_sys(std::chrono::sys_time<std::chrono::nanoseconds> t);
    std::chrono::sys_time<std::chrono::nanoseconds> to_sys() const;
};

inline constexpr std::string_view kDateTimeExpected = "an RFC 3339 formatted date and time string";

// The lenient RFC 3339 reading; on failure `err` holds the date library's text.
std::optional<UtcDateTime> parse_date_time(std::string_view text, std::string& err);
// "2024-03-01T08:30:00Z", "2024-03-01T08:30:00.250Z".
void write_date_time(std::string& out, const UtcDateTime& t);
std::string format_date_time(const UtcDateTime& t);

template <>
struct Codec<UtcDateTime> {
    using written_as = std::string;  // RFC 3339 text
    static bool read_value(const nlohmann::json& v, UtcDateTime& out, ValueCtx& c);
    static bool read_text(TextReader& r, UtcDateTime& out);
    static void write(std::string& out, const UtcDateTime& v);
    static void to_value(nlohmann::json& out, const UtcDateTime& v);
};
template <>
struct OpsOf<UtcDateTime> {
    static const detail::TypeOps ops;
};

}  // namespace tb::json
