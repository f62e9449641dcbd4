#pragma once
// Invoices raised on a matter, the request that generates one, the narrative
// preview, and the work-in-progress figures and billing document built from
// the matter's rows.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/date_time.hpp"
#include "json/json.hpp"
#include "modules/time_billing/records/arrangement.hpp"
#include "modules/time_billing/records/time_entry.hpp"

namespace tb::billing {

enum class InvoiceType { standard, fee_note, interim, final, credit };
TB_JSON_ENUM(InvoiceType)

enum class InvoiceStatus { draft, issued, paid, void_ };
TB_JSON_ENUM(InvoiceStatus)

struct Invoice {
    std::string id;
    std::string matter_id;
    std::string invoice_number;
    InvoiceType invoice_type = InvoiceType::standard;
    InvoiceStatus status = InvoiceStatus::draft;
    std::optional<std::string> billing_period_from;  // "%Y-%m-%d" as sent
    std::optional<std::string> billing_period_to;
    std::int64_t net_fees_cents = 0;
    std::int64_t disbursements_cents = 0;
    std::int64_t vat_cents = 0;
    std::int64_t gross_cents = 0;
    NarrativeMode narrative_mode = NarrativeMode::detailed;
    std::string narrative_text;
    std::optional<std::string> template_id;
    std::optional<std::string> output_docx_path;
    std::optional<std::string> output_pdf_path;
    std::optional<std::string> output_xlsx_path;
    std::optional<std::string> issued_at;  // RFC 3339 text, kept as sent
    std::optional<std::string> paid_at;
    std::vector<std::string> time_entry_ids;
    std::vector<std::string> disbursement_ids;
    std::optional<std::string> actor_profile_id;
    json::UtcDateTime created_at;
    json::UtcDateTime updated_at;
    bool operator==(const Invoice&) const = default;
};
TB_JSON_RECORD(Invoice)

struct InvoiceDraftInput {
    std::string matter_id;
    InvoiceType invoice_type = InvoiceType::standard;
    NarrativeMode narrative_mode = NarrativeMode::detailed;
    std::optional<std::string> billing_period_from;
    std::optional<std::string> billing_period_to;
    std::vector<std::string> time_entry_ids;
    std::vector<std::string> disbursement_ids;
    std::optional<std::string> template_id;
    std::optional<std::string> actor_profile_id;
    bool operator==(const InvoiceDraftInput&) const = default;
};
TB_JSON_RECORD(InvoiceDraftInput)

struct NarrativePreview {
    std::string narrative_text;
    std::vector<std::string> unresolved_items;  // always empty
    bool operator==(const NarrativePreview&) const = default;
};
TB_JSON_RECORD(NarrativePreview)

// A matter's work in progress: its live, billable, unbilled time and its live
// unbilled disbursements.
struct WipSummary {
    std::string matter_id;
    std::string matter_title;
    std::optional<std::string> matter_reference;
    std::optional<std::string> client_name;
    std::int64_t unbilled_fees_cents = 0;
    std::int64_t unbilled_disbursements_cents = 0;
    std::int64_t unbilled_total_cents = 0;
    std::int32_t unbilled_minutes = 0;
    std::int64_t billed_ytd_cents = 0;             // gross of the matter's issued and paid invoices this year
    std::optional<std::string> last_entry_date;    // the oldest unbilled work
    std::int64_t alert_threshold_cents = 0;        // the settings' threshold
    bool over_threshold = false;                   // total strictly above the threshold
    bool operator==(const WipSummary&) const = default;
};
TB_JSON_RECORD(WipSummary)

struct TrbDashboardStats {
    std::int64_t total_wip_cents = 0;  // unbilled billable time, no disbursements
    std::int32_t matters_over_threshold = 0;
    std::int32_t active_timers = 0;
    std::int32_t draft_invoices = 0;
    double unbilled_hours = 0;
    std::vector<TimeEntry> recent_entries;
    bool operator==(const TrbDashboardStats&) const = default;
};
TB_JSON_RECORD(TrbDashboardStats)

// The version of the billing catalogue (its templates and texts) a matter's
// billing document and the invoice package state.
inline constexpr const char* kCatalogVersion = "2026.1";

struct TrbMeta {
    std::optional<std::string> notes;
    std::optional<std::string> last_invoice_at;
    std::string catalog_version;
    bool operator==(const TrbMeta&) const = default;
};
TB_JSON_RECORD(TrbMeta)

// A matter's billing document, assembled for one answer.
struct TrbMatterDetail {
    std::int32_t schema_version = 1;
    std::string matter_id;
    TrbMeta meta;
    MatterBillingConfig billing;
    std::vector<TimeEntry> time_entries;
    std::vector<Disbursement> disbursements;
    std::vector<Invoice> invoices;
    WipSummary wip;
    json::UtcDateTime created_at;
    json::UtcDateTime updated_at;
    // Set when the stored arrangement did not read: `billing` is then the
    // default it is worked with, not what is stored, and saving it is
    // refused. Last, so the array form a page sent before still reads.
    std::optional<std::string> billing_unread;
    bool operator==(const TrbMatterDetail&) const = default;
};
TB_JSON_RECORD(TrbMatterDetail)

// The tool's id, under which the matter's line sits in the shared
// per-matter tool store.
inline constexpr const char* kToolId = "time-billing";

// The matter's line in the shared per-matter tool store.
struct TrbToolSummary {
    std::uint64_t entry_count = 0;
    std::int64_t wip_cents = 0;
};
TB_JSON_RECORD(TrbToolSummary)

}  // namespace tb::billing
