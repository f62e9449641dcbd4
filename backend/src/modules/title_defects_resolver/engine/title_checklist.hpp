#pragma once
// The title investigation checklist of the title defects resolver: built on
// every read from a fixed catalogue of points, taking over whatever the
// matter already has stored for a point and filling the rest fresh.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.hpp"

namespace tb::title {

// One point of a matter's investigation checklist (stored in
// tdr_investigation_items). `status`: "pending", "clear", "issue_found" or
// "not_applicable"; `risk_level`: "low", "medium", "high" or "critical".
struct InvestigationItem {
    std::string id;
    std::string matter_id;
    std::string item_key;
    std::string section;
    std::string title;
    std::string status;
    std::string risk_level;
    std::optional<std::string> notes;
    std::vector<std::string> linked_defect_ids;
    std::int32_t sort_order = 0;
    std::string created_at;
    std::string updated_at;
    bool operator==(const InvestigationItem&) const = default;
};
TB_JSON_RECORD(InvestigationItem)

struct CatalogueRow {
    std::string_view item_key;
    std::string_view section;
    std::string_view title;
    std::string_view default_risk;
    bool in_checklist;
};

// The forty catalogue rows in their fixed order (row number = position).
const std::vector<CatalogueRow>& investigation_catalogue();

// The checklist in catalogue order: the rows that belong to it (33 of 40),
// each the first stored item with that key (its matter id set to `matter_id`)
// or a fresh "pending" item with the row's default risk; `sort_order` is the
// row number either way. Stored items of other keys are left out. All fresh
// items of one call carry the same time.
std::vector<InvestigationItem> build_investigation_checklist(const std::string& matter_id,
                                                             const std::vector<InvestigationItem>& stored);

// The overall risk level of a severity report and its display name, as the
// report prints it ("Low", "Medium", "High", "Critical").
enum class RiskLevel { low, medium, high, critical };
TB_JSON_ENUM(RiskLevel)
std::string_view risk_level_display(RiskLevel level);

}  // namespace tb::title
