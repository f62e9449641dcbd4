#pragma once
// The requisitions tool's per-matter document: the meta block with its
// timetable and lender, the property with its folios, the parties with their
// solicitors, the checklist of requisitions and the search results.
//
// Other tools read this document through the store, and two of them pick
// values out of the stored text by key, so the key names, their order and
// the value sets here are an interface of the whole program.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/date_time.hpp"
#include "json/json.hpp"

namespace tb::rot {

enum class RotMode { quick, full };
TB_JSON_ENUM(RotMode)
enum class RotMatterStatus { draft, requisitions_sent, replies_received, rejoinders_sent, complete };
TB_JSON_ENUM(RotMatterStatus)
enum class ExportMode { first, supplemental, rejoinders };
TB_JSON_ENUM(ExportMode)
enum class ActingSide { purchaser, vendor };
TB_JSON_ENUM(ActingSide)
// The workspace offers them as Pending, Raised, Answered, N/A.
enum class ItemStatus { pending, answered, na, raised };
TB_JSON_ENUM(ItemStatus)
// In rising order of seriousness: comparisons and sorting rely on it.
enum class RiskLevel { low, medium, high, critical };
TB_JSON_ENUM(RiskLevel)

inline constexpr const char* kCatalogVersion = "2026.1";

struct RotDeadlines {
    std::optional<std::string> contract_date;
    std::optional<std::string> requisitions_due;
    std::optional<std::string> replies_due;
    std::optional<std::string> completion_date;
    std::optional<std::string> vendor_reply_date;
    bool operator==(const RotDeadlines&) const = default;
};
TB_JSON_RECORD(RotDeadlines)

struct RotMeta {
    RotMode mode = RotMode::quick;
    RotMatterStatus status = RotMatterStatus::draft;
    ExportMode export_mode = ExportMode::first;
    RotDeadlines deadlines;
    std::optional<std::string> notes;
    std::string catalog_version = kCatalogVersion;
    bool simple_view = false;
    // The purchaser's lender by id, name or alias of a panel bank; when it
    // names one, every load adds that bank's requisitions.
    std::optional<std::string> mortgage_lender;
    bool operator==(const RotMeta&) const = default;
};
TB_JSON_RECORD(RotMeta)

struct RotFolio {
    std::string folio_number;
    std::optional<std::string> county;
    bool operator==(const RotFolio&) const = default;
};
TB_JSON_RECORD(RotFolio)

struct RotPropertyInfo {
    std::string address;
    std::optional<std::string> county;
    std::optional<std::string> eircode;
    std::vector<RotFolio> folios;
    std::optional<std::string> tenure;
    std::optional<std::string> property_type;
    bool operator==(const RotPropertyInfo&) const = default;
};
TB_JSON_RECORD(RotPropertyInfo)

// This tool's own record of a firm of solicitors (the contract tool has a
// different record of the same name).
struct SolicitorDetails {
    std::string firm_name;
    std::optional<std::string> contact_name;
    std::optional<std::string> address;
    std::optional<std::string> email;
    std::optional<std::string> phone;
    bool operator==(const SolicitorDetails&) const = default;
};
TB_JSON_RECORD(SolicitorDetails)

struct RotParties {
    ActingSide acting_side = ActingSide::purchaser;
    std::vector<std::string> vendor_names;
    std::vector<std::string> purchaser_names;
    std::optional<std::string> vendor_type;
    SolicitorDetails vendor_solicitor;
    SolicitorDetails purchaser_solicitor;
    bool operator==(const RotParties&) const = default;
};
TB_JSON_RECORD(RotParties)

// One requisition. `status`, `reply_text`, `notes`, `document_refs` and
// `raised` belong to the user; a standard item's other fields come from the
// catalogue on every load and save.
struct RotChecklistItem {
    std::string key;
    std::string section;
    std::string text;
    ItemStatus status = ItemStatus::pending;
    std::optional<std::string> reply_text;
    std::optional<std::string> notes;
    std::vector<std::string> document_refs;
    RiskLevel risk_level = RiskLevel::medium;
    bool visible = true;
    bool raised = false;
    bool operator==(const RotChecklistItem&) const = default;
};
TB_JSON_RECORD(RotChecklistItem)

// One search of the matter; a row of `rot_search_results` keyed by `id`.
struct RotSearchResult {
    std::string id;
    std::string search_type;
    std::string title;
    std::string status;  // free text: "pending", "received", "na", or a source's own
    std::optional<std::string> ordered_date;
    std::optional<std::string> received_date;
    std::optional<std::string> result_summary;
    std::vector<std::string> linked_item_keys;
    std::optional<std::string> notes;
    std::int32_t sort_order = 0;
    bool operator==(const RotSearchResult&) const = default;
};
TB_JSON_RECORD(RotSearchResult)

struct RotMatterDetail {
    std::int32_t schema_version = 1;
    std::string matter_id;
    RotMeta meta;
    RotPropertyInfo property;
    RotParties parties;
    std::vector<RotChecklistItem> checklist_items;
    std::vector<RotSearchResult> search_results;
    json::UtcDateTime created_at;
    json::UtcDateTime updated_at;
    bool operator==(const RotMatterDetail&) const = default;
};
TB_JSON_RECORD(RotMatterDetail)

// What `rot_matter_data.data_json` holds: the document without the parts
// that live in the row's own columns and in `rot_search_results`.
struct StoredMatterData {
    std::int32_t schema_version = 1;
    RotMeta meta;
    RotPropertyInfo property;
    RotParties parties;
    std::vector<RotChecklistItem> checklist_items;
    bool operator==(const StoredMatterData&) const = default;
};
TB_JSON_RECORD(StoredMatterData)

// The current UTC time as the records hold it.
json::UtcDateTime utc_now();

}  // namespace tb::rot
