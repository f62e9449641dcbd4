#pragma once
// What a contract adds to the standard terms (the special conditions chosen
// from the firm's library, copied at the moment of choosing) and the
// matter's pre-contract checklist of searches and requisitions. Each search
// item mirrors one `cfs_matter_search_items` row; only its status and notes
// are written back to the row. The requisitions tool imports the items by
// these keys.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/json.hpp"

namespace tb::cfs {

struct SelectedCondition {
    std::optional<std::string> condition_id;  // the library condition it was copied from
    std::int32_t sort_order = 0;              // kept 0, 1, 2 ... by the screen
    bool is_custom = false;
    std::string title;
    std::string text;
    bool operator==(const SelectedCondition&) const = default;
};
TB_JSON_RECORD(SelectedCondition)

struct SpecialConditionsData {
    std::vector<SelectedCondition> selected;  // in the order the contract prints them
    std::string free_text;
    bool operator==(const SpecialConditionsData&) const = default;
};
TB_JSON_RECORD(SpecialConditionsData)

// Only the exact status "pending" is outstanding; "complete" and "na" close an item.
inline constexpr std::string_view kSearchPending = "pending";
inline constexpr std::string_view kSearchComplete = "complete";
inline constexpr std::string_view kSearchNotApplicable = "na";

struct SearchItem {
    std::string id;
    std::string template_id;
    std::string category;  // "search" or "requisition"
    std::string title;
    std::optional<std::string> description;
    std::string status;
    std::string notes;
    std::int32_t sort_order = 0;
    bool operator==(const SearchItem&) const = default;
};
TB_JSON_RECORD(SearchItem)

}  // namespace tb::cfs
