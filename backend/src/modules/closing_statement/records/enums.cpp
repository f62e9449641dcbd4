/*
 * Fixes the text each enumeration value has in JSON, and so in stored documents and saved versions
 * as well.
 */
#include "modules/closing_statement/records/enums.hpp"

#include "json/describe.hpp"

namespace tb::closing {

// The texts pair with the enumerators by position: "monthly" is third here because
// BillingCycle::monthly is third in its enum. Reordering one side alone would change the meaning
// of documents already stored.
TB_JSON_ENUM_IMPL(CsMode, "quick", "full")
TB_JSON_ENUM_IMPL(PaidBy, "vendor", "purchaser")
TB_JSON_ENUM_IMPL(BillingCycle, "annual", "quarterly", "monthly", "weekly", "custom_days")
TB_JSON_ENUM_IMPL(AdjustmentDirection, "buyer_owes_seller", "seller_owes_buyer")
TB_JSON_ENUM_IMPL(InterestRateType, "euro_per_day", "percent_annual")
TB_JSON_ENUM_IMPL(StatementLineKind, "purchase_price", "deposit", "apportionment_credit", "apportionment_debit",
                  "mortgage_redemption", "stamp_duty", "legal_fees", "vat", "disbursement", "subtotal", "balance_due")
TB_JSON_ENUM_IMPL(ChecklistStatus, "pending", "complete", "na", "overridden")
TB_JSON_ENUM_IMPL(StampDutySource, "stamp_duty", "manual")
TB_JSON_ENUM_IMPL(CsWarningSeverity, "info", "amber", "red")

}  // namespace tb::closing
