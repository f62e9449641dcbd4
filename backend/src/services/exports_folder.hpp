#pragma once
// The default-exports-path command body shared by the core and every tool;
// the folder rules themselves live with the settings record.
#include <string>

#include "base/error.hpp"
#include "records/settings/exports_folder.hpp"

namespace tb {
class AppState;
}

namespace tb::exports {

// The body of get_default_exports_path and of every tool's
// <prefix>_get_default_exports_path: locks the database, reads the settings
// (their error is answered) and answers exports_folder without a tool folder.
// Tools register their own command name with this function.
Result<std::string> resolve_default_exports_path(AppState& state);

}  // namespace tb::exports
