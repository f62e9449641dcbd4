#pragma once
// The two rate scales of the duty: the residential bands (1 % to €1m, 2 % to
// €1.5m, 6 % above; or, for an apartment block, 2 % on everything above €1m)
// and one flat band at the non-residential 7.5 %. Pure; every comparison is
// strict, and a band is listed only when it carries an amount above 0.
#include <string_view>
#include <vector>

#include "modules/stamp_duty/records/calculation.hpp"

namespace tb::stamp_duty {

struct BandList {
    std::vector<DutyBand> bands;
    double total = 0.0;  // the sum of the bands' duty
};

BandList residential_bands(double amount, bool apartment_block);
BandList flat_rate_band(std::string_view label, double amount);

}  // namespace tb::stamp_duty
