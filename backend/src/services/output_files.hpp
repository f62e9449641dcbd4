#pragma once
// Files the program writes at a place a caller chose: an export's output
// path, a backup's target, a template pack's destination, a save dialog's
// answer. The caller is the page, a script or a package talking to the
// bridge, so the path is checked before a byte is written, and a file is
// only ever added: an existing file (the user's, another program's, the
// firm's database) is never replaced. A clash takes the first free numbered
// name beside it ("name (2).zip"), and the answer names the file really
// written.
#include <filesystem>
#include <functional>
#include <string_view>

#include "base/error.hpp"

namespace tb::files {

// The data folder's own files: the database and its journals, the running
// instance's address file (it holds the bridge's secret) and the start stamp.
inline constexpr std::string_view kDataFolderOwnFiles[] = {
    "tollbrae.db", "tollbrae.db-wal", "tollbrae.db-shm", "tollbrae.db-journal", ".tollbrae-instance.json",
    ".tollbrae-start-stamp"};

// The data folder's own folders: the matters' documents, the firm's
// templates and branding, and the working folders of backups, uploads and
// recovery. No caller's file is written into one of them, nor into the data
// folder itself (its "exports" folder, where tools write when no export
// folder is set, is an export folder like any other).
inline constexpr std::string_view kDataFolderOwnFolders[] = {"matters",   "branding",      "templates",
                                                             "documents", "backup-work",   "uploads",
                                                             "recovered", "graph-sync",    "portal_signed",
                                                             "portal_uploads"};

// Whether `p` is one of the data folder's own files, or lies inside one: by
// its name in the data folder (links followed, "." and ".." resolved), or as
// the same file reached under another name (a hard or symbolic link).
bool is_data_folder_own_file(const std::filesystem::path& data_dir, const std::filesystem::path& p);

// The path the system knows the open file or folder `fd` by (links
// resolved); empty when it cannot say.
std::filesystem::path opened_path_of(int fd);

// The checks of a path a caller gave for a new file, before any work: ""
// (or only spaces) passes (no path given: the command's own folder is used).
// Validation "Invalid path: it contains a control character" for a path with
// a NUL (the system would write at the text before it) or another control
// character; kRelativePathRefusal for a relative path (it would land
// wherever the program was started); Validation "Not allowed: <path> is one
// of the program's own files" for one of the data folder's own files;
// Validation "Not allowed: <path> is inside the program's data folder" for a
// path in the data folder itself or in one of its own folders; Validation
// "<path> is a folder; give a file name" for an existing folder.
Result<void> check_output_path(const std::filesystem::path& data_dir, std::string_view path);

// As check_output_path for a backup's archive, which stays out of the whole
// data folder: one inside it would be taken into every later backup.
Result<void> check_backup_path(const std::filesystem::path& data_dir, std::string_view path);

// The same for a path that names the folder a command writes its file into:
// an existing folder is what it wants, and an existing file is refused with
// Validation "<path> is a file; give a folder".
Result<void> check_output_folder(const std::filesystem::path& data_dir, std::string_view path);

// The words of the refusal of a relative path, before the path.
inline constexpr std::string_view kRelativePathRefusal = "Output path must be a full path (from the root of a disk): ";

// Produces a new file at `wanted`, or beside it under the first free
// numbered name, never over an existing file or link. The folder is opened
// once, and everything after goes through that opened folder, whatever is
// renamed or linked meanwhile: it must not be the data folder nor lie in one
// of its own folders, nor anywhere inside it with `whole_data_folder` (the
// checks of check_output_path and check_backup_path, made again on the
// folder opened; an empty `data_dir` makes none, for a folder of the
// program's own choice);
// `produce` writes a working file created in it for this call (a name of
// the program's own, reached through the opened folder), which is then
// renamed within that folder, so the file appears whole or not at all. A
// failure removes the working file. Answers the path of the file written
// (through the folder as the caller named it, or as the system names it
// when that name now leads elsewhere). `working_suffix` ends the working
// file's name (a sweep after a crash may look for it). `announce`, when
// given, hears the working file's name before the file is made, so that a
// crash at any moment leaves nothing a sweep cannot find; its failure makes
// nothing.
Result<std::filesystem::path> write_new_file_with(
    const std::filesystem::path& data_dir, const std::filesystem::path& wanted,
    const std::function<Result<void>(const std::filesystem::path&)>& produce,
    std::string_view working_suffix = ".tb-part", bool whole_data_folder = false,
    const std::function<Result<void>(const std::string& working_name)>& announce = {});

// The same for bytes in hand.
Result<std::filesystem::path> write_new_file(const std::filesystem::path& data_dir, const std::filesystem::path& wanted,
                                             std::string_view bytes, std::string_view working_suffix = ".tb-part");

// The same for a copy of the file at `source`.
Result<std::filesystem::path> copy_to_new_file(const std::filesystem::path& data_dir,
                                               const std::filesystem::path& source,
                                               const std::filesystem::path& wanted,
                                               std::string_view working_suffix = ".tb-part");

}  // namespace tb::files
