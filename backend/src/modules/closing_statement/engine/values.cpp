#include "modules/closing_statement/engine/values.hpp"

#include <cmath>
#include <cstdio>

#include "services/docgen/merge_values.hpp"
#include "base/euro_text.hpp"
#include "base/iso_date.hpp"

namespace tb::closing {

double to_cents(double amount) { return money::round_to_cents(amount); }

// The house's one reading of a date text: a statement dates its figures as
// every other tool does, so a date the leasehold screen reads is a date here.
std::optional<std::chrono::sys_days> parse_cs_date(std::string_view t) { return dates::parse_iso_date(t); }

std::optional<std::chrono::sys_days> parse_cs_date(const std::optional<std::string>& text) {
    return text ? parse_cs_date(std::string_view(*text)) : std::nullopt;
}

std::string format_cs_date(std::chrono::sys_days day) {
    const std::chrono::year_month_day ymd{day};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()));
    return buf;
}

std::string two_decimals(double amount) {
    if (amount == 0.0) amount = 0.0;  // no "-0.00"
    // Never cut short, however large: a figure in a warning or a document is
    // written whole.
    std::string s = money::fixed_decimals(amount, 2);
    if (s == "-0.00") s = "0.00";
    return s;
}

std::string money_text(double amount) { return docgen::euro_plain(two_decimals(amount)); }

}  // namespace tb::closing
