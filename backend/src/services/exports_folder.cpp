#include "services/exports_folder.hpp"

#include <system_error>

#include "base/file_names.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/app_state.hpp"

namespace tb::exports {

namespace fs = std::filesystem;

Result<std::string> resolve_default_exports_path(AppState& state) {
    TB_TRY(auto db, state.lock_db());
    TB_TRY(auto s, repo::read_settings(db.conn()));
    return exports_folder(s);
}

namespace {
// The folder is named in valid UTF-8, as the page shows it.
AppError refused(const fs::path& folder, const std::error_code& ec, FolderRefusal refusal) {
    const std::string where = files::path_text(folder);
    switch (refusal) {
        case FolderRefusal::path_and_os_error: return io_error_from_errno(ec.value(), where);
        case FolderRefusal::cannot_create:
            return AppError::io("Cannot create export folder " + where + ": " + ec.message());
        case FolderRefusal::reason_and_path: return AppError::io(ec.message() + ": " + where);
        case FolderRefusal::reason: return AppError::io(ec.message());
        case FolderRefusal::reason_and_os_error:
            return AppError::io(ec.message() + " (os error " + std::to_string(ec.value()) + ")");
    }
    return AppError::io(ec.message());
}
}  // namespace

Result<fs::path> made_folder(const fs::path& folder, FolderRefusal refusal) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return refused(folder, ec, refusal);
    return folder;
}

}  // namespace tb::exports
