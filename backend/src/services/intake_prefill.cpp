/*
 * Keeps the tools' pre-fill rules in one process-wide table keyed by tool id.
 */
#include "services/intake_prefill.hpp"

#include "base/registry.hpp"

namespace tb::prefill {

namespace {
RegistryOf<IntakePrefillRule>& rules() {
    static RegistryOf<IntakePrefillRule> r;
    return r;
}
}  // namespace

void register_intake_prefill(IntakePrefillRule rule) {
    // Copied first, because the rule itself is moved into the table.
    std::string id = rule.tool_id;
    rules().put(std::move(id), std::move(rule));
}

std::optional<IntakePrefillRule> find_intake_prefill(std::string_view tool_id) { return rules().find(tool_id); }

}  // namespace tb::prefill
