#include "services/data_safety/backup.hpp"

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <thread>
#include <vector>

#include "base/file_names.hpp"
#include "base/hold_points.hpp"
#include "base/long_work.hpp"
#include "base/private_files.hpp"
#include "base/text_fold.hpp"
#include "db/app_meta.hpp"
#include "db/writer_trace.hpp"
#include "json/describe.hpp"
#include "json/pretty.hpp"
#include "records/settings/stored_document.hpp"
#include "repositories/sqlite/settings.hpp"
#include "repositories/sqlite/settings_secrets.hpp"
#include "services/app_state.hpp"
#include "services/data_safety/clock.hpp"
#include "services/data_safety/folders.hpp"
#include "services/data_safety/vault.hpp"
#include "services/docgen/export_footer.hpp"
#include "services/docgen/zip_io.hpp"
#include "services/exports_folder.hpp"
#include "services/file_recovery.hpp"
#include "services/output_files.hpp"
#include "services/read_db.hpp"

namespace tb::data_safety {

TB_JSON_RECORD_IMPL(BackupResult, ::tb::json::RecordOptions(), TB_F(path), TB_F(size_bytes),
                    TB_F(matter_document_count), TB_F(created_at))

TB_JSON_RECORD_IMPL(BackupManifest, ::tb::json::RecordOptions(), TB_F(app), TB_F(version), TB_F(created_at),
                    TB_F(database_file), TB_F(matter_document_count), TB_F(includes_branding), TB_F(app_data_hint))

namespace {

constexpr const char* kDatabaseEntry = "data/tollbrae.db";
constexpr const char* kManifestEntry = "backup-manifest.json";

constexpr const char* kWorkFolder = "backup-work";
// Inside a working folder: the path of the archive being written, so that a
// start after a crash finds it wherever the archive was going.
constexpr const char* kPartNote = "archive-part.txt";
constexpr std::string_view kPartSuffix = ".zip.part";

bool ends_with(std::string_view s, std::string_view e) { return s.size() >= e.size() && s.substr(s.size() - e.size()) == e; }

// Creates `p` empty and owner-only (0600), or fails when it exists.
Result<void> create_private_file(const fs::path& p) {
    int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return io_error_from_errno(errno, files::path_text(p));
    ::fchmod(fd, 0600);
    ::close(fd);
    return {};
}

struct SqliteCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using SqlitePtr = std::unique_ptr<sqlite3, SqliteCloser>;

AppError sqlite_error(sqlite3* db, int rc) {
    return AppError::database(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
}

Result<SqlitePtr> open_raw(const fs::path& file, int flags) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
    SqlitePtr db(raw);
    if (rc != SQLITE_OK) return sqlite_error(raw, rc);
    sqlite3_busy_timeout(raw, 5000);
    // A copy and its checks read each page once, in order: a small page
    // cache serves them as well as SQLite's 2 MB, which each of these
    // connections would otherwise fill (the backup a start makes runs
    // before the program serves, so that would be the start's peak). Nor
    // do their few statements need the connection's own store of small
    // allocations, which SQLite sets aside as it opens.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_LOOKASIDE, nullptr, 0, 0);
    sqlite3_exec(raw, "PRAGMA cache_size = -128", nullptr, nullptr, nullptr);
    return db;
}

Result<void> exec(sqlite3* db, const char* sql) {
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return sqlite_error(db, rc);
    return {};
}

// The first line a check pragma answers: "ok" for a sound database.
Result<std::string> check_answer(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    if (rc != SQLITE_OK) return sqlite_error(db, rc);
    std::string first;
    rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        const auto* t = sqlite3_column_text(st, 0);
        first = t ? reinterpret_cast<const char*>(t) : "";
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return sqlite_error(db, rc);
    return first;
}

// What PRAGMA integrity_check checks, in pieces: the structure of the whole
// file with every page accounted for (quick_check), then each table against
// its indexes (integrity_check of that table alone). A check of the whole
// database in one statement is a program that grows with the number of
// indexes (over a megabyte for this program's tables), and the check of a
// backup is the largest thing a start holds.
Result<void> check_integrity(sqlite3* db) {
    auto sound = [](const std::string& first) -> Result<void> {
        if (first != "ok") return AppError::database("Database copy failed its integrity check: " + first);
        return {};
    };
    TB_TRY(std::string whole, check_answer(db, "PRAGMA quick_check"));
    TB_TRY_VOID(sound(whole));
    std::vector<std::string> tables;
    {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db, "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY rowid", -1, &st,
                                    nullptr);
        if (rc != SQLITE_OK) return sqlite_error(db, rc);
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const auto* t = sqlite3_column_text(st, 0);
            tables.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) return sqlite_error(db, rc);
    }
    for (const std::string& table : tables) {
        std::string quoted = "\"";
        for (char c : table) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        quoted += "\"";
        TB_TRY(std::string first, check_answer(db, "PRAGMA integrity_check(" + quoted + ")"));
        TB_TRY_VOID(sound(first));
    }
    return {};
}

