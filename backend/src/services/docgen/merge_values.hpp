#pragma once
// The forms merge fields print values in, shared by every document tool.
#include <string>
#include <string_view>

namespace tb::docgen {

// "EUR 1200.00": two decimals, a minus sign when negative, no separators.
std::string money_eur(double euros);

// A snake_case name as letters print it: "residential_purchase" -> "ResidentialPurchase".
std::string variant_name(std::string_view snake);

}  // namespace tb::docgen
