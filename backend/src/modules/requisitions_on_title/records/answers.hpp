#pragma once
// Records the tool's commands answer with and never read back: the checklist
// evaluation, the preview, and the lender panel's lists.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/json.hpp"
#include "modules/requisitions_on_title/records/detail.hpp"

namespace tb::rot {

// Counts over the visible items; an item may count under its status and
// under `raised` at once.
struct RotProgress {
    std::int32_t total_visible = 0;
    std::int32_t answered = 0;
    std::int32_t pending = 0;
    std::int32_t raised = 0;
    std::int32_t na = 0;
    double pct_complete = 0;
    bool operator==(const RotProgress&) const = default;
};
TB_JSON_RECORD(RotProgress)

struct RotRiskEntry {
    std::string item_key;
    std::string section;
    std::string text;
    RiskLevel risk_level = RiskLevel::low;
    std::string reason;
    bool operator==(const RotRiskEntry&) const = default;
};
TB_JSON_RECORD(RotRiskEntry)

struct RotEvaluation {
    RotProgress progress;
    std::vector<RotRiskEntry> risks;  // most serious first
    std::vector<std::string> completion_blockers;
    bool suggest_full_mode = false;
    bool operator==(const RotEvaluation&) const = default;
};
TB_JSON_RECORD(RotEvaluation)

struct RotPreview {
    std::string html;
    RotEvaluation evaluation;
};
TB_JSON_RECORD(RotPreview)

struct RotLenderBank {
    std::string id;
    std::string name;
    std::int32_t item_count = 0;
};
TB_JSON_RECORD(RotLenderBank)

struct RotLenderStatus {
    std::string matter_id;
    std::optional<std::string> hub_lender;
    std::optional<std::string> lender_id;
    std::optional<std::string> lender_name;
    std::uint32_t lender_item_count = 0;
};
TB_JSON_RECORD(RotLenderStatus)

}  // namespace tb::rot
