// The contract screen's stamp duty estimate: the stamp duty engine on the
// contract's price and property type, one dwelling, no reliefs and no
// execution date; answers the total duty alone. It is registered here, beside
// the engine, because one tool's module never reaches into another's: the
// contract screen only calls it by name.
#include "lib/dispatch.hpp"
#include "modules/stamp_duty/engine/calculate.hpp"

namespace tb::stamp_duty {
namespace {

// The contract's property types, compared exactly: only "Agricultural" and
// "Commercial" leave the residential rates.
PropertyClass property_class_of(const std::string& property_type) {
    if (property_type == "Agricultural") return PropertyClass::agricultural_land;
    if (property_type == "Commercial") return PropertyClass::non_residential;
    return PropertyClass::residential;
}

// `is_first_time_buyer` must be a boolean but changes nothing: there is no
// general first-time buyer relief on a purchase.
double cfs_calculate_stamp_duty(double price, std::string property_type, bool /*is_first_time_buyer*/) {
    CalculationInput input = default_calculation_input();
    input.property_class = property_class_of(property_type);
    input.consideration = price;
    return calculate_stamp_duty(input, std::nullopt).total_duty;
}

}  // namespace

TB_COMMANDS(stamp_duty_contract_estimate) {
    reg.command_without_state("cfs_calculate_stamp_duty", cfs_calculate_stamp_duty, "price", "propertyType",
                              "isFirstTimeBuyer");
}

}  // namespace tb::stamp_duty
