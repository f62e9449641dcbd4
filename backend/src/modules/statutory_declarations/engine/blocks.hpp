#pragma once
// The fixed pieces of text a declaration's merge fields are made of: the
// commissioner block, the signature lines, the place of declaration, the
// jurat, money and the long date. Pure: the caller passes the firm's values
// and the day.
#include <chrono>
#include <string>
#include <string_view>

namespace tb::declarations {

// "_________________________\n<name>[\nPractising Certificate No. <pc>]\n
// Commissioner for Oaths / Practising Solicitor"; a blank solicitor name
// gives the firm's name, a blank certificate leaves its line out.
std::string sda_commissioner_block(std::string_view solicitor_name, std::string_view practising_certificate,
                                   std::string_view firm_name);
// Two line breaks, 25 underscores, the firm's name, a line break.
std::string sda_signature_block(std::string_view firm_name);
// "<city>, <county>", both always present.
std::string sda_place(std::string_view city, std::string_view county);
// The stored jurat, or the default sentence when it is empty (never trimmed).
std::string sda_jurat(std::string_view stored);
// "EUR 12.50": two decimals, no thousands separator.
std::string sda_money(double euros);
// "05 March 2026".
std::string sda_long_date(std::chrono::year_month_day day);
// "2026-03-05".
std::string sda_short_date(std::chrono::year_month_day day);

}  // namespace tb::declarations
