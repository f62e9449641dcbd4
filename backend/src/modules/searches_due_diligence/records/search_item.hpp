#pragma once
// One line of a matter's searches checklist: a search with its progress, the
// side that orders it, provider, cost, dates, result and whether it is
// included in the matter's checklist. The deadline diary reads each stored
// item's "ordered_date" and "expected_turnaround_days" by these key names.
#include <cstdint>
#include <optional>
#include <string>

#include "json/json.hpp"
#include "modules/searches_due_diligence/records/finding.hpp"

namespace tb::sdd {

enum class SearchStatus { not_required, ordered, received, reviewed, issues_found };
TB_JSON_ENUM(SearchStatus)
enum class OrderedBy { purchaser, vendor };
TB_JSON_ENUM(OrderedBy)

struct SearchItem {
    std::string key;
    std::string section;
    std::string title;
    SearchStatus status = SearchStatus::not_required;
    std::optional<std::string> provider;
    std::optional<std::string> order_reference;
    std::optional<double> cost_eur;  // euros as a real, not cents
    std::optional<std::int32_t> expected_turnaround_days;
    std::optional<OrderedBy> ordered_by;
    std::optional<std::string> ordered_date;
    std::optional<std::string> received_date;
    std::optional<std::string> reviewed_date;
    std::optional<std::string> result_summary;
    std::optional<std::string> notes;
    bool visible = true;
    RiskLevel risk_level = RiskLevel::amber;
    bool operator==(const SearchItem&) const = default;
};
TB_JSON_RECORD(SearchItem)

// "Not required", "Ordered", "Received", "Reviewed", "Issues found".
const char* search_status_label(SearchStatus s);

// A search's optional text as everything that reads it takes it: a field the
// screen cleared is stored as "" (and one of blanks says no more), so either
// is not recorded, as an absent one: never a provider given, a blank cell or
// "(ref: )". What is stored stays as it is.
const std::string* recorded_text(const std::optional<std::string>& value);

}  // namespace tb::sdd
