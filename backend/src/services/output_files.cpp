#include "services/output_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include "base/file_names.hpp"
#include "base/hold_points.hpp"
#include "base/private_files.hpp"
#include "base/registry.hpp"
#include "base/staged_file.hpp"
#include "base/text_checks.hpp"
#include "base/text_fold.hpp"
#include "db/app_meta.hpp"

namespace tb::files {

namespace fs = std::filesystem;

namespace {

// The longest file name the file systems the program writes to take.
constexpr std::size_t kMostNameBytes = 255;

// The path made absolute and normal with every link that exists followed;
// the path as given when that cannot be worked out.
fs::path resolved(const fs::path& p) {
    std::error_code ec;
    fs::path abs = fs::absolute(p, ec);
    if (ec) return p.lexically_normal();
    fs::path canon = fs::weakly_canonical(abs, ec);
    return (ec ? abs : canon).lexically_normal();
}

bool same_file(const fs::path& a, const fs::path& b) {
    struct stat sa {}, sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

RegistryOf<bool>& module_folders() {
    static RegistryOf<bool> r;
    return r;
}

}  // namespace

void register_module_data_folder(std::string name) { module_folders().put(std::move(name), true); }

std::vector<std::string> module_data_folders() { return module_folders().keys(); }

std::vector<std::string> data_folder_own_folders() {
    std::vector<std::string> out(std::begin(kDataFolderOwnFolders), std::end(kDataFolderOwnFolders));
    for (auto& name : module_data_folders()) out.push_back(std::move(name));
    return out;
}

bool is_data_folder_own_file(const fs::path& data_dir, const fs::path& p) {
    const fs::path folder = resolved(data_dir);
    const fs::path target = resolved(p);
    for (std::string_view name : kDataFolderOwnFiles) {
        const fs::path own = folder / std::string(name);
        if (target == own || path_is_inside(own, target) || same_file(own, p)) return true;
    }
    return false;
}

namespace {

bool same_identity(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool at_or_inside(const fs::path& folder, const fs::path& target) {
    const fs::path f = resolved(folder);
    return target == f || path_is_inside(f, target);
}

// Whether `target` (resolved) is the data folder, a file or folder right in
// it, or lies in one of its own folders.
bool in_data_folders_own(const fs::path& data_dir, const fs::path& target) {
    const fs::path folder = resolved(data_dir);
    if (target == folder || target.parent_path() == folder) return true;
    for (const std::string& name : data_folder_own_folders())
        if (at_or_inside(folder / name, target)) return true;
    return false;
}

}  // namespace

bool is_no_path(std::string_view path) { return path.find_first_not_of(' ') == std::string_view::npos; }

OwnPlace own_place(const ProgramFolders& places, const fs::path& p, bool as_folder) {
    const fs::path& data_dir = places.data_dir;
    if (is_data_folder_own_file(data_dir, p)) return OwnPlace::own_file;
    const fs::path target = as_folder ? resolved(p / "file") : resolved(p);
    for (const auto& own : places.own_files)
        if (resolved(p) == resolved(own) || same_file(own, p)) return OwnPlace::own_file;
    if (!data_dir.empty()) {
        const bool in_exports = !places.export_folder.empty() && at_or_inside(places.export_folder, target);
        if (same_file(data_dir, p) ||
            (in_exports ? in_data_folders_own(data_dir, target) : at_or_inside(data_dir, target)))
            return OwnPlace::data_folder;
    }
    for (const auto& folder : places.private_folders)
        if (at_or_inside(folder, target)) return OwnPlace::copies_or_backups;
    return OwnPlace::none;
}

namespace {

// The refusal of `path` for being the place it is.
AppError refusal(OwnPlace place, const std::string& path) {
    switch (place) {
        case OwnPlace::own_file: return AppError::validation("Not allowed: " + path + " is one of the program's own files");
        case OwnPlace::copies_or_backups:
            return AppError::validation("Not allowed: " + path + std::string(kCopiesOrBackupsRefusal));
        case OwnPlace::data_folder:
        case OwnPlace::none: break;
    }
    return AppError::validation("Not allowed: " + path + " is inside the program's data folder");
}

enum class Names { file, folder };

// The checks every kind of caller path shares.
Result<void> check_caller_path(const ProgramFolders& places, std::string_view path, Names kind) {
    TB_TRY_VOID(text::check_path_text(path));
    // Only a path of nothing but spaces is no path. Any other is taken as
    // it is, and one with a space at either end is refused: trimmed it would
    // be another path than the one given, kept it would make a name nobody
    // can tell from the one without.
    if (is_no_path(path)) return {};
    if (path.front() == ' ' || path.back() == ' ') return AppError::validation(std::string(kSpacedPathRefusal));
    const std::string text(path);
    const fs::path p{text};
    if (!p.is_absolute()) return AppError::validation(std::string(kRelativePathRefusal) + text);
    if (const OwnPlace place = own_place(places, p, kind == Names::folder); place != OwnPlace::none)
        return refusal(place, text);
    std::error_code ec;
    const bool is_folder = fs::is_directory(p, ec);
    if (kind != Names::folder && is_folder) return AppError::validation(text + " is a folder; give a file name");
    if (kind != Names::folder) TB_TRY_VOID(check_names_file(p));
    if (kind == Names::folder && !is_folder && fs::exists(p, ec))
        return AppError::validation(text + " is a file; give a folder");
    return {};
}

struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// Where a file may not be made in the opened folder `dir`: the data folder,
// or one of its own folders, or, for a caller's path, anywhere in the data
// folder but the export folder in use, or in one of the private folders; by
// the identity of each folder from it up to the root (no name is followed).
// `none` where it may.
OwnPlace opened_place(int dir, const OutputGuard& guard) {
    const fs::path& data_dir = guard.places.data_dir;
    if (data_dir.empty()) return OwnPlace::none;
    struct stat data {};
    const bool have_data = ::stat(data_dir.c_str(), &data) == 0;
    std::vector<struct stat> own, copies;
    for (const std::string& name : data_folder_own_folders()) {
        struct stat st {};
        if (::stat((data_dir / name).c_str(), &st) == 0) own.push_back(st);
    }
    if (guard.callers_path)
        for (const auto& folder : guard.places.private_folders) {
            struct stat st {};
            if (::stat(folder.c_str(), &st) == 0) copies.push_back(st);
        }
    struct stat exports {};
    const bool have_exports = guard.callers_path && !guard.places.export_folder.empty() &&
                              ::stat(guard.places.export_folder.c_str(), &exports) == 0;
    struct stat here {};
    if (::fstat(dir, &here) != 0) return OwnPlace::data_folder;  // cannot tell: not written
    Fd current;
    // Inside the export folder a caller's file is held to the program's own
    // rule: the data folder itself is refused, not the folders above.
    bool in_exports = false;
    for (int depth = 0; depth < 4096; ++depth) {
        if (have_exports && same_identity(here, exports)) in_exports = true;
        if (have_data && same_identity(here, data) && ((guard.callers_path && !in_exports) || depth == 0))
            return OwnPlace::data_folder;
        for (const auto& o : own)
            if (same_identity(here, o)) return OwnPlace::data_folder;
        for (const auto& o : copies)
            if (same_identity(here, o)) return OwnPlace::copies_or_backups;
        const int up = ::openat(current.fd >= 0 ? current.fd : dir, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (up < 0) return OwnPlace::data_folder;
        Fd parent(up);
        struct stat above {};
        if (::fstat(up, &above) != 0) return OwnPlace::data_folder;
        if (same_identity(above, here)) return OwnPlace::none;  // the root
        here = above;
        std::swap(current.fd, parent.fd);
    }
    return OwnPlace::data_folder;
}

// Whether `name` in the opened folder `dir` would be one of the program's
// own files there (the vault's save log), for a caller's path: a file beside
// it under its numbered name would pass for the program's.
bool names_own_file(int dir, const std::string& name, const OutputGuard& guard) {
    if (!guard.callers_path) return false;
    struct stat here {};
    if (::fstat(dir, &here) != 0) return true;
    for (const auto& own : guard.places.own_files) {
        if (own.filename() != name) continue;
        struct stat folder {};
        if (::stat(own.parent_path().c_str(), &folder) == 0 && same_identity(folder, here)) return true;
    }
    return false;
}

// Renames `working` within `dir` to `name` or the first free numbered name
// beside it, never over an existing file or link: the name taken.
Result<std::string> rename_to_free_name(int dir, const std::string& working, const std::string& name,
                                        const fs::path& shown) {
    for (int n = 1; n < 10000; ++n) {
        const std::string candidate = numbered_file_name(name, n);
        if (::renameat2(dir, working.c_str(), dir, candidate.c_str(), RENAME_NOREPLACE) == 0) return candidate;
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS) return io_error_from_errno(errno, path_text(shown));
        // A file system without the no-replace rename: a hard link claims the
        // name or fails when it is taken.
        if (::linkat(dir, working.c_str(), dir, candidate.c_str(), 0) == 0) {
            ::unlinkat(dir, working.c_str(), 0);
            return candidate;
        }
        if (errno == EEXIST) continue;
        return io_error_from_errno(errno, path_text(shown));
    }
    return io_error_from_errno(EEXIST, path_text(shown));
}

}  // namespace

fs::path opened_path_of(int fd) {
    char buf[PATH_MAX + 1];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), buf, PATH_MAX);
    if (n <= 0) return {};
    return fs::path(std::string(buf, static_cast<std::size_t>(n)));
}

Result<void> check_output_path(const ProgramFolders& places, std::string_view path) {
    return check_caller_path(places, path, Names::file);
}

Result<void> check_names_file(const fs::path& wanted) {
    if (!wanted.has_filename()) return AppError::validation(std::string(kNoFileNameRefusal) + path_text(wanted));
    return {};
}

Result<void> check_output_folder(const ProgramFolders& places, std::string_view path) {
    return check_caller_path(places, path, Names::folder);
}

OutputGuard callers_guard(ProgramFolders places) { return OutputGuard{std::move(places), true}; }

OutputGuard programs_guard(const fs::path& data_dir) { return OutputGuard{ProgramFolders{data_dir, {}, {}}, false}; }

MadeFolders::MadeFolders(MadeFolders&& other) noexcept : made_(std::move(other.made_)) { other.made_.clear(); }

MadeFolders& MadeFolders::operator=(MadeFolders&& other) noexcept {
    if (this != &other) {
        remove_empty();
        made_ = std::move(other.made_);
        other.made_.clear();
    }
    return *this;
}

MadeFolders::~MadeFolders() { remove_empty(); }

void MadeFolders::keep() {
    for (const auto& m : made_) ::close(m.parent);
    made_.clear();
}

void MadeFolders::remove_empty() {
    // The deepest first: a parent is empty only once its child is gone. A
    // folder that holds anything now (or is no longer the one made) stays,
    // and so then does every folder above it.
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
        struct stat st {};
        if (::fstatat(it->parent, it->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode) &&
            st.st_dev == it->device && st.st_ino == it->inode)
            ::unlinkat(it->parent, it->name.c_str(), AT_REMOVEDIR);
        ::close(it->parent);
    }
    made_.clear();
}

