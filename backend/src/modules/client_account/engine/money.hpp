#pragma once
// Euro figures other tools hold as reals, turned into cents from their
// decimal digits: the shortest text that reads back to the same real is
// rounded at the third decimal, halves away from zero, so 35.125 is 3513
// and 1.005 is 101 (a product with a float would give 100).
#include <cstdint>
#include <optional>

namespace tb::client_account {

// The largest amount one ledger entry or statement line may carry,
// €9,999,999,999,999.99 (thirteen whole-euro digits, as the entry screen
// takes). Far below the 64-bit range of cents, so the balances, totals and
// reconciliations that add these amounts stay exact instead of being held
// at the end of the range.
inline constexpr std::int64_t kMaxAmountCents = 999'999'999'999'999;
inline constexpr const char* kMaxAmountText = "€9,999,999,999,999.99";

// None for a value that is not finite; a figure beyond the 64-bit range of
// cents takes the nearest end of it.
std::optional<std::int64_t> cents_from_euros(double euros);

}  // namespace tb::client_account