// A token written in clear by an older build would otherwise travel in the
// archive: the copy gets it sealed as the settings store seals it today. A
// token record that does not read as one cannot be sealed, and could hold a
// refresh token in clear: the copy leaves it behind, as the settings read it
// (not connected), and nothing of it is told. The copy's other columns stay
// as they were.
Result<void> seal_plain_tokens(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT data_json FROM settings WHERE id = 'default'", -1, &st, nullptr);
    if (rc != SQLITE_OK) return sqlite_error(db, rc);
    std::optional<std::string> text;
    if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) == SQLITE_TEXT)
        text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    if (!text) return {};
    TB_TRY(auto sealed_text, repo::sealed_settings_text(*text));
    if (!sealed_text) return {};
    const std::string& sealed = *sealed_text;
    // Zero the old row's bytes as it is replaced, then rebuild the file, so
    // no free space of the copy keeps the clear text.
    TB_TRY_VOID(exec(db, "PRAGMA secure_delete = ON"));
    rc = sqlite3_prepare_v2(db, "UPDATE settings SET data_json = ?1 WHERE id = 'default'", -1, &st, nullptr);
    if (rc != SQLITE_OK) return sqlite_error(db, rc);
    sqlite3_bind_text(st, 1, sealed.data(), static_cast<int>(sealed.size()), SQLITE_TRANSIENT);
    rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return sqlite_error(db, rc);
    return exec(db, "VACUUM");
}

// The database a backup copies: its file, read through a connection of the
// backup's own, or, for a database without a file, the live connection.
struct DatabaseSource {
    fs::path file;
    sqlite3* live = nullptr;
};

DatabaseSource source_of(db::Connection& conn) {
    const char* file = sqlite3_db_filename(conn.raw(), "main");
    return DatabaseSource{file && *file ? fs::path(file) : fs::path(), conn.raw()};
}

// Copies the live database into `dest` with SQLite's online backup. The copy
// is read through a connection of its own on the database file, so it holds
// exactly what was committed, even when the caller is in the middle of a
// write, and needs no writer (an automatic backup runs after the save that
// found it due has committed and let the writer go). The copy is left as one
// self-contained file (rollback journal) and closed. Its integrity is checked
// once, on the copy read back out of the finished archive (the same bytes):
// a check of this file as well would only double the memory a backup takes
// (a full check of every table and index is a program of over a megabyte).
Result<void> copy_database(const DatabaseSource& from, const fs::path& dest) {
    SqlitePtr own_source;
    sqlite3* source = from.live;
    if (!from.file.empty()) {
        TB_TRY(own_source, open_raw(from.file, SQLITE_OPEN_READONLY));
        source = own_source.get();
    }
    if (!source) return AppError::database("Database copy failed: the database has no file");
    TB_TRY(SqlitePtr copy, open_raw(dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE));
    sqlite3_backup* b = sqlite3_backup_init(copy.get(), "main", source, "main");
    if (!b) return sqlite_error(copy.get(), SQLITE_ERROR);
    // The whole file in one step, inside one read of the source: a copy
    // taken in steps starts again whenever another connection commits
    // between two of them, so with saves coming every moment it would
    // never finish. The read blocks no save (the log keeps the writes). A
    // busy file (another program reading it with a lock) is waited for a
    // little at a time, up to ten seconds.
    int rc;
    int busy_rounds = 0;
    for (;;) {
        rc = sqlite3_backup_step(b, -1);
        if (rc == SQLITE_OK) continue;
        if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && ++busy_rounds <= 100) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            continue;
        }
        break;
    }
    sqlite3_backup_finish(b);
    // The source is not read again: its connection and pages go now, not
    // after the copy's own work.
    own_source.reset();
    if (rc != SQLITE_DONE) return AppError::database(std::string("Database copy failed: ") + sqlite3_errstr(rc));
    TB_TRY_VOID(exec(copy.get(), "PRAGMA journal_mode = DELETE"));
    TB_TRY_VOID(seal_plain_tokens(copy.get()));
    if (sqlite3_close(copy.release()) != SQLITE_OK) return AppError::database("Database copy could not be closed");
    return {};
}

