#pragma once
// An issue a search result raised, on the tool's traffic-light scale, and
// where it stands. `RiskLevel` is also the scale of the search items, the
// common-issues library and the evaluation's risks.
#include <optional>
#include <string>

#include "json/json.hpp"

namespace tb::sdd {

enum class RiskLevel { green, amber, red };
TB_JSON_ENUM(RiskLevel)
enum class FindingStatus { open, resolved, waived };
TB_JSON_ENUM(FindingStatus)

struct Finding {
    std::string id;
    std::string search_key;  // the `key` of the search it belongs to
    std::string title;
    std::string description;
    RiskLevel risk = RiskLevel::amber;
    FindingStatus status = FindingStatus::open;
    std::optional<std::string> notes;
    std::optional<std::string> common_issue_id;
    std::string created_at;  // kept as text: written once by the workspace, never parsed
    bool operator==(const Finding&) const = default;
};
TB_JSON_RECORD(Finding)

// "Green", "Amber", "Red": the labels the documents print.
const char* risk_label(RiskLevel r);
// "Open", "Resolved", "Waived".
const char* finding_status_label(FindingStatus s);

}  // namespace tb::sdd
