#pragma once
// Shell-level operations the page reaches under /plugin/<plugin>/<op>, beside
// the commands: things that belong to the running window rather than to the
// practice data (who is signed in at this desk, for instance).
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "lib/app_state.hpp"
#include "lib/error.hpp"

namespace tb {

using PluginHandler = std::function<Result<nlohmann::json>(AppState& state, const nlohmann::json& body)>;

// `name` is "<plugin>/<op>", e.g. "session/sign_in".
void register_plugin_operation(const std::string& name, PluginHandler handler);
const PluginHandler* find_plugin_operation(const std::string& name);

struct PluginOperation {
    PluginOperation(const std::string& name, PluginHandler handler) { register_plugin_operation(name, std::move(handler)); }
};

}  // namespace tb
