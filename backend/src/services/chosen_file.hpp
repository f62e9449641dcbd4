#pragma once
// The bytes of a file the user chose for an import. The window's native
// dialog gives a path on this machine; a plain browser has none to give, so
// it sends the file's bytes with the call (base64, under the file's name)
// and the path is then only the file's name. Each import words its own
// failures, so the caller supplies the two texts.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "base/error.hpp"
#include "repositories/sqlite/matter_files.hpp"
#include "services/caller_file.hpp"

namespace tb::files {

struct ChosenFileErrors {
    // No regular file at the path (only when no bytes came with the call).
    std::function<AppError(const std::string& path)> not_found;
    // The bytes could not be had: a read failure or bad base64.
    std::function<AppError(const std::string& reason)> unreadable;
};

// The largest file at a path an import reads (the bytes sent with a call are
// held to the bridge's upload limit instead).
inline constexpr std::uintmax_t kChosenFileMaxBytes = std::uintmax_t{1} << 30;

// The file at `path`, opened and checked as a caller's file for an import
// that reads it as it goes: refused in the import's words when there is
// none or it is larger than any import takes (one of the program's own is
// refused with own_file_refusal, whatever the import).
Result<CallerFile> open_chosen_file(const ProgramFolders& folders, const std::string& path,
                                    const ChosenFileErrors& errors);
// The decoded `content`, in the import's words when it is no base64.
Result<std::string> decode_chosen_content(const repo::UploadedFileContent& content, const ChosenFileErrors& errors);

// The whole content: the decoded `content` when given, else the file at
// `path`, opened and checked as a caller's file (one of the program's own is
// refused with own_file_refusal, whatever the import).
Result<std::string> read_chosen_file(const ProgramFolders& folders, const std::string& path,
                                     const std::optional<repo::UploadedFileContent>& content,
                                     const ChosenFileErrors& errors);

// Bytes sent with a call, for code that files from a path: written to a
// private folder of their own under the data folder (named after this
// process, so the start-up sweep leaves it alone while it runs), filed from
// there like any picked file, and the folder is removed with this object.
class ReceivedUpload {
public:
    ReceivedUpload() = default;
    ReceivedUpload(const ReceivedUpload&) = delete;
    ReceivedUpload& operator=(const ReceivedUpload&) = delete;
    ~ReceivedUpload();
    // Answers the path of the written file, under the content's plain name.
    // Validation "Invalid file name: <name>" or "Invalid base64: <reason>".
    Result<std::string> write(const std::filesystem::path& data_dir, const repo::UploadedFileContent& content);
    // The same for the file at a caller's `path`: opened and checked as a
    // caller's file (CallerFile::open's errors), its bytes copied from the
    // file checked, and the copy named as the path names it, so what is
    // filed from the answer is what was checked.
    Result<std::string> copy(const ProgramFolders& folders, const std::string& path);

private:
    std::filesystem::path folder_;
};

}  // namespace tb::files
