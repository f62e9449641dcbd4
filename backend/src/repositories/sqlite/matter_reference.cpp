/*
 * Takes each matter reference from a counter row per year in `app_meta`: the row is made if
 * needed, read, raised by one, written back, and the new number formatted. Reading and writing are
 * separate statements, so nothing else may touch the counter between them.
 */
#include "repositories/sqlite/matter_reference.hpp"

#include <fmt/format.h>

#include <limits>

#include "db/app_meta.hpp"

namespace tb {

std::string format_matter_reference(std::string_view year, std::uint64_t number) {
    return fmt::format("{}/{:04}", year, number);
}

std::optional<std::uint32_t> parse_matter_ref_counter(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t v = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return std::nullopt;
        v = v * 10 + static_cast<std::uint64_t>(ch - '0');
        // Checked after each digit, so `v` is at most 32 bits wide before the next multiplication
        // and the 64-bit sum cannot overflow, however long the text: 4294967295 is taken,
        // 4294967296 is refused at its last digit.
        if (v > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    }
    return static_cast<std::uint32_t>(v);
}

Result<std::string> next_matter_reference_for_year(db::Connection& c, std::string_view year) {
    const std::string key = "matter_ref_" + std::string(year);
    TB_TRY(std::int64_t exists, c.scalar_int("SELECT COUNT(*) > 0 FROM app_meta WHERE key = ?1", key));
    // Starting the row at 0 gives the UPDATE below a row to change and makes the year's first
    // number 1.
    if (!exists) TB_TRY_VOID(c.execute("INSERT INTO app_meta (key, value) VALUES (?1, '0')", key));
    TB_TRY(auto stored, c.scalar_text("SELECT value FROM app_meta WHERE key = ?1", key));
    std::uint64_t next = 1;
    if (stored) {
        if (auto n = parse_matter_ref_counter(*stored)) {
            // The counter is a 32-bit count: rather than wrap to a number
            // already handed out, refuse once the year's numbers run out.
            if (*n == std::numeric_limits<std::uint32_t>::max())
                return AppError::validation("Matter reference numbers for " + std::string(year) + " are exhausted");
            next = static_cast<std::uint64_t>(*n) + 1;
        }
    }
    TB_TRY_VOID(c.execute("UPDATE app_meta SET value = ?1 WHERE key = ?2", std::to_string(next), key));
    return format_matter_reference(year, next);
}

Result<std::string> next_matter_reference(db::Connection& c) {
    return next_matter_reference_for_year(c, db::current_utc_year());
}

}  // namespace tb
