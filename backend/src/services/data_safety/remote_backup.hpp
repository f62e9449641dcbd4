#pragma once
// The remote backup step of a sync run. Nothing is uploaded: with the switch
// on, it makes a full backup archive locally, records the attempt in
// `remote_backup_log` with the status 'stub', and copies the archive into the
// sync folder's "qbr-backups", so it travels with that folder's own
// synchronisation. Its outcome says plainly that no upload took place.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "json/json.hpp"
#include "records/settings/settings.hpp"

namespace tb {
class AppState;
}

namespace tb::data_safety {

struct RemoteBackupOutcome {
    std::string status;  // "skipped" or "stub"
    std::string log_id;
    std::string message;
    std::optional<std::string> local_backup_path;
    std::optional<std::string> mirrored_path;
};
TB_JSON_RECORD(RemoteBackupOutcome)

// The `detail_json` of a `remote_backup_log` row, keys in byte order.
struct RemoteBackupDetail {
    std::string bucket;
    std::string endpoint;
    std::string local_backup_path;
    std::string note;
    std::uint64_t size_bytes = 0;
};
TB_JSON_RECORD(RemoteBackupDetail)

// The endpoint recorded when none is configured (also the settings page's placeholder).
inline constexpr const char* kPlaceholderBackupEndpoint = "https://s3.example.com";
inline constexpr const char* kPlaceholderBackupBucket = "qbr-backups-stub";

// The name a copy into the sync folder is made under before it takes its own
// (`target`): the sync run gives one of this installation, which its next
// run finds and removes should the copy be cut short.
using WorkingNameOf = std::function<std::filesystem::path(const std::filesystem::path& target)>;

Result<RemoteBackupOutcome> remote_backup_stub(db::Connection& conn, const std::filesystem::path& data_dir,
                                               const settings::AppSettings& settings,
                                               const std::optional<std::filesystem::path>& sync_folder,
                                               const WorkingNameOf& working_name_of = {});

// The sync run's step: the archive is made with the writer free, as a backup
// on request is (under it only for a database without a file), and the
// writer is taken only to store the log row; the copy into the sync folder
// needs none.
Result<RemoteBackupOutcome> remote_backup_stub(AppState& state, const settings::AppSettings& settings,
                                               const std::optional<std::filesystem::path>& sync_folder,
                                               const WorkingNameOf& working_name_of = {});

}  // namespace tb::data_safety
