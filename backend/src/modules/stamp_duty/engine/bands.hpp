#pragma once
// The rate scales of the duty: the residential bands (1 % to €1m, 2 % to
// €1.5m, 6 % above; or, for three or more apartments in one block, 2 % on
// everything above €1m), one flat band at the non-residential 7.5 %, and the
// bands a property class puts on an amount. Pure; every comparison is
// strict, and a band is listed only when it carries an amount above 0. The
// rates and limits are the dated rules' (engine/rules).
#include <string_view>
#include <vector>

#include "modules/stamp_duty/records/calculation.hpp"

namespace tb::stamp_duty {

struct BandList {
    std::vector<DutyBand> bands;
    double total = 0.0;  // the sum of the bands' duty, unrounded
};

BandList residential_bands(double amount, bool apartment_block);
// One band at `rate_pct` (the non-residential rate when not given).
BandList flat_rate_band(std::string_view label, double amount, std::optional<double> rate_pct = std::nullopt);

// Whether the instrument conveys apartments: the apartments class, an
// apartment count, or a qualifying new apartment. Apartments never pay the
// bulk-purchase rate.
bool conveys_apartments(const CalculationInput& input);
// The apartments bought in one block: the count given, or three for the
// apartments class without one.
int apartments_in_block(const CalculationInput& input);
// Whether a home is charged at the apartment block rate: three or more
// apartments in the same block.
bool apartment_block(const CalculationInput& input);
// Whether the purchase pays the bulk-purchase rate: residential, ten or more
// dwellings in twelve months, and no apartments.
bool bulk_purchase(const CalculationInput& input);

// The residential part of an amount for a mixed property: the residential
// share (50 % when not given, held to 0..100 %) of it.
double mixed_residential_part(const CalculationInput& input, double amount);

// The bands of a conveyance on sale of the input's property for `amount`:
// by its class, with the bulk-purchase rate for ten or more dwellings. No
// bands for an amount of 0 or less.
BandList class_bands(const CalculationInput& input, double amount);

// The band of a lease charged on its average annual rent, at the rate of its
// term (the shortest terms' rate when none is given). No band for a rent of
// 0 or less.
BandList lease_rent_bands(std::optional<int> term_years, double annual_rent);

// The bands' duty as charged: their exact duty (each band's amount kept to
// the millionth of a euro, times its rate, summed in whole numbers) with any
// part of a euro dropped; never below 0, and never a figure first rounded to
// the cent.
double charged_duty(const BandList& list);

}  // namespace tb::stamp_duty
