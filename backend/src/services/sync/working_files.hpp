#pragma once
// The working files this installation makes in the sync folder: a change
// file's new content before it is renamed over the old, an export's or a
// hand-off package's or a backup's copy before it takes its name. Each is named after
// this installation and the process that makes it
// ("<name>.tb-sync-<installation>-<pid>.tb-part"), so that a later run,
// after a kill at any moment, finds and removes the ones this installation
// left, and never touches another installation's (the folder is shared, and
// theirs may be on their way while this run looks).
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace tb::sync {

// This installation's mark: the same for every process on this machine over
// this data folder, another for any other machine or data folder.
std::string installation_mark(const std::filesystem::path& data_dir);

// The working-name infix of this process ("tb-sync-<mark>-<pid>"), for
// files::FilesReplacing; working_name gives the whole name beside a target.
std::string working_infix(const std::string& mark);
std::filesystem::path working_name(const std::filesystem::path& target, const std::string& mark);

// Whether a file name is a working file of this program (its own, or one
// an export or a backup left while it was written): never a finished file
// to copy anywhere.
bool is_working_file_name(std::string_view name);

// Removes, under the sync folder's "qbr-data", "qbr-exports", "qbr-handoffs"
// and "qbr-backups", the working files of this installation whose process no
// longer runs, and the copies in "qbr-exports" of an export's working files
// that this installation's export folder still holds (made by a sync run
// before working files were left out of the copy). Only regular files;
// links are not followed. Answers how many files went.
std::size_t remove_stale_working_files(const std::filesystem::path& sync_folder, const std::string& mark,
                                       const std::filesystem::path& exports_folder);

}  // namespace tb::sync
