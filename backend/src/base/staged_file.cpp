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
fs::path working_name(const fs::path& target) {
    static std::atomic<unsigned long> seq{0};
    fs::path p = target;
    p += ".tb-staged-" + std::to_string(::getpid()) + "-" + std::to_string(++seq) + ".tb-part";
    return p;
}

}  // namespace

Result<StagedFile> StagedFile::write(const fs::path& target, std::string_view bytes) {
    fs::path working = working_name(target);
    if (int err = write_flushed_file(working, bytes, O_EXCL, 0666)) return io_error_from_errno(err, working.string());
    return StagedFile(target, std::move(working));
}

StagedFile::StagedFile(StagedFile&& o) noexcept : target_(std::move(o.target_)), working_(std::move(o.working_)) {
    o.working_.clear();
}

StagedFile::~StagedFile() {
    if (working_.empty()) return;
    std::error_code ignore;
    fs::remove(working_, ignore);
}

Result<void> StagedFile::place() {
    if (working_.empty()) return AppError::io("The staged file of " + target_.string() + " is no longer there");
    if (std::rename(working_.c_str(), target_.c_str()) != 0) return io_error_from_errno(errno, target_.string());
    working_.clear();
    return {};
}

}  // namespace tb::files
