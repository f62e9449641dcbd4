#pragma once
// The one form money is printed in wherever a solicitor reads it, on screen
// or on paper: "€1,234.56", "€0.00", and a negative amount with its sign
// before the euro sign, the minus sign (U+2212) the screens write: "−€2.50".
#include <cstdint>
#include <string>

namespace tb::money {

std::string euro_cents(std::int64_t cents);

// A cent amount as a decimal with two places and no grouping, its sign
// before the digits: "1234.56", "-0.05", "0.00".
std::string cents_decimal(std::int64_t cents);

// The plain form the client account's documents print money in: the euro
// sign, then the decimal as it stands, "€1234.56", "€-12.50".
std::string euro_cents_plain(std::int64_t cents);

}  // namespace tb::money
