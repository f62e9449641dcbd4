// Commands of the application settings document: get_settings, save_settings.
#include "base/text_checks.hpp"
#include "base/text_fold.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "records/settings/exports_folder.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/data_safety/backup.hpp"
#include "services/data_safety/record_change.hpp"
#include "services/output_files.hpp"
#include "services/session.hpp"
#include "services/read_db.hpp"

namespace tb {
namespace {

using settings::AppSettings;
namespace fs = std::filesystem;

fs::path resolved(const fs::path& p) {
    std::error_code ec;
    const fs::path canon = fs::weakly_canonical(p, ec);
    return (ec ? p : canon).lexically_normal();
}

// The export folder is where the firm's files go out, never a place the
// program keeps as its own: not in the data folder (a file written there
// passes for the program's, and goes into every backup), nor among the
// vault's copies and backups. The default folder stands wherever the
// profile folder lies (a test's lies inside its data folder). A folder that
// is no full path is left to check_export_folder_setting, which says so.
Result<void> check_export_folder_place(const AppState& state, const AppSettings& incoming) {
    if (!incoming.export_.folder_path) return {};
    const std::string folder = text::trim_ascii_space(*incoming.export_.folder_path);
    if (folder.empty() || !text::check_path_text(folder).ok() || !fs::path(folder).is_absolute()) return {};
    if (resolved(folder) == resolved(exports::default_exports_folder())) return {};
    const std::string refused = "Export folder cannot be used: " + folder;
    // The folder is judged as a place of its own, not as the export folder
    // it would become.
    files::ProgramFolders places = data_safety::program_folders(incoming, state.data_dir());
    places.export_folder.clear();
    switch (files::own_place(places, folder, true)) {
        case files::OwnPlace::own_file: return AppError::validation(refused + " is one of the program's own files");
        case files::OwnPlace::data_folder: return AppError::validation(refused + " is inside the program's data folder");
        case files::OwnPlace::copies_or_backups:
            return AppError::validation(refused + std::string(files::kCopiesOrBackupsRefusal));
        case files::OwnPlace::none: break;
    }
    return {};
}

Result<AppSettings> get_settings(AppState& state) {
    TB_TRY(auto db, read_db(state));
    TB_TRY(AppSettings s, repo::read_settings(db.conn()));
    return settings::reduce_graph_tokens(std::move(s));
}

Result<AppSettings> save_settings(AppState& state, AppSettings incoming) {
    // The firm's name heads every letter it sends.
    TB_TRY_VOID(text::check_name_text("Firm name", incoming.firm.firm_name));
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<AppSettings> {
        // A save never creates the row and never replaces an unreadable one.
        TB_TRY(AppSettings stored, repo::read_settings(c));

        // Only the Microsoft 365 commands change the tokens: whatever the page
        // sends back (null, the reduced record, anything) the stored record stays.
        incoming.sync.graph_tokens = stored.sync.graph_tokens;
        // A token goes only to the service and application it was issued
        // for: pointing the connection elsewhere signs the firm out.
        const auto& was = stored.sync;
        const auto& now = incoming.sync;
        if (now.graph_login_base != was.graph_login_base || now.graph_api_base != was.graph_api_base ||
            now.graph_client_id != was.graph_client_id)
            incoming.sync.graph_tokens.reset();
        if (!incoming.sync.graph_last_synced_at) incoming.sync.graph_last_synced_at = stored.sync.graph_last_synced_at;

        // Only a folder that exports can be written to is kept; an unchanged
        // one (stored before this rule) is left for the health check to report.
        if (incoming.export_.folder_path != stored.export_.folder_path) {
            TB_TRY_VOID(check_export_folder_place(state, incoming));
            TB_TRY_VOID(exports::check_export_folder_setting(incoming));
        }

        // Which tools the firm uses is the master's decision.
        if (incoming.tools != stored.tools)
            TB_TRY_VOID(session::require_master(state, "change which tools are switched on"));

        TB_TRY(AppSettings written, repo::write_settings(c, incoming));
        AppSettings reduced = settings::reduce_graph_tokens(std::move(written));
        TB_TRY_VOID(record_change(c, ChangeRecord{"settings", "default", "update", json::to_text(reduced)},
                                  state.sync_events()));
        return reduced;
    });
}

}  // namespace

TB_COMMANDS(settings_document) {
    reg.command("get_settings", get_settings);
    reg.command("save_settings", save_settings, "settings");
}

}  // namespace tb
