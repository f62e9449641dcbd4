#pragma once
// What each of the other tools gives the diary: one collector per source,
// each turning the source's stored data (already read by the store) into
// dated items. Collectors are pure; a document that does not read as JSON
// marks its source as unread, so that none of its deadlines is withdrawn.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modules/deadline_diary/records/deadline.hpp"
#include "records/matter/matter.hpp"

namespace tb::diary {

struct SyncedDeadlineItem {
    std::string source_key;
    std::string source_tool;
    std::string title;
    std::string description;
    std::string category;
    std::vector<ToolLink> tool_links;
    std::optional<std::string> source_ref;
    std::optional<std::string> due_date;
    bool is_critical_path = false;
    DeadlinePriority priority = DeadlinePriority::normal;
    RiskLevel risk_level = RiskLevel::medium;
};

// One source's part of a run.
struct SourceHarvest {
    std::string tool_id;
    bool read = true;     // false: the source could not be read; it withdraws nothing
    bool listed = false;  // named in the run's `sources`
    std::vector<SyncedDeadlineItem> items;
};

struct UndertakingRow {
    std::string id;
    std::string title;
    std::optional<std::string> due_date;
    std::optional<std::string> reminder_date;
};
struct InvoiceRow {
    std::string id;
    std::string invoice_number;
    std::string issued_at;
};

// The tool ids of every source, in collection order.
const std::vector<std::string>& sync_source_tools();

SourceHarvest collect_case_hub(const matter::KeyDates& dates);
// Each document collector takes the stored text, none when there is no row.
SourceHarvest collect_contract_for_sale(const std::optional<std::string>& text);
SourceHarvest collect_stamp_duty(const std::optional<std::string>& text);
SourceHarvest collect_requisitions(const std::optional<std::string>& text);
SourceHarvest collect_searches(const std::optional<std::string>& text);
SourceHarvest collect_closing_statement(const std::optional<std::string>& text);
SourceHarvest collect_court_bundle(const std::optional<std::string>& text);
SourceHarvest collect_undertakings(const std::vector<UndertakingRow>& rows);
SourceHarvest collect_inheritance_tax(const std::optional<std::string>& text);
SourceHarvest collect_intake(const std::optional<std::string>& text);
SourceHarvest collect_leasehold(const std::optional<std::string>& text);
SourceHarvest collect_land_registry(const std::optional<std::string>& lodged_date);
// `terms_days` none: the billing settings could not be read (30 days).
SourceHarvest collect_invoices(std::optional<std::int32_t> terms_days, const std::vector<InvoiceRow>& rows);

// A source that could not be read at all.
SourceHarvest unread_source(std::string tool_id);

// The first ten characters when the fifth is "-" (a date or a timestamp).
std::optional<std::string> leading_iso_date(std::string_view text);

}  // namespace tb::diary
