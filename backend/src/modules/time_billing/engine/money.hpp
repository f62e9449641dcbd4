#pragma once
// Time into money: the charge of some minutes at an hourly rate, and the
// whole minutes a running timer has counted.
#include <cstdint>

namespace tb::billing {

// rate x (minutes / 60), to the nearest cent with halves away from zero,
// held to the 64-bit range (not a number: 0). 90 min at 25000 is 37500,
// 7 min at 150 is 18 (17.5 rounds up).
std::int64_t amount_for_minutes(std::int64_t rate_cents, std::int64_t minutes);

// Whole seconds elapsed, as minutes rounded half away from zero, at least 1:
// 29 s and 89 s are 1, 90 s is 2, 61 min 29 s is 61; a start in the future is 1.
std::int32_t timer_minutes(std::int64_t elapsed_seconds);

}  // namespace tb::billing
