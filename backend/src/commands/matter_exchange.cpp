// Moving a matter between installations: the hand-off package written into
// the exports folder, the case export written where the user chose, and the
// hand-off import. Each checks the signed-in profile as the other matter
// commands do: the master may act on any matter, anyone else on their own.
#include <filesystem>
#include <optional>

#include "base/file_names.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "records/matter/matter_exchange.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/caller_file.hpp"
#include "services/matter_export.hpp"
#include "services/matter_handoff_import.hpp"
#include "services/output_files.hpp"
#include "services/read_db.hpp"
#include "services/session.hpp"

namespace tb {
namespace {

// The matter to export, when the session may see it.
Result<matter::Matter> readable_matter(db::Connection& c, const AppState& state, const std::string& id) {
    TB_TRY(matter::Matter m, repo::read_matter(c, id));
    TB_TRY_VOID(session::check_viewer(state, m.profile_id, false));
    return m;
}

// Both exports read what goes in on a reader, in one read transaction, so
// the package is one moment's state of the matter; the archive is written
// once the reader is let go, and no save waits for it. Neither stores
// anything.
Result<std::string> export_matter_handoff(AppState& state, std::string id) {
    std::optional<matter::Matter> m;
    std::optional<settings::AppSettings> settings;
    std::optional<exchange::MatterPackage> package;
    {
        TB_TRY(auto db, read_db(state));
        TB_TRY(auto readable, readable_matter(db.conn(), state, id));
        m.emplace(std::move(readable));
        TB_TRY(auto read_settings, repo::read_settings(db.conn()));
        settings.emplace(std::move(read_settings));
        TB_TRY(auto read_package, exchange::read_matter_package(db.conn(), *m, true));
        package.emplace(std::move(read_package));
    }
    TB_TRY(const files::ProgramFolders folders, files::program_folders(state));
    TB_TRY(auto path, exchange::export_handoff_to_sync_folder(state, *m, *settings, *package, folders));
    return files::path_text(path);
}

Result<std::string> export_matter(AppState& state, std::string id, std::string output_path) {
    if (files::is_no_path(output_path)) return AppError::validation("Choose a file to export to");
    TB_TRY(files::ProgramFolders places, files::program_folders(state));
    const files::OutputGuard guard = files::callers_guard(std::move(places));
    TB_TRY_VOID(files::check_output_path(guard.places, output_path));
    std::optional<exchange::MatterPackage> package;
    {
        TB_TRY(auto db, read_db(state));
        TB_TRY(matter::Matter m, readable_matter(db.conn(), state, id));
        TB_TRY(auto read_package, exchange::read_matter_package(db.conn(), m, false));
        package.emplace(std::move(read_package));
    }
    TB_TRY(auto path, exchange::write_matter_package(*package, output_path, guard, guard.places));
    return files::path_text(path);
}

Result<matter::HandoffImportResult> import_matter_handoff(AppState& state, std::string zip_path,
                                                          std::optional<repo::UploadedFileContent> content) {
    return exchange::import_handoff_package(state, zip_path, content);
}

}  // namespace

TB_COMMANDS(matter_exchange) {
    reg.command("export_matter_handoff", export_matter_handoff, "id");
    reg.command("export_matter", export_matter, "id", "outputPath");
    reg.command("import_matter_handoff", import_matter_handoff, "zipPath", "content");
}

}  // namespace tb
