#pragma once
// The rate scales of the duty: the residential bands of the scale in force on
// the deed's date (1 % to €1m and 2 % above it from 8 December 2010; from
// 2 October 2024 2 % only to €1.5m and 6 % above, or, for three or more
// apartments in one block, 2 % on everything above €1m), one flat band at the
// non-residential rate of the deed's date, the bands a property class puts on
// an amount, and the bands of a lease (its premium at the rates of a
// conveyance, and its rent). Pure; every comparison is strict, and a band is
// listed only when it carries an amount above 0. The rates and limits are the
// dated rules' (engine/rules).
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modules/stamp_duty/engine/rules.hpp"
#include "modules/stamp_duty/records/calculation.hpp"

namespace tb::stamp_duty {

struct BandList {
    std::vector<DutyBand> bands;
    double total = 0.0;  // the sum of the bands' duty, unrounded
};

// A limit of a scale in whole euros, as band labels write it: "€1,000,000".
std::string euro_whole(double v);
// A rate as the band labels and warnings write it: "15%", "7.5%".
std::string percent_words(double pct);

// The bands of `scale` on `amount`; `apartment_block` takes the block rate in
// place of the top band where the scale has one.
BandList residential_bands(double amount, bool apartment_block, const ResidentialScale& scale);
// One band at `rate_pct`.
BandList flat_rate_band(std::string_view label, double amount, double rate_pct);

// Whether the instrument conveys apartments: the apartments class, an
// apartment count, or a qualifying new apartment. Apartments never pay the
// bulk-purchase rate.
bool conveys_apartments(const CalculationInput& input);
// The apartments bought in one block: the count given, or three for the
// apartments class without one.
int apartments_in_block(const CalculationInput& input);
// Whether a home is charged at the apartment block rate: three or more
// apartments in the same block, on a scale with a top rate.
bool apartment_block(const CalculationInput& input, const ResidentialScale& scale);
// The bulk-purchase rate the purchase pays when executed on `deed_day`:
// residential, ten or more dwellings in twelve months, no apartments, and a
// deed the section covers; none otherwise.
const BulkPurchaseRate* bulk_purchase(const CalculationInput& input, std::chrono::year_month_day deed_day);

// The residential part of an amount for a mixed property: the residential
// share (50 % when not given, held to 0..100 %) of it.
double mixed_residential_part(const CalculationInput& input, double amount);

// Whether the input's property is charged, wholly or in part, on the
// residential scale (a home, apartments, a mixed property), and on the
// non-residential rate (other property, land, a mixed property).
bool charged_on_residential_scale(const CalculationInput& input);
bool charged_on_non_residential_rate(const CalculationInput& input);

// Why a conveyance of the input's property executed on `deed_day` cannot be
// charged: the rates it needs (the residential scale for a home, the
// non-residential rate for other property, both for a mixed one) are held
// only from a later day. None when they are held.
std::optional<std::string> rates_not_held(const CalculationInput& input, std::chrono::year_month_day deed_day);

// The bands of a conveyance on sale of the input's property for `amount`,
// executed on `deed_day`: by its class, with the bulk-purchase rate for ten or
// more dwellings. No bands for an amount of 0 or less, nor for a day whose
// rates are not held.
BandList class_bands(const CalculationInput& input, double amount, std::chrono::year_month_day deed_day);

// The band of a lease charged on its average annual rent, at the rate of its
// term (the shortest terms' rate when none is given). No band for a rent of
// 0 or less.
BandList lease_rent_bands(std::optional<int> term_years, double annual_rent);

// The bands of a lease of the input's property: its premium (the
// consideration) at the rates of a conveyance on sale of that property on
// the deed's date, then its average annual rent at the rate of its term.
BandList lease_bands(const CalculationInput& input, std::chrono::year_month_day deed_day);

// The bands' duty as charged: their exact duty (each band's amount kept to
// the millionth of a euro, times its rate, summed in whole numbers) with any
// part of a euro dropped; never below 0, and never a figure first rounded to
// the cent.
double charged_duty(const BandList& list);

}  // namespace tb::stamp_duty
