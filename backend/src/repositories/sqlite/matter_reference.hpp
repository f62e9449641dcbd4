#pragma once
// Matter references: the UTC year, "/" and a per-year counter of at least
// four digits (2025/0001, 2025/10000). The counter lives in `app_meta` under
// "matter_ref_" + year and holds the last number handed out.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "db/sqlite.hpp"

namespace tb {

// Takes the next number of the current UTC year and answers its reference.
// The caller holds the database lock; run it inside the caller's transaction
// so that a failed create does not use up a number.
Result<std::string> next_matter_reference(db::Connection& c);

// The same for a given year (four digits); `next_matter_reference` uses the
// current UTC year.
Result<std::string> next_matter_reference_for_year(db::Connection& c, std::string_view year);

// "2025" and 42 give "2025/0042"; longer numbers are written in full.
std::string format_matter_reference(std::string_view year, std::uint64_t number);

// A stored counter value as an unsigned 32-bit decimal number (one leading
// "+" allowed, digits only); nothing when it does not read.
std::optional<std::uint32_t> parse_matter_ref_counter(std::string_view text);

}  // namespace tb
