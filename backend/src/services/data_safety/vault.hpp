#pragma once
// The data-safety vault: a folder the user can open (by default
// "Documents/Tollbrae" under the profile folder) holding a readable JSON copy
// of every recorded change ("Current/"), dated earlier copies ("History/"), a
// plain save log ("SAVE-LOG.txt") and the backup archives ("Backups/"). The
// live data stays in the database; nothing in the program reads the copies
// back. The copies of changes are queued in the order the changes committed
// and written by one thread at a time once the writer is let go, so vault
// writes never interleave. Changes that waited together (a run of saves
// faster than the disk) are written together, leaving the files they would
// have left written one by one, without the copies pruning would remove.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "json/json.hpp"
#include "records/settings/settings.hpp"

namespace tb {
class AppState;
}

namespace tb::data_safety {

namespace fs = std::filesystem;

// The answer of data_safety_get_status.
struct DataSafetyStatus {
    bool enabled = true;
    std::string vault_path;
    bool vault_writable = false;
    std::optional<std::string> last_save_at;
    std::optional<std::string> last_backup_at;
    std::optional<std::string> last_backup_path;
    std::uint64_t history_file_count = 0;
    std::uint32_t keep_versions = 30;
    std::uint32_t auto_backup_hours = 12;
    std::string save_log_path;
};
TB_JSON_RECORD(DataSafetyStatus)

inline constexpr std::string_view kReadmeName = "README-DATA-SAFETY.txt";
inline constexpr std::string_view kSaveLogName = "SAVE-LOG.txt";
// The save log's first two lines (87 bytes).
extern const std::string_view kSaveLogHeader;
// The README written into a new vault, never rewritten afterwards.
extern const std::string_view kReadmeText;

// The configured folder (trimmed) when not blank, else "Documents/Tollbrae"
// under the home folder (files::home_folder); none when neither is known.
// Not judged: what writes into the vault takes usable_vault_root
// (services/data_safety/folders.hpp), which refuses a vault with no place.
std::optional<fs::path> vault_root(const settings::DataSafetySettings& ds);
// Creates the root with "Current", "History" and "Backups", the README and the
// save log's header where they are missing; answers the root. The root is
// usable_vault_root's (services/data_safety/folders.hpp): a folder the rule
// refuses is refused, and nothing is made. Io on failure.
Result<fs::path> ensure_vault(const settings::AppSettings& s, const fs::path& data_dir);
// The same for the vault at `root`.
Result<void> ensure_vault_at(const fs::path& root);

// Writes one recorded change into the vault (when data safety is on): the
// current copy (removed for a delete), a history copy, pruning, the save-log
// line and `data_safety_last_save_at`; then runs the automatic backup check,
// whose failure is only reported on standard error. The entity type must be
// one of the five change types and the id one plain path component.
Result<void> mirror_record(db::Connection& conn, std::string_view entity_type, std::string_view entity_id,
                           std::string_view operation, const std::optional<nlohmann::json>& payload);

// Where a change's vault files are about to be written (base/hold_points).
inline constexpr const char* kVaultCopiesHold = "data_safety.vault_copies";

// Writes the vault's files (and save-log lines) of every committed change
// still waiting for them, as if in the order the changes committed; returns once
// this thread's own are written (by it or by the thread that was writing
// before), not waiting for those queued after it was called.
void drain_vault_writes();

// Has "timestamp | operation | type | id | note" appended to the save log
// at `root` once `conn`'s transaction commits (at once outside one), after
// the lines of the changes committed before it; written once the writer is
// let go, so it holds no save up behind the copies still being written.
void log_after_commit(db::Connection& conn, const fs::path& root, std::string_view timestamp,
                      std::string_view operation, std::string_view type, std::string_view id, std::string_view note);

// Appends "timestamp | operation | type | id | note\n" to the save log.
Result<void> append_save_log(const fs::path& root, std::string_view timestamp, std::string_view operation,
                             std::string_view type, std::string_view id, std::string_view note);

// Mirrors every live matter, its tool-data records and the settings (tokens
// reduced), once the copies of earlier saves are written; answers how many
// records were written. Takes the writer itself, only to read the records and
// settle their copies; the files are written with it free. Validation error
// when data safety is off.
Result<std::int64_t> mirror_all_records(AppState& state);

// The vault's state for the settings page; never fails (it creates the root
// as its write probe).
DataSafetyStatus data_safety_status(db::Connection& conn, const settings::AppSettings& settings);

// Adds the number of regular files at or under `path` to `counter`.
Result<void> count_files_recursive(const fs::path& path, std::uint64_t& counter);

// The History folder name of an entity id: every character other than an
// ASCII letter, digit or "-" becomes one "_".
std::string history_safe_id(std::string_view entity_id);

// Installs the vault as record_change's mirror (done once at start-up).
void install_vault_mirror();

}  // namespace tb::data_safety
