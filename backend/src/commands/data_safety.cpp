// Commands of data safety, backups and the health check: the vault's status,
// making sure it exists, mirroring every record now, backups into the vault
// or the default backups folder, and the start-up health check. The backups
// and the copies of "mirror now" are made with the writer free (see
// data_safety::backup_now and mirror_all_records); the status, making the
// vault, the default backups folder and the health check read on a reader.
#include <filesystem>

#include "base/file_names.hpp"
#include "base/text_fold.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/data_safety/backup.hpp"
#include "services/data_safety/health.hpp"
#include "services/data_safety/vault.hpp"
#include "services/read_db.hpp"

namespace tb {
namespace {

using data_safety::BackupResult;
using data_safety::DataSafetyStatus;
using data_safety::HealthReport;

// The copies still waiting are written first, with the writer free (a
// tool's copy is read whole from the database then), so the status holds
// up no save; it is then read on a reader.
Result<DataSafetyStatus> data_safety_get_status(AppState& state) {
    data_safety::drain_vault_writes();
    TB_TRY(auto db, read_db(state));
    TB_TRY(auto settings, repo::read_settings(db.conn()));
    return data_safety::data_safety_status(db.conn(), settings);
}

// It makes the vault's folders and stores no row, so it reads the settings
// on a reader and waits behind no save.
Result<std::string> data_safety_ensure_vault(AppState& state) {
    TB_TRY(auto db, read_db(state));
    TB_TRY(auto settings, repo::read_settings(db.conn()));
    TB_TRY(auto root, data_safety::ensure_vault(settings, state.data_dir()));
    return files::path_text(root);
}

Result<std::int64_t> data_safety_mirror_now(AppState& state) { return data_safety::mirror_all_records(state); }

Result<BackupResult> data_safety_backup_now(AppState& state) { return data_safety::backup_now(state); }

Result<BackupResult> backup_create(AppState& state, std::optional<std::string> output_path) {
    return data_safety::create_backup_zip(state, output_path);
}

Result<std::string> backup_get_default_dir(AppState& state) {
    TB_TRY(auto db, read_db(state));
    TB_TRY(auto settings, repo::read_settings(db.conn()));
    TB_TRY(const auto dir, data_safety::default_backup_dir(settings, state.data_dir()));
    return files::path_text(dir);
}

// It reads the database and probes the export folder with a file of its
// own; it stores nothing, so it waits behind no save.
Result<HealthReport> app_health_check(AppState& state) {
    TB_TRY(auto db, read_db(state));
    return data_safety::run_health_check(db.conn());
}

}  // namespace

TB_COMMANDS(data_safety) {
    reg.command("data_safety_get_status", data_safety_get_status);
    reg.command("data_safety_ensure_vault", data_safety_ensure_vault);
    reg.command("data_safety_mirror_now", data_safety_mirror_now);
    reg.command("data_safety_backup_now", data_safety_backup_now);
    reg.command("backup_create", backup_create, "outputPath");
    reg.command("backup_get_default_dir", backup_get_default_dir);
    reg.command("app_health_check", app_health_check);
}

}  // namespace tb
