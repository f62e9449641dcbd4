#pragma once
// The rate scales of the duty: the residential bands (1 % to €1m, 2 % to
// €1.5m, 6 % above; or, for an apartment block, 2 % on everything above
// €1m), one flat band at the non-residential 7.5 %, and the bands a property
// class puts on an amount. Pure; every comparison is strict, and a band is
// listed only when it carries an amount above 0. The rates and limits are
// the dated rules' (engine/rules).
#include <string_view>
#include <vector>

#include "modules/stamp_duty/records/calculation.hpp"

namespace tb::stamp_duty {

struct BandList {
    std::vector<DutyBand> bands;
    double total = 0.0;  // the sum of the bands' duty, unrounded
};

BandList residential_bands(double amount, bool apartment_block);
BandList flat_rate_band(std::string_view label, double amount);

// The residential part of an amount for a mixed property: the residential
// share (50 % when not given, held to 0..100 %) of it.
double mixed_residential_part(const CalculationInput& input, double amount);

// The bands of a conveyance on sale of the input's property for `amount`:
// by its class, with the bulk-purchase rate for ten or more dwellings. No
// bands for an amount of 0 or less.
BandList class_bands(const CalculationInput& input, double amount);

// A duty as charged: whole euros, any cent rounded down (never below 0).
double whole_euros_down(double duty);

}  // namespace tb::stamp_duty
