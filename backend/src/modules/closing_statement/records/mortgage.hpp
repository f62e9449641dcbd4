#pragma once
// A mortgage redeemed out of the completion money: the lender's figure as
// quoted at a date, the interest that runs on it, and the redemption as last
// calculated.
#include <cstdint>
#include <optional>
#include <string>

#include "json/json.hpp"
#include "modules/closing_statement/records/enums.hpp"

namespace tb::closing {

struct MortgageCalculation {
    std::int32_t days_to_completion = 0;
    double accrued_interest = 0.0;
    double total_redemption = 0.0;
    bool operator==(const MortgageCalculation&) const = default;
};
TB_JSON_RECORD(MortgageCalculation)

struct MortgageRedemption {
    std::string id;
    std::string lender;
    std::optional<std::string> account_number;
    double redemption_figure = 0.0;
    std::optional<std::string> redemption_date;  // the date the figure is quoted at
    // Euro a day, or (despite the name) percent a year on the figure, as
    // `interest_rate_type` says.
    std::optional<double> daily_interest_rate;
    InterestRateType interest_rate_type = InterestRateType::euro_per_day;
    bool confirmed = false;
    std::optional<MortgageCalculation> calculation;
    bool operator==(const MortgageRedemption&) const = default;
};
TB_JSON_RECORD(MortgageRedemption)

}  // namespace tb::closing
