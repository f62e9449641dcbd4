#pragma once
// The one form money is printed in wherever a solicitor reads it, on screen
// or on paper: "€1,234.56", "€0.00", and a negative amount with its sign
// before the euro sign, the minus sign (U+2212) the screens write: "−€2.50".
#include <cstdint>
#include <string>

namespace tb::money {

std::string euro_cents(std::int64_t cents);

// Euros to the cent (`cents_of`) in that form, the cents left out when there
// are none: a limit as the law names it, "€3,000", beside a part of one,
// "€0.50".
std::string euro_short(double euros);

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

// Euros to the cent, a half cent away from zero as the amount reads in
// decimals: 137.295 is held as 137.29499…, and its product by 100 just under
// the half, yet it is €137.30. Zero comes out as +0; a value that is not
// finite is given back as it is.
double round_to_cents(double euros);

// Euros to the cent as the amount reads in decimals, an exact half cent to
// the even cent: 1.225 (held as 1.22500…09) is 1.22, 1.255 (held as
// 1.25499…) is 1.26. Zero comes out as +0; a value that is not finite is
// given back as it is.
double round_to_even_cents(double euros);

// The amount as a whole number of cents, by `round_to_cents`'s rule: 2.675 is
// 268. Not a number is 0; an amount past the 64-bit range is held at its
// end.
std::int64_t cents_of(double euros);

// Two sums of cents added, or the second taken from the first, held to the
// 64-bit range as `cents_of` holds an amount: a figure past it stays at the
// end it passed, never wraps round to the other sign. Every total of money
// in cents adds through these, in C++ and in SQL (`tb_sum_cents`).
std::int64_t add_cents(std::int64_t a, std::int64_t b);
std::int64_t less_cents(std::int64_t a, std::int64_t b);

// A figure worked exactly in whole numbers (cents times a rate, over what
// the rate is a part of) brought to whole cents: a half away from zero,
// held to the 64-bit range. The denominator is above zero. A binary
// quotient can fall a shade short of a true half and round down; this cannot.
std::int64_t rounded_quotient(__int128 numerator, __int128 denominator);

}  // namespace tb::money
