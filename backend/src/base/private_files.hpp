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

// As write_file_replacing, the new content made 0600 before a byte of it is written.
Result<void> write_private_file_replacing(const std::filesystem::path& target, std::string_view bytes);

// The one writer of both: `mode` 0666 leaves the permissions to the umask,
// any other is set exactly.
Result<void> write_file_replacing_with_mode(const std::filesystem::path& target, std::string_view bytes,
                                            unsigned mode);

// Creates `path` (open flags O_WRONLY | O_CREAT | `extra_flags`; made `mode`
// exactly unless it is 0666, which leaves it to the umask), writes all of
// `bytes` and flushes them to disk: 0, or the errno of the failure, after
// which the file is removed. What every whole-file writer here shares.
int write_flushed_file(const std::filesystem::path& path, std::string_view bytes, int extra_flags, unsigned mode);

// Writes all of `bytes` to `fd`, continuing short writes and retrying
// interrupted ones: 0, or the errno of the failure (EIO for a write of nothing).
int write_whole(int fd, std::string_view bytes);

// Makes every folder at or under `root` 0700 and every regular file 0600
// (links are not followed). Failures are passed over: what cannot be
// tightened stays as it was.
void tighten_tree(const std::filesystem::path& root);

}  // namespace tb::files
