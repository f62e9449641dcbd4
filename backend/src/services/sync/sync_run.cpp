#include "services/sync/sync_run.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <span>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "base/file_names.hpp"
#include "base/files_replacing.hpp"
#include "base/long_work.hpp"
#include "base/utf8.hpp"
#include "base/private_files.hpp"
#include "db/app_meta.hpp"
#include "db/matter_marks.hpp"
#include "records/settings/exports_folder.hpp"
#include "services/exports_folder.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/data_safety/folders.hpp"
#include "services/data_safety/remote_backup.hpp"
#include "services/matter_files.hpp"
#include "services/read_db.hpp"
#include "services/sync/graph.hpp"
#include "services/sync/mirror.hpp"
#include "services/sync/working_files.hpp"

namespace tb::sync {

namespace fs = std::filesystem;

namespace {

// One run at a time per process: two runs would judge the same pending
// changes against the same files.
std::mutex g_run_mutex;

std::string shown(const fs::path& p) { return files::path_text(p); }

bool graph_sync_on(const settings::AppSettings& s) {
    return s.sync.graph_enabled && sync::graph_connected(s.sync);
}

// What a folder push delivered before it stopped.
struct Pushed {
    std::vector<std::string> delivered;  // entry ids: written, or settled by a newer copy there
    std::vector<Exchanged> written;      // the matter copies written, each the matter's new base
    std::vector<std::string> held;       // the matters whose change was held back
    std::uint64_t files_written = 0;
};

// Writes each pending change judged to be written (`verdicts`, in the order
// of `changes`), the files flushed together (files::FilesReplacing) under
// working names of this process. Stops at the first failure, answering it
// beside what went before.
std::optional<AppError> push_changes(const std::vector<ChangeFile>& changes, const std::vector<Delivery>& verdicts,
                                     const fs::path& folder, const std::string& mark, Pushed& out) {
    const fs::path data = folder / kDataFolder;
    std::error_code ec;
    fs::create_directories(data, ec);
    if (ec) return AppError::io(shown(data) + ": " + ec.message());
    files::FilesReplacing writer(working_infix(mark));
    // In order, each change that is done, and whether that waits for its file.
    std::vector<std::pair<const ChangeFile*, bool>> settled;
    std::optional<AppError> failure;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const ChangeFile& change = changes[i];
        if (verdicts[i] == Delivery::held) {
            leave_held_change(folder, change, working_infix(mark));
            out.held.push_back(change.entity_id);
            continue;
        }
        if (verdicts[i] == Delivery::write) {
            auto target = change_file_target(data, change);
            auto added = target.ok() ? writer.add(target.value(), change.text) : Result<void>(target.error());
            if (!added.ok()) {
                failure = added.error();
                break;
            }
        }
        settled.emplace_back(&change, verdicts[i] == Delivery::write);
    }
    if (auto finished = writer.finish(); !finished.ok() && !failure) failure = finished.error();
    // Delivered: each change up to the first whose file did not reach its place.
    std::size_t placed = writer.placed();
    for (const auto& [change, written] : settled) {
        if (written) {
            if (placed == 0) break;
            --placed;
            if (change->is_matter()) clear_held_change(folder, change->entity_id);
            if (auto copy = change->carried_copy()) out.written.push_back(std::move(*copy));
            ++out.files_written;
        }
        out.delivered.insert(out.delivered.end(), change->entry_ids.begin(), change->entry_ids.end());
    }
    return failure;
}

// Puts a copy of `from` at `target` unless something is there by then: the
// copy is made and flushed under a working name of this process, and takes
// the target's name only when whole, never over a file that appeared
// meanwhile (the folder is shared). Whether it was put there.
Result<bool> copy_into_place(const fs::path& from, const fs::path& target, const std::string& mark) {
    const fs::path working = working_name(target, mark);
    auto failed = [&](int err) -> Result<bool> {
        std::error_code ignore;
        fs::remove(working, ignore);
        return AppError::io(shown(target) + ": " + std::error_code(err ? err : EIO, std::generic_category()).message());
    };
    // One this process left is made again; whatever else lies under the
    // name (a link) is never written through.
    std::error_code ignore;
    fs::remove(working, ignore);
    const int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0) return AppError::io(shown(from) + ": " + std::error_code(errno, std::generic_category()).message());
    const int out = ::open(working.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (out < 0) {
        const int err = errno;
        ::close(in);
        return AppError::io(shown(target) + ": " + std::error_code(err, std::generic_category()).message());
    }
    std::string buffer(1 << 20, '\0');
    int err = 0;
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) err = errno;
        if (n <= 0) break;
        if ((err = files::write_whole(out, std::string_view(buffer.data(), static_cast<std::size_t>(n))))) break;
    }
    ::close(in);
    if (!err && ::fsync(out) != 0) err = errno;
    if (::close(out) != 0 && !err) err = errno;
    if (err) return failed(err);
    // A second name never replaces a file; where the file system has no
    // links, the working file is renamed once the target is still free.
    if (::link(working.c_str(), target.c_str()) == 0) {
        fs::remove(working, ignore);
        return true;
    }
    std::error_code ec;
    if (errno == EEXIST || fs::exists(fs::symlink_status(target, ec))) {
        fs::remove(working, ignore);
        return false;
    }
    if (std::rename(working.c_str(), target.c_str()) != 0) return failed(errno);
    return true;
}

