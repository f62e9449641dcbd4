#pragma once
#include <string>

#include "lib/bridge_server.hpp"
#include "lib/startup.hpp"

namespace tb {

// Opens the window `main` on the bridge's page and runs the GTK event loop
// until the window is closed. Answers the process exit code.
int run_window(const ApplicationContext& ctx, BridgeServer& server, bool smoke_test);

// Whether a display is there for a window at all.
bool window_system_available();

}  // namespace tb