// Adds every regular file at or under `path` to `entries`, named `prefix`, "/"
// and the path relative to `root`; listings are taken in name order so that
// archives of the same data list the same entries. A linked file is taken by
// its content; a linked folder is not followed (no loops), and sockets, pipes
// and devices are no documents.
Result<void> add_path_to_zip(const fs::path& root, const fs::path& path, const std::string& prefix,
                             std::vector<docgen::ZipDiskEntry>& entries, std::uint64_t& counter) {
    std::error_code ec;
    const auto link = fs::symlink_status(path, ec);
    if (ec) return {};
    auto type = link.type();
    if (type == fs::file_type::symlink) {
        const auto target = fs::status(path, ec);
        if (ec || target.type() != fs::file_type::regular) return {};
        type = fs::file_type::regular;
    }
    if (type == fs::file_type::regular) {
        const fs::path rel = path == root ? path.filename() : path.lexically_relative(root);
        if (rel.empty() || *rel.begin() == "..") return AppError::other("Path is outside its folder: " + path.string());
        entries.push_back(docgen::ZipDiskEntry{prefix + "/" + rel.generic_string(), path, {}, true});
        ++counter;
        return {};
    }
    if (type != fs::file_type::directory) return {};
    std::vector<fs::path> children;
    fs::directory_iterator it(path, ec);
    if (ec) return io_error_from_errno(ec.value(), files::path_text(path));
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) return io_error_from_errno(ec.value(), files::path_text(path));
        children.push_back(it->path());
    }
    if (ec) return io_error_from_errno(ec.value(), files::path_text(path));
    std::sort(children.begin(), children.end());
    for (const auto& child : children) TB_TRY_VOID(add_path_to_zip(root, child, prefix, entries, counter));
    return {};
}

// Creates a fresh owner-only working folder for one backup under the data
// folder's "backup-work", named after this process: the database copy
// never lies in the shared temporary folder, and a start after a crash
// knows whose folders are left over.
Result<fs::path> make_work_dir(const fs::path& data_dir) {
    const fs::path dir = data_dir / kWorkFolder / files::process_folder_name();
    TB_TRY_VOID(files::create_private_dirs(dir));
    return dir;
}

Result<void> sync_file(const fs::path& p) {
    int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return io_error_from_errno(errno, files::path_text(p));
    int rc = ::fsync(fd);
    int err = errno;
    ::close(fd);
    if (rc != 0) return io_error_from_errno(err, files::path_text(p));
    return {};
}

// Removes what a backup leaves while it is being made, whatever happens.
struct BackupLeftovers {
    fs::path work_dir;
    ~BackupLeftovers() {
        std::error_code ignore;
        if (!work_dir.empty()) fs::remove_all(work_dir, ignore);
    }
};

std::time_t to_time_t(Timestamp t) {
    return static_cast<std::time_t>(std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count());
}

// `from_caller`: `output_path` is a caller's, held out of the whole data folder
// and the vault's copies and backups.
Result<BackupResult> write_backup_zip(const DatabaseSource& database, const fs::path& data_dir,
                                      const settings::AppSettings& settings,
                                      const std::optional<std::string>& output_path, bool from_caller);

// A vault backup's archive, made into `vault_root`/Backups.
Result<BackupResult> vault_archive(const DatabaseSource& database, const fs::path& data_dir,
                                   const settings::AppSettings& settings, const fs::path& vault_root) {
    TB_TRY_VOID(files::create_private_dirs(vault_root / "Backups"));
    const fs::path target = vault_root / "Backups" / ("tollbrae-backup-" + file_stamp(now()) + ".zip");
    return write_backup_zip(database, data_dir, settings, files::path_text(target), false);
}

