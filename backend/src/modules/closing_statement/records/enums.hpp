#pragma once
// The closing statement's enumerations, each written as its snake_case name.
#include "json/json.hpp"

namespace tb::closing {

// How much of the tool the workspace offers for a matter.
enum class CsMode { quick, full };
TB_JSON_ENUM(CsMode)

// Who has paid an outgoing for its charge period.
enum class PaidBy { vendor, purchaser };
TB_JSON_ENUM(PaidBy)

// How often an outgoing is charged ("custom_days" is a period given by the line's own dates).
enum class BillingCycle { annual, quarterly, monthly, weekly, custom_days };
TB_JSON_ENUM(BillingCycle)

// Who pays an apportionment adjustment to whom.
enum class AdjustmentDirection { buyer_owes_seller, seller_owes_buyer };
TB_JSON_ENUM(AdjustmentDirection)

// How a mortgage's `daily_interest_rate` is to be read: euro a day, or percent a year.
enum class InterestRateType { euro_per_day, percent_annual };
TB_JSON_ENUM(InterestRateType)

enum class StatementLineKind {
    purchase_price,
    deposit,
    apportionment_credit,
    apportionment_debit,
    mortgage_redemption,
    stamp_duty,
    legal_fees,
    vat,
    disbursement,
    subtotal,
    balance_due
};
TB_JSON_ENUM(StatementLineKind)

enum class ChecklistStatus { pending, complete, na, overridden };
TB_JSON_ENUM(ChecklistStatus)

// Where the statement's stamp duty figure came from.
enum class StampDutySource { stamp_duty, manual };
TB_JSON_ENUM(StampDutySource)

enum class CsWarningSeverity { info, amber, red };
TB_JSON_ENUM(CsWarningSeverity)

}  // namespace tb::closing
