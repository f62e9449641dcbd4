#pragma once
// What the closing statement commands answer besides the document: the
// context candidates, warnings, the checklist evaluation and the combined
// answers of calculate, preview, what-if and the exports.
#include <optional>
#include <string>
#include <vector>

#include "json/json.hpp"
#include "modules/closing_statement/records/detail.hpp"

namespace tb::closing {

// Facts another part of the matter holds that can be taken into the statement.
struct MatterContextImport {
    std::string source_tool;  // "case-hub", "contract-for-sale", "stamp-duty" or "core"
    std::optional<std::string> client_name;
    std::optional<std::string> reference;
    std::optional<std::string> property_address;
    std::optional<double> purchase_price;
    std::optional<double> deposit_paid;
    std::optional<std::string> purchaser;
    std::optional<std::string> vendor;
    std::optional<std::string> vendor_solicitor;
    std::optional<std::string> lender;
    std::optional<std::string> completion_date;
    std::optional<double> stamp_duty_amount;
    std::optional<std::string> stamp_duty_execution_date;
    bool operator==(const MatterContextImport&) const = default;
};
TB_JSON_RECORD(MatterContextImport)

struct CsWarning {
    CsWarningSeverity severity = CsWarningSeverity::info;
    std::string code;
    std::string message;
    std::string plain_language;
    std::optional<std::string> line_id;
    bool operator==(const CsWarning&) const = default;
};
TB_JSON_RECORD(CsWarning)

struct ChecklistEvaluation {
    std::vector<ChecklistItem> items;
    std::vector<std::string> blockers;
    bool can_export = true;
    bool operator==(const ChecklistEvaluation&) const = default;
};
TB_JSON_RECORD(ChecklistEvaluation)

struct CsCalculationResult {
    CsDetail detail;
    std::vector<CsWarning> warnings;
};
TB_JSON_RECORD(CsCalculationResult)

struct CsPreview {
    std::string html;
    ChecklistEvaluation evaluation;
    std::vector<CsWarning> warnings;
};
TB_JSON_RECORD(CsPreview)

struct WhatIfResult {
    std::vector<WhatIfScenario> scenarios;
    double baseline_balance = 0.0;
};
TB_JSON_RECORD(WhatIfResult)

struct CsExportResult {
    std::string path;
    std::vector<std::string> files;
};
TB_JSON_RECORD(CsExportResult)

}  // namespace tb::closing
