#pragma once
// The answers of the sync commands and the payload of "sync-state-changed".
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/json.hpp"

namespace tb::sync {

// A matter whose copy in the folder a run left aside for a reason the user
// has to hear of: a change on both sides, or a copy that cannot be taken.
struct SkippedMatter {
    std::string matter_id;
    std::string title;
    std::string reason;
};
TB_JSON_RECORD(SkippedMatter)
// Adds the matters `more` names that `into` does not name yet: a matter
// left aside by both the folder and the drive is named once, with the
// folder's reason.
void add_skipped(std::vector<SkippedMatter>& into, std::vector<SkippedMatter> more);

// The counts of one sync run. `matters_skipped` counts every copy not taken,
// those already in step included; `skipped` names the ones left aside.
struct SyncImportSummary {
    std::uint64_t matters_imported = 0;
    std::uint64_t matters_skipped = 0;
    std::uint64_t matters_deleted = 0;
    std::uint64_t data_files_written = 0;
    std::uint64_t export_files_copied = 0;
    std::vector<SkippedMatter> skipped;
};
TB_JSON_RECORD(SyncImportSummary)

struct SyncState {
    bool enabled = false;
    std::string status;  // "disabled", "syncing" (changes wait), "idle"
    std::optional<std::string> last_synced_at;
    std::int64_t pending_changes = 0;
    std::optional<std::string> error_message;
    std::optional<SyncImportSummary> last_import_summary;  // only after a completed run
};
TB_JSON_RECORD(SyncState)

// What the page hears: the state without a summary.
struct SyncStateEvent {
    bool enabled = false;
    std::string status;
    std::optional<std::string> last_synced_at;
    std::int64_t pending_changes = 0;
    std::optional<std::string> error_message;
};
TB_JSON_RECORD(SyncStateEvent)

struct MatterMirrorDrift {
    bool has_mirror = false;
    bool has_conflict = false;
    std::optional<std::string> local_updated_at;
    std::optional<std::string> mirror_updated_at;
    std::optional<std::int64_t> local_sync_version;
    std::optional<std::int64_t> mirror_sync_version;
    bool mirror_would_win = false;
    std::string recommendation;
    // Why the folder's copy could not be taken here (a key date that is no
    // day, a title or a tool's row a save would refuse): the refusal a pull
    // of it would answer, so the screen need not offer a choice that fails.
    // Left out when the copy can be taken.
    std::optional<std::string> mirror_refused;
};
TB_JSON_RECORD(MatterMirrorDrift)

struct OneDriveSyncFolder {
    std::optional<std::string> onedrive_root;
    std::optional<std::string> default_sync_folder;
    std::optional<std::string> source;  // "env_onedrive", "env_onedrive_commercial", "profile_scan"
};
TB_JSON_RECORD(OneDriveSyncFolder)

}  // namespace tb::sync
