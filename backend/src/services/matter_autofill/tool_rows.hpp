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

// A tool's filler: copies the hub's facts into the document, answers the
// number of fields it changed; pure.
template <class Doc>
using Filler = int (*)(Doc&, const matter::Matter&);

// Fills a document already loaded and saves it (through the tool's store)
// when a field changed; `doc` becomes what the store answers.
template <class Doc>
Result<int> fill_and_save(db::Connection& c, const matter::Matter& m, Doc& doc,
                          const repo::ToolDocumentStore<Doc>& store, Filler<Doc> fill) {
    const int touched = fill(doc, m);
    if (touched == 0) return 0;
    TB_TRY(Doc stored, store.save(c, doc));
    doc = std::move(stored);
    return touched;
}

// What a tool's get-detail command calls after loading its document: the
// matter is read and the step above runs. Answers the fields filled (0:
// nothing was written), or the read or save error.
template <class Doc>
Result<int> fill_loaded_document(db::Connection& c, const std::string& matter_id, Doc& doc,
                                 const repo::ToolDocumentStore<Doc>& store, Filler<Doc> fill) {
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    return fill_and_save(c, m, doc, store, fill);
}

// A row's fill made from the tool's document store and its filler.
template <class Doc>
ToolFill fill_from_hub(const repo::ToolDocumentStore<Doc>& store, Filler<Doc> fill) {
    return [store, fill](db::Connection& c, const matter::Matter& m) -> Result<ToolFillResult> {
        TB_TRY(Doc doc, store.load(c, m.id));
        TB_TRY(int touched, fill_and_save(c, m, doc, store, fill));
        if (touched == 0) return ToolFillResult{};
        return ToolFillResult{touched, json::to_text(doc)};
    };
}

}  // namespace tb::autofill
