/*
 * Runs one backup routine for two kinds of caller, one with an open connection and one with the
 * application state. Each public overload passes in two callables, one that makes the archive and
 * one that gives the log INSERT a connection, so the shared routine never chooses how the database
 * is reached. The order is fixed: the settings switch, the archive, the log row, then the copy
 * into the sync folder. The first failure is returned at once, and nothing here undoes the steps
 * before it.
 */
#include "services/data_safety/remote_backup.hpp"

#include "base/file_names.hpp"
#include "base/text_fold.hpp"
#include "db/app_meta.hpp"
#include "json/describe.hpp"
#include "services/app_state.hpp"
#include "services/data_safety/backup.hpp"
#include "services/data_safety/clock.hpp"

namespace tb::data_safety {

TB_JSON_RECORD_IMPL(RemoteBackupOutcome, ::tb::json::RecordOptions(), TB_F(status), TB_F(log_id), TB_F(message),
                    TB_F(local_backup_path), TB_F(mirrored_path))
TB_JSON_RECORD_IMPL(RemoteBackupDetail, ::tb::json::RecordOptions(), TB_F(bucket), TB_F(endpoint),
                    TB_F(local_backup_path), TB_F(note), TB_F(size_bytes))

namespace {

namespace fs = std::filesystem;

// A configured value counts when it holds anything besides white space; it is
// then used as stored.
std::string effective(const std::optional<std::string>& v, const char* fallback) {
    if (v && !text::trim_ascii_space(*v).empty()) return *v;
    return fallback;
}

// Copies under a working name and then renames, so a half-written archive never stands under the
// final name: "a.zip" is first written as "a.zip.part" when no naming function is given. The
// working name must lie on the same filesystem as `to`, or the rename fails.
Result<void> copy_replacing(const fs::path& from, const fs::path& to, const WorkingNameOf& working_name_of) {
    fs::path part = to;
    if (working_name_of) part = working_name_of(to);
    else part += ".part";
    std::error_code ec;
    fs::copy_file(from, part, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::rename(part, to, ec);
    if (ec) {
        // The cleanup has its own error code, so that the failure reported is still that of the
        // copy or rename.
        std::error_code ignore;
        fs::remove(part, ignore);
        return io_error_from_errno(ec.value(), files::path_text(to));
    }
    return {};
}

}  // namespace

namespace {

using MakeArchive = std::function<Result<BackupResult>()>;
// Runs the log row's INSERT on the connection it is handed.
using StoreLog = std::function<Result<void>(const std::function<Result<void>(db::Connection&)>&)>;

Result<RemoteBackupOutcome> remote_backup(const settings::AppSettings& settings,
                                          const std::optional<fs::path>& sync_folder,
                                          const WorkingNameOf& working_name_of, const MakeArchive& make_archive,
                                          const StoreLog& store_log) {
    const auto& sync = settings.sync;
    if (!sync.remote_backup_enabled)
        return RemoteBackupOutcome{"skipped", "", "Remote backup is disabled in settings", std::nullopt, std::nullopt};

    const std::string endpoint = effective(sync.remote_backup_endpoint, kPlaceholderBackupEndpoint);
    const std::string bucket = effective(sync.remote_backup_bucket, kPlaceholderBackupBucket);

    // Made before the log row, which records the archive's path and size; a failed archive
    // therefore leaves no row.
    TB_TRY(BackupResult backup, make_archive());

    const std::string log_id = db::new_uuid_v4();
    const RemoteBackupDetail detail{bucket, endpoint, backup.path, "S3 upload stub — backup mirrored locally only",
                                    backup.size_bytes};
    // The row goes in before the copy below, so a failed copy returns an error although the INSERT
    // has already run.
    TB_TRY_VOID(store_log([&](db::Connection& conn) -> Result<void> {
        TB_TRY_VOID(conn.execute("INSERT INTO remote_backup_log (id, firm_id, status, detail_json, created_at) "
                                 "VALUES (?1, ?2, 'stub', ?3, ?4)",
                                 log_id, "firm-default", json::to_text_sorted(detail), rfc3339(now())));
        return {};
    }));

    RemoteBackupOutcome out{"stub", log_id,
                            "Backup created locally; S3 push to " + endpoint + "/" + bucket +
                                " is stubbed until credentials are configured",
                            backup.path, std::nullopt};
    // Without a sync folder the run still succeeds, and `mirrored_path` stays empty.
    if (sync_folder) {
        const fs::path dir = *sync_folder / "qbr-backups";
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec) return io_error_from_errno(ec.value(), files::path_text(dir));
        const fs::path name = fs::path(backup.path).filename();
        // An empty name would make `dir / name` point at the folder itself.
        if (name.empty()) return AppError::other("Backup file name missing");
        TB_TRY_VOID(copy_replacing(backup.path, dir / name, working_name_of));
        out.mirrored_path = files::path_text(dir / name);
    }
    return out;
}

}  // namespace

Result<RemoteBackupOutcome> remote_backup_stub(db::Connection& conn, const fs::path& data_dir,
                                               const settings::AppSettings& settings,
                                               const std::optional<fs::path>& sync_folder,
                                               const WorkingNameOf& working_name_of) {
    // Both lambdas capture by reference, which holds because `remote_backup` calls them before it
    // returns and keeps neither.
    return remote_backup(
        settings, sync_folder, working_name_of,
        [&] { return create_backup_zip(conn, data_dir, settings, std::nullopt); },
        [&](const auto& insert) { return insert(conn); });
}

Result<RemoteBackupOutcome> remote_backup_stub(AppState& state, const settings::AppSettings& settings,
                                               const std::optional<fs::path>& sync_folder,
                                               const WorkingNameOf& working_name_of) {
    return remote_backup(
        settings, sync_folder, working_name_of,
        [&] { return create_backup_zip(state, settings, std::nullopt); },
        [&](const auto& insert) -> Result<void> {
            // The lock lasts until this lambda returns, so it is released before the copy into the
            // sync folder starts.
            TB_TRY(auto db, state.lock_db());
            return insert(db.conn());
        });
}

}  // namespace tb::data_safety