// Records a vault backup as the last one and notes it in the save log with
// `note_prefix`.
Result<void> note_vault_backup(db::Connection& conn, const fs::path& vault_root, const BackupResult& r,
                               std::string_view note_prefix) {
    TB_TRY_VOID(db::set_app_meta(conn, "data_safety_last_backup_at", r.created_at));
    TB_TRY_VOID(db::set_app_meta(conn, "data_safety_last_backup_path", r.path));
    // After the lines of the saves committed before it, written with the
    // writer free: those still waiting for their copies can be many after
    // a run of saves, and no save should wait behind them.
    log_after_commit(conn, vault_root, r.created_at, "backup", "database", "full", std::string(note_prefix) + r.path);
    return {};
}

// A vault backup into `vault_root`/Backups, recorded and logged with `note_prefix`.
Result<BackupResult> vault_backup(db::Connection& conn, const fs::path& data_dir, const settings::AppSettings& settings,
                                  const fs::path& vault_root, std::string_view note_prefix) {
    TB_TRY(BackupResult r, vault_archive(source_of(conn), data_dir, settings, vault_root));
    TB_TRY_VOID(note_vault_backup(conn, vault_root, r, note_prefix));
    return r;
}

// Whether the schedule asks for a backup now.
bool auto_backup_due(db::Connection& conn, const settings::AppSettings& settings) {
    const std::uint32_t every = settings.data_safety.auto_backup_hours;
    if (every == 0) return false;
    if (auto last = db::get_app_meta(conn, "data_safety_last_backup_at")) {
        if (auto when = db::parse_rfc3339(*last)) {
            const auto elapsed = now() - *when;
            const auto hours = std::chrono::duration_cast<std::chrono::hours>(elapsed).count();
            if (elapsed >= Timestamp::duration::zero() && hours < static_cast<std::int64_t>(every)) return false;
        }
    }
    return true;
}

// An automatic backup set off by a save and not yet recorded: the saves
// that commit meanwhile still find one due, and must not set off another.
std::atomic<bool> g_backup_after_save_under_way{false};

void report_backup_after_save(const AppError& e) {
    std::cerr << "[data_safety] auto backup after save: " << e.message() << "\n";
}

}  // namespace

fs::path recorded_data_dir(db::Connection& conn) {
    if (auto v = db::get_app_meta(conn, "app_data_dir"); v && !v->empty()) return fs::path(*v);
    const char* file = sqlite3_db_filename(conn.raw(), "main");
    if (file && *file) return fs::path(file).parent_path();
    return fs::path(".");
}

Result<fs::path> default_backup_dir(const settings::AppSettings& settings, const fs::path& data_dir) {
    if (settings.data_safety.enabled) {
        if (auto vault = vault_root(settings.data_safety)) return *vault / "Backups";
        // No vault has a place: its refusal says why.
        TB_TRY_VOID(usable_vault_root(settings, data_dir));
        return AppError::other("The data safety folder has no place");
    }
    if (auto folder = exports::exports_folder(settings)) return fs::path(*folder) / "Backups";
    return exports::no_default_exports_folder();
}

files::ProgramFolders program_folders(const settings::AppSettings& s, const fs::path& data_dir) {
    files::ProgramFolders f;
    f.data_dir = data_dir;
    // A folder with no place (no home folder known) holds nothing of ours.
    if (const auto vault = vault_root(s.data_safety)) {
        f.private_folders = {*vault / "Current", *vault / "History", *vault / "Backups"};
        f.own_files = {*vault / std::string(kSaveLogName), *vault / std::string(kReadmeName)};
    }
    const auto exports_folder = exports::usable_exports_folder(s);
    if (exports_folder) f.private_folders.push_back(*exports_folder / "Backups");
    f.private_folders.push_back(data_dir / "backup-work");
    f.private_folders.push_back(data_dir / "uploads");
    f.export_folder = exports_folder.value_or(fs::path());
    return f;
}

Result<BackupResult> create_backup_zip(db::Connection& conn, const fs::path& data_dir,
                                       const settings::AppSettings& settings,
                                       const std::optional<std::string>& output_path) {
    return write_backup_zip(source_of(conn), data_dir, settings, output_path, true);
}

