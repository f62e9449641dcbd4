#include "services/published/entry_points.hpp"

#include <mutex>

namespace tb::published {

namespace {
struct Installed {
    std::mutex m;
    EntryPoints points;
};
Installed& installed() {
    static Installed s;
    return s;
}
EntryPoints current() {
    auto& s = installed();
    std::lock_guard lock(s.m);
    return s.points;
}
}  // namespace

void register_entry_points(const std::string&, const EntryPoints& e) {
    auto& s = installed();
    std::lock_guard lock(s.m);
    if (e.raise_requisitions) s.points.raise_requisitions = e.raise_requisitions;
    if (e.add_undertaking) s.points.add_undertaking = e.add_undertaking;
    if (e.add_contract_condition) s.points.add_contract_condition = e.add_contract_condition;
}

bool takes_requisitions() { return static_cast<bool>(current().raise_requisitions); }
bool takes_undertakings() { return static_cast<bool>(current().add_undertaking); }
bool takes_contract_conditions() { return static_cast<bool>(current().add_contract_condition); }

Result<void> raise_requisitions(db::Connection& c, const std::string& matter_id,
                                const std::vector<RaisedRequisition>& requisitions, SyncEventSink& sink) {
    auto point = current().raise_requisitions;
    if (!point) return AppError::validation("No requisitions checklist is available to raise this in");
    return point(c, matter_id, requisitions, sink);
}

Result<std::string> add_undertaking(db::Connection& c, const std::string& matter_id, const DraftUndertaking& u,
                                    SyncEventSink& sink) {
    auto point = current().add_undertaking;
    if (!point) return AppError::validation("No undertakings register is available to draft this in");
    return point(c, matter_id, u, sink);
}

Result<void> add_contract_condition(db::Connection& c, const std::string& matter_id, const ContractCondition& k,
                                    SyncEventSink& sink) {
    auto point = current().add_contract_condition;
    if (!point) return AppError::validation("No contract for sale is available to add this condition to");
    return point(c, matter_id, k, sink);
}

}  // namespace tb::published
