#include "services/output_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

#include "base/file_names.hpp"
#include "base/private_files.hpp"
#include "base/text_checks.hpp"
#include "db/app_meta.hpp"

namespace tb::files {

namespace fs = std::filesystem;

namespace {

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

// A name of the program's own beside `wanted` for the file while it is
// written: hidden, marked as a part, and new for this call.
fs::path working_name(const fs::path& wanted) {
    return wanted.parent_path() / ("." + db::new_uuid_v4() + ".tb-part");
}

}  // namespace

bool is_data_folder_own_file(const fs::path& data_dir, const fs::path& p) {
    const fs::path folder = resolved(data_dir);
    const fs::path target = resolved(p);
    for (std::string_view name : kDataFolderOwnFiles) {
        const fs::path own = folder / std::string(name);
        if (target == own || path_is_inside(own, target) || same_file(own, p)) return true;
    }
    return false;
}

Result<void> check_output_path(const fs::path& data_dir, std::string_view path) {
    TB_TRY_VOID(text::check_path_text(path));
    const fs::path p{std::string(path)};
    if (is_data_folder_own_file(data_dir, p))
        return AppError::validation("Not allowed: " + std::string(path) + " is one of the program's own files");
    return {};
}

Result<fs::path> move_to_free_name(const fs::path& from, const fs::path& wanted) {
    const std::string name = wanted.filename().string();
    for (int n = 1; n < 10000; ++n) {
        const fs::path candidate = wanted.parent_path() / numbered_file_name(name, n);
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE) == 0) return candidate;
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS) return io_error_from_errno(errno, path_text(candidate));
        // A file system without the no-replace rename: a hard link claims the
        // name or fails when it is taken; without hard links, look, then move.
        if (::link(from.c_str(), candidate.c_str()) == 0) {
            ::unlink(from.c_str());
            return candidate;
        }
        if (errno == EEXIST) continue;
        std::error_code ec;
        if (fs::exists(fs::symlink_status(candidate, ec))) continue;
        if (std::rename(from.c_str(), candidate.c_str()) == 0) return candidate;
        return io_error_from_errno(errno, path_text(candidate));
    }
    return io_error_from_errno(EEXIST, path_text(wanted));
}

Result<fs::path> write_new_file_with(const fs::path& wanted, const std::function<Result<void>(const fs::path&)>& produce) {
    if (!wanted.has_filename()) return AppError::validation("Choose a file name to write: " + path_text(wanted));
    const fs::path working = working_name(wanted);
    // Claimed first, so no other file (nor a link planted under the name)
    // is written through.
    const int fd = ::open(working.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) return io_error_from_errno(errno, path_text(wanted));
    ::close(fd);
    struct Leftover {
        const fs::path& p;
        bool keep = false;
        ~Leftover() {
            std::error_code ignore;
            if (!keep) fs::remove(p, ignore);
        }
    } leftover{working};
    TB_TRY_VOID(produce(working));
    TB_TRY(fs::path written, move_to_free_name(working, wanted));
    leftover.keep = true;
    return written;
}

Result<fs::path> write_new_file(const fs::path& wanted, std::string_view bytes) {
    return write_new_file_with(wanted, [&](const fs::path& working) -> Result<void> {
        const int fd = ::open(working.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) return io_error_from_errno(errno, path_text(wanted));
        int err = write_whole(fd, bytes);
        if (!err && ::fsync(fd) != 0) err = errno;
        if (::close(fd) != 0 && !err) err = errno;
        if (err) return io_error_from_errno(err, path_text(wanted));
        return {};
    });
}

Result<fs::path> copy_to_new_file(const fs::path& source, const fs::path& wanted) {
    TB_TRY(std::string bytes, read_file_whole(source));
    return write_new_file(wanted, bytes);
}

}  // namespace tb::files
