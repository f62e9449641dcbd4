#include "lib/plugins.hpp"

#include <map>

namespace tb {

namespace {
std::map<std::string, PluginHandler>& table() {
    static std::map<std::string, PluginHandler> t;
    return t;
}
}  // namespace

void register_plugin_operation(const std::string& name, PluginHandler handler) { table()[name] = std::move(handler); }

const PluginHandler* find_plugin_operation(const std::string& name) {
    auto it = table().find(name);
    return it == table().end() ? nullptr : &it->second;
}

}  // namespace tb