Result<void> make_output_folders(const OutputGuard& guard, const fs::path& folder, MadeFolders* made) {
    if (!folder.is_absolute()) return AppError::validation(std::string(kRelativePathRefusal) + path_text(folder));
    // What this call makes goes again if a later step fails.
    MadeFolders ours;
    // Each step is taken from the folder opened before it, and a folder is
    // only made in one that has just been opened and checked: a link
    // swapped meanwhile can lead the walk elsewhere, never make a folder
    // where the guard keeps out.
    Fd current(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (current.fd < 0) return io_error_from_errno(errno, path_text(folder));
    for (const auto& part : folder.relative_path()) {
        const std::string name = part.string();
        if (name.empty() || name == ".") continue;
        int next = ::openat(current.fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        bool made_here = false;
        if (next < 0 && errno == ENOENT) {
            if (const OwnPlace place = opened_place(current.fd, guard); place != OwnPlace::none)
                return refusal(place, path_text(folder));
            if (::mkdirat(current.fd, name.c_str(), 0777) == 0) made_here = true;
            else if (errno != EEXIST) return io_error_from_errno(errno, path_text(folder));
            next = ::openat(current.fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        }
        if (next < 0) return io_error_from_errno(errno, path_text(folder));
        Fd opened(next);
        struct stat st {};
        if (made_here && ::fstat(opened.fd, &st) == 0) {
            const int parent = ::fcntl(current.fd, F_DUPFD_CLOEXEC, 0);
            if (parent >= 0)
                ours.made_.push_back({parent, name, static_cast<unsigned long long>(st.st_dev),
                                      static_cast<unsigned long long>(st.st_ino)});
        }
        std::swap(current.fd, opened.fd);
    }
    if (made) *made = std::move(ours);
    else ours.keep();
    return {};
}

Result<fs::path> write_new_file_with(const OutputGuard& guard, const fs::path& wanted,
                                     const std::function<Result<void>(const fs::path&)>& produce,
                                     std::string_view working_suffix,
                                     const std::function<Result<void>(const std::string&)>& announce) {
    TB_TRY_VOID(check_names_file(wanted));
    // The system reads a name only up to a NUL byte: written, the file would
    // land under a shorter name than the one answered to the caller.
    if (wanted.native().find('\0') != std::string::npos) return io_error_from_errno(EINVAL, path_text(wanted));
    const fs::path parent = wanted.parent_path().empty() ? fs::path(".") : wanted.parent_path();
    // The folder is opened once; from here on nothing is looked up by its
    // name again, so a link swapped meanwhile changes nothing.
    Fd dir(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd < 0) return io_error_from_errno(errno, path_text(wanted));
    if (const OwnPlace place = opened_place(dir.fd, guard); place != OwnPlace::none)
        return refusal(place, path_text(wanted));
    if (names_own_file(dir.fd, wanted.filename().string(), guard)) return refusal(OwnPlace::own_file, path_text(wanted));
    std::string working;
    if (working_suffix.empty()) {
        // Named after the file it becomes, this machine and this process, so
        // that the next write of the same name removes what a killed one left
        // (base/staged_file.hpp); a name too long for that is the UUID's,
        // which the start's sweep of the export folders still finds.
        const std::string of = "." + wanted.filename().string();
        remove_stale_staged_files_at(dir.fd, of);
        working = of + staged_working_suffix();
        if (working.size() > kMostNameBytes) working = "." + db::new_uuid_v4() + staged_working_suffix();
    } else {
        working = "." + db::new_uuid_v4() + std::string(working_suffix);
    }
    if (announce) TB_TRY_VOID(announce(working));
    // Claimed first, so no other file (nor a link planted under the name)
    // is written through.
    const int fd = ::openat(dir.fd, working.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) return io_error_from_errno(errno, path_text(wanted));
    ::close(fd);
    struct Leftover {
        int dir;
        const std::string& name;
        bool keep = false;
        ~Leftover() {
            if (!keep) ::unlinkat(dir, name.c_str(), 0);
        }
    } leftover{dir.fd, working};
    // The producer writes by a path that leads through the opened folder.
    const fs::path through = fs::path("/proc/self/fd/" + std::to_string(dir.fd)) / working;
    TB_TRY_VOID(produce(through));
    hold_points::reach(kNewFileWrittenHold);
    TB_TRY(std::string taken, rename_to_free_name(dir.fd, working, wanted.filename().string(), wanted));
    leftover.keep = true;
    ::fsync(dir.fd);
    // The answer names the folder as the caller did when that name goes
    // through no link (so it cannot lead elsewhere by the time it is read),
    // else as the system names the folder written in.
    const fs::path real = opened_path_of(dir.fd);
    if (real.empty() || real == wanted.parent_path().lexically_normal()) return wanted.parent_path() / taken;
    return real / taken;
}

Result<fs::path> write_new_file(const OutputGuard& guard, const fs::path& wanted, std::string_view bytes,
                                std::string_view working_suffix, unsigned mode) {
    return write_new_file_with(guard, wanted, [&](const fs::path& working) -> Result<void> {
        const int fd = ::open(working.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) return io_error_from_errno(errno, path_text(wanted));
        // Best effort, as for folders: not every file system keeps modes.
        if (mode != 0666) ::fchmod(fd, static_cast<mode_t>(mode));
        int err = write_whole(fd, bytes);
        if (!err && ::fsync(fd) != 0) err = errno;
        if (::close(fd) != 0 && !err) err = errno;
        if (err) return io_error_from_errno(err, path_text(wanted));
        return {};
    }, working_suffix);
}

Result<fs::path> copy_to_new_file(const OutputGuard& guard, const fs::path& source, const fs::path& wanted,
                                  std::string_view working_suffix) {
    TB_TRY(std::string bytes, read_file_whole(source));
    return write_new_file(guard, wanted, bytes, working_suffix);
}

}  // namespace tb::files
