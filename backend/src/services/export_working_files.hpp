#pragma once
// After a crash: the working files of exports cut short. An export is
// written under a staged working name beside the file it becomes
// (base/staged_file.hpp) and renamed into place; a process killed before the
// rename leaves the working file, and the second name of the old content,
// in the user's export folder. At start-up they are removed from the folders
// the program writes exports to, and only there.
#include <cstddef>
#include <filesystem>

#include "db/sqlite.hpp"

namespace tb::exports {

// Removes the stale staged working files (files::is_stale_staged_name) from
// every export folder the stored settings name (export_folders: the firm's,
// the default one while it is blank, and each tool's own) and the data
// folder's "exports", each with the folders in it two deep (a tool's folder
// of a matter, a tool's folder of matters and theirs), never through a link
// below the folder named. Nothing else in those folders is touched, nor any
// other folder. Answers how many files went, with one line on standard error
// when any did.
std::size_t remove_stale_export_working_files(db::Connection& c, const std::filesystem::path& data_dir);

}  // namespace tb::exports
