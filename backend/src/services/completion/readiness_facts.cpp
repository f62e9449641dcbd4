#include "services/completion/readiness_facts.hpp"

#include "base/registry.hpp"

namespace tb::completion {

namespace {
RegistryOf<RegisteredReadinessSource>& sources() {
    static RegistryOf<RegisteredReadinessSource> r;
    return r;
}
}  // namespace

void register_readiness_source(std::string tool_id, ReadinessSource source) {
    std::string key = tool_id;
    sources().put(std::move(key), RegisteredReadinessSource{std::move(tool_id), std::move(source)});
}

std::vector<RegisteredReadinessSource> readiness_sources() { return sources().all(); }

bool has_readiness_source(std::string_view tool_id) { return sources().find(tool_id).has_value(); }

}  // namespace tb::completion
