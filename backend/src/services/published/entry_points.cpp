/*
 * Routes a write from one tool to whichever tool registered a function for that kind of write.
 * Registration files each non-empty function under its tool's id in a registry chosen by the
 * function's type, and both the `takes_` checks and the writes look it up through `first`, so an
 * offered action and its write agree on the receiver.
 */
#include "services/published/entry_points.hpp"

#include "base/registry.hpp"

namespace tb::published {

namespace {

// Each kind of entry point, by the tool that publishes it.
template <class F>
RegistryOf<F>& points() {
    // Each F has its own static registry, so the kinds stay apart only while their std::function
    // signatures differ; two aliases of one signature would share a registry.
    static RegistryOf<F> r;
    return r;
}

template <class F>
void put(const std::string& tool_id, const F& point) {
    // An empty function is not stored, since `first` could otherwise pick it and hide a later
    // tool's real one.
    if (point) points<F>().put(tool_id, point);
}

// The kind's entry point (the first by tool id, should two tools take it).
template <class F>
F first() {
    // With nothing registered this gives an empty function, which callers must test before
    // calling.
    auto all = points<F>().all();
    return all.empty() ? F{} : all.front();
}

}  // namespace

void register_entry_points(const std::string& tool_id, const EntryPoints& e) {
    put(tool_id, e.raise_requisitions);
    put(tool_id, e.add_undertaking);
    put(tool_id, e.add_contract_condition);
}

bool takes_requisitions() { return static_cast<bool>(first<RaiseRequisitions>()); }
bool takes_undertakings() { return static_cast<bool>(first<AddUndertaking>()); }
bool takes_contract_conditions() { return static_cast<bool>(first<AddContractCondition>()); }

Result<void> raise_requisitions(db::Connection& c, const std::string& matter_id,
                                const std::vector<RaisedRequisition>& requisitions, SyncEventSink& sink) {
    auto point = first<RaiseRequisitions>();
    // Calling an empty std::function throws, so the missing receiver is answered as a validation
    // error first.
    if (!point) return AppError::validation("No requisitions checklist is available to raise this in");
    return point(c, matter_id, requisitions, sink);
}

Result<std::string> add_undertaking(db::Connection& c, const std::string& matter_id, const DraftUndertaking& u,
                                    SyncEventSink& sink) {
    auto point = first<AddUndertaking>();
    if (!point) return AppError::validation("No undertakings register is available to draft this in");
    return point(c, matter_id, u, sink);
}

Result<void> add_contract_condition(db::Connection& c, const std::string& matter_id, const ContractCondition& k,
                                    SyncEventSink& sink) {
    auto point = first<AddContractCondition>();
    if (!point) return AppError::validation("No contract for sale is available to add this condition to");
    return point(c, matter_id, k, sink);
}

}  // namespace tb::published
