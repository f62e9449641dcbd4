/*
 * Turns each tool's declaration of its matter tables into a record that owns its texts, and keeps
 * it in a registry by tool id. The lookups answer from that registry by value, so a caller may
 * change what it gets without touching the registered declaration.
 */
#include "services/published/matter_work.hpp"

#include "base/registry.hpp"

namespace tb::published {

namespace {

RegistryOf<RegisteredMatterWork>& works() {
    static RegistryOf<RegisteredMatterWork> r;
    return r;
}

}  // namespace

void register_matter_work(const std::string& tool_id, const MatterWork& work) {
    // A tool without a prefix is never registered, so `publishes_matter_work` answers false for it
    // even if it filled other fields.
    if (work.table_prefix.empty()) return;
    RegisteredMatterWork r;
    r.tool_id = tool_id;
    r.prefix = std::string(work.table_prefix);
    for (const auto& l : work.linked)
        r.linked.push_back({std::string(l.table), std::string(l.column), std::string(l.parent_table),
                            std::string(l.parent_column)});
    for (const auto& m : work.matched) {
        // The columns start empty here and are copied one by one below, as views must become owned
        // strings.
        RegisteredMatterWork::Match owned{std::string(m.table), {}, std::string(m.where)};
        for (auto col : m.columns) owned.columns.emplace_back(col);
        r.matched.push_back(std::move(owned));
    }
    for (const auto& f : work.own_flags) r.own_flags.emplace_back(std::string(f.table), std::string(f.column));
    for (const auto& v : work.renewed)
        r.renewed.push_back({std::string(v.table), std::string(v.column), std::string(v.label), v.renew});
    for (auto t : work.kept_here) r.kept_here.emplace(t);
    // Keyed by table: if a table is declared twice, the later check replaces the earlier one, and
    // the same holds for `reads`.
    for (const auto& k : work.checked) r.checks[std::string(k.table)] = k.check;
    for (const auto& k : work.sent_as_read) r.reads[std::string(k.table)] = k.read;
    works().put(tool_id, std::move(r));
}

bool publishes_matter_work(std::string_view tool_id) { return works().find(tool_id).has_value(); }

std::vector<std::string> matter_work_tool_ids() {
    std::vector<std::string> out;
    for (const auto& w : works().all()) out.push_back(w.tool_id);
    return out;
}

std::optional<RegisteredMatterWork> registered_matter_work(std::string_view tool_id) { return works().find(tool_id); }

std::vector<RegisteredMatterWork> registered_matter_works() { return works().all(); }

}  // namespace tb::published