namespace {

Result<BackupResult> write_backup_zip(const DatabaseSource& database, const fs::path& data_dir,
                                      const settings::AppSettings& settings,
                                      const std::optional<std::string>& output_path, bool from_caller) {
    const Timestamp t = now();
    const std::string created_at = rfc3339(t);
    const std::string stamp = file_stamp(t);
    const std::string default_name = "tollbrae-backup-" + stamp + ".zip";

    fs::path archive;
    files::MadeFolders made;
    // A caller's path is held to the checks of every output path (a folder
    // is refused: the caller names the file) and out of the data folder and
    // the vault's own folders; the program's own (the vault's "Backups")
    // only out of the data folder itself and its own folders.
    const bool given = output_path && !text::trim_ascii_space(*output_path).empty();
    const files::OutputGuard guard = from_caller && given
                                         ? files::callers_guard(program_folders(settings, data_dir))
                                         : files::programs_guard(data_dir);
    if (given) {
        if (from_caller) TB_TRY_VOID(files::check_output_path(guard.places, *output_path));
        archive = fs::path(*output_path);
        if (archive.has_parent_path())
            TB_TRY_VOID(files::make_output_folders(guard, archive.parent_path(), &made));
    } else {
        // A vault the rule refuses (one an older build stored) is refused
        // here too, never written to.
        if (settings.data_safety.enabled) TB_TRY_VOID(usable_vault_root(settings, data_dir));
        TB_TRY(const fs::path dir, default_backup_dir(settings, data_dir));
        TB_TRY_VOID(files::create_private_dirs(dir));
        archive = dir / default_name;
    }

    BackupLeftovers leftovers;
    TB_TRY(leftovers.work_dir, make_work_dir(data_dir));
    const fs::path db_copy = leftovers.work_dir / "tollbrae.db";
    TB_TRY_VOID(create_private_file(db_copy));
    TB_TRY_VOID(copy_database(database, db_copy));
    hold_points::reach(kBackupWritingHold);

    std::vector<docgen::ZipDiskEntry> entries;
    entries.push_back(docgen::ZipDiskEntry{kDatabaseEntry, db_copy, {}, true});
    std::uint64_t matter_documents = 0;
    bool includes_branding = false;
    for (const char* folder : kBackupFolders) {
        const fs::path root = data_dir / folder;
        std::uint64_t added = 0;
        TB_TRY_VOID(add_path_to_zip(root, root, std::string("data/") + folder, entries, added));
        if (std::string_view(folder) == "matters") matter_documents = added;
        if (std::string_view(folder) == "branding") {
            std::error_code ec;
            includes_branding = fs::is_directory(root, ec);
        }
    }

    BackupManifest manifest;
    manifest.version = std::string(docgen::kAppVersion);
    manifest.created_at = created_at;
    manifest.matter_document_count = matter_documents;
    manifest.includes_branding = includes_branding;
    manifest.app_data_hint = files::path_text(data_dir);
    entries.push_back(docgen::ZipDiskEntry{kManifestEntry, {}, json::pretty_text(json::to_text(manifest)), false});

    docgen::ZipWriteOptions opts;
    // Every entry carries the backup's start, in UTC.
    opts.mtime = docgen::zip_time_of_utc(to_time_t(t));

    // The archive is written under a working name in the folder opened for
    // it (never the data folder nor one of its own folders, where the next
    // backup would take this one in; for a path the caller chose, nowhere
    // inside the data folder nor among the vault's copies and backups) and
    // takes its name there only once it has been
    // read back, never over an existing file. Its working name is noted in
    // the working folder before the file is made, so a crash leaves nothing
    // no start can find.
    bool claimed = false;
    auto written = files::write_new_file_with(
        guard, archive,
        [&](const fs::path& working) -> Result<void> {
            claimed = true;
            // The archive holds the database: it is its owner's alone, and
            // the ZIP writer gives its finished file the mode this one has.
            ::chmod(working.c_str(), 0600);
            TB_TRY_VOID(docgen::write_zip_file(working, entries, opts));

            // Read everything back before the archive may count as a backup:
            // every entry against its CRC, and the database copy as a database.
            const fs::path verify_db = leftovers.work_dir / "verify.db";
            TB_TRY_VOID(create_private_file(verify_db));
            TB_TRY(auto names, docgen::check_zip_file(working, kDatabaseEntry, verify_db));
            if (names.size() != entries.size())
                return AppError::archive("Backup check failed: the archive holds " + std::to_string(names.size()) +
                                         " entries instead of " + std::to_string(entries.size()));
            {
                TB_TRY(SqlitePtr check, open_raw(verify_db, SQLITE_OPEN_READONLY));
                TB_TRY_VOID(check_integrity(check.get()));
            }
            return sync_file(working);
        },
        kPartSuffix,
        // Noted before the working file is made, so a crash between the two
        // leaves no unfinished archive that no start can find.
        [&](const std::string& working_name) -> Result<void> {
            return files::write_private_file_replacing(leftovers.work_dir / kPartNote,
                                                       files::path_text(archive.parent_path() / working_name));
        });
    if (!written.ok()) {
        if (!claimed && written.error().kind() == AppError::Kind::Io) {
            // The message names the archive once, then the system's words;
            // the file error's own mention of the same path would repeat it.
            const std::string where = files::path_text(archive);
            std::string why = written.error().detail();
            if (why.rfind(where + ": ", 0) == 0) why.erase(0, where.size() + 2);
            return AppError::other("Could not create backup at " + where + ": " + why);
        }
        return std::move(written).error();
    }
    const fs::path final_path = std::move(written).value();
    made.keep();

    std::error_code ec;
    const auto size = fs::file_size(final_path, ec);
    if (ec) return io_error_from_errno(ec.value(), files::path_text(final_path));
    return BackupResult{files::path_text(final_path), size, matter_documents, created_at};
}

}  // namespace

