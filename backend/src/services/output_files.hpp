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

// Whether `p` is one of the data folder's own files, or lies inside one: by
// its name in the data folder (links followed, "." and ".." resolved), or as
// the same file reached under another name (a hard or symbolic link).
bool is_data_folder_own_file(const std::filesystem::path& data_dir, const std::filesystem::path& p);

// Validation "Invalid path: it contains a control character" for a path with
// a NUL (the system would write at the text before it) or another control
// character; Validation "Not allowed: <path> is one of the program's own
// files" for a path that is one of the data folder's own files.
Result<void> check_output_path(const std::filesystem::path& data_dir, std::string_view path);

// Moves the finished file `from` to `wanted`, or to the first free numbered
// name beside it; never over an existing file or link. Answers the name taken.
Result<std::filesystem::path> move_to_free_name(const std::filesystem::path& from,
                                                const std::filesystem::path& wanted);

// Produces a new file at `wanted`, or beside it under the first free
// numbered name: `produce` writes a working file in the same folder (a name
// of the program's own, made for this call), which is then moved into place,
// so the file appears whole or not at all and nothing is replaced. A failure
// removes the working file. Answers the path of the file written.
Result<std::filesystem::path> write_new_file_with(
    const std::filesystem::path& wanted, const std::function<Result<void>(const std::filesystem::path&)>& produce);

// The same for bytes in hand.
Result<std::filesystem::path> write_new_file(const std::filesystem::path& wanted, std::string_view bytes);

// The same for a copy of the file at `source`.
Result<std::filesystem::path> copy_to_new_file(const std::filesystem::path& source,
                                               const std::filesystem::path& wanted);

}  // namespace tb::files
