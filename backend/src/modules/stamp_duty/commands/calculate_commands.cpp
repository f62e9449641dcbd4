// The free calculations (nothing read or stored, no lock) and the published
// rate table.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/stamp_duty/engine/calculate.hpp"
#include "modules/stamp_duty/engine/rates.hpp"

namespace tb::stamp_duty {
namespace {

// A deed whose date the rates are not held for is answered in words, never
// with a duty of nought.
Result<CalculationResult> sd_calculate(AppState&, CalculationInput input, std::optional<std::string> execution_date) {
    if (auto why = rates_refusal(input, execution_date)) return AppError::validation(*why);
    return calculate_stamp_duty(input, execution_date);
}

Result<std::vector<CalculationResult>> sd_compare_scenarios(AppState&, std::vector<CalculationInput> inputs,
                                                            std::optional<std::string> execution_date) {
    for (const auto& in : inputs)
        if (auto why = rates_refusal(in, execution_date)) return AppError::validation(*why);
    return calculate_scenarios(inputs, execution_date);
}

RateTable sd_get_rate_table() { return sd_rate_table(); }

}  // namespace

TB_COMMANDS(stamp_duty_calculate) {
    reg.command("sd_calculate", sd_calculate, "input", "executionDate");
    reg.command("sd_compare_scenarios", sd_compare_scenarios, "inputs", "executionDate");
    reg.command_without_state("sd_get_rate_table", sd_get_rate_table);
}

}  // namespace tb::stamp_duty
