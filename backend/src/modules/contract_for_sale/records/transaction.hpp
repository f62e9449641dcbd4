#pragma once
// The money and completion terms of a contract. Amounts are reals in whole
// units of `currency` (485000.0, not cents), as the stored documents hold
// them; none and an empty text stay apart (the checks test for none only).
#include <optional>
#include <string>

#include "json/json.hpp"

namespace tb::cfs {

struct DepositDetails {
    std::optional<double> amount;
    std::optional<std::string> payment_method;
    std::optional<std::string> payment_date;
    bool operator==(const DepositDetails&) const = default;
};
TB_JSON_RECORD(DepositDetails)

struct TransactionDetails {
    std::optional<double> purchase_price;
    std::string currency;  // "EUR" unless the user chose another
    DepositDetails deposit;
    std::optional<double> balance_due;
    std::optional<std::string> proposed_completion_date;  // "%Y-%m-%d" as typed
    std::optional<std::string> keys_possession;
    bool operator==(const TransactionDetails&) const = default;
};
TB_JSON_RECORD(TransactionDetails)

}  // namespace tb::cfs