Result<BackupResult> backup_now(db::Connection& conn, const fs::path& data_dir,
                                const settings::AppSettings& settings) {
    TB_TRY(fs::path root, ensure_vault(settings, data_dir));
    return vault_backup(conn, data_dir, settings, root, "manual ZIP ");
}

namespace {

// What a backup made with the writer free starts from: the settings and the
// database file, as a reader sees them; no file for a database without one.
struct BackupBasis {
    settings::AppSettings settings;
    fs::path file;
};

Result<BackupBasis> read_backup_basis(AppState& state) {
    TB_TRY(auto reader, read_db(state));
    TB_TRY(auto settings, repo::read_settings(reader.conn()));
    return BackupBasis{std::move(settings), source_of(reader.conn()).file};
}

}  // namespace

Result<BackupResult> backup_now(AppState& state) {
    const LongWork long_work;
    TB_TRY(BackupBasis basis, read_backup_basis(state));
    if (basis.file.empty()) {
        TB_TRY(auto db, state.lock_db());
        TB_TRY(auto settings, repo::read_settings(db.conn()));
        return backup_now(db.conn(), state.data_dir(), settings);
    }
    TB_TRY(fs::path root, ensure_vault(basis.settings, state.data_dir()));
    TB_TRY(BackupResult made,
           vault_archive(DatabaseSource{basis.file, nullptr}, state.data_dir(), basis.settings, root));
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<BackupResult> {
        // Recorded as the vault's last backup only while that is still the
        // vault it went into: one moved meanwhile would otherwise list a
        // backup it does not hold.
        TB_TRY(auto settings, repo::read_settings(c));
        if (vault_root(settings.data_safety) != vault_root(basis.settings.data_safety))
            return AppError::other("The vault folder changed while the backup was being made; it was not recorded "
                                   "as the last backup (the archive is at " + made.path + "). Back up again.");
        TB_TRY_VOID(note_vault_backup(c, root, made, "manual ZIP "));
        return made;
    });
}

Result<BackupResult> create_backup_zip(AppState& state, const std::optional<std::string>& output_path) {
    TB_TRY(BackupBasis basis, read_backup_basis(state));
    if (basis.file.empty()) {
        TB_TRY(auto db, state.lock_db());
        TB_TRY(auto settings, repo::read_settings(db.conn()));
        return create_backup_zip(db.conn(), state.data_dir(), settings, output_path);
    }
    return write_backup_zip(DatabaseSource{basis.file, nullptr}, state.data_dir(), basis.settings, output_path, true);
}

