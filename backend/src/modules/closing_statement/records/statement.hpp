#pragma once
// The calculated closing statement (its lines, totals and the balance due on
// completion) and the disbursements that feed it. Money is euro held as a real.
#include <optional>
#include <string>
#include <vector>

#include "json/json.hpp"
#include "modules/closing_statement/records/enums.hpp"

namespace tb::closing {

struct StatementLine {
    StatementLineKind kind = StatementLineKind::purchase_price;
    std::string label;
    double amount = 0.0;  // a deduction is held positive and marked by is_credit
    bool is_credit = false;
    std::optional<std::string> reference;  // the source record's id, or the deposit holder
    bool operator==(const StatementLine&) const = default;
};
TB_JSON_RECORD(StatementLine)

struct StatementSnapshot {
    std::vector<StatementLine> lines;  // the balance line last
    double purchase_price = 0.0;
    double deposit_paid = 0.0;
    double apportionments_buyer_owes = 0.0;
    double apportionments_seller_owes = 0.0;
    double mortgage_total = 0.0;
    double stamp_duty = 0.0;
    double legal_fees = 0.0;
    double vat = 0.0;
    double disbursements_total = 0.0;
    double balance_due = 0.0;  // may be below zero
    std::string rules_version;
    std::optional<std::string> completion_date;
    std::string vendor_liable_notice;
    bool operator==(const StatementSnapshot&) const = default;
};
TB_JSON_RECORD(StatementSnapshot)

// An outlay passed on to the client (the matter's fees, or the settings' template list).
struct DisbursementLine {
    std::string id;
    std::string description;
    double amount = 0.0;
    bool operator==(const DisbursementLine&) const = default;
};
TB_JSON_RECORD(DisbursementLine)

}  // namespace tb::closing
