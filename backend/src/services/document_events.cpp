#include "services/document_events.hpp"

#include <iostream>

#include "base/registry.hpp"

namespace tb::documents {

namespace {
// By listening tool id.
RegistryOf<std::pair<std::string, Listener>>& listeners() {
    static RegistryOf<std::pair<std::string, Listener>> r;
    return r;
}
}  // namespace

void add_document_listener(std::string listener_tool_id, Listener listener) {
    std::string key = listener_tool_id;
    listeners().put(std::move(key), {std::move(listener_tool_id), std::move(listener)});
}

void document_generated(db::Connection& c, const DocumentGenerated& event) {
    for (const auto& [tool, listen] : listeners().all()) {
        if (!listen) continue;
        // Each listener in a savepoint of its own: a failing one leaves nothing behind.
        auto r = db::in_contained_savepoint(c, tool, [&](db::Connection& conn) { return listen(conn, event); });
        if (!r.ok()) std::cerr << "[" << tool << "] after document generation: " << r.error().message() << "\n";
    }
}

}  // namespace tb::documents