// A folder by its device and inode, whatever path reaches it.
using FolderId = std::pair<dev_t, ino_t>;

std::optional<FolderId> folder_id(const fs::path& p) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
    return FolderId{st.st_dev, st.st_ino};
}

// `skip`: folders never walked into (the sync folder's own, should the
// export folder hold them).
Result<std::uint64_t> copy_missing_files(const fs::path& from, const fs::path& to, const std::string& mark,
                                         const std::vector<FolderId>& skip) {
    std::uint64_t n = 0;
    std::error_code ec;
    fs::create_directories(to, ec);
    if (ec) return AppError::io(shown(to) + ": " + ec.message());
    fs::directory_iterator it(from, ec), end;
    if (ec) return AppError::io(shown(from) + ": " + ec.message());
    for (; it != end; it.increment(ec)) {
        if (ec) return AppError::io(shown(from) + ": " + ec.message());
        const fs::path target = to / it->path().filename();
        std::error_code kind;
        if (it->is_symlink(kind)) continue;  // only what lies in the export folder itself travels
        if (it->is_directory(kind)) {
            if (const auto id = folder_id(it->path()); id && std::ranges::find(skip, *id) != skip.end()) continue;
            TB_TRY(auto inner, copy_missing_files(it->path(), target, mark, skip));
            n += inner;
        } else if (it->is_regular_file(kind)) {
            // An export still being written (or left so by a crash) is no export.
            if (is_working_file_name(files::path_text(it->path().filename()))) continue;
            if (fs::exists(fs::symlink_status(target, kind))) continue;
            TB_TRY(const bool put, copy_into_place(it->path(), target, mark));
            if (put) ++n;
        }
    }
    return n;
}

}  // namespace

Result<SyncState> build_state(db::Connection& c) {
    TB_TRY(auto s, repo::read_settings(c));
    SyncState st;
    st.enabled = s.cloud_sync_enabled;
    TB_TRY(st.pending_changes, c.scalar_int("SELECT COUNT(*) FROM sync_outbox WHERE status = 'pending'"));
    st.last_synced_at = db::get_app_meta(c, "last_synced_at");
    st.status = !st.enabled ? "disabled" : st.pending_changes > 0 ? "syncing" : "idle";
    return st;
}

SyncStateEvent event_of(const SyncState& s) {
    return SyncStateEvent{s.enabled, s.status, s.last_synced_at, s.pending_changes, s.error_message};
}

