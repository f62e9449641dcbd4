// The default export folder as the settings page and the tools show it.
#include "lib/dispatch.hpp"
#include "services/exports_folder.hpp"

namespace tb {

TB_COMMANDS(exports_path) { reg.command("get_default_exports_path", exports::resolve_default_exports_path); }

}  // namespace tb
