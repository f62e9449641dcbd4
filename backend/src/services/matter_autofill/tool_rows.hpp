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
#include "records/completion/completion.hpp"
#include "records/matter/matter.hpp"
#include "repositories/sqlite/matter_documents.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/app_state.hpp"

namespace tb::autofill {

// What a row did: the fields it filled and, when it saved, the stored document.
struct ToolFillResult {
    int touched = 0;
    std::string document_json;
    // For a fill that wrote a little of a large document (an entry of a
    // ledger): how the vault reads the whole of it once the writer is let
    // go, in place of `document_json` (services/data_safety/record_change.hpp).
    std::function<Result<std::string>(db::Connection& reader)> document = {};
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

// ---- the drift report ------------------------------------------------------------
// Beside its row, a tool registers how its stored document is compared with
// the hub: the report visits the tools the matter uses by ascending
// `order` and collects what each comparison finds.

// Collects one tool's disagreements under the shared tolerant rules.
class DriftSink {
public:
    explicit DriftSink(std::string tool_id, std::vector<AutofillMismatch>& out)
        : tool_id_(std::move(tool_id)), out_(&out) {}
    // Nothing when either value is absent or blank, or when one contains the
    // other once trimmed and lower-cased; else one row with both values as
    // stored.
    void compare_text_fact(std::string key, std::string label, const std::optional<std::string>& hub,
                      const std::optional<std::string>& tool);
    // The "purchase_price" row: only when both are above 0 and differ by a
    // euro or more; values as "EUR 350000.00".
    void compare_price_fact(const std::optional<double>& hub, double tool);
    // A tool's purchaser, compared with the name the hub fill writes there:
    // the hub's purchaser name when it has one ("purchaser_name"), else,
    // acting for the purchaser, the client ("client_name"); on a sale with no
    // buyer on the hub nothing. Compared with the client alone, a purchaser the
    // hub names apart from the client (a couple or a company buying) was
    // reported again after every "Apply hub values".
    void compare_purchaser(const matter::Matter& m, const std::optional<std::string>& tool);
    // A row of the tool's own making.
    void add(std::string key, std::string label, std::string hub_value, std::string tool_value);
    const std::string& tool_id() const { return tool_id_; }

private:
    std::string tool_id_;
    std::vector<AutofillMismatch>* out_;
};

// Loads the tool's document of the matter and compares it; a load error
// ends the report.
using DriftComparison = std::function<Result<void>(db::Connection&, const matter::Matter&, DriftSink&)>;

struct DriftRow {
    std::string tool_id;
    int order = 0;
    DriftComparison compare;
};
void register_drift_comparison(DriftRow row);
std::vector<DriftRow> drift_comparisons();

}  // namespace tb::autofill
