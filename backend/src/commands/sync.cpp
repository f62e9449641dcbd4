// Commands of cloud sync through the shared folder: the sync state and its
// switch, the sync run, finding a OneDrive folder, and one matter's drift from
// the folder's copy and pulling that copy.
//
// The run moves files and talks to OneDrive without the database writer; it
// takes the writer only for what it reads out and what it records (see
// services/sync/sync_run.hpp).
#include <filesystem>

#include "base/file_names.hpp"
#include "db/app_meta.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "repositories/sqlite/matter_snapshot.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/data_safety/folders.hpp"
#include "services/matter_files.hpp"
#include "services/read_db.hpp"
#include "services/sync/mirror.hpp"
#include "services/sync/sync_run.hpp"

namespace tb {
namespace {

using sync::MatterMirrorDrift;
using sync::SyncState;

void announce(AppState& state, const sync::SyncStateEvent& e) { state.sync_events().state_changed(json::to_text(e)); }

Result<void> check_matter_id(const std::string& id) {
    if (!repo::is_plain_record_id(id))
        return AppError::validation("Invalid matter id: " + id.substr(0, 64) +
                                    (id.size() > 64 ? " (" + std::to_string(id.size()) + " bytes)" : ""));
    return {};
}

Result<SyncState> get_sync_state(AppState& state) {
    TB_TRY(auto db, read_db(state));
    return sync::build_state(db.conn());
}

Result<SyncState> set_sync_enabled(AppState& state, bool enabled) {
    TB_TRY(auto db, state.lock_db());
    TB_TRY(auto st, db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<SyncState> {
        TB_TRY(auto s, repo::read_settings(c));
        s.cloud_sync_enabled = enabled;
        // The switch alone: the settings page saves the whole document after
        // it, and that save is what reaches the vault and the outbox.
        TB_TRY_VOID(repo::write_settings(c, s));
        return sync::build_state(c);
    }));
    announce(state, sync::event_of(st));
    return st;
}

// With `keep_local_matter_id`, the user settles that matter's conflict by
// keeping this installation's copy: it is stamped above the folder's and
// goes out in this run.
Result<SyncState> trigger_sync(AppState& state, std::optional<std::string> keep_local_matter_id) {
    if (keep_local_matter_id) {
        TB_TRY_VOID(check_matter_id(*keep_local_matter_id));
        std::optional<std::filesystem::path> folder;
        {
            TB_TRY(auto db, read_db(state));
            TB_TRY(auto s, repo::read_settings(db.conn()));
            if (!s.cloud_sync_enabled) return AppError::cloud_sync_disabled();
            TB_TRY(folder, data_safety::usable_sync_folder(s, state.data_dir()));
        }
        if (!folder) return AppError::other("Cloud sync folder is not configured — set it in Settings → Sync.");
        TB_TRY(auto db, state.lock_db());
        TB_TRY_VOID(db::in_transaction(db.conn(), [&](db::Connection& c) {
            return sync::keep_local_copy(c, *folder, *keep_local_matter_id, state.sync_events());
        }));
    }
    auto run = sync::run_sync(state);
    if (!run.ok()) {
        if (run.error().kind() != AppError::Kind::CloudSyncDisabled) return run.error();
        TB_TRY(auto db, read_db(state));
        return sync::build_state(db.conn());
    }
    const sync::SyncImportSummary& n = run.value();
    TB_TRY(auto db, state.lock_db());
    const std::string now = db::now_rfc3339();
    TB_TRY(auto st, db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<SyncState> {
        TB_TRY_VOID(db::set_app_meta(c, "last_synced_at", now));
        return sync::build_state(c);
    }));
    auto event = sync::event_of(st);
    if (n.matters_imported || n.matters_deleted || n.data_files_written || n.export_files_copied) event.status = "idle";
    announce(state, event);
    st.last_import_summary = n;
    return st;
}

sync::OneDriveSyncFolder detect_onedrive_sync_folder() { return sync::detect_onedrive_folder(); }

Result<MatterMirrorDrift> get_matter_mirror_drift(AppState& state, std::string matter_id) {
    TB_TRY_VOID(check_matter_id(matter_id));
    TB_TRY(auto db, read_db(state));
    TB_TRY(auto s, repo::read_settings(db.conn()));
    MatterMirrorDrift d;
    // With sync off the folder is not looked at: one the rule would refuse
    // (stored before the rule, or by a restored backup) is no fault of the page.
    if (!s.cloud_sync_enabled) {
        d.recommendation = "Cloud sync is disabled.";
        return d;
    }
    TB_TRY(const auto folder, data_safety::usable_sync_folder(s, state.data_dir()));
    if (!folder) d.recommendation = "Set a sync folder in Settings → Sync.";
    else return sync::compute_mirror_drift(db.conn(), *folder, matter_id);
    return d;
}

Result<bool> pull_matter_from_mirror(AppState& state, std::string matter_id) {
    TB_TRY_VOID(check_matter_id(matter_id));
    std::optional<std::filesystem::path> folder;
    {
        TB_TRY(auto db, read_db(state));
        TB_TRY(auto s, repo::read_settings(db.conn()));
        TB_TRY(folder, data_safety::usable_sync_folder(s, state.data_dir()));
    }
    if (!folder) return AppError::other("Cloud sync folder is not configured — set it in Settings → Sync.");
    return sync::pull_matter_snapshot(state, *folder, matter_id);
}

}  // namespace

TB_COMMANDS(sync) {
    reg.command("get_sync_state", get_sync_state);
    reg.command("set_sync_enabled", set_sync_enabled, "enabled");
    reg.command("trigger_sync", trigger_sync, "keepLocalMatterId");
    reg.command_without_state("detect_onedrive_sync_folder", detect_onedrive_sync_folder);
    reg.command("get_matter_mirror_drift", get_matter_mirror_drift, "matterId");
    reg.command("pull_matter_from_mirror", pull_matter_from_mirror, "matterId");
}

}  // namespace tb
