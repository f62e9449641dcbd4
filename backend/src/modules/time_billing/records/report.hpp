#pragma once
// The firm's time, billing and profitability reports over a period.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/json.hpp"

namespace tb::billing {

struct TimeReportRow {
    std::string staff_id;
    std::string staff_name;
    std::int32_t billable_minutes = 0;
    std::int32_t non_billable_minutes = 0;
    std::int32_t total_minutes = 0;
    std::int64_t amount_cents = 0;  // of the billed entries only
    bool operator==(const TimeReportRow&) const = default;
};
TB_JSON_RECORD(TimeReportRow)

struct TimeReport {
    std::string period_from;
    std::string period_to;
    std::vector<TimeReportRow> rows;
    std::int32_t total_billable_minutes = 0;
    std::int64_t total_amount_cents = 0;
    bool operator==(const TimeReport&) const = default;
};
TB_JSON_RECORD(TimeReport)

struct BillingReportRow {
    std::string matter_id;
    std::string matter_title;
    std::int32_t invoices_issued = 0;
    std::int64_t fees_cents = 0;
    std::int64_t disbursements_cents = 0;
    std::int64_t vat_cents = 0;
    std::int64_t gross_cents = 0;
    std::int64_t outstanding_cents = 0;  // gross of those issued and not yet paid
    bool operator==(const BillingReportRow&) const = default;
};
TB_JSON_RECORD(BillingReportRow)

struct BillingReport {
    std::string period_from;
    std::string period_to;
    std::vector<BillingReportRow> rows;
    std::int64_t total_gross_cents = 0;
    std::int64_t total_outstanding_cents = 0;
    bool operator==(const BillingReport&) const = default;
};
TB_JSON_RECORD(BillingReport)

struct ProfitabilityRow {
    std::string matter_id;
    std::string matter_title;
    std::optional<std::string> matter_reference;
    std::int64_t fees_billed_cents = 0;  // net fees, without disbursements or VAT
    std::int64_t fees_wip_cents = 0;     // the matter's unbilled billable time now
    std::int64_t disbursements_cents = 0;
    std::int64_t cost_cents = 0;         // the billed time at the staff's cost rates
    std::int64_t margin_cents = 0;       // fees billed less cost
    double margin_percent = 0;           // of the fees billed; 0 without fees
    bool operator==(const ProfitabilityRow&) const = default;
};
TB_JSON_RECORD(ProfitabilityRow)

struct ProfitabilityReport {
    std::string period_from;
    std::string period_to;
    std::vector<ProfitabilityRow> rows;
    std::int64_t total_fees_billed_cents = 0;
    std::int64_t total_wip_cents = 0;
    std::int64_t total_margin_cents = 0;
    bool operator==(const ProfitabilityReport&) const = default;
};
TB_JSON_RECORD(ProfitabilityReport)

}  // namespace tb::billing
