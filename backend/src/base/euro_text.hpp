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

// A double written as printf's "%.*f" writes it, to the given number of
// decimals, sign and all ("-0.00" stays for the caller to judge), and never
// cut short: the largest double comes out with all its 309 digits.
std::string fixed_decimals(double value, int decimals);

}  // namespace tb::money
