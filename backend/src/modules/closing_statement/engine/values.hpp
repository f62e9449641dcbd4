#pragma once
// The small value rules the whole tool shares: amounts to the cent, the
// "%Y-%m-%d" dates the statement's texts hold, and money as the documents
// print it.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace tb::closing {

// To the cent, a half cent away from zero as the amount reads in decimals
// (money::round_to_cents). Zero comes out as +0, never -0.
double to_cents(double amount);

// A date text that reads as a real calendar date, "YYYY-MM-DD" with a month
// and a day of one or two digits (dates::parse_iso_date).
std::optional<std::chrono::sys_days> parse_cs_date(std::string_view text);
std::optional<std::chrono::sys_days> parse_cs_date(const std::optional<std::string>& text);
std::string format_cs_date(std::chrono::sys_days day);

// "€" and the amount with two decimals, no grouping, the minus sign before
// the digits (1250.5 -> "€1250.50", -3.2 -> "€-3.20").
std::string money_text(double amount);
// The amount with exactly two decimals ("250.00").
std::string two_decimals(double amount);

}  // namespace tb::closing
