#pragma once
// After a crash: documents that were being filed when the program stopped.
//
// A document's copy is written under a working name of its process
// (repo::matter_file_working_name), flushed, renamed to its own name and
// only then named by its row. A crash can therefore leave an unfinished
// working copy, or a finished copy whose row never committed; an upload sent
// as bytes also leaves its staging folder under "uploads". At start-up the
// working copies are left to the sweep of the data folder
// (exports::remove_stale_data_folder_working_files: those whose process is
// gone), the part files older builds named ".tb-copy-*.part" are removed,
// a matter's documents archive (no row names it, by design) stays, under
// whichever name the matter had when it was written, and every other file
// that no row names, at the top of the folder or in a folder below it, is
// moved into the data folder's "recovered" folder (under the folders it lay
// in), never deleted, with one line on standard error.
#include <cstddef>
#include <filesystem>
#include <string>

#include "base/error.hpp"
#include "base/running_processes.hpp"
#include "db/sqlite.hpp"

namespace tb::files {

struct RecoveryReport {
    std::size_t removed_parts = 0;
    std::size_t recovered = 0;
};

// Holds the database's write lock while it looks: no other process is
// between placing a copy and committing its row meanwhile.
Result<RecoveryReport> recover_unfiled_documents(db::Connection& c, const std::filesystem::path& data_dir);

// A new staging folder for bytes received by this process, named after it
// ("uploads/pid-<pid>-<uuid>"): the start-up sweep leaves the folders of
// running processes alone.
std::filesystem::path new_upload_staging_folder(const std::filesystem::path& data_dir);

// A new name "pid-<pid>-<uuid>" for a working folder of this process.
std::string process_folder_name();
// Whether a folder so named belongs to another process that is still running.
bool folder_of_running_process(const std::string& name);

}  // namespace tb::files
