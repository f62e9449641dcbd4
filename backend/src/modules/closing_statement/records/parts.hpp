#pragma once
// The smaller blocks of a matter's closing statement: its header (meta), the
// parties, the purchase, the fees, the stamp duty figure, the checklist items
// and the what-if scenarios.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.hpp"
#include "modules/closing_statement/records/enums.hpp"
#include "modules/closing_statement/records/statement.hpp"

namespace tb::closing {

inline constexpr std::string_view kCsRulesVersion = "2026.1";
inline constexpr std::string_view kVendorLiableNotice =
    "Vendor liability is calculated up to the day before completion (standard Irish practice).";

struct CsMeta {
    std::optional<std::string> completion_date;  // the vendor bears outgoings up to the day before
    std::optional<std::string> property_address;
    std::string currency = "EUR";
    std::string rules_version = std::string(kCsRulesVersion);
    std::string vendor_liable_notice = std::string(kVendorLiableNotice);
    bool simple_view = false;
    bool operator==(const CsMeta&) const = default;
};
TB_JSON_RECORD(CsMeta)

// The header of a new statement: no date or address yet, euro, the current
// rules and the standard notice.
CsMeta default_cs_meta();

struct CsParties {
    std::optional<std::string> purchaser;
    std::optional<std::string> vendor;
    std::optional<std::string> vendor_solicitor;
    bool operator==(const CsParties&) const = default;
};
TB_JSON_RECORD(CsParties)

struct CsPurchase {
    double price = 0.0;  // euro
    double deposit_paid = 0.0;
    std::optional<std::string> deposit_holder;
    bool operator==(const CsPurchase&) const = default;
};
TB_JSON_RECORD(CsPurchase)

struct CsFees {
    double legal_fee = 0.0;  // before VAT
    double vat_rate = 23.0;  // percent, on the legal fee only
    std::vector<DisbursementLine> disbursements;
    bool operator==(const CsFees&) const = default;
};
TB_JSON_RECORD(CsFees)

// The stamp duty the statement charges and where the figure came from.
struct StampDutyRef {
    std::optional<double> amount;  // none: the statement charges 0
    std::optional<StampDutySource> source;
    bool manual_override = false;  // typed in by hand; the stamp duty tool's figure does not replace it
    std::optional<std::string> notes;
    std::optional<std::string> execution_date;
    bool operator==(const StampDutyRef&) const = default;
};
TB_JSON_RECORD(StampDutyRef)

struct ChecklistItem {
    std::string key;
    std::string label;
    ChecklistStatus status = ChecklistStatus::pending;
    bool required = true;
    std::optional<std::string> notes;
    bool operator==(const ChecklistItem&) const = default;
};
TB_JSON_RECORD(ChecklistItem)

// An alternative completion date and the statement as it would stand on it.
struct WhatIfScenario {
    std::string id;
    std::string label;
    std::string completion_date;  // may be empty: such a scenario is not compared
    std::optional<StatementSnapshot> snapshot;
    bool operator==(const WhatIfScenario&) const = default;
};
TB_JSON_RECORD(WhatIfScenario)

}  // namespace tb::closing
