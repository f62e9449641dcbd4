/*
 * Gets an import its file, either from a path or from base64 bytes sent with the call. The reading
 * functions return the content and put most failures through the caller's ChosenFileErrors.
 * ReceivedUpload instead leaves a copy on disk and answers its path, which is good only while that
 * object lives, since its destructor removes the folder.
 */
#include "services/chosen_file.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "base/file_names.hpp"
#include "services/branding_files.hpp"
#include "services/file_recovery.hpp"

namespace tb::files {

Result<CallerFile> open_chosen_file(const ProgramFolders& folders, const std::string& path,
                                    const ChosenFileErrors& errors) {
    auto opened = CallerFile::open(folders, path);
    if (!opened.ok()) {
        // The order matters: a missing file, or a detail beginning with either phrase, gets the
        // import's not_found text first. Other Validation errors then pass through unchanged, and
        // what remains becomes unreadable.
        const AppError& e = opened.error();
        if (e.kind() == AppError::Kind::NotFound || e.detail().rfind("Not a regular file", 0) == 0 ||
            e.detail().rfind("Invalid path", 0) == 0)
            return errors.not_found(path);
        if (e.kind() == AppError::Kind::Validation) return e;
        return errors.unreadable(e.detail());
    }
    // One larger than any import takes is refused before it is read.
    if (opened.value().size() > kChosenFileMaxBytes)
        return errors.unreadable("the file is larger than the " + std::to_string(kChosenFileMaxBytes >> 20) +
                                 " MiB an import may read");
    return opened;
}

Result<std::string> decode_chosen_content(const repo::UploadedFileContent& content, const ChosenFileErrors& errors) {
    auto bytes = branding::base64_decode(content.content_base64);
    if (!bytes.ok()) return errors.unreadable(bytes.error().detail());
    return std::move(bytes).value();
}

Result<std::string> read_chosen_file(const ProgramFolders& folders, const std::string& path,
                                     const std::optional<repo::UploadedFileContent>& content,
                                     const ChosenFileErrors& errors) {
    // Sent bytes win: the path is then not opened, even if it names a real file.
    if (content) return decode_chosen_content(*content, errors);
    TB_TRY(CallerFile opened, open_chosen_file(folders, path, errors));
    auto bytes = opened.read_all(kChosenFileMaxBytes);
    if (!bytes.ok()) return errors.unreadable(bytes.error().detail());
    return std::move(bytes).value();
}

// The error_code overload keeps a failed removal from throwing out of the destructor; an empty
// folder_ means nothing was staged.
ReceivedUpload::~ReceivedUpload() {
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
}

Result<std::string> ReceivedUpload::write(const std::filesystem::path& data_dir,
                                          const repo::UploadedFileContent& content) {
    auto name = plain_file_name(content.file_name);
    if (!name) return AppError::validation("Invalid file name: " + content.file_name);
    auto bytes = branding::base64_decode(content.content_base64);
    if (!bytes.ok()) return AppError::validation("Invalid base64: " + bytes.error().detail());
    // Name and base64 are checked before this, so a refusal leaves nothing on disk. folder_ is set
    // before the folder is made, so the destructor also clears up after a failed or partial write.
    folder_ = new_upload_staging_folder(data_dir);
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) return AppError::io(ec.message());
    const auto file = folder_ / *name;
    TB_TRY_VOID(write_file_replacing(file, bytes.value()));
    return file.string();
}

// folder_ remembers one folder, so each object serves a single write or copy.
Result<std::string> ReceivedUpload::copy(const ProgramFolders& folders, const std::string& path) {
    auto name = plain_file_name(path);
    if (!name) return AppError::validation("Invalid source file name");
    TB_TRY(CallerFile opened, CallerFile::open(folders, path));
    folder_ = new_upload_staging_folder(folders.data_dir);
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) return AppError::io(ec.message());
    const auto file = folder_ / *name;
    TB_TRY_VOID(opened.copy_to(file));
    return file.string();
}

}  // namespace tb::files
