#include "base/private_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "base/file_names.hpp"
#include "base/hold_points.hpp"
#include "base/prepared_writes.hpp"
#include "base/staged_file.hpp"

namespace tb::files {

namespace fs = std::filesystem;

Result<void> create_private_dirs(const fs::path& folder) {
    std::vector<fs::path> missing;
    std::error_code ec;
    for (fs::path p = folder; !p.empty(); p = p.parent_path()) {
        if (fs::symlink_status(p, ec).type() != fs::file_type::not_found) break;
        missing.push_back(p);
        if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it)
        if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) return io_error_from_errno(errno, path_text(*it));
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return io_error_from_errno(ENOTDIR, path_text(folder));
    // Best effort: a folder on a file system without owners (a FAT stick, a
    // network share) refuses the change, and is no less usable for it. A
    // folder already owner-only is left as it is: every save passes here, and
    // a change of mode, even to the same mode, is a write to the disk.
    if ((st.st_mode & 07777) != 0700) ::chmod(folder.c_str(), 0700);
    return {};
}

Result<void> write_private_file_replacing(const fs::path& target, std::string_view bytes) {
    return write_file_replacing_with_mode(target, bytes, 0600, ReplacingName::one_per_file);
}

Result<void> write_new_private_file(const fs::path& target, std::string_view bytes) {
    int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return io_error_from_errno(errno, path_text(target));
    // The mode asked for is cut by the umask; the file is owner-only whatever it was.
    ::fchmod(fd, 0600);
    if (int err = write_whole(fd, bytes)) {
        ::close(fd);
        std::error_code ignore;
        fs::remove(target, ignore);
        return io_error_from_errno(err, path_text(target));
    }
    if (::close(fd) != 0) {
        int err = errno;
        std::error_code ignore;
        fs::remove(target, ignore);
        return io_error_from_errno(err, path_text(target));
    }
    return {};
}

int probe_folder_writable(const fs::path& folder, std::string_view probe_name) {
    const fs::path probe = folder / std::string(probe_name);
    std::error_code ec;
    fs::remove(probe, ec);  // a link itself, not what it points to
    if (ec) return ec.value();
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return errno;
    int err = write_whole(fd, "ok");
    if (::close(fd) != 0 && err == 0) err = errno;
    fs::remove(probe, ec);
    return err;
}

namespace {
std::atomic<int> g_flushed_together{0};
// Files written meanwhile whose flush was left out.
std::atomic<long> g_flushes_left_out{0};
}  // namespace

FlushedTogether::FlushedTogether() { ++g_flushed_together; }

FlushedTogether::~FlushedTogether() {
    // The whole machine's written data is flushed only when a file of ours
    // waits for it: a flush of everything waits for every other program's
    // writes too, and a stop that wrote nothing need not.
    if (g_flushes_left_out.exchange(0) > 0) ::sync();
    --g_flushed_together;
}

int write_flushed_file(const fs::path& path, std::string_view bytes, int extra_flags, unsigned mode) {
    auto fail = [&](int err) {
        std::error_code ignore;
        fs::remove(path, ignore);
        return err ? err : EIO;
    };
    errno = 0;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | extra_flags, static_cast<mode_t>(mode));
    if (fd < 0) return errno ? errno : EIO;
    // A working file left by an earlier run keeps its own mode through O_TRUNC
    // (best effort, as for folders: not every file system keeps modes).
    if (mode != 0666) ::fchmod(fd, static_cast<mode_t>(mode));
    if (int err = write_whole(fd, bytes)) {
        ::close(fd);
        return fail(err);
    }
    if (g_flushed_together.load() > 0) {
        ++g_flushes_left_out;
    } else if (::fsync(fd) != 0) {
        int err = errno;
        ::close(fd);
        return fail(err);
    }
    if (::close(fd) != 0) return fail(errno);
    return 0;
}

namespace {

// The longest file name the file systems the program writes to take, in bytes.
constexpr std::size_t kMostNameBytes = 255;

// The working name of `target`'s new content: named after this machine and
// this process (base/staged_file.hpp), so that the start's sweep of the
// folders the program writes to (the export folders, the data folder's own)
// removes what a killed write left, and never what a running one is writing.
// A name too long for that keeps as much of the target's name as fits.
fs::path staged_working_name(const fs::path& target) {
    const std::string suffix = staged_working_suffix();
    std::string name = target.filename().native();
    if (name.size() + suffix.size() > kMostNameBytes) name.resize(kMostNameBytes - suffix.size());
    return target.parent_path() / (name + suffix);
}

}  // namespace

Result<void> write_file_replacing_with_mode(const fs::path& target, std::string_view bytes, unsigned mode,
                                            ReplacingName working) {
    // The same bytes written and flushed ahead, with the writer free, need
    // only their name (see base/prepared_writes.hpp).
    fs::path tmp = mode == 0666 ? take_prepared_write(target, bytes) : fs::path();
    if (tmp.empty()) {
        const bool staged = working == ReplacingName::staged;
        if (staged) {
            tmp = staged_working_name(target);
        } else {
            tmp = target;
            tmp += ".tb-part";
        }
        if (int err = write_flushed_file(tmp, bytes, staged ? O_EXCL : O_TRUNC, mode)) return io_error_from_errno(err);
        hold_points::reach(kReplacingWrittenHold);
    }
    if (std::rename(tmp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        std::error_code ignore;
        fs::remove(tmp, ignore);
        return io_error_from_errno(err ? err : EIO);
    }
    return {};
}

int write_whole(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : EIO;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

void keep_new_files_private() { ::umask(S_IRWXG | S_IRWXO); }

void close_open_folder(const fs::path& folder) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & 07777) != 0700)
        tighten_tree(folder);
}

void tighten_tree(const fs::path& root) {
    std::error_code ec;
    if (fs::symlink_status(root, ec).type() != fs::file_type::directory) return;
    ::chmod(root.c_str(), 0700);
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code st_ec;
        const auto type = it->symlink_status(st_ec).type();
        if (type == fs::file_type::directory) ::chmod(it->path().c_str(), 0700);
        else if (type == fs::file_type::regular) ::chmod(it->path().c_str(), 0600);
    }
}

}  // namespace tb::files
