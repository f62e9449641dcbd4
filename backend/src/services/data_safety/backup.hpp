#pragma once
// Backup archives: one ZIP holding a consistent copy of the database, every
// document and template folder of the application data folder, and a
// manifest. Made on request (into the default backups folder or a chosen
// path, or into the vault) and automatically into the vault when the
// configured hours have passed, tested at start-up and after each mirrored
// save. An archive appears under its name only once it is complete and has
// been read back; it never replaces an earlier archive.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "json/json.hpp"
#include "records/settings/settings.hpp"
#include "services/output_files.hpp"

namespace tb {
class AppState;
}

namespace tb::data_safety {

namespace fs = std::filesystem;

// The answer of the backup commands.
struct BackupResult {
    std::string path;
    std::uint64_t size_bytes = 0;
    std::uint64_t matter_document_count = 0;
    std::string created_at;
};
TB_JSON_RECORD(BackupResult)

// "backup-manifest.json", the archive's last entry.
struct BackupManifest {
    std::string app = "tollbrae";
    std::string version;
    std::string created_at;
    std::string database_file = "data/tollbrae.db";
    std::uint64_t matter_document_count = 0;
    bool includes_branding = false;
    std::string app_data_hint;
};
TB_JSON_RECORD(BackupManifest)

// The folders of the application data folder an archive carries, in order,
// each under "data/<folder>": the matter documents, the branding files, the
// client portal's uploads and signed documents, and the template files.
inline constexpr const char* kBackupFolders[] = {"matters", "branding", "portal_uploads", "portal_signed",
                                                 "templates"};

// The vault's "Backups" with data safety on, else the export folder's "Backups"
// (made). Refused in words when that folder has no place: no folder set and
// no home folder known (never a folder relative to the working folder).
Result<fs::path> default_backup_dir(const settings::AppSettings& settings, const fs::path& data_dir);

// The application data folder of the database `conn` is open on: as recorded
// at start-up, else the database file's folder, else ".".
fs::path recorded_data_dir(db::Connection& conn);

// The program's places the settings name, beside the data folder: the
// vault's copies and "Backups" and the export folder's "Backups" (whether
// data safety is on or off: either may hold the program's archives), the
// data folder's working folders, and the vault's save log and notice.
// Nothing is created.
files::ProgramFolders program_folders(const settings::AppSettings& settings, const fs::path& data_dir);

// Makes one archive. `output_path`, when not blank, names the archive: a
// caller's path, held to files::check_output_path (a folder, a space at
// either end, a place in the data folder or among the vault's copies and
// backups are refused); otherwise the archive goes into default_backup_dir
// as "tollbrae-backup-<stamp>.zip". A
// name that is taken gets a numbered alternative. On failure nothing is left
// behind: no partial archive, no working folder, no folder made for it.
Result<BackupResult> create_backup_zip(db::Connection& conn, const fs::path& data_dir,
                                       const settings::AppSettings& settings,
                                       const std::optional<std::string>& output_path);

// A vault backup on request: the archive goes into the vault's "Backups", the
// last-backup time and path are recorded and the save log notes "manual ZIP".
Result<BackupResult> backup_now(db::Connection& conn, const fs::path& data_dir,
                                const settings::AppSettings& settings);

// The commands' backups, made with the writer free: the settings are read on
// a reader, the archive copies the database through a connection of its own
// (what was committed when the copy began), and only the note of a vault
// backup is stored, in one short write afterwards. When the vault folder was
// changed while the archive was made, nothing is recorded and the error says
// so (the archive stays where it was made). A database without a file, which
// only the live connection can read, is backed up under the writer.
Result<BackupResult> backup_now(AppState& state);
Result<BackupResult> create_backup_zip(AppState& state, const std::optional<std::string>& output_path);
// The same with settings the caller has already read (a sync run's own).
Result<BackupResult> create_backup_zip(AppState& state, const settings::AppSettings& settings,
                                       const std::optional<std::string>& output_path);

// Where a backup may be held open by a test: its database copied, its
// archive not yet written.
inline constexpr const char* kBackupWritingHold = "data_safety.backup_writing";

// Makes a vault backup when `auto_backup_hours` (not 0) whole hours have
// passed since the last one, or none is recorded or readable, or the recorded
// time lies in the future (a clock that was wrong must not stop backups).
Result<void> auto_backup_if_due(db::Connection& conn, const settings::AppSettings& settings,
                                const fs::path& vault_root);

// The same check after a save, from inside its transaction: the backup is
// made once the save has committed and let the writer go (over the bridge,
// after its answer; called in this process alone, before the save returns),
// and only then recorded as the last one, in a short write of its own. A
// backup already under way sets off no other. Failures go to standard error
// only: a save never fails for its backup.
void auto_backup_after_save(db::Connection& conn, const settings::AppSettings& settings, const fs::path& vault_root);

// Start-up: with data safety on, makes sure the vault exists and takes an
// automatic backup when one is due. Failures go to standard error only.
void data_safety_on_startup(db::Connection& conn);

// The same in three steps, for a start that closes its connection while the
// backup is made (a start holds nothing else then, and the connection's
// schema and pages would be held beside the backup's own): what a backup due
// at the start needs, none when data safety is off or no backup is due (the
// vault is made either way); the archive, from the database file alone; and
// its record, with its line in the save log, through the reopened connection.
struct StartUpBackup {
    settings::AppSettings settings;
    fs::path file, data_dir, vault_root;
};
std::optional<StartUpBackup> start_up_backup_due(db::Connection& conn);
Result<BackupResult> make_start_up_backup(const StartUpBackup& due);
void record_start_up_backup(db::Connection& conn, const StartUpBackup& due, const Result<BackupResult>& made);

// Start-up: removes what backups of processes that are no longer running
// left behind: their working folders under the data folder's "backup-work"
// (the database copy among them) and their unfinished archives (".zip.part"
// and the ZIP writer's own working files beside them), wherever they were
// going, and any such archive left in the default backup folders. Answers
// how many folders and files went; a line on standard error says so.
struct BackupLeftoverReport {
    std::size_t work_folders = 0;
    std::size_t part_files = 0;
};
BackupLeftoverReport remove_backup_leftovers(db::Connection& conn, const fs::path& data_dir);

}  // namespace tb::data_safety
