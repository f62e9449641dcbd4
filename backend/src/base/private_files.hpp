#pragma once
// Files and folders only their owner may read: what holds the firm's data
// outside the database (the data-safety vault, backup archives and their
// working copies) is made owner-only whatever the process's umask.
#include <filesystem>
#include <string_view>

#include "base/error.hpp"

namespace tb::files {

// Creates `folder` and any missing folder above it; those it makes, and
// `folder` itself, are 0700 (where the file system keeps modes). Io when a
// folder cannot be made.
Result<void> create_private_dirs(const std::filesystem::path& folder);

// As write_file_replacing, the new content made 0600 before a byte of it is
// written. Its working name is the one "<target>.tb-part" of the file (see
// ReplacingName): these are the vault's copies, which no start walks, and
// the next save of the same record puts right what a killed one left.
Result<void> write_private_file_replacing(const std::filesystem::path& target, std::string_view bytes);

// Creates `target` 0600 with `bytes`; fails (Io, nothing written) when it
// exists already, also as a link. A write that fails removes what it made.
Result<void> write_new_private_file(const std::filesystem::path& target, std::string_view bytes);

// Whether a file can be made in `folder`: creates `probe_name` there with
// two bytes and removes it again. Whatever already lies under that name (a
// probe a killed run left, or a link) is removed first, never written
// through, so a link there cannot have its target overwritten. 0, or the
// errno of the failure.
int probe_folder_writable(const std::filesystem::path& folder, std::string_view probe_name);

// The working name a replacing write gives the new content: `staged`, one of
// this machine and process ("<target>.tb-staged-<machine>-<pid>-<n>.tb-part",
// base/staged_file.hpp), which the start's sweep of the folders exports and
// the program write to finds once its process is gone; `one_per_file`, the
// target's one working name "<target>.tb-part", which the next write of the
// same file replaces.
enum class ReplacingName { staged, one_per_file };

// The one writer of both: `mode` 0666 leaves the permissions to the umask,
// any other is set exactly.
Result<void> write_file_replacing_with_mode(const std::filesystem::path& target, std::string_view bytes,
                                            unsigned mode, ReplacingName working = ReplacingName::staged);

// Where a replacing write holds once the new content is written and flushed
// under its working name, before it takes the target's (base/hold_points):
// what a kill then leaves.
inline constexpr const char* kReplacingWrittenHold = "files.replacing_written";

// Creates `path` (open flags O_WRONLY | O_CREAT | `extra_flags`; made `mode`
// exactly unless it is 0666, which leaves it to the umask), writes all of
// `bytes` and flushes them to disk: 0, or the errno of the failure, after
// which the file is removed. What every whole-file writer here shares.
int write_flushed_file(const std::filesystem::path& path, std::string_view bytes, int extra_flags, unsigned mode);

// While one lives, `write_flushed_file` leaves its flush out, and as it
// goes the whole of the machine's written data is flushed at once. For a
// process that stops: the vault's copies of the last saves (each flushed on
// its own, twenty thousand of them take half a minute) are made durable
// together before the process ends. Nothing else writes then.
class FlushedTogether {
public:
    FlushedTogether();
    ~FlushedTogether();
    FlushedTogether(const FlushedTogether&) = delete;
    FlushedTogether& operator=(const FlushedTogether&) = delete;
};

// Writes all of `bytes` to `fd`, continuing short writes and retrying
// interrupted ones: 0, or the errno of the failure (EIO for a write of nothing).
int write_whole(int fd, std::string_view bytes);

// From here on every file and folder this process makes, and those its
// children make (the office suite's output, SQLite's journals), is its
// user's alone: the process's file-creation mask becomes 077, whatever it
// was started with. Files that must be more open set their mode themselves.
void keep_new_files_private();

// A folder an older build left open to others is closed with everything in
// it (as tighten_tree); one already 0700, or absent, is left alone, so a
// closed folder is walked once only.
void close_open_folder(const std::filesystem::path& folder);

// Makes every folder at or under `root` 0700 and every regular file 0600
// (links are not followed). Failures are passed over: what cannot be
// tightened stays as it was.
void tighten_tree(const std::filesystem::path& root);

}  // namespace tb::files
