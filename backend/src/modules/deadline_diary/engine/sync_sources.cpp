/*
 * Turns dates from two kinds of source into diary items: the matter's own key dates, and the facts
 * a tool has published. Both collectors build their rows through one helper, so the items have the
 * same shape, and both return a harvest whose flags travel with the items. A failed read becomes
 * an unread harvest with no items, which keeps it distinct from a source that was read and had
 * nothing to give.
 */
#include "modules/deadline_diary/engine/sync_sources.hpp"

#include "services/published/key_dates.hpp"

namespace tb::diary {

namespace {

using P = DeadlinePriority;
using R = RiskLevel;

constexpr const char* kCaseHubLabel = "Case Hub";

// The link carries no path, only the tool's id and label. The reference always ends up set here,
// although the record lets it be absent; the due date may be none.
AutoDeadlineItem item(const std::string& tool_id, const std::string& label, std::string key, std::string ref,
                      std::optional<std::string> due, std::string title, std::string description,
                      std::string category, P priority, R risk, bool critical) {
    AutoDeadlineItem i;
    i.source_key = std::move(key);
    i.source_tool = tool_id;
    i.title = std::move(title);
    i.description = std::move(description);
    i.category = std::move(category);
    i.tool_links = {ToolLink{tool_id, label, std::nullopt}};
    i.source_ref = std::move(ref);
    i.due_date = std::move(due);
    i.is_critical_path = critical;
    i.priority = priority;
    i.risk_level = risk;
    return i;
}

// Maps by name, not by number, so reordering either enum cannot shift the meaning. A value outside
// the enumerators falls through to normal.
P priority_of(published::FactPriority p) {
    switch (p) {
        case published::FactPriority::low: return P::low;
        case published::FactPriority::normal: return P::normal;
        case published::FactPriority::high: return P::high;
        case published::FactPriority::critical: return P::critical;
    }
    return P::normal;
}

R risk_of(published::FactRisk r) {
    switch (r) {
        case published::FactRisk::low: return R::low;
        case published::FactRisk::medium: return R::medium;
        case published::FactRisk::high: return R::high;
        case published::FactRisk::critical: return R::critical;
    }
    return R::medium;
}

}  // namespace

SourceHarvest unread_source(std::string tool_id) {
    SourceHarvest h{std::move(tool_id)};
    h.read = false;
    return h;
}

// Walks the shared field table and reads each date through its member pointer. Only presence is
// tested, so a date set to an empty text still makes an item. With no date set, the harvest counts
// as read but not listed. The completion date gets the key "hub:completion" and is the one field
// put on the critical path.
SourceHarvest collect_case_hub(const matter::KeyDates& dates) {
    SourceHarvest h{kCaseHubSource};
    for (const auto& row : published::key_date_fields()) {
        const auto& value = dates.*row.member;
        if (!value) continue;
        h.listed = true;
        const std::string field = row.field;
        h.items.push_back(item(kCaseHubSource, kCaseHubLabel, "hub:" + field, field, value, row.label,
                               std::string("Synced from Case Hub key date: ") + row.label, "key_dates",
                               row.pressing ? P::high : P::normal, R::medium, field == "completion"));
    }
    return h;
}

SourceHarvest harvest_facts(const std::string& tool_id, const std::string& label,
                            const Result<published::DatedFacts>& facts) {
    if (!facts.ok()) return unread_source(tool_id);
    SourceHarvest h{tool_id};
    // Taken from the publisher, not from the item count, so a tool can be listed with no facts.
    h.listed = facts.value().listed;
    for (const auto& f : facts.value().facts)
        h.items.push_back(item(tool_id, label, f.key, f.ref, f.date, f.title, f.description, f.category,
                               priority_of(f.priority), risk_of(f.risk), f.critical_path));
    return h;
}

}  // namespace tb::diary
