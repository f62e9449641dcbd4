#pragma once
// The one form money is printed in wherever a solicitor reads it, on screen
// or on paper: "€1,234.56", "€0.00", and a negative amount with its sign
// before the euro sign, the minus sign (U+2212) the screens write: "−€2.50".
#include <cstdint>
#include <string>

namespace tb::money {

std::string euro_cents(std::int64_t cents);

}  // namespace tb::money
