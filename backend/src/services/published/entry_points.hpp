#pragma once
// Entry points: how one tool writes into another's data. The tool that keeps
// the data publishes each entry point through its plugin
// (`ToolPlugin::entry_points`) and writes through its own store, so its
// document stays one it reads, its matter is stamped, the change is announced
// (vault mirror, sync outbox) and its dated facts reach the diary. A tool that
// hands something on (a title defect raised as a requisition, a resolution
// drafted as an undertaking or added to the contract) calls the function
// below, in its own command's transaction, and never names the other tool's
// tables or document shape. A receiving tool that is not built in answers a
// validation error saying so.
//
// Publishing, in a tool's plugin.cpp:
//
//     .entry_points = {.add_undertaking = draft_undertaking},
//
// The farm tool, say, raises its defects as requisitions, drafts undertakings
// and adds special conditions through these exactly as title defects does.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"

namespace tb {
class SyncEventSink;
}

namespace tb::published {

// A requisition raised in the matter's requisitions checklist. When the
// checklist has an item with `key`, that item is marked raised with the reply
// text and `notes`; otherwise a new raised item is appended, worded by the
// rest.
struct RaisedRequisition {
    std::string key;
    std::string reply_text;
    std::optional<std::string> notes;  // on an item the checklist already had; none keeps its notes
    std::string section;          // a new item's section ("title_defects")
    std::string text;             // a new item's wording
    std::string new_item_notes;   // a new item's notes
    std::string risk_level = "high";  // a new item's: "low", "medium", "high" or "critical"
};

// An undertaking drafted into the matter's register (status draft, normal
// priority, medium risk); `source_tool` and `source_ref` say where it came from.
struct DraftUndertaking {
    std::string title;
    std::string description;
    std::string category;            // "title", "completion", ...
    std::string direction = "given"; // "given" or "received"
    std::string source_tool;
    std::string source_ref;
};

// A special condition added to the end of the contract's chosen conditions,
// as one of the contract's own (custom) conditions.
struct ContractCondition {
    std::string title;
    std::string text;
    std::string source;  // the tool the condition comes from
};

// Raises each in turn, in one write of the checklist.
using RaiseRequisitions = std::function<Result<void>(db::Connection&, const std::string& matter_id,
                                                     const std::vector<RaisedRequisition>&, SyncEventSink&)>;
// Answers the new undertaking's id.
using AddUndertaking = std::function<Result<std::string>(db::Connection&, const std::string& matter_id,
                                                         const DraftUndertaking&, SyncEventSink&)>;
using AddContractCondition = std::function<Result<void>(db::Connection&, const std::string& matter_id,
                                                        const ContractCondition&, SyncEventSink&)>;

// What a tool publishes; leave out what it does not take.
struct EntryPoints {
    RaiseRequisitions raise_requisitions;
    AddUndertaking add_undertaking;
    AddContractCondition add_contract_condition;
};

// Called by `register_tool_plugin`.
void register_entry_points(const std::string& tool_id, const EntryPoints& entry_points);

// Whether some tool takes the kind of write (for offering an action at all).
bool takes_requisitions();
bool takes_undertakings();
bool takes_contract_conditions();

// The writes. Each fails with the receiving tool's own error (its matter or
// document cannot be read or written), or when no tool takes the write.
Result<void> raise_requisitions(db::Connection& c, const std::string& matter_id,
                                const std::vector<RaisedRequisition>& requisitions, SyncEventSink& sink);
Result<std::string> add_undertaking(db::Connection& c, const std::string& matter_id, const DraftUndertaking& u,
                                    SyncEventSink& sink);
Result<void> add_contract_condition(db::Connection& c, const std::string& matter_id, const ContractCondition& k,
                                    SyncEventSink& sink);

}  // namespace tb::published
