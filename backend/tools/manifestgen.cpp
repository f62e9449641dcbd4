// Build-time helper: writes what the front end must agree with, read from the
// back end itself rather than copied by hand.
//
//   manifestgen <out.json>                  the command manifest
//   manifestgen --matter-types <out.json>   the matter types and stages file the page is built with
//   manifestgen --records <out.ts>          the front end's record types (record_types.cpp)
//   manifestgen --check-records <file.ts>   fails, writing nothing, when that file is
//                                           not what --records would write now
//
// The command manifest holds every registered command with its argument keys
// in parameter order, the interface's command names that are not built yet,
// the tool identifiers, the matter types, the matter stages and the settings document a new
// installation stores. The front end's tests check each wrapper against it,
// that the matter types and stages file the page was built with is the one the back end
// would write now, and that the page's default settings are the stored ones.
//
// A file is rewritten only when its text changes, so an unchanged manifest
// does not make the steps that read it run again.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>

#include "json/json.hpp"
#include "lib/catalogue.hpp"
#include "lib/dispatch.hpp"
#include "record_types.hpp"
#include "records/matter/matter.hpp"
#include "records/settings/settings.hpp"

namespace {

using nlohmann::ordered_json;

ordered_json matter_types() {
    using tb::matter::MatterType;
    const auto& meta = tb::json::enum_meta<MatterType>();
    ordered_json types = ordered_json::array();
    for (std::size_t i = 0; i < meta.count; ++i) {
        const auto type = static_cast<MatterType>(i);
        types.push_back({{"id", std::string(meta.names[i])},
                         {"label", std::string(tb::matter::matter_type_label(type))},
                         {"conveyancing", tb::matter::is_conveyancing_matter_type(type)},
                         {"default_tools", tb::matter::default_tools_for_matter_type(type)}});
    }
    return types;
}

ordered_json matter_stages() {
    using tb::matter::MatterStage;
    const auto& meta = tb::json::enum_meta<MatterStage>();
    ordered_json stages = ordered_json::array();
    for (std::size_t i = 0; i < meta.count; ++i)
        stages.push_back({{"id", std::string(meta.names[i])},
                          {"label", std::string(tb::matter::matter_stage_label(static_cast<MatterStage>(i)))}});
    return stages;
}

ordered_json command_manifest() {
    const auto& registry = tb::Registry::global();
    ordered_json commands = ordered_json::array();
    const auto names = registry.names();
    for (const auto& name : names) commands.push_back({{"name", name}, {"args", *registry.argument_keys(name)}});

    // Names of the interface whose commands are not built yet: a wrapper may
    // already call one (its screen shows the back end's "not found"), but a
    // name in neither list is a typing mistake.
    const std::set<std::string> registered(names.begin(), names.end());
    std::set<std::string> pending;
    for (const auto& entry : tb::command_catalogue())
        if (!registered.count(entry.name)) pending.insert(entry.name);

    ordered_json out;
    out["commands"] = std::move(commands);
    out["pending"] = pending;
    out["tools"] = tb::matter::all_tool_ids();
    out["matter_types"] = matter_types();
    out["matter_stages"] = matter_stages();
    // The page keeps the same defaults for use before the stored document
    // has loaded; its test holds them against this, key for key.
    out["default_settings"] = ordered_json::parse(tb::json::to_text(tb::settings::default_app_settings()));
    return out;
}

bool write_if_changed(const std::string& path, const std::string& text) {
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (old == text) return true;
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::cerr << "[manifestgen] could not write " << path << "\n";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2) return write_if_changed(argv[1], command_manifest().dump(2) + "\n") ? 0 : 1;
    if (argc == 3 && std::string(argv[1]) == "--matter-types") {
        ordered_json file;
        file["matter_types"] = matter_types();
        file["matter_stages"] = matter_stages();
        return write_if_changed(argv[2], file.dump(2) + "\n") ? 0 : 1;
    }
    if (argc == 3 && (std::string(argv[1]) == "--records" || std::string(argv[1]) == "--check-records")) {
        const std::string text = tb::tools::record_types_ts();
        if (std::string(argv[1]) == "--records") return write_if_changed(argv[2], text) ? 0 : 1;
        std::ifstream in(argv[2], std::ios::binary);
        const std::string committed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (committed == text) return 0;
        std::cerr << "[manifestgen] " << argv[2]
                  << " differs from the records the back end describes now: run `make frontend-data` and "
                     "fix what the front end's type check then finds\n";
        return 1;
    }
    std::cerr << "usage: manifestgen <out.json> | manifestgen --matter-types <out.json> | manifestgen "
                 "--records <out.ts> | manifestgen --check-records <file.ts>\n";
    return 2;
}
