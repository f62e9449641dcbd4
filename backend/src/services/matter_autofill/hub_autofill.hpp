#pragma once
// Bringing every tool of a matter up to date with the matter hub in one pass.
#include <cstdint>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "json/json.hpp"
#include "services/app_state.hpp"

namespace tb::autofill {

struct HubAutofillResult {
    std::string matter_id;
    bool intake_synced = false;                    // a tool gave the hub facts (the matter's intake)
    std::vector<std::string> intake_keys_updated;  // the hub fields it filled
    std::vector<std::string> tools_updated;  // tools whose document was saved, in pass order
    std::int32_t fields_touched = 0;         // tool fields only
};
TB_JSON_RECORD(HubAutofillResult)

// Runs each registered row (tool_rows.hpp) over the stored document of every
// tool the matter uses (attached or primary) and saves, with its change
// recorded, each document that changed. Every tool's save is its own transaction: a failing
// tool ends the pass with its error and leaves the earlier tools saved.
Result<HubAutofillResult> apply_hub_autofill_all(db::Connection& c, const std::string& matter_id, SyncEventSink& sink);

// The same pass over a matter whose own rows have committed (one just opened
// from its intake), called without the writer held: each tool's row in a
// short write transaction of its own, reading the matter as it stands then,
// so a save sent meanwhile waits for one tool at most. A failing tool ends
// the pass with its error and leaves the earlier tools saved.
Result<void> apply_hub_autofill_in_pieces(AppState& state, const std::string& matter_id);

// The registered hub contributions first (the matter's intake carried into
// the hub), then the pass above, so the tools already see what they brought.
Result<HubAutofillResult> apply_hub_autofill(db::Connection& c, const std::string& matter_id, SyncEventSink& sink);

}  // namespace tb::autofill
