#include "modules/time_billing/engine/narrative.hpp"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>

#include <fmt/format.h>

#include "base/euro_text.hpp"
#include "base/text_trim.hpp"

namespace tb::billing {

namespace {

// minutes / 60 as a real, with `places` decimals (1 or 2): the decimal
// nearest the real, and of two equally near the even one. The real decides,
// not the fraction it stands for: 15 minutes (0.25 exactly) read 0.2, 45
// minutes 0.8, but 3 minutes (a shade above 0.05) read 0.1 and 10 minutes 0.17.
std::string hours_text(std::int64_t minutes, int places) {
    return fmt::format("{:.{}f}", static_cast<double>(minutes) / 60.0, places);
}

// Money as the narrative writes it: "EUR 250.00", "EUR -0.05", no grouping.
std::string eur(std::int64_t cents) { return "EUR " + money::cents_decimal(cents); }

}  // namespace

std::string render_invoice_narrative(NarrativeMode mode, const std::vector<TimeEntry>& entries) {
    std::string out;
    auto line = [&](const std::string& l) {
        if (!out.empty()) out += '\n';
        out += l;
    };
    switch (mode) {
        case NarrativeMode::detailed:
            if (entries.empty()) return "No time entries selected.";
            for (const auto& e : entries) {
                // An entry saved with no description (or only spaces) leaves out
                // the dash and the text, so the invoice never reads "—  (".
                const std::string described = text::is_blank_text(e.description) ? "" : " \u2014 " + e.description;
                line(e.entry_date + described + " (" + hours_text(e.duration_minutes, 2) + " hrs @ " +
                     eur(e.hourly_rate_cents) + ")");
            }
            return out;
        case NarrativeMode::summarised: {
            if (entries.empty()) return "Professional services rendered.";
            struct Sum {
                std::int64_t minutes = 0;
                std::int64_t cents = 0;
            };
            std::map<std::string, Sum> by_category;  // std::string compares byte by byte
            for (const auto& e : entries) {
                auto& s = by_category[e.category];
                s.minutes += e.duration_minutes;
                s.cents = money::add_cents(s.cents, e.amount_cents);
            }
            for (const auto& [category, s] : by_category)
                line(category + ": " + hours_text(s.minutes, 1) + " hours \u2014 " + eur(s.cents));
            return out;
        }
        case NarrativeMode::block: {
            std::int64_t total = 0;
            for (const auto& e : entries) total = money::add_cents(total, e.amount_cents);
            const std::string sentence = "Professional services rendered in connection with the above matter";
            if (total < 1) return sentence + ".";
            return sentence + " \u2014 block fee " + eur(total);
        }
    }
    return out;
}

std::int64_t vat_cents_for(std::int64_t taxable_cents, double rate_percent) {
    // The rate is a decimal as typed (13.5, 9.2) whose binary value is a shade
    // off it, and the binary product can fall just short of a half cent: 375
    // cents at 9.2% came to 34 cents where 34.5 rounds to 35. The rate is taken
    // back to its decimal, to nine places, and the product made exactly.
    if (std::isfinite(rate_percent) && std::fabs(rate_percent) < 1e6) {
        constexpr __int128 kPerCent = static_cast<__int128>(100) * 1'000'000'000;  // percent, nine places
        const __int128 product = static_cast<__int128>(taxable_cents) * std::llround(rate_percent * 1e9);
        return money::rounded_quotient(product, kPerCent);
    }
    const double v = std::round(static_cast<double>(taxable_cents) * rate_percent / 100.0);
    if (std::isnan(v)) return 0;
    if (v >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
    if (v < -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

}  // namespace tb::billing
