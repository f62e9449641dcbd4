#pragma once
// What the contract commands answer: library conditions, export history rows,
// validation findings, the preview, the comparison, the contract as the
// workspace shows it and the template placeholder help. Written only.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/json.hpp"
#include "modules/contract_for_sale/records/contract_document.hpp"

namespace tb::cfs {

// One condition of the firm-wide library (`cfs_special_conditions`). The
// table keeps no profile: `profileId` is always null.
struct CfsSpecialCondition {
    std::string id;
    std::optional<std::string> profile_id;
    std::string title;
    std::string body_text;
    std::optional<std::string> category;
    bool is_system = false;
    bool is_archived = false;
    std::string created_at;
    std::string updated_at;
    bool operator==(const CfsSpecialCondition&) const = default;
};
TB_JSON_RECORD(CfsSpecialCondition)
// The upsert answers the row it wrote in the same form.
using SpecialCondition = CfsSpecialCondition;

struct CfsExportRecord {
    std::string id;
    std::string matter_id;
    std::string export_type;
    std::optional<std::string> file_path;
    std::string created_at;
};
TB_JSON_RECORD(CfsExportRecord)

struct ContractValidationIssue {
    std::string field;     // payload key path: "sellers", "property.address", ...
    std::string message;
    std::string severity;  // "error" blocks a contract export; "warning" advises
    bool operator==(const ContractValidationIssue&) const = default;
};
TB_JSON_RECORD(ContractValidationIssue)

struct CfsPreview {
    std::string html;
    std::vector<ContractValidationIssue> warnings;
};
TB_JSON_RECORD(CfsPreview)

struct CfsDiffRow {
    std::string key;
    std::string label;
    std::string section;
    std::string vendor_value;
    std::string firm_value;
    bool operator==(const CfsDiffRow&) const = default;
};
TB_JSON_RECORD(CfsDiffRow)

struct CfsDocumentComparison {
    std::string vendor_label;
    std::string firm_label;
    std::string vendor_html;
    std::string firm_html;
    std::vector<CfsDiffRow> diffs;
    std::int32_t diff_count = 0;
};
TB_JSON_RECORD(CfsDocumentComparison)

struct CfsMatterSummary {
    std::string id;
    std::optional<std::string> reference_number;
    std::string status;
    std::string title;
    std::int32_t completion_pct = 0;
    std::optional<std::string> seller_names;
    std::optional<std::string> buyer_names;
    std::optional<std::string> property_address;
    std::optional<double> purchase_price;
    std::optional<std::string> completion_date;
    bool operator==(const CfsMatterSummary&) const = default;
};
TB_JSON_RECORD(CfsMatterSummary)

// The contract as the workspace shows it; the workflow status travels only
// in `summary.status`.
struct CfsMatterResponse {
    CfsMatterSummary summary;
    MatterPayload data;
    bool operator==(const CfsMatterResponse&) const = default;
};
TB_JSON_RECORD(CfsMatterResponse)

struct PlaceholderHelpEntry {
    std::string key;
    std::string description;
};
TB_JSON_RECORD(PlaceholderHelpEntry)

}  // namespace tb::cfs
