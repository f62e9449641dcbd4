#include "services/chosen_file.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/file_names.hpp"
#include "services/branding_files.hpp"
#include "services/file_recovery.hpp"

namespace tb::files {

Result<std::string> read_chosen_file(const std::string& path, const std::optional<repo::UploadedFileContent>& content,
                                     const ChosenFileErrors& errors) {
    if (content) {
        auto bytes = branding::base64_decode(content->content_base64);
        if (!bytes.ok()) return errors.unreadable(bytes.error().detail());
        return std::move(bytes).value();
    }
    std::error_code ec;
    // A path is handed to the system up to its first NUL: one inside it would
    // name a different file from the one the caller meant.
    if (path.find('\0') != std::string::npos || !std::filesystem::is_regular_file(path, ec))
        return errors.not_found(path);
    // A chosen file is read whole: one larger than any import takes is
    // refused before it is read.
    if (std::filesystem::file_size(path, ec) > kChosenFileMaxBytes || ec)
        return errors.unreadable(ec ? ec.message() : "the file is larger than the " +
                                                         std::to_string(kChosenFileMaxBytes >> 20) +
                                                         " MiB an import may read");
    std::ifstream in(path, std::ios::binary);
    if (!in) return errors.unreadable(std::strerror(errno));
    std::ostringstream all;
    all << in.rdbuf();
    if (!in) return errors.unreadable("the file could not be read");
    return std::move(all).str();
}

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
    folder_ = new_upload_staging_folder(data_dir);
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) return AppError::io(ec.message());
    const auto file = folder_ / *name;
    TB_TRY_VOID(write_file_replacing(file, bytes.value()));
    return file.string();
}

}  // namespace tb::files
