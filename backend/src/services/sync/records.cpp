/*
 * Names the fields that each sync record carries in its JSON form, and merges lists of matters
 * left aside so that a matter already named is not named again.
 */
#include "services/sync/records.hpp"

#include <algorithm>

#include "json/describe.hpp"

namespace tb::sync {

TB_JSON_RECORD_IMPL(SkippedMatter, ::tb::json::RecordOptions(), TB_F(matter_id), TB_F(title), TB_F(reason))
void add_skipped(std::vector<SkippedMatter>& into, std::vector<SkippedMatter> more) {
    // The check runs against `into` as it grows, so an id repeated within `more` is also added
    // once, its first entry winning: with A in `into` and A, B, B in `more`, only the first B is
    // appended and A keeps its own reason.
    for (auto& m : more)
        if (std::none_of(into.begin(), into.end(), [&](const SkippedMatter& k) { return k.matter_id == m.matter_id; }))
            into.push_back(std::move(m));
}

// Only `skipped` has a default here; the five counts are listed without one.
TB_JSON_RECORD_IMPL(SyncImportSummary, ::tb::json::RecordOptions(), TB_F(matters_imported), TB_F(matters_skipped),
                    TB_F(matters_deleted), TB_F(data_files_written), TB_F(export_files_copied), TB_F(skipped).with_default())
TB_JSON_RECORD_IMPL(SyncState, ::tb::json::RecordOptions(), TB_F(enabled), TB_F(status), TB_F(last_synced_at),
                    TB_F(pending_changes), TB_F(error_message), TB_F(last_import_summary))
TB_JSON_RECORD_IMPL(SyncStateEvent, ::tb::json::RecordOptions(), TB_F(enabled), TB_F(status), TB_F(last_synced_at),
                    TB_F(pending_changes), TB_F(error_message))
TB_JSON_RECORD_IMPL(MatterMirrorDrift, ::tb::json::RecordOptions(), TB_F(has_mirror), TB_F(has_conflict),
                    TB_F(local_updated_at), TB_F(mirror_updated_at), TB_F(local_sync_version),
                    TB_F(mirror_sync_version), TB_F(mirror_would_win), TB_F(recommendation),
                    TB_F(mirror_refused).skip_if_none())
TB_JSON_RECORD_IMPL(OneDriveSyncFolder, ::tb::json::RecordOptions(), TB_F(onedrive_root), TB_F(default_sync_folder),
                    TB_F(source))

}  // namespace tb::sync
