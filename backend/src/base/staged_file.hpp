#pragma once
// A file's new content written whole and flushed under a working name beside
// its target, then put in place by one rename. Long work (building a PDF,
// writing its bytes) happens before a short write transaction; only the
// rename happens inside it, next to the row that names the file. A staged
// file never placed is removed when the object goes, so a stale or failed
// attempt leaves nothing behind and never touches the target.
//
// The target's old content is given a second name of its own while the new
// content is staged, and that name is dropped only when the object goes: the
// rename then frees none of the old file's blocks. Freeing a large file's
// blocks waits for the disk (on a disk mounted with discard, for the
// device's trim), and the rename runs while the writer is held.
#include <filesystem>
#include <functional>
#include <string_view>

#include "base/error.hpp"

namespace tb::files {

class StagedFile {
public:
    // Io when the working file cannot be written.
    static Result<StagedFile> write(const std::filesystem::path& target, std::string_view bytes);
    // The same for content too large to hold in memory (an archive of the
    // matter's documents): `write_to(working)` writes the working file; when
    // it fails, its error is answered and nothing is left.
    static Result<StagedFile> write_by(const std::filesystem::path& target,
                                       const std::function<Result<void>(const std::filesystem::path&)>& write_to);
    StagedFile(StagedFile&& o) noexcept;
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    StagedFile& operator=(StagedFile&&) = delete;
    ~StagedFile();

    // Renames the working file over the target (whose old content, if any,
    // stays whole until then). Io when the rename fails; the working file is
    // then removed with the object.
    Result<void> place();
    const std::filesystem::path& target() const { return target_; }
    // The new content under its working name; empty once placed.
    const std::filesystem::path& working() const { return working_; }

private:
    StagedFile(std::filesystem::path target, std::filesystem::path working, std::filesystem::path old_content)
        : target_(std::move(target)), working_(std::move(working)), old_content_(std::move(old_content)) {}
    std::filesystem::path target_;
    std::filesystem::path working_;      // empty once placed or moved from
    std::filesystem::path old_content_;  // the second name of the old content, if it had one
};

}  // namespace tb::files
