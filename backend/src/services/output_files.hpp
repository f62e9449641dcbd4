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
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"

namespace tb::files {

// The data folder's own files: the database and its journals, the running
// instance's address file (it holds the bridge's secret) and the start stamp.
inline constexpr std::string_view kDataFolderOwnFiles[] = {
    "tollbrae.db", "tollbrae.db-wal", "tollbrae.db-shm", "tollbrae.db-journal", ".tollbrae-instance.json",
    ".tollbrae-start-stamp"};

// The data folder's own folders the core keeps: the matters' documents,
// the firm's templates and branding, the portal's uploads and signed copies,
// the folder sync's copies and the working folders of backups, uploads and
// recovery. With the folders modules register (below), these are the data
// folder's own folders (data_folder_own_folders): no file of the program's
// own choosing is written into one of them, nor into the data folder itself
// (its "exports" folder, where tools write when no export folder can be
// used, is its own choice); a path a caller gives stays out of the whole
// data folder.
inline constexpr std::string_view kDataFolderOwnFolders[] = {"matters",   "branding",      "templates",
                                                             "documents", "backup-work",   "uploads",
                                                             "recovered", "graph-sync",    "portal_signed",
                                                             "portal_uploads"};

// A folder of the data folder that a module keeps its own files in (a plain
// name, such as the fetched forms' folder): one of the data folder's own
// folders from then on, kept out of by the guards below as the core's are,
// and swept of the working files a killed write left at every start
// (exports::remove_stale_data_folder_working_files). Called before main,
// from a static object of the module.
void register_module_data_folder(std::string name);
// The folders the modules registered, by name.
std::vector<std::string> module_data_folders();
// kDataFolderOwnFolders and the modules' folders.
std::vector<std::string> data_folder_own_folders();

// Where the program keeps its data and the copies of it: the data folder
// (whose own files are never read for a caller) and the folders no caller's
// read may reach into at all (the vault, the backups folders, the working
// folders of backups and uploads). `own_files` are the vault's save log and
// notice: the user reads them, so a read may, but no file a caller names is
// ever written under their names beside them (below). `export_folder` is
// the export folder in use: the page names files in it, so a caller's path
// there is held to the program's own rule for the data folder (not the data
// folder itself nor one of its own folders) wherever the profile folder
// puts it.
struct ProgramFolders {
    std::filesystem::path data_dir;
    std::vector<std::filesystem::path> private_folders;
    std::vector<std::filesystem::path> own_files;
    std::filesystem::path export_folder;
};

// Whether `p` is one of the data folder's own files, or lies inside one: by
// its name in the data folder (links followed, "." and ".." resolved), or as
// the same file reached under another name (a hard or symbolic link).
bool is_data_folder_own_file(const std::filesystem::path& data_dir, const std::filesystem::path& p);

// The path the system knows the open file or folder `fd` by (links
// resolved); empty when it cannot say.
std::filesystem::path opened_path_of(int fd);

// Whether a caller's path text is no path: empty, or nothing but spaces.
bool is_no_path(std::string_view path);

// The checks of a path a caller gave for a new file, before any work: ""
// (or only spaces) passes (no path given: the command's own folder is used).
// Validation "Invalid path: it contains a control character" for a path with
// a NUL (the system would write at the text before it) or another control
// character; kSpacedPathRefusal for one that begins or ends with a space
// (trimmed it would name another file, kept it names one nobody can tell
// from it); kRelativePathRefusal for a relative path (it would land wherever
// the program was started); Validation "Not allowed: <path> is one of the
// program's own files" for one of the data folder's own files or the vault's
// save log or notice; Validation "Not allowed: <path> is inside the
// program's data folder" for a path anywhere in the data folder (a folder
// made there, a file written there, would be taken for the program's own,
// and into every later backup) but the export folder in use, and in that
// for one in the data folder itself or one of its own folders;
// kCopiesOrBackupsRefusal for one in the
// vault's copies ("Current", "History"), its "Backups" or another backups
// folder; Validation "<path> is a folder; give a file name" for an existing
// folder; kNoFileNameRefusal (check_names_file) for a path that names no
// file ("/out/dir/"), so it is refused before any folder is made for it.
Result<void> check_output_path(const ProgramFolders& places, std::string_view path);

// Validation kNoFileNameRefusal + `wanted` for a path with no file name at
// its end (it ends in "/", or is the root): no file can be written there.
// The writes below refuse such a path with it too.
Result<void> check_names_file(const std::filesystem::path& wanted);

// The same for a path that names the folder a command writes its file into:
// an existing folder is what it wants, and an existing file is refused with
// Validation "<path> is a file; give a folder".
Result<void> check_output_folder(const ProgramFolders& places, std::string_view path);

// The words of the refusals above, after "Validation error: ".
inline constexpr std::string_view kRelativePathRefusal = "Output path must be a full path (from the root of a disk): ";
inline constexpr std::string_view kSpacedPathRefusal = "Invalid path: it begins or ends with a space";
inline constexpr std::string_view kCopiesOrBackupsRefusal = " is in the data-safety vault's copies or backups";
inline constexpr std::string_view kNoFileNameRefusal = "Choose a file name to write: ";

// Which of the program's own places a caller's `place` is (a file, or with
// `as_folder` a folder to write into), by its name with the links that exist
// followed; `none` when it is none of them. check_output_path words these.
enum class OwnPlace { none, own_file, data_folder, copies_or_backups };
OwnPlace own_place(const ProgramFolders& places, const std::filesystem::path& place, bool as_folder);

// Where a file may be made, checked on the folders opened to make it, so a
// name swapped meanwhile changes nothing. A path a caller gave
// (`callers_path`): nowhere in the data folder, nor in a private folder of
// `places`, nor under the name of one of their own files. A place of the
// program's own choosing (a default backups or export folder, which a
// profile folder inside the data folder puts there): not the data folder
// itself nor one of its own folders. An empty data folder checks nothing.
struct OutputGuard {
    ProgramFolders places;
    bool callers_path = false;
};
OutputGuard callers_guard(ProgramFolders places);
OutputGuard programs_guard(const std::filesystem::path& data_dir);

// The folders one call of make_output_folders made, the deepest last.
// Unless kept, they are removed when this goes, the deepest first, each only
// while it is still empty and still the folder that was made (a folder that
// was there before is never among them): a command that fails after making
// its folders, a disk full as its file is written say, leaves none behind.
class MadeFolders {
public:
    MadeFolders() = default;
    MadeFolders(const MadeFolders&) = delete;
    MadeFolders& operator=(const MadeFolders&) = delete;
    MadeFolders(MadeFolders&& other) noexcept;
    MadeFolders& operator=(MadeFolders&& other) noexcept;
    ~MadeFolders();
    // The command succeeded: its folders stay.
    void keep();

private:
    friend Result<void> make_output_folders(const OutputGuard&, const std::filesystem::path&, MadeFolders*);
    struct Made {
        int parent = -1;  // the folder it was made in, as opened then
        std::string name;
        unsigned long long device = 0, inode = 0;
    };
    void remove_empty();
    std::vector<Made> made_;
};

// Makes `folder` with its missing parents, each made in the folder above it
// as opened and checked against `guard` (the "Not allowed" refusals of
// check_output_path, naming `folder`, where it would be made in one the
// guard keeps out of; Io on a failure). A failure removes the folders this
// call made; on success they are handed to `made`, when given, for the
// caller to keep once its file is written.
Result<void> make_output_folders(const OutputGuard& guard, const std::filesystem::path& folder,
                                 MadeFolders* made = nullptr);

// Produces a new file at `wanted`, or beside it under the first free
// numbered name, never over an existing file or link. The folder is opened
// once, and everything after goes through that opened folder, whatever is
// renamed or linked meanwhile: it must pass `guard`;
// `produce` writes a working file created in it for this call (a name of
// the program's own, reached through the opened folder), which is then
// renamed within that folder, so the file appears whole or not at all. A
// failure removes the working file. Answers the path of the file written
// (through the folder as the caller named it, or as the system names it
// when that name now leads elsewhere). `working_suffix` ends the working
// file's name (a sweep after a crash may look for it); by default it is a
// staged file's working name (base/staged_file.hpp), which the next write of
// the same name and the start's sweep of the export folders remove when the
// process that made it is gone. `announce`, when
// given, hears the working file's name before the file is made, so that a
// crash at any moment leaves nothing a sweep cannot find; its failure makes
// nothing.
Result<std::filesystem::path> write_new_file_with(
    const OutputGuard& guard, const std::filesystem::path& wanted,
    const std::function<Result<void>(const std::filesystem::path&)>& produce,
    std::string_view working_suffix = {},
    const std::function<Result<void>(const std::string& working_name)>& announce = {});

// Where write_new_file_with holds once the working file is written and
// before it takes its name (tests hold it there: what a kill then leaves).
inline constexpr const char* kNewFileWrittenHold = "files.new_file_written";

// The same for bytes in hand, flushed before the file takes its name. The
// file is made `mode` exactly before a byte is written (0666: as the umask
// leaves it).
Result<std::filesystem::path> write_new_file(const OutputGuard& guard, const std::filesystem::path& wanted,
                                             std::string_view bytes, std::string_view working_suffix = {},
                                             unsigned mode = 0666);

// The same for a copy of the file at `source`.
Result<std::filesystem::path> copy_to_new_file(const OutputGuard& guard, const std::filesystem::path& source,
                                               const std::filesystem::path& wanted,
                                               std::string_view working_suffix = {});

}  // namespace tb::files
