#include "modules/stamp_duty/engine/bands.hpp"

#include <algorithm>

namespace tb::stamp_duty {

namespace {

constexpr double kFirstLimit = 1'000'000.0;
constexpr double kSecondLimit = 1'500'000.0;

void add(BandList& out, std::string_view label, double from, std::optional<double> to, double rate_pct, double fraction,
         double taxable) {
    const double duty = taxable * fraction;
    out.bands.push_back(DutyBand{std::string(label), from, to, rate_pct, taxable, duty});
    out.total += duty;
}

}  // namespace

BandList residential_bands(double amount, bool apartment_block) {
    BandList out;
    const double first = std::min(amount, kFirstLimit);
    if (first > 0) add(out, "Up to \xE2\x82\xAC" "1,000,000", 0, kFirstLimit, 1.0, 0.01, first);
    if (amount > kFirstLimit) {
        const double upper = apartment_block ? amount : std::min(amount, kSecondLimit);
        const double second = upper - kFirstLimit;
        if (second > 0) {
            if (apartment_block)
                add(out, "Over \xE2\x82\xAC" "1,000,000 (apartment block rate)", kFirstLimit, std::nullopt, 2.0, 0.02, second);
            else
                add(out, "\xE2\x82\xAC" "1,000,001 \xE2\x80\x93 \xE2\x82\xAC" "1,500,000", kFirstLimit, kSecondLimit, 2.0, 0.02,
                    second);
        }
    }
    if (!apartment_block && amount > kSecondLimit)
        add(out, "Over \xE2\x82\xAC" "1,500,000", kSecondLimit, std::nullopt, 6.0, 0.06, amount - kSecondLimit);
    return out;
}

BandList flat_rate_band(std::string_view label, double amount) {
    BandList out;
    if (amount > 0) add(out, label, 0, std::nullopt, 7.5, 0.075, amount);
    return out;
}

}  // namespace tb::stamp_duty
