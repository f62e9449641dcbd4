#include "base/staged_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

#include "base/private_files.hpp"

namespace tb::files {

namespace fs = std::filesystem;

namespace {

// Two attempts at the same target (two exports of one bundle side by side)
// each get a working name of their own.
fs::path working_name(const fs::path& target, std::string_view role) {
    static std::atomic<unsigned long> seq{0};
    fs::path p = target;
    p += ".tb-staged-" + std::to_string(::getpid()) + "-" + std::to_string(++seq) + std::string(role) + ".tb-part";
    return p;
}

// A second name for the target's present content, or nothing when it has
// none (no target yet, or a file system without hard links): the rename
// then simply frees the old content itself.
fs::path hold_old_content(const fs::path& target) {
    std::error_code ec;
    if (fs::symlink_status(target, ec).type() != fs::file_type::regular) return {};
    fs::path held = working_name(target, "-old");
    if (::link(target.c_str(), held.c_str()) != 0) return {};
    return held;
}

}  // namespace

Result<StagedFile> StagedFile::write(const fs::path& target, std::string_view bytes) {
    fs::path working = working_name(target, "");
    if (int err = write_flushed_file(working, bytes, O_EXCL, 0666)) return io_error_from_errno(err, working.string());
    return StagedFile(target, std::move(working), hold_old_content(target));
}

Result<StagedFile> StagedFile::write_by(const fs::path& target,
                                        const std::function<Result<void>(const fs::path&)>& write_to) {
    fs::path working = working_name(target, "");
    if (auto written = write_to(working); !written.ok()) {
        std::error_code ignore;
        fs::remove(working, ignore);
        return written.error();
    }
    return StagedFile(target, std::move(working), hold_old_content(target));
}

StagedFile::StagedFile(StagedFile&& o) noexcept
    : target_(std::move(o.target_)), working_(std::move(o.working_)), old_content_(std::move(o.old_content_)) {
    o.working_.clear();
    o.old_content_.clear();
}

StagedFile::~StagedFile() {
    std::error_code ignore;
    if (!old_content_.empty()) fs::remove(old_content_, ignore);
    if (!working_.empty()) fs::remove(working_, ignore);
}

Result<void> StagedFile::place() {
    if (working_.empty()) return AppError::io("The staged file of " + target_.string() + " is no longer there");
    if (std::rename(working_.c_str(), target_.c_str()) != 0) return io_error_from_errno(errno, target_.string());
    working_.clear();
    return {};
}

}  // namespace tb::files
