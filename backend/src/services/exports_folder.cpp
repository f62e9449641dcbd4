#include "services/exports_folder.hpp"

#include "repositories/sqlite/settings.hpp"
#include "services/app_state.hpp"

namespace tb::exports {

Result<std::string> resolve_default_exports_path(AppState& state) {
    TB_TRY(auto db, state.lock_db());
    TB_TRY(auto s, repo::read_settings(db.conn()));
    return exports_folder(s);
}

}  // namespace tb::exports
