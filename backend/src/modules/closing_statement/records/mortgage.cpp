/*
 * Describes a mortgage redemption and its calculated figures to JSON.
 */
#include "modules/closing_statement/records/mortgage.hpp"

#include "json/describe.hpp"

namespace tb::closing {

// The calculation is optional in the redemption, so a mortgage without one differs from a mortgage
// calculated at 0.
TB_JSON_RECORD_IMPL(MortgageCalculation, ::tb::json::RecordOptions(), TB_F(days_to_completion),
                    TB_F(accrued_interest), TB_F(total_redemption))
TB_JSON_RECORD_IMPL(MortgageRedemption, ::tb::json::RecordOptions(), TB_F(id), TB_F(lender), TB_F(account_number),
                    TB_F(redemption_figure), TB_F(redemption_date), TB_F(daily_interest_rate),
                    TB_F(interest_rate_type), TB_F(confirmed), TB_F(calculation))

}  // namespace tb::closing
