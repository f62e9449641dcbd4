#pragma once
// The sync switch and the sync run: this installation's pending changes go
// out as change files (into the shared sync folder, and through OneDrive when
// Microsoft 365 is connected), new exports are copied into the folder, and the
// other installations' matter snapshots come back in.
//
// The outbox is the retry queue: an entry is marked processed only once its
// file reached a destination, so a failed run, or one with nowhere to go,
// leaves it pending for the next. Files and network transfers move without
// the database writer. What goes out is read from a snapshot of the committed
// data, many matters at a time; what was delivered is recorded in one short
// transaction, and what arrived in batches of a few dozen matters, so that a
// save sent meanwhile waits for one batch, never for the whole run.
#include <filesystem>
#include <optional>
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "records/settings/settings.hpp"
#include "services/app_state.hpp"
#include "services/sync/records.hpp"

namespace tb::sync {

// The state on a connection the caller holds: the switch, the pending count,
// the last completed run; no summary.
Result<SyncState> build_state(db::Connection& c);
SyncStateEvent event_of(const SyncState& s);

// One run. CloudSyncDisabled when cloud sync is off; Other "Nothing to sync
// to — …" when neither a sync folder nor Microsoft 365 is set up (nothing
// moves). The first failure ends the run; what was delivered before it stays
// delivered, everything else stays pending.
Result<SyncImportSummary> run_sync(AppState& state);

// The folder steps alone (push, export copy, snapshot import, remote backup).
// With `settle` false the changes are written but stay pending: another
// destination (the drive) still has to receive them.
Result<SyncImportSummary> run_folder_sync(AppState& state, const settings::AppSettings& settings,
                                          const std::filesystem::path& folder, bool settle = true);

// Copies what the export folder (as the exports of the data folder
// `data_dir` use it) holds and the sync folder's "qbr-exports" lacks
// (presence alone decides; a working file is no export; the sync folder
// and its own folders, should the export folder hold them, are passed
// over), each under a working name of this installation (`mark`,
// sync/working_files.hpp) until it is whole; the number of files copied. Refused when there is no export
// folder to copy from (none set, no home folder known).
Result<std::uint64_t> copy_exports_to_folder(const settings::AppSettings& settings,
                                             const std::filesystem::path& data_dir,
                                             const std::filesystem::path& folder, const std::string& mark);

// Looks for the OneDrive folder of this user: $OneDrive, $OneDriveCommercial,
// else the first folder named "OneDrive…" in the profile folder.
OneDriveSyncFolder detect_onedrive_folder();

}  // namespace tb::sync
