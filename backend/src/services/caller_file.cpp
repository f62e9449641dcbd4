#include "services/caller_file.hpp"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>

#include "base/file_names.hpp"
#include "base/private_files.hpp"
#include "base/shown_value.hpp"
#include "base/text_checks.hpp"
#include "records/settings/exports_folder.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/data_safety/backup.hpp"
#include "services/output_files.hpp"
#include "services/read_db.hpp"

namespace tb::files {

namespace fs = std::filesystem;

namespace {

bool same_identity(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether a regular file under `folder` (links not followed) is `opened`.
bool has_file_like(const fs::path& folder, const struct stat& opened) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return false;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode) && same_identity(st, opened)) return true;
    }
    return false;
}

bool is_own(const ProgramFolders& folders, const fs::path& given, const struct stat& opened, const fs::path& real) {
    std::error_code ec;
    const fs::path data = fs::weakly_canonical(folders.data_dir, ec);
    for (std::string_view name : kDataFolderOwnFiles) {
        // A file under one of their names is taken for a copy of them, wherever it lies.
        if (given.filename() == name || (!real.empty() && real.filename() == name)) return true;
        struct stat own {};
        if (::stat((folders.data_dir / std::string(name)).c_str(), &own) == 0 && same_identity(own, opened))
            return true;
        // One that is not there now (a journal between transactions) is
        // still refused by its place.
        if (!real.empty() && !ec && real == data / std::string(name)) return true;
    }
    for (const auto& folder : folders.private_folders)
        if (!real.empty() && path_is_inside(folder, real)) return true;
    // A hard link is the same file under a name of its own: only the
    // identity tells, and only a file with more than one name can be one.
    if (opened.st_nlink > 1)
        for (const auto& folder : folders.private_folders)
            if (has_file_like(folder, opened)) return true;
    return false;
}

}  // namespace

Result<ProgramFolders> program_folders(db::Connection& c, const fs::path& data_dir) {
    // The settings name the vault and the export folder's backups: with
    // settings that cannot be read the check would know fewer folders than
    // there are, so it refuses rather than let a file of theirs through.
    TB_TRY(const settings::AppSettings settings, repo::read_settings(c));
    return data_safety::program_folders(settings, data_dir);
}

Result<ProgramFolders> program_folders(AppState& state) {
    TB_TRY(auto db, read_db(state));
    return program_folders(db.conn(), state.data_dir());
}

AppError own_file_refusal(std::string_view path) {
    return AppError::validation("Not allowed: " + std::string(path) + " is one of the program's own files");
}

Result<void> check_not_program_file(const ProgramFolders& folders, std::string_view path) {
    auto opened = CallerFile::open(folders, path);
    if (!opened.ok() && opened.error().kind() == AppError::Kind::Validation &&
        opened.error().detail().rfind("Not allowed", 0) == 0)
        return std::move(opened).error();
    return {};
}

Result<CallerFile> CallerFile::open(const ProgramFolders& folders, std::string_view path, bool pipes) {
    TB_TRY_VOID(text::check_path_text(path));
    const std::string p(path);
    if (p.empty()) return AppError::not_found("File not found: " + text::shown_path(p));
    // Opened first as a place only (O_PATH): that waits on nothing (not on a
    // FIFO), reads nothing, and, were it the database after all, closing it
    // leaves the locks SQLite holds on that file alone, where closing a file
    // opened for reading would drop every lock of this process on it.
    const int place = ::open(p.c_str(), O_PATH | O_CLOEXEC);
    if (place < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return AppError::not_found("File not found: " + text::shown_path(p));
        return io_error_from_errno(errno, p);
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{place};
    struct stat st {};
    if (::fstat(place, &st) != 0) return io_error_from_errno(errno, p);
    struct statfs where {};
    if (::fstatfs(place, &where) == 0 && where.f_type == PROC_SUPER_MAGIC)
        return AppError::validation("Not allowed: files of the system's /proc are never read");
    if (!S_ISREG(st.st_mode) && !(pipes && S_ISFIFO(st.st_mode)))
        return AppError::validation("Not a regular file: " + p);
    if (is_own(folders, fs::path(p), st, opened_path_of(place))) return own_file_refusal(p);
    // The file checked, opened for reading through the place held: the same
    // file, whatever its name leads to by now.
    const int fd = ::open(("/proc/self/fd/" + std::to_string(place)).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return io_error_from_errno(errno, p);
    CallerFile opened(p, fd, st);
    struct stat now {};
    if (::fstat(fd, &now) != 0 || !same_identity(now, st)) return io_error_from_errno(EIO, p);
    return opened;
}

CallerFile::CallerFile(CallerFile&& o) noexcept : path_(std::move(o.path_)), fd_(o.fd_), st_(o.st_) { o.fd_ = -1; }

CallerFile::~CallerFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::string CallerFile::opened_path() const { return "/proc/self/fd/" + std::to_string(fd_); }

Result<std::string> CallerFile::read_all(std::uint64_t max_bytes) const {
    auto too_large = [&] {
        return AppError::validation("File too large: " + path_ + " is larger than " +
                                    std::to_string(max_bytes >> 20) + " MB");
    };
    if (size() > max_bytes) return too_large();
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(size()));
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return io_error_from_errno(errno, path_);
        }
        if (n == 0) break;
        bytes.append(buf, static_cast<std::size_t>(n));
        if (bytes.size() > max_bytes) return too_large();
    }
    return bytes;
}

Result<void> CallerFile::copy_to(const fs::path& target) const {
    const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) return io_error_from_errno(errno, path_text(target));
    int err = 0;
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            break;
        }
        if (n == 0) break;
        if ((err = write_whole(out, std::string_view(buf, static_cast<std::size_t>(n)))) != 0) break;
    }
    if (::close(out) != 0 && !err) err = errno;
    if (err) {
        ::unlink(target.c_str());
        return io_error_from_errno(err, path_);
    }
    return {};
}

}  // namespace tb::files
