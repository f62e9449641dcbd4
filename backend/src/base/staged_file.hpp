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
//
// A process killed meanwhile leaves both names behind. Each is named after
// this machine and the process that made it
// ("<target>.tb-staged-<machine>-<pid>-<n>[-old].tb-part"), so the next
// staging of the same target, and the start's sweep of the export folders,
// remove the ones whose process is gone, and never one another process of
// this machine is still writing, nor one made on another machine (an export
// folder may be shared), nor any file of another name.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "base/error.hpp"

namespace tb::files {

class StagedFile {
public:
    // Io when the working file cannot be written. Stale working files of the
    // same target are removed first.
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

// A folder of this process's own under a working name in `parent`
// ("<parent>/<of>.tb-staged-<machine>-<pid>-<n>.tb-part", 0700), for work
// whose working files must carry names of their own (an office suite reads
// its input by its extension and names its output after it). It goes with
// everything in it when the object goes; one a killed process left is
// removed by the start's sweep of the data folder
// (remove_stale_staged_folders_below).
class StagedFolder {
public:
    // Io when the folder cannot be made.
    static Result<StagedFolder> make(const std::filesystem::path& parent, std::string_view of);
    StagedFolder(StagedFolder&& o) noexcept : path_(std::move(o.path_)) { o.path_.clear(); }
    StagedFolder(const StagedFolder&) = delete;
    StagedFolder& operator=(const StagedFolder&) = delete;
    StagedFolder& operator=(StagedFolder&&) = delete;
    ~StagedFolder();
    const std::filesystem::path& path() const { return path_; }

private:
    explicit StagedFolder(std::filesystem::path path) : path_(std::move(path)) {}
    std::filesystem::path path_;
};

// This machine's mark in working names: the same for every process of this
// machine, another for another machine (16 hexadecimal digits).
const std::string& machine_mark();

// The end of a new working name of this process,
// ".tb-staged-<machine>-<pid>-<n><role>.tb-part" (`role` is "" or "-old"),
// unique within the process.
std::string staged_working_suffix(std::string_view role = {});

// The most bytes that end adds to a target's name (a pid of ten digits and a
// count of twenty): a name written through a working name leaves this much
// room below the 255 bytes a file name can hold.
inline constexpr std::size_t kStagedSuffixMaxBytes = 11 + 16 + 1 + 10 + 1 + 20 + 4 + 8;

// Whether `name` is a working name so ended, of any process or machine.
bool is_staged_name(std::string_view name);

// Whether `name` is a working name so ended whose process is gone: one of
// this machine's, or one made before working names carried the machine
// (".tb-staged-<pid>-<n>[-old].tb-part"), by a process that no longer runs
// here. `of` (when given) is the name the working name must begin with (the
// target's file name, or "." and it for a hidden one).
bool is_stale_staged_name(std::string_view name, std::string_view of = {});

// Removes from the folder open as `dir` (or at `folder`) the regular files
// whose names are stale staged names (of `of`, when given); a link of such a
// name is left, and nothing it leads to is touched. Answers how many went; a
// folder that cannot be read removes nothing.
std::size_t remove_stale_staged_files_at(int dir, std::string_view of = {});
std::size_t remove_stale_staged_files(const std::filesystem::path& folder, std::string_view of = {});
// The same in `folder` and in the folders in it, `depth` deep (-1: all the
// way down), never through a link below `folder`.
std::size_t remove_stale_staged_files_below(const std::filesystem::path& folder, int depth);

// Removes the folders under stale staged names (StagedFolder's of processes
// that are gone) in `folder` and in the folders in it all the way down, with
// all they hold; never through a link (a link of such a name is left, and
// nothing it leads to is touched). Only for folders that hold nothing but
// the program's own files (the data folder's own): a user's folder might be
// so named. Answers how many went.
std::size_t remove_stale_staged_folders_below(const std::filesystem::path& folder);

}  // namespace tb::files
