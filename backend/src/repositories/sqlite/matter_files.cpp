#include "repositories/sqlite/matter_files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <limits>
#include <system_error>

#include "base/file_names.hpp"
#include "base/hold_points.hpp"
#include "base/shown_value.hpp"
#include "base/staged_file.hpp"
#include "db/after_writer.hpp"
#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "json/describe.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/prepared_copies.hpp"

namespace tb::repo {

namespace fs = std::filesystem;

TB_JSON_RECORD_IMPL(UploadMatterFileInput, ::tb::json::RecordOptions(), TB_F(matter_id), TB_F(source_path),
                    TB_F(category), TB_F(document_date), TB_F(direction), TB_F(notes), TB_F(profile_id),
                    TB_F(version_group_id))

TB_JSON_RECORD_IMPL(UploadedFileContent, ::tb::json::RecordOptions(), TB_F(file_name), TB_F(content_base64))

TB_JSON_RECORD_IMPL(ArchiveMatterFileFromExportInput, ::tb::json::RecordOptions(), TB_F(matter_id),
                    TB_F(source_path), TB_F(file_name), TB_F(category), TB_F(source_tool), TB_F(source_export_id),
                    TB_F(direction), TB_F(profile_id), TB_F(notes))

namespace change_payload {

// What the vault and the sync outbox receive for a new document, its
// members in the byte order of their names, as every copy that leaves the
// program lists them.
struct MatterFileChange {
    std::string file_name;
    std::string file_path;
    std::string id;
    std::string matter_id;
    std::int32_t version = 1;
};
TB_JSON_RECORD(MatterFileChange)
TB_JSON_RECORD_IMPL(MatterFileChange, ::tb::json::RecordOptions(), TB_F(file_name), TB_F(file_path), TB_F(id),
                    TB_F(matter_id), TB_F(version))

}  // namespace change_payload

namespace {

constexpr const char* kColumns =
    "id, matter_id, file_name, file_path, mime_type, file_size, category, document_date, direction, version, "
    "version_group_id, is_current, source_tool, source_export_id, notes, profile_id, created_at, updated_at";

// A row belongs to the group named by its `version_group_id`, or, where other
// writers left that empty, to the group named by its own id. An empty key
// names no group: those rows are each a group of their own, so "" must not
// pick one of them.
constexpr const char* kInGroup =
    "((version_group_id = ?1 AND ?1 != '') OR ((version_group_id IS NULL OR version_group_id = '') AND id = ?1))";

std::string sql(std::initializer_list<std::string_view> parts) {
    std::string s;
    for (auto p : parts) s += p;
    return s;
}


// The first file row of `q`, or nothing.
template <class... A>
Result<std::optional<MatterFile>> first_file(db::Connection& c, const std::string& q, const A&... args) {
    TB_TRY(auto rows, db::read_rows<MatterFile>(c, q, map_matter_file_row, args...));
    if (rows.empty()) return std::optional<MatterFile>{};
    return std::optional<MatterFile>(std::move(rows.front()));
}

// Removes a freshly written copy unless the work that made it was kept.
class CopyGuard {
public:
    CopyGuard() = default;
    CopyGuard(const CopyGuard&) = delete;
    CopyGuard& operator=(const CopyGuard&) = delete;
    ~CopyGuard() {
        if (path_.empty() || kept_) return;
        std::error_code ec;
        fs::remove(path_, ec);
    }
    void watch(fs::path p) { path_ = std::move(p); }
    void keep() { kept_ = true; }

private:
    fs::path path_;
    bool kept_ = false;
};

// Every live row the record reads as current (any flag but 0, as an older
// build or a hand edit may leave it) steps down, so that the new version is
// the group's only current one.
Result<void> demote_group(db::Connection& c, const std::string& group_key, const std::string& now) {
    TB_TRY_VOID(c.execute(sql({"UPDATE matter_files SET is_current = 0, updated_at = ?2 WHERE ", kInGroup,
                               " AND deleted_at IS NULL AND is_current != 0"}),
                          group_key, now));
    return {};
}

struct NewRow {
    std::string id;
    std::string matter_id;
    StoredCopy copy;
    std::string category;
    std::optional<std::string> document_date;
    std::string direction;
    std::int64_t version = 1;
    std::string group_key;
    std::optional<std::string> source_tool;
    std::optional<std::string> source_export_id;
    std::string notes;
    std::optional<std::string> profile_id;
    std::string now;
};

Result<void> insert_row(db::Connection& c, const NewRow& n) {
    TB_TRY_VOID(c.execute(
        "INSERT INTO matter_files (id, matter_id, file_name, file_path, mime_type, file_size, created_at, "
        "updated_at, deleted_at, sync_version, category, document_date, direction, version, version_group_id, "
        "is_current, source_tool, source_export_id, notes, profile_id) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?7, NULL, 1, ?8, ?9, ?10, ?11, ?12, 1, ?13, ?14, ?15, ?16)",
        n.id, n.matter_id, n.copy.file_name, n.copy.file_path, n.copy.mime_type, n.copy.file_size, n.now,
        n.category, n.document_date, n.direction, static_cast<long long>(n.version), n.group_key, n.source_tool,
        n.source_export_id, n.notes, n.profile_id));
    return {};
}

// The steps every new document row shares: the matter must exist and not
// be in the bin (a binned matter is absent to every read, so a document
// filed there could never be seen or removed), the
// document is copied in under its versioned name (the guard removes the copy
// unless the work is kept), a later version first demotes the group's current
// one, then the row is written.
Result<void> file_new_row(db::Connection& c, const fs::path& data_dir, const fs::path& source,
                          std::string_view plain_name, bool later_version, NewRow& row, CopyGuard& guard) {
    TB_TRY(auto matters, c.scalar_int("SELECT COUNT(*) FROM matters WHERE id = ?1 AND deleted_at IS NULL",
                                        row.matter_id));
    if (matters <= 0) return AppError::not_found("Matter not found: " + text::shown_id(row.matter_id));
    TB_TRY(row.copy, copy_into_matter_files(c, data_dir, row.matter_id, source,
                                            files::versioned_file_name(plain_name, row.version)));
    guard.watch(row.copy.file_path);
    if (later_version) TB_TRY_VOID(demote_group(c, row.group_key, row.now));
    return insert_row(c, row);
}

// Flushes a file or a folder (its entries) to the disk; 0 or the errno.
int sync_path(const fs::path& p, int flags) {
    int fd = ::open(p.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return errno;
    int rc = ::fsync(fd);
    int err = rc == 0 ? 0 : errno;
    ::close(fd);
    return err;
}

// Copies `source` to a temporary name in `folder`, then gives it the name
// `dest` in one step, so a reader never sees a half-written document and an
// interrupted copy leaves no file under a document's name. The rename never
// replaces an existing file: false when `dest` was taken meanwhile.

// Copies `source` to `tmp` and flushes it: 0 or the errno.
int copy_flushed(const fs::path& source, const fs::path& tmp) {
    std::error_code ec;
    fs::copy_file(source, tmp, fs::copy_options::none, ec);
    return ec ? ec.value() : sync_path(tmp, O_RDONLY);
}

// Gives the working copy `tmp` the name `dest`, never over an existing
// file: 0, EEXIST when the name is taken, or another errno. `tmp` is gone
// once it is named.
int name_working_copy(const fs::path& tmp, const fs::path& dest) {
    int rc = ::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, dest.c_str(), RENAME_NOREPLACE);
    int err = rc == 0 ? 0 : errno;
    if (rc != 0 && (err == EINVAL || err == ENOSYS)) {
        // A file system without the no-replace rename: a hard link is just as
        // atomic and refuses an existing name as well.
        rc = ::link(tmp.c_str(), dest.c_str());
        err = rc == 0 ? 0 : errno;
        std::error_code ignore;
        if (rc == 0) fs::remove(tmp, ignore);
    }
    return err;
}

// Flushes the folder a filing named its copy in, once the filing's
// transaction has committed and the writer is let go (the command still
// waits for it before it answers): on a busy disk the flush is most of a
// filing, and no save need wait for it. The name itself was given before
// the row committed, so the row never names a file that is not there; a
// filing rolled back removes its copy and flushes nothing.
void flush_folder_after_commit(db::Connection& c, const fs::path& folder) {
    c.after_commit([folder] {
        db::after_writer([folder] {
            hold_points::reach(kFolderFlushHold);
            if (int err = sync_path(folder, O_RDONLY | O_DIRECTORY); err != 0)
                std::cerr << "[matter_files] could not flush " << files::path_text(folder) << ": "
                          << std::strerror(err) << "\n";
        });
    });
}

Result<bool> place_copy(db::Connection& c, const fs::path& folder, const fs::path& source, const fs::path& dest) {
    // The copy reaches the disk before it takes its name, and the name
    // before the row that refers to it commits: after a crash a row never
    // names a short file. A copy prepared ahead is flushed already.
    fs::path tmp = take_prepared_copy(folder, source);
    int err = 0;
    if (tmp.empty()) {
        tmp = matter_file_working_name(folder);
        err = copy_flushed(source, tmp);
    }
    if (err != 0) {
        std::error_code ignore;
        fs::remove(tmp, ignore);  // a partial copy of ours
        return io_error_from_errno(err);
    }
    err = name_working_copy(tmp, dest);
    if (err != 0) {
        std::error_code ignore;
        fs::remove(tmp, ignore);
        if (err == EEXIST) return false;
        return io_error_from_errno(err);
    }
    flush_folder_after_commit(c, folder);
    return true;
}

// How many numbered names a filing tries before it gives up.
constexpr int kNameTries = 100000;

// Whether `dest` is free for a new document: nothing on disk under that
// name (a dangling link counts), and no row, live or deleted, naming it (the
// copies of deleted documents are kept too).
Result<bool> name_is_free(db::Connection& c, const fs::path& dest) {
    std::error_code ec;
    if (fs::symlink_status(dest, ec).type() != fs::file_type::not_found) return false;
    TB_TRY(auto used, c.scalar_int("SELECT COUNT(*) FROM matter_files WHERE file_path = ?1", files::path_text(dest)));
    return used == 0;
}

thread_local PreparedCopies* t_prepared = nullptr;

}  // namespace

PreparedCopies::~PreparedCopies() {
    std::error_code ec;
    for (const auto& c : copies_)
        if (!c.taken) fs::remove(c.named.empty() ? c.working : c.named, ec);
}

void PreparedCopies::prepare(const fs::path& data_dir, const std::string& matter_id, const fs::path& source,
                             const fs::path& copy_from) {
    auto plain_id = files::plain_file_name(matter_id);
    const fs::path folder = matter_files_dir(data_dir, matter_id);
    if (!plain_id || *plain_id != matter_id || !files::path_is_inside(data_dir / "matters", folder)) return;
    const fs::path& bytes = copy_from.empty() ? source : copy_from;
    std::error_code ec;
    Copy c;
    c.size = fs::file_size(bytes, ec);
    if (!ec) c.modified = fs::last_write_time(bytes, ec);
    if (ec) return;
    fs::create_directories(folder, ec);
    if (ec) return;
    c.folder = folder;
    c.source = source;
    c.working = matter_file_working_name(folder);
    if (copy_flushed(bytes, c.working) != 0) {
        fs::remove(c.working, ec);
        return;
    }
    copies_.push_back(std::move(c));
}

void PreparedCopies::prepare_named(db::Connection& reader, const fs::path& data_dir, const std::string& matter_id,
                                   const fs::path& source, std::string_view wanted_name) {
    const std::size_t before = copies_.size();
    prepare(data_dir, matter_id, source);
    if (copies_.size() == before) return;
    Copy& c = copies_.back();
    auto name = files::plain_file_name(wanted_name);
    if (!name) return;
    for (int n = 1; n < kNameTries; ++n) {
        const fs::path dest = c.folder / files::numbered_file_name(*name, n);
        if (!files::path_is_inside(c.folder, dest)) return;
        auto free = name_is_free(reader, dest);
        if (!free.ok()) return;
        if (!free.value()) continue;
        const int err = name_working_copy(c.working, dest);
        if (err == EEXIST) continue;  // taken between the check and the rename
        if (err != 0) return;
        c.named = dest;
        c.named_flushed = sync_path(c.folder, O_RDONLY | O_DIRECTORY) == 0;
        return;
    }
}

UsePreparedCopies::UsePreparedCopies(PreparedCopies& copies) : previous_(t_prepared) { t_prepared = &copies; }
UsePreparedCopies::~UsePreparedCopies() { t_prepared = previous_; }

namespace {

// Whether `source` is still as it was when `c` was copied from it.
bool source_unchanged(const PreparedCopies::Copy& c, const fs::path& source) {
    std::error_code ec;
    const auto size = fs::file_size(source, ec);
    const auto modified = ec ? fs::file_time_type{} : fs::last_write_time(source, ec);
    return !ec && size == c.size && modified == c.modified;
}

}  // namespace

fs::path take_prepared_copy(const fs::path& folder, const fs::path& source) {
    if (!t_prepared) return {};
    for (auto& c : t_prepared->copies_) {
        if (c.taken || !c.named.empty() || c.folder != folder || c.source != source) continue;
        if (!source_unchanged(c, source)) return {};
        c.taken = true;
        return c.working;
    }
    return {};
}

PreparedCopies::Copy* prepared_copy_named(const fs::path& dest, const fs::path& source) {
    if (!t_prepared) return nullptr;
    for (auto& c : t_prepared->copies_)
        if (!c.taken && c.named == dest && c.source == source) return source_unchanged(c, source) ? &c : nullptr;
    return nullptr;
}

Result<std::string> documents_archive_name(db::Connection& c, const std::string& matter_id) {
    using Names = std::pair<std::string, std::string>;
    TB_TRY(auto names, c.query_opt<Names>("SELECT COALESCE(reference, ''), COALESCE(title, '') FROM matters WHERE id = ?1",
                                          [](const db::Row& r) { return Names{r.text(0), r.text(1)}; }, matter_id));
    const Names n = names.value_or(Names{});
    return files::matter_file_stem(n.first, n.second) + "_documents.zip";
}

fs::path matter_files_dir(const fs::path& data_dir, std::string_view matter_id) {
    return data_dir / "matters" / std::string(matter_id) / "files";
}

fs::path portal_uploads_dir(const fs::path& data_dir, std::string_view matter_id) {
    return data_dir / "portal_uploads" / std::string(matter_id);
}

fs::path portal_signed_dir(const fs::path& data_dir, std::string_view matter_id) {
    return data_dir / "portal_signed" / std::string(matter_id);
}

std::array<fs::path, 3> matter_document_folders(const fs::path& data_dir, std::string_view matter_id) {
    return {matter_files_dir(data_dir, matter_id), portal_uploads_dir(data_dir, matter_id),
            portal_signed_dir(data_dir, matter_id)};
}

fs::path matter_file_working_name(const fs::path& folder) {
    return folder / (".tb-copy-" + db::new_uuid_v4() + files::staged_working_suffix());
}

std::string matter_file_change_payload(const MatterFile& f) {
    return json::to_text(change_payload::MatterFileChange{f.file_name, f.file_path, f.id, f.matter_id, f.version});
}

// ---- reading ------------------------------------------------------------------

Result<MatterFile> map_matter_file_row(const db::Row& r) {
    MatterFile f;
    TB_TRY(f.id, db::col_text(r, 0));
    TB_TRY(f.matter_id, db::col_text(r, 1));
    TB_TRY(f.file_name, db::col_text(r, 2));
    TB_TRY(f.file_path, db::col_text(r, 3));
    TB_TRY(f.mime_type, db::col_opt_text(r, 4));
    TB_TRY(f.file_size, db::col_opt_int64(r, 5));
    TB_TRY(f.category, db::col_text(r, 6));
    TB_TRY(f.document_date, db::col_opt_text(r, 7));
    TB_TRY(f.direction, db::col_text(r, 8));
    TB_TRY(f.version, db::col_nearest_int32(r, 9));
    TB_TRY(auto group, db::col_opt_text(r, 10));
    f.version_group_id = group && !group->empty() ? *group : f.id;
    TB_TRY(auto current, db::col_int32(r, 11));
    f.is_current = current != 0;
    TB_TRY(f.source_tool, db::col_opt_text(r, 12));
    TB_TRY(f.source_export_id, db::col_opt_text(r, 13));
    TB_TRY(f.notes, db::col_text(r, 14));
    TB_TRY(f.profile_id, db::col_opt_text(r, 15));
    TB_TRY(f.created_at, db::col_text(r, 16));
    TB_TRY(f.updated_at, db::col_text(r, 17));
    return f;
}

Result<std::vector<MatterFile>> list_matter_file_rows(db::Connection& c, const std::string& matter_id) {
    return db::read_rows<MatterFile>(c,
                                     sql({"SELECT ", kColumns,
                                          " FROM matter_files WHERE matter_id = ?1 AND deleted_at IS NULL AND "
                                          "is_current = 1 ORDER BY COALESCE(document_date, created_at) DESC"}),
                                     map_matter_file_row, matter_id);
}

Result<MatterFile> get_matter_file(db::Connection& c, const std::string& id) {
    TB_TRY(auto found,
           first_file(c, sql({"SELECT ", kColumns, " FROM matter_files WHERE id = ?1 AND deleted_at IS NULL"}), id));
    if (!found) return AppError::not_found("Matter file not found: " + text::shown_id(id));
    return std::move(*found);
}

Result<std::vector<MatterFile>> list_matter_file_version_rows(db::Connection& c, const std::string& id) {
    TB_TRY(auto file, get_matter_file(c, id));
    return db::read_rows<MatterFile>(c,
                                     sql({"SELECT ", kColumns, " FROM matter_files WHERE ", kInGroup,
                                          " AND deleted_at IS NULL ORDER BY version DESC, created_at DESC"}),
                                     map_matter_file_row, file.version_group_id);
}

// ---- copying ------------------------------------------------------------------

Result<StoredCopy> copy_into_matter_files(db::Connection& c, const fs::path& data_dir, const std::string& matter_id,
                                          const fs::path& source, std::string_view wanted_name) {
    std::error_code ec;
    if (!fs::exists(source, ec)) return AppError::not_found("File not found: " + text::shown_path(files::path_text(source)));

    // The matter id becomes a folder name: it must not climb out of "matters".
    auto plain_id = files::plain_file_name(matter_id);
    fs::path folder = matter_files_dir(data_dir, matter_id);
    if (!plain_id || *plain_id != matter_id || !files::path_is_inside(data_dir / "matters", folder))
        return AppError::validation("Invalid matter id: " + matter_id);
    auto name = files::plain_file_name(wanted_name);
    if (!name) return AppError::validation("Invalid file name: " + std::string(wanted_name));

    fs::create_directories(folder, ec);
    if (ec) return io_error_from_errno(ec.value());

    for (int n = 1; n < kNameTries; ++n) {
        std::string candidate = files::numbered_file_name(*name, n);
        fs::path dest = folder / candidate;
        std::string dest_text = files::path_text(dest);
        if (!files::path_is_inside(folder, dest))
            return AppError::validation("Invalid file name: " + std::string(wanted_name));
        if (PreparedCopies::Copy* ready = prepared_copy_named(dest, source)) {
            // Copied, named and flushed before the writer was taken: it only
            // has to be still unclaimed by any row.
            TB_TRY(auto used, c.scalar_int("SELECT COUNT(*) FROM matter_files WHERE file_path = ?1", dest_text));
            if (used > 0) continue;
            if (!ready->named_flushed) flush_folder_after_commit(c, folder);
            ready->taken = true;
        } else {
            TB_TRY(bool free, name_is_free(c, dest));
            if (!free) continue;
            TB_TRY(bool placed, place_copy(c, folder, source, dest));
            if (!placed) continue;  // taken between the check and the rename
        }
        StoredCopy out;
        out.file_name = candidate;
        out.file_path = dest_text;
        auto size = fs::file_size(dest, ec);
        if (!ec) out.file_size = static_cast<std::int64_t>(size);
        out.mime_type = files::stored_file_mime(candidate);
        return out;
    }
    return AppError::io("No free file name for " + *name);
}

// ---- writing ------------------------------------------------------------------

Result<MatterFile> add_matter_file(db::Connection& c, const fs::path& data_dir, const UploadMatterFileInput& input) {
    // A path is handed to the system up to its first NUL: one inside it
    // would name a different file from the one the caller meant.
    if (input.source_path.find('\0') != std::string::npos)
        return AppError::validation("Invalid source path: it contains a NUL character");
    auto source_name = files::plain_file_name(input.source_path);
    if (!source_name) return AppError::validation("Invalid source file name");

    CopyGuard guard;
    auto r = db::in_transaction(c, [&](db::Connection& c) -> Result<MatterFile> {
        NewRow row;
        row.id = db::new_uuid_v4();
        row.matter_id = input.matter_id;
        row.now = db::now_rfc3339();
        row.profile_id = input.profile_id;
        bool new_version = false;
        if (input.version_group_id) {
            // The group must have a live current version in this same matter:
            // a group key from another matter must not demote its document.
            // Current is what the record reads as current (any flag but 0),
            // so a version shown as current can take a next one.
            TB_TRY(auto current,
                   first_file(c,
                              sql({"SELECT ", kColumns, " FROM matter_files WHERE ", kInGroup,
                                   " AND matter_id = ?2 AND deleted_at IS NULL AND is_current != 0 "
                                   "ORDER BY version DESC LIMIT 1"}),
                              *input.version_group_id, input.matter_id));
            if (!current) return AppError::not_found("Version group not found: " + text::shown_id(*input.version_group_id));
            new_version = true;
            // The record reads a version past 32 bits as the nearest it holds;
            // the next number comes from the stored one, as an archived
            // export's does, so the new version stays the group's highest.
            TB_TRY(std::int64_t stored, c.scalar_int("SELECT version FROM matter_files WHERE id = ?1", current->id));
            row.version = stored + 1;
            row.group_key = current->version_group_id;
            row.category = input.category.value_or(current->category);
            row.document_date = input.document_date ? input.document_date : current->document_date;
            row.direction = input.direction.value_or(current->direction);
            row.notes = input.notes.value_or(current->notes);
        } else {
            row.group_key = db::new_uuid_v4();
            row.category = input.category.value_or("other");
            row.document_date = input.document_date;
            row.direction = input.direction.value_or("inbound");
            row.notes = input.notes.value_or("");
        }
        TB_TRY_VOID(file_new_row(c, data_dir, input.source_path, *source_name, new_version, row, guard));
        // Logged by the number it took, as its copy is named: one behind
        // another writer's version 0 is a first version all the same.
        if (new_version && row.version >= 2)
            TB_TRY_VOID(record_matter_activity(c, input.matter_id, input.profile_id, "document_versioned",
                                               "New version uploaded (v" + std::to_string(row.version) + ")",
                                               std::nullopt));
        else
            TB_TRY_VOID(record_matter_activity(c, input.matter_id, input.profile_id, "document_uploaded",
                                               "Document uploaded", std::nullopt));
        return get_matter_file(c, row.id);
    });
    if (r.ok()) guard.keep();
    return r;
}

Result<MatterFile> register_export_file(db::Connection& c, const fs::path& data_dir,
                                        const ArchiveMatterFileFromExportInput& input) {
    // A produced file's name may come from a caller's argument: only its
    // plain name is used, so the copy cannot land outside the matter's folder.
    auto name = files::plain_file_name(input.file_name);
    if (!name) return AppError::validation("Invalid file name: " + input.file_name);
    if (input.source_path.find('\0') != std::string::npos)
        return AppError::validation("Invalid source path: it contains a NUL character");

    CopyGuard guard;
    auto r = db::in_transaction(c, [&](db::Connection& c) -> Result<MatterFile> {
        NewRow row;
        row.id = db::new_uuid_v4();
        row.matter_id = input.matter_id;
        row.now = db::now_rfc3339();
        row.direction = input.direction.value_or("outbound");
        row.category = input.category;
        row.document_date = row.now;
        row.source_tool = input.source_tool;
        row.source_export_id = input.source_export_id;
        row.notes = input.notes.value_or("");
        row.profile_id = input.profile_id;

        struct Earlier {
            std::string group_key;
            std::int64_t version;
        };
        std::optional<Earlier> earlier;
        if (input.source_export_id) {
            // Several tools file their packages under the same export kind
            // ("zip"): only the same tool's filing is an earlier version. An
            // earlier version that cannot be read stops the filing: taken
            // for none, the export would start a second group beside it. Any
            // non-zero flag is current, as the versions list reads it, so a
            // row stored with another value is not passed over either.
            TB_TRY(earlier, db::read_optional<Earlier>(
                c,
                "SELECT COALESCE(NULLIF(version_group_id, ''), id), version FROM matter_files "
                "WHERE matter_id = ?1 AND source_export_id = ?2 AND source_tool = ?3 AND deleted_at IS NULL "
                "AND is_current != 0 ORDER BY version DESC LIMIT 1",
                db::read_record<Earlier, std::string, std::int64_t>, input.matter_id, *input.source_export_id,
                input.source_tool));
        }
        if (earlier) {
            row.group_key = earlier->group_key;
            row.version = earlier->version + 1;
        } else {
            row.group_key = db::new_uuid_v4();
            row.version = 1;
        }
        TB_TRY_VOID(file_new_row(c, data_dir, input.source_path, *name, earlier.has_value(), row, guard));
        std::string summary = row.version < 2 ? "Export archived: " + *name
                                              : "Export re-archived (v" + std::to_string(row.version) + "): " + *name;
        TB_TRY_VOID(record_matter_activity(c, input.matter_id, input.profile_id, "export_archived", summary,
                                           std::nullopt));
        return get_matter_file(c, row.id);
    });
    if (r.ok()) guard.keep();
    return r;
}

Result<void> delete_matter_file_record(db::Connection& c, const std::string& id) {
    return db::in_transaction(c, [&](db::Connection& c) -> Result<void> {
        TB_TRY(auto file, get_matter_file(c, id));
        std::string now = db::now_rfc3339();
        TB_TRY_VOID(c.execute("UPDATE matter_files SET deleted_at = ?2, updated_at = ?2, is_current = 0 WHERE id = ?1",
                              id, now));
        if (file.is_current) {
            auto next = db::read_single_opt(
                c,
                sql({"SELECT id FROM matter_files WHERE ", kInGroup,
                     " AND id != ?2 AND deleted_at IS NULL ORDER BY version DESC, created_at DESC LIMIT 1"}),
                db::col_text, file.version_group_id, id);
            if (next.ok() && next.value())
                TB_TRY_VOID(c.execute("UPDATE matter_files SET is_current = 1, updated_at = ?2 WHERE id = ?1",
                                      *next.value(), now));
        }
        TB_TRY_VOID(record_matter_activity(c, file.matter_id, file.profile_id, "document_deleted",
                                           "Document removed: " + file.file_name, std::nullopt));
        return {};
    });
}

void discard_stored_copy(const fs::path& data_dir, const MatterFile& f) {
    fs::path p = f.file_path;
    if (!files::path_is_inside(matter_files_dir(data_dir, f.matter_id), p)) return;
    std::error_code ec;
    fs::remove(p, ec);
}

}  // namespace tb::repo
