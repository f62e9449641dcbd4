/*
 * Keeps two registries keyed by tool id, one of loaders and one of preparers, and runs the entry
 * asked for. Registration checks the id against the tool catalogue, so a tool must be known there,
 * with a sample order above 0, before its functions are accepted. Running consults the registries
 * alone: a missing entry is an ordinary answer, and only the tool's own function produces an
 * error.
 */
#include "services/sample_data.hpp"

#include <algorithm>

#include "base/registry.hpp"
#include "records/tools/tools.hpp"

namespace tb::sample_data {

namespace {

// Built on first use, so a registration made while other statics are still being initialised finds
// it ready.
RegistryOf<Loader>& loaders() {
    static RegistryOf<Loader> r;
    return r;
}

RegistryOf<Preparer>& preparers() {
    static RegistryOf<Preparer> r;
    return r;
}

bool known(std::string_view id) {
    auto tool = tools::find_tool(id);
    return tool && tool->sample_order > 0;
}

}  // namespace

std::vector<std::string> sample_data_tool_ids() {
    std::vector<tools::ToolInfo> with_samples;
    for (auto& t : tools::registered_tools())
        if (t.sample_order > 0) with_samples.push_back(std::move(t));
    // Stable, so tools sharing a sample order keep the order in which the catalogue lists them.
    std::stable_sort(with_samples.begin(), with_samples.end(),
                     [](const tools::ToolInfo& a, const tools::ToolInfo& b) { return a.sample_order < b.sample_order; });
    std::vector<std::string> ids;
    for (auto& t : with_samples) ids.push_back(std::move(t.id));
    return ids;
}

bool register_sample_data_loader(std::string_view tool_id, Loader loader) {
    // An empty function is refused as well, so an entry that is found can be called without a
    // further test.
    if (!known(tool_id) || !loader) return false;
    loaders().put(std::string(tool_id), std::move(loader));
    return true;
}

bool has_sample_data_loader(std::string_view tool_id) { return loaders().find(tool_id).has_value(); }

bool register_sample_data_preparer(std::string_view tool_id, Preparer preparer) {
    if (!known(tool_id) || !preparer) return false;
    preparers().put(std::string(tool_id), std::move(preparer));
    return true;
}

bool has_sample_data_preparer(std::string_view tool_id) { return preparers().find(tool_id).has_value(); }

Result<std::optional<StoreSample>> prepare_tool_sample_data(db::Connection& reader, const std::string& matter_id,
                                                            const std::string& tool_id) {
    auto preparer = preparers().find(tool_id);
    if (!preparer) return std::optional<StoreSample>{};
    // A preparer's error returns from here, which keeps a failure distinct from the empty answer
    // for a tool without one.
    TB_TRY(StoreSample store, (*preparer)(reader, matter_id));
    return std::optional<StoreSample>{std::move(store)};
}

Result<bool> load_tool_sample_data(db::Connection& c, const std::string& matter_id, const std::string& tool_id) {
    // The registry lock is not held while the tool works: a loader may itself
    // ask for another tool's sample data.
    auto loader = loaders().find(tool_id);
    if (!loader) return false;
    TB_TRY_VOID((*loader)(c, matter_id));
    return true;
}

}  // namespace tb::sample_data
