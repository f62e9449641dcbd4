/*
 * Keeps one process-wide registry of dated-fact sources, which registration fills and the lookups
 * read back, either sorted by `order` or singly by tool id. Apart from it, a query helper serves
 * publishers' `changed_since` functions.
 */
#include "services/published/dated_facts.hpp"

#include "base/registry.hpp"

namespace tb::published {

namespace {
RegistryOf<RegisteredDatedFacts>& sources() {
    static RegistryOf<RegisteredDatedFacts> r;
    return r;
}
}  // namespace

void register_dated_facts(std::string tool_id, int order, const DatedFactSource& source) {
    // The key is a copy of its own because `tool_id` is moved into the record within the same
    // call, where argument order is unspecified.
    std::string key = tool_id;
    sources().put(std::move(key), RegisteredDatedFacts{std::move(tool_id), std::string(source.label), order,
                                                       source.read, source.changed_since});
}

std::vector<RegisteredDatedFacts> dated_fact_sources() {
    return sources().ordered([](const RegisteredDatedFacts& s) { return s.order; });
}

std::optional<RegisteredDatedFacts> dated_fact_source(std::string_view tool_id) { return sources().find(tool_id); }

// `since` is bound once and fills both uses of ?1. A null `deleted_at` matches nothing, so
// `updated_at` alone then decides.
Result<std::vector<std::string>> matters_changed_in(db::Connection& c, std::string_view table, std::string_view since) {
    // The table is the publishing tool's own constant, never outside input.
    return matter_ids(c,
                      "SELECT DISTINCT matter_id FROM " + std::string(table) +
                          " WHERE updated_at >= ?1 OR deleted_at >= ?1",
                      since);
}

}  // namespace tb::published