Result<std::uint64_t> copy_exports_to_folder(const settings::AppSettings& settings, const fs::path& data_dir,
                                             const fs::path& folder, const std::string& mark) {
    if (!settings.sync.auto_push_exports) return std::uint64_t{0};
    // Without a home folder the default export folder has no place: the run
    // says so rather than push what a folder under the working folder holds.
    const auto source = exports::usable_exports_folder(settings, data_dir);
    if (!source) return exports::no_default_exports_folder();
    std::error_code ec;
    if (!fs::is_directory(*source, ec)) return std::uint64_t{0};
    const fs::path to = folder / "qbr-exports";
    fs::create_directories(to, ec);
    if (ec) return AppError::io(shown(to) + ": " + ec.message());
    // An export folder that holds the sync folder (the OneDrive folder, the
    // sync folder being "Tollbrae" in it), or is the sync folder, would
    // otherwise copy "qbr-exports" into itself, deeper at every level, until
    // the path is too long: every run would fail and leave the nest behind.
    // What the sync folder holds of its own is shared already.
    std::vector<FolderId> skip;
    for (const fs::path& own : {folder, folder / kDataFolder, to, folder / "qbr-handoffs", folder / "qbr-backups"})
        if (auto id = folder_id(own)) skip.push_back(*id);
    return copy_missing_files(*source, to, mark, skip);
}

Result<SyncImportSummary> run_folder_sync(AppState& state, const settings::AppSettings& settings,
                                          const fs::path& folder, bool settle) {
    // Every write of the run records what was exchanged or brings a matter in
    // line with the folder's copy: none is a change made here, and none moves
    // a matter's version (the copies taken keep the versions they carry).
    const db::KeepingVersions keeping;
    // What an earlier run of this installation left on its way.
    const std::string mark = installation_mark(state.data_dir());
    if (const std::size_t removed =
            remove_stale_working_files(folder, mark,
                                       exports::usable_exports_folder(settings, state.data_dir()).value_or(fs::path())))
        std::cerr << "[data_safety] the sync folder: removed " << removed << " working files an interrupted run left\n";

    // What goes out, read from a snapshot of the committed data, and judged
    // against what the folder holds.
    const std::string mirrored_at = db::now_rfc3339();
    std::vector<ChangeFile> changes;
    {
        TB_TRY(auto db, read_db(state));
        TB_TRY(changes, pending_change_files(db.conn(), mirrored_at));
    }
    read_copies_under(changes, folder);
    {
        TB_TRY(auto db, read_db(state));
        TB_TRY_VOID(find_told_bases(db.conn(), changes));
    }
    std::vector<Delivery> verdicts;
    for (const auto& change : changes) verdicts.push_back(judge_delivery(change, change.there));
    // Noted before a file is written, so that a run stopped at any point
    // leaves copies the next run reads as this installation's own.
    TB_TRY_VOID(note_run_writing(state, mirrored_at));

    // The files move without the writer.
    SyncImportSummary summary;
    Pushed pushed;
    std::optional<AppError> failure = push_changes(changes, verdicts, folder, mark, pushed);
    summary.data_files_written = pushed.files_written;
    std::vector<MirrorSnapshot> snapshots;
    if (!failure) {
        auto copied = copy_exports_to_folder(settings, state.data_dir(), folder, mark);
        if (copied.ok()) summary.export_files_copied = copied.value();
        else failure = copied.error();
    }
    if (!failure) {
        auto read = read_matter_snapshots(folder);
        if (read.ok()) snapshots = std::move(read).value();
        else failure = read.error();
    }

    // What was delivered, then what arrived, in batches: the writer is
    // let go between them, so a save waits for one batch, not the whole run.
    // Each matter comes in whole or not at all; a run that stops part-way
    // leaves the rest for the next, which finds the same files.
    // A copy written becomes the matter's base only once it is settled (with
    // the drive as well, the drive's run settles and records it).
    if (settle) {
        TB_TRY_VOID(mark_processed_in_pieces(state, pushed.delivered, mirrored_at));
        TB_TRY_VOID(record_exchanged_in_pieces(state, pushed.written, pushed.held, mirrored_at));
        // A run cut short keeps its note: a file it wrote may stay behind.
        if (!failure) TB_TRY_VOID(note_run_recorded(state, mirrored_at));
    } else {
        TB_TRY_VOID(record_exchanged_in_pieces(state, {}, pushed.held, mirrored_at));
    }
    TB_TRY(auto counts, apply_snapshots_in_batches(state, snapshots));
    summary.matters_imported += counts.imported;
    summary.matters_skipped += counts.skipped;
    summary.matters_deleted += counts.deleted;
    summary.skipped = std::move(counts.left_aside);
    if (failure) return *failure;
    TB_TRY_VOID(data_safety::remote_backup_stub(state, settings, folder,
                                                [&mark](const fs::path& target) { return working_name(target, mark); }));
    return summary;
}

