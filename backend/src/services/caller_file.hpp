#pragma once
// A file the program reads at a path its caller gave: an attachment, a
// document to file, a bundle's import, a pack or hand-off to import, a file
// shown in the page. The caller is the page, a script or any local program
// talking to the bridge, so the path may name the database, its journals,
// the instance file that holds the bridge's secret, or a copy of them, under
// any name: directly, through "..", through a symbolic link or a hard link.
//
// The file is opened first and the opened file is checked: its identity
// (device and inode) against the program's own files, its real place against
// the folders that hold copies of the data, so a name swapped between a
// check and a read can never hand over another file. What is read is read
// from that same opened file.
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "services/output_files.hpp"

namespace tb {
class AppState;
namespace db {
class Connection;
}
}  // namespace tb

namespace tb::files {

// The data folder's and the settings' folders (the vault and the backups
// folders the settings stored name: data_safety::program_folders). Settings
// that cannot be read fail with the error of their read, never with fewer
// folders to check against.
Result<ProgramFolders> program_folders(db::Connection& c, const std::filesystem::path& data_dir);
// The same, the settings read on a reader of their own; a command calls it
// before it takes the writer. "Database lock poisoned" on a poisoned lock.
Result<ProgramFolders> program_folders(AppState& state);

// Validation "Not allowed: <path> is one of the program's own files".
AppError own_file_refusal(std::string_view path);

// Whether a reference to the file at `path`, kept without reading it (an
// attachment left where it is, which may be on a drive not there now), may
// be kept: only the refusals of CallerFile::open that say "Not allowed" are
// answered; a missing or unreadable file passes.
Result<void> check_not_program_file(const ProgramFolders& folders, std::string_view path);

class CallerFile {
public:
    // Opens the regular file at `path` for reading and checks it. Validation
    // "Invalid path: it contains a control character" for a NUL or another
    // control character; NotFound "File not found: <path>" when there is no
    // file; Validation "Not a regular file: <path>" for a folder, a device or
    // a pipe (opened without waiting on it); own_file_refusal for one of the
    // program's own files (or a file under one of their names) or a file
    // inside one of its private folders; Validation "Not allowed: files of
    // the system's /proc are never read".
    // `pipes`: a named pipe is read too (waiting for its writer), for a
    // document that was a regular file when it was picked.
    static Result<CallerFile> open(const ProgramFolders& folders, std::string_view path, bool pipes = false);

    CallerFile(CallerFile&& o) noexcept;
    CallerFile(const CallerFile&) = delete;
    CallerFile& operator=(const CallerFile&) = delete;
    CallerFile& operator=(CallerFile&&) = delete;
    ~CallerFile();

    const std::string& path() const { return path_; }
    std::uint64_t size() const { return static_cast<std::uint64_t>(st_.st_size); }
    // A name that opens the very file that was checked, whatever is renamed
    // or linked meanwhile ("/proc/self/fd/<n>"), for readers that take a path.
    std::string opened_path() const;

    // The whole content, from the opened file (read once, from its start). Validation "File too large:
    // <path> is larger than <limit>" past `max_bytes` (also for a file that
    // grows while it is read); Io on a read failure.
    Result<std::string> read_all(std::uint64_t max_bytes) const;
    // Copies the content to the new file `target` (created, never over an
    // existing one); a failure removes what it made.
    Result<void> copy_to(const std::filesystem::path& target) const;

private:
    CallerFile(std::string path, int fd, const struct stat& st) : path_(std::move(path)), fd_(fd), st_(st) {}
    std::string path_;
    int fd_ = -1;
    struct stat st_ {};
};

}  // namespace tb::files