Result<BackupResult> create_backup_zip(AppState& state, const settings::AppSettings& settings,
                                       const std::optional<std::string>& output_path) {
    fs::path file;
    {
        TB_TRY(auto reader, read_db(state));
        file = source_of(reader.conn()).file;
    }
    if (file.empty()) {
        TB_TRY(auto db, state.lock_db());
        return create_backup_zip(db.conn(), state.data_dir(), settings, output_path);
    }
    return write_backup_zip(DatabaseSource{file, nullptr}, state.data_dir(), settings, output_path, true);
}

Result<void> auto_backup_if_due(db::Connection& conn, const settings::AppSettings& settings,
                                const fs::path& vault_root) {
    if (!auto_backup_due(conn, settings)) return {};
    TB_TRY_VOID(vault_backup(conn, recorded_data_dir(conn), settings, vault_root, "ZIP "));
    return {};
}

void auto_backup_after_save(db::Connection& conn, const settings::AppSettings& settings, const fs::path& vault_root) {
    if (!auto_backup_due(conn, settings)) return;
    const DatabaseSource database = source_of(conn);
    if (database.file.empty()) {
        // A database without a file can only be read through the live
        // connection, which is the save's until it lets the writer go.
        if (auto r = auto_backup_if_due(conn, settings, vault_root); !r.ok()) report_backup_after_save(r.error());
        return;
    }
    const fs::path data_dir = recorded_data_dir(conn);
    // Once the save has committed (a save rolled back sets off nothing) and
    // let the writer go: the archive holds what was committed, the save
    // among it, and the next save does not wait for it.
    conn.after_commit([&conn, file = database.file, data_dir, settings, vault_root] {
        if (g_backup_after_save_under_way.exchange(true)) return;
        after_writer_released_then_store([&conn, file, data_dir, settings, vault_root](const TakeWriter* take) {
            struct Done {
                ~Done() { g_backup_after_save_under_way = false; }
            } done;
            auto made = vault_archive(DatabaseSource{file, nullptr}, data_dir, settings, vault_root);
            if (!made.ok()) return report_backup_after_save(made.error());
            // Recorded, and its line logged, with the writer held: in order
            // among the saves' lines, and before the next save asks again.
            const db::writer_trace::Label label("data safety: recording an automatic backup");
            std::optional<DbGuard> writer;
            db::Connection* c = &conn;
            if (take) {
                auto w = (*take)();
                if (!w.ok()) return report_backup_after_save(w.error());
                writer.emplace(std::move(w).value());
                c = &writer->conn();
            }
            auto noted = db::in_transaction(
                *c, [&](db::Connection& tx) { return note_vault_backup(tx, vault_root, made.value(), "ZIP "); });
            if (!noted.ok()) report_backup_after_save(noted.error());
        });
    });
}

namespace {

// Whether `name` is an unfinished archive or the ZIP writer's working file
// beside one ("<name>.zip.part.XXXXXX").
bool is_part_name(std::string_view name) {
    return ends_with(name, kPartSuffix) || name.find(std::string(kPartSuffix) + ".") != std::string_view::npos;
}

// Removes the unfinished archive `partial` and the ZIP writer's working
// files beside it.
std::size_t remove_part(const fs::path& partial) {
    std::size_t removed = 0;
    std::error_code ec;
    const std::string name = files::path_text(partial.filename());
    if (!ends_with(name, kPartSuffix)) return 0;
    const fs::path folder = partial.parent_path();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string other = files::path_text(it->path().filename());
        if (other != name && other.rfind(name + ".", 0) != 0) continue;
        std::error_code type_ec;
        if (it->symlink_status(type_ec).type() != fs::file_type::regular) continue;
        std::error_code rm;
        if (fs::remove(it->path(), rm)) ++removed;
    }
    return removed;
}

}  // namespace

