#pragma once
// One outgoing of the property (rates, service charge, ground rent, ...) to
// be split between vendor and purchaser on completion, and the split as the
// calculation last worked it out. Money is euro held as a real; dates are
// "%Y-%m-%d" texts, not checked here.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/json.hpp"
#include "modules/closing_statement/records/enums.hpp"

namespace tb::closing {

struct ApportionmentBand {
    std::string label;
    std::int32_t days = 0;
    double amount = 0.0;
    bool operator==(const ApportionmentBand&) const = default;
};
TB_JSON_RECORD(ApportionmentBand)

struct ApportionmentCalculation {
    std::int32_t total_days = 0;
    std::int32_t vendor_days = 0;
    std::int32_t purchaser_days = 0;
    double daily_rate = 0.0;       // to the cent, for display only
    double vendor_share = 0.0;
    double purchaser_share = 0.0;
    std::vector<ApportionmentBand> bands;  // the vendor's period, then the purchaser's
    double net_adjustment = 0.0;   // never negative: its sense is `direction`
    AdjustmentDirection direction = AdjustmentDirection::buyer_owes_seller;
    bool operator==(const ApportionmentCalculation&) const = default;
};
TB_JSON_RECORD(ApportionmentCalculation)

struct ApportionmentLine {
    std::string id;
    std::string catalog_key;
    std::string description;
    std::optional<double> annual_amount;
    std::optional<double> period_amount;  // used in preference to the annual amount when above 0
    BillingCycle billing_cycle = BillingCycle::annual;
    std::optional<std::string> period_start;
    std::optional<std::string> period_end;
    std::optional<std::string> completion_date;  // none: the statement's own completion date
    PaidBy paid_by = PaidBy::vendor;
    double arrears = 0.0;
    double advance_payment = 0.0;
    double retention = 0.0;
    std::optional<AdjustmentDirection> adjustment_direction;  // none: the sign of the net decides
    bool includes_vat = true;
    bool is_estimate = false;
    bool enabled = true;
    std::optional<ApportionmentCalculation> calculation;
    bool operator==(const ApportionmentLine&) const = default;
};
TB_JSON_RECORD(ApportionmentLine)

}  // namespace tb::closing