Result<SyncImportSummary> run_sync(AppState& state) {
    const LongWork long_work;
    std::lock_guard run(g_run_mutex);
    settings::AppSettings settings;
    std::int64_t pending = 0;
    {
        TB_TRY(auto db, read_db(state));
        TB_TRY(settings, repo::read_settings(db.conn()));
        TB_TRY(pending, db.conn().scalar_int("SELECT COUNT(*) FROM sync_outbox WHERE status = 'pending'"));
    }
    if (!settings.cloud_sync_enabled) return AppError::cloud_sync_disabled();
    TB_TRY(const auto folder, data_safety::usable_sync_folder(settings, state.data_dir()));
    if (!folder && !graph_sync_on(settings))
        return AppError::other("Nothing to sync to — set a sync folder in Settings → Sync or connect Microsoft 365. " +
                               std::to_string(pending) + (pending == 1 ? " change stays" : " changes stay") +
                               " in the outbox.");
    SyncImportSummary summary;
    const bool drive = graph_sync_on(settings);
    // With both, a change is settled once the drive has it too (the folder
    // copy is simply written again by the next run).
    if (folder) {
        TB_TRY(summary, run_folder_sync(state, settings, *folder, !drive));
    }
    // The drive's counts are its own (graph_sync_now reports them), but the
    // matters it left aside are named beside the folder's; a failure ends the run.
    if (drive) {
        TB_TRY(auto taken, run_graph_sync(state, settings));
        add_skipped(summary.skipped, std::move(taken.skipped));
    }
    return summary;
}

OneDriveSyncFolder detect_onedrive_folder() {
    auto found = [](const fs::path& root, const char* source) {
        return OneDriveSyncFolder{shown(root), shown(root / "Tollbrae"), std::string(source)};
    };
    auto trimmed_folder = [](const char* name) -> std::optional<fs::path> {
        const char* v = std::getenv(name);
        if (!v) return std::nullopt;
        std::string s = v;
        // A folder whose name is not UTF-8 could only be answered with its
        // bad bytes replaced: a path that names no folder, proposed to set-up.
        if (!utf8::is_valid(s)) return std::nullopt;
        const char* ws = " \t\r\n\f\v";
        auto a = s.find_first_not_of(ws);
        if (a == std::string::npos) return std::nullopt;
        fs::path p = s.substr(a, s.find_last_not_of(ws) - a + 1);
        std::error_code ec;
        if (!fs::is_directory(p, ec)) return std::nullopt;
        return p;
    };
    if (auto p = trimmed_folder("OneDrive")) return found(*p, "env_onedrive");
    if (auto p = trimmed_folder("OneDriveCommercial")) return found(*p, "env_onedrive_commercial");

    std::optional<fs::path> profile;
    for (const char* k : {"USERPROFILE", "HOME"}) {
        const char* v = std::getenv(k);
        std::error_code ec;
        if (v && *v && fs::is_directory(v, ec)) {
            profile = fs::path(v);
            break;
        }
    }
    if (!profile) return {};
    std::vector<fs::path> candidates;
    std::error_code ec;
    fs::directory_iterator it(*profile, ec), end;
    if (ec) return {};
    for (; it != end; it.increment(ec)) {
        if (ec) return {};
        std::error_code kind;
        if (it->is_directory(kind) && utf8::is_valid(it->path().string()) &&
            it->path().filename().string().starts_with("OneDrive"))
            candidates.push_back(it->path());
    }
    std::sort(candidates.begin(), candidates.end());
    for (const auto& c : candidates)
        if (fs::is_directory(c, ec)) return found(c, "profile_scan");
    return {};
}

}  // namespace tb::sync
