#pragma once
// What the diary syncs from: the matter hub's key dates (its own collector)
// and the dated facts every other tool publishes (services/published/
// dated_facts.hpp), each turned into the diary's items. Pure: the store reads.
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "modules/deadline_diary/records/deadline.hpp"
#include "records/matter/matter.hpp"
#include "services/published/dated_facts.hpp"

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
// One record under two names: the collectors below make `AutoDeadlineItem`s
// (the name their own rules give each dated item they gather), and the run
// and the store write them as `SyncedDeadlineItem`s. Kept as an alias, not a
// second record, so what is collected is exactly what is written.
using AutoDeadlineItem = SyncedDeadlineItem;

// One source's part of a run.
struct SourceHarvest {
    std::string tool_id;
    bool read = true;     // false: the source could not be read; it withdraws nothing
    bool listed = false;  // named in the run's `sources`
    std::vector<SyncedDeadlineItem> items;
};

// The source id of the matter hub's key dates.
inline constexpr const char* kCaseHubSource = "case-hub";

SourceHarvest collect_case_hub(const matter::KeyDates& dates);

// A tool's published facts as items linked back to it; an error (its data
// could not be read) marks the source unread.
SourceHarvest harvest_facts(const std::string& tool_id, const std::string& label,
                            const Result<published::DatedFacts>& facts);

// A source that could not be read at all.
SourceHarvest unread_source(std::string tool_id);

}  // namespace tb::diary
