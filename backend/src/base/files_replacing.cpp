/*
 * Replaces files in groups so that their flushes overlap, each target changing only by the rename
 * of its flushed part. add() writes the bytes to a part beside the target and keeps it open in
 * waiting_; finish() flushes the parts on several threads, then renames them in the order added.
 * The last group needs its own finish(), since the destructor removes whatever still waits.
 */
#include "base/files_replacing.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <system_error>
#include <thread>

#include "base/file_names.hpp"
#include "base/private_files.hpp"

namespace tb::files {

namespace fs = std::filesystem;

namespace {

// Flushers at once: enough that the disk sees many flushes waiting together.
constexpr std::size_t kFlushers = 8;

void drop(int& fd, const fs::path& part) {
    if (fd >= 0) ::close(fd);
    fd = -1;
    std::error_code ignore;
    fs::remove(part, ignore);
}

}  // namespace

FilesReplacing::~FilesReplacing() {
    for (auto& p : waiting_) drop(p.fd, p.part);
}

Result<void> FilesReplacing::add(const fs::path& target, std::string_view bytes) {
    // A full group is finished first, so an error here belongs to earlier files, and the new one
    // is not written.
    if (waiting_.size() >= kGroup) TB_TRY_VOID(finish());
    Part p{target, target, -1};
    if (!part_infix_.empty()) p.part += "." + part_infix_;
    p.part += ".tb-part";
    errno = 0;
    // A link under the part's name is never written through.
    p.fd = ::open(p.part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (p.fd < 0) return io_error_from_errno(errno ? errno : EIO);
    if (int err = write_whole(p.fd, bytes)) {
        drop(p.fd, p.part);
        return io_error_from_errno(err);
    }
    waiting_.push_back(std::move(p));
    return {};
}

Result<void> FilesReplacing::finish() {
    // Every waiting part flushed, side by side; the first failure (in the
    // order added) is the answer.
    std::vector<int> errors(waiting_.size(), 0);
    std::atomic<std::size_t> next{0};
    auto flush = [&] {
        // Each index goes to one thread, so errors needs no lock.
        for (std::size_t i; (i = next.fetch_add(1)) < waiting_.size();)
            if (::fsync(waiting_[i].fd) != 0) errors[i] = errno ? errno : EIO;
    };
    std::vector<std::thread> flushers;
    // The calling thread flushes too: 20 parts start 7 helpers, 3 start 2, none start 0.
    const std::size_t helpers = std::min(kFlushers, waiting_.size()) > 0 ? std::min(kFlushers, waiting_.size()) - 1 : 0;
    for (std::size_t t = 0; t < helpers; ++t) flushers.emplace_back(flush);
    flush();
    for (auto& t : flushers) t.join();

    std::optional<AppError> failure;
    for (std::size_t i = 0; i < waiting_.size(); ++i) {
        Part& p = waiting_[i];
        // After a failure the later parts are discarded, but files already renamed stay: when the
        // second of three fails, placed_ grows by one.
        if (failure) {
            drop(p.fd, p.part);
            continue;
        }
        int err = errors[i];
        if (!err && ::close(p.fd) != 0) err = errno ? errno : EIO;
        p.fd = -1;
        if (!err && std::rename(p.part.c_str(), p.target.c_str()) != 0) err = errno ? errno : EIO;
        if (err) {
            drop(p.fd, p.part);
            failure = io_error_from_errno(err);
            continue;
        }
        ++placed_;
    }
    waiting_.clear();
    if (failure) return *failure;
    return {};
}

}  // namespace tb::files
