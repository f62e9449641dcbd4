#pragma once
// The rows of the matter hub autofill pass. A tool that keeps a per-matter
// document the hub's facts can fill registers a row (through its
// `ToolPlugin`); a tool that gives facts to the hub registers a contribution,
// which runs before any row. Rows run by ascending `order`.
#include <functional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "json/json.hpp"
#include "records/matter/matter.hpp"
#include "repositories/sqlite/matter_documents.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/app_state.hpp"

namespace tb::autofill {

// What a row did: the fields it filled and, when it saved, the stored document.
struct ToolFillResult {
    int touched = 0;
    std::string document_json;
};
// Loads the tool's document of the matter, fills it from the hub and saves it
// when anything changed. The pass runs it in a transaction of its own and
// records the change.
using ToolFill = std::function<Result<ToolFillResult>(db::Connection&, const matter::Matter&)>;

struct HubAutofillRow {
    std::string tool_id;
    int order = 0;
    ToolFill fill;
};
void register_hub_autofill_row(HubAutofillRow row);
std::vector<HubAutofillRow> hub_autofill_rows();

// What a tool gave the hub: whether it had anything to give, and the hub
// fields it filled.
struct HubContributionResult {
    bool synced = false;
    std::vector<std::string> keys_updated;
};
// Fills the matter's empty hub fields from the tool's own record; stores the
// matter (with its change recorded) itself.
using HubContribution =
    std::function<Result<HubContributionResult>(db::Connection&, const std::string& matter_id, SyncEventSink&)>;
void register_hub_contribution(std::string tool_id, HubContribution contribution);
std::vector<HubContribution> hub_contributions();

}  // namespace tb::autofill