BackupLeftoverReport remove_backup_leftovers(db::Connection& conn, const fs::path& data_dir) {
    BackupLeftoverReport report;
    std::error_code ec;
    // Unfinished archives in the default folders (those of a build that kept
    // no note among them too). They are listed before the running backups'
    // notes are read: a backup notes its archive before it makes it, so one
    // begun by another start while this one sweeps is either not listed yet
    // or already noted, and never taken for a leftover.
    const settings::AppSettings settings = repo::read_settings_or_default(conn);
    // Only a vault the rule passes is looked into.
    std::vector<fs::path> backup_folders;
    if (auto exports_folder = exports::usable_exports_folder(settings))
        backup_folders.push_back(*exports_folder / "Backups");
    if (auto vault = usable_vault_root(settings, recorded_data_dir(conn)); vault.ok())
        backup_folders.push_back(vault.value() / "Backups");
    std::vector<fs::path> parts;
    for (const auto& folder : backup_folders) {
        if (!folder.is_absolute() || !fs::is_directory(folder, ec)) continue;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            if (is_part_name(files::path_text(it->path().filename()))) parts.push_back(it->path());
    }

    std::vector<fs::path> live_parts;
    const fs::path work = data_dir / kWorkFolder;
    if (fs::is_directory(work, ec)) {
        std::vector<fs::path> folders;
        for (fs::directory_iterator it(work, ec), end; !ec && it != end; it.increment(ec)) folders.push_back(it->path());
        for (const auto& folder : folders) {
            std::optional<fs::path> partial;
            if (auto noted = files::read_file_whole(folder / kPartNote); noted.ok() && !noted.value().empty())
                partial = fs::path(noted.value());
            if (files::folder_of_running_process(files::path_text(folder.filename()))) {
                if (partial) live_parts.push_back(*partial);
                continue;
            }
            if (partial) report.part_files += remove_part(*partial);
            std::error_code rm;
            if (fs::remove_all(folder, rm) > 0 && !rm) ++report.work_folders;
        }
    }
    for (const auto& p : parts) {
        const std::string name = files::path_text(p.filename());
        bool live = false;
        for (const auto& lp : live_parts)
            if (lp.parent_path() == p.parent_path() && name.rfind(files::path_text(lp.filename()), 0) == 0) live = true;
        std::error_code rm;
        if (!live && fs::symlink_status(p, rm).type() == fs::file_type::regular && fs::remove(p, rm))
            ++report.part_files;
    }
    if (report.work_folders || report.part_files)
        std::cerr << "[data_safety] after an interrupted backup: removed " << report.work_folders
                  << " working folders and " << report.part_files << " unfinished archives\n";
    return report;
}

std::optional<StartUpBackup> start_up_backup_due(db::Connection& conn) {
    const settings::AppSettings settings = repo::read_settings_or_default(conn);
    if (!settings.data_safety.enabled) return std::nullopt;
    auto root = ensure_vault(settings, recorded_data_dir(conn));
    if (!root.ok()) {
        std::cerr << "[data_safety] ensure_vault on startup: " << root.error().message() << "\n";
        return std::nullopt;
    }
    if (!auto_backup_due(conn, settings)) return std::nullopt;
    return StartUpBackup{settings, source_of(conn).file, recorded_data_dir(conn), root.value()};
}

Result<BackupResult> make_start_up_backup(const StartUpBackup& due) {
    if (due.file.empty()) return AppError::database("Database copy failed: the database has no file");
    auto made = vault_archive(DatabaseSource{due.file, nullptr}, due.data_dir, due.settings, due.vault_root);
    // What the copy and its check took is freed in the middle of the heap,
    // which the process would otherwise keep for as long as it runs.
    malloc_trim(0);
    return made;
}

void record_start_up_backup(db::Connection& conn, const StartUpBackup& due, const Result<BackupResult>& made) {
    auto noted = made.ok() ? note_vault_backup(conn, due.vault_root, made.value(), "ZIP ") : Result<void>(made.error());
    if (!noted.ok()) std::cerr << "[data_safety] auto backup on startup: " << noted.error().message() << "\n";
}

void data_safety_on_startup(db::Connection& conn) {
    const auto due = start_up_backup_due(conn);
    if (!due) return;
    // A database without a file is copied through the live connection.
    if (due->file.empty()) {
        if (auto r = auto_backup_if_due(conn, due->settings, due->vault_root); !r.ok())
            std::cerr << "[data_safety] auto backup on startup: " << r.error().message() << "\n";
        return;
    }
    record_start_up_backup(conn, *due, make_start_up_backup(*due));
}

}  // namespace tb::data_safety
