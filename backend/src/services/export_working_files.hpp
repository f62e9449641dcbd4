#pragma once
// After a crash: the working files of writes cut short. An export, and a
// file the program writes into one of the data folder's own folders (a
// signed copy, a template put in place, a document's copy on its way), is
// written under a staged working name beside the file it becomes
// (base/staged_file.hpp) and renamed into place; a process killed before the
// rename leaves the working file, and the second name of the old content.
// At start-up they are removed from the folders the program writes to, and
// only there.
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

// The same in each of the data folder's own folders the program writes
// files into ("matters", "templates", "branding", "documents",
// "portal_signed", "portal_uploads", "graph-sync", and those a module
// registers with files::register_module_data_folder), all the way down,
// and with them the working folders of processes that are gone
// (files::StagedFolder): they hold nothing but the program's own files. The
// uploads' staging folders and the backups' working folders have sweeps of
// their own (files::recover_unfiled_documents,
// data_safety::remove_backup_leftovers), and "recovered" keeps what the user
// is to look at. Answers how many files and folders went, with one line on
// standard error when any did.
std::size_t remove_stale_data_folder_working_files(const std::filesystem::path& data_dir);

}  // namespace tb::exports
