// The native pickers and the local file reading and saving the page cannot do
// itself. None of these commands touches the database; reading a file knows
// the data folder only to keep the program's own files out of the page.
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/file_names.hpp"
#include "json/describe.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "lib/platform.hpp"
#include "services/output_files.hpp"

namespace tb::files {

namespace fs = std::filesystem;

// The file the user chose in the open dialog.
struct PickedFile {
    std::string path;
    std::string name;
    std::optional<std::string> mime_type;
    bool operator==(const PickedFile&) const = default;
};
TB_JSON_RECORD(PickedFile)
TB_JSON_RECORD_IMPL(PickedFile, ::tb::json::RecordOptions(), TB_F(path), TB_F(name), TB_F(mime_type))

namespace {


// The dialog's answer as one local path: nothing when cancelled. A "file://"
// URL is accepted; any other URL is not a local path.
Result<std::optional<std::string>> chosen_path(const nlohmann::json& answer) {
    const nlohmann::json* v = &answer;
    if (v->is_array()) {
        if (v->empty()) return std::optional<std::string>{};
        v = &v->front();
    }
    if (v->is_null()) return std::optional<std::string>{};
    if (!v->is_string()) return AppError::other("The dialog gave no file path");
    std::string s = v->get<std::string>();
    if (s.rfind("file://", 0) == 0) s = s.substr(7);
    else if (auto colon = s.find("://"); colon != std::string::npos) return AppError::other("Not a local path: " + s);
    if (s.empty()) return AppError::other("The dialog gave no file path");
    return std::optional<std::string>(s);
}

Result<std::optional<PickedFile>> pick_file(std::optional<std::vector<std::string>> filters) {
    nlohmann::json options = nlohmann::json::object();
    if (filters && !filters->empty())
        options["filters"] = nlohmann::json::array({{{"name", "Files"}, {"extensions", *filters}}});
    TB_TRY(auto answer, platform::Dialogs::instance().show("open", options));
    TB_TRY(auto path, chosen_path(answer));
    if (!path) return std::optional<PickedFile>{};
    fs::path p(*path);
    PickedFile out;
    out.path = path_text(p);
    std::string name = p.filename().empty() ? std::string() : path_text(p.filename());
    out.name = name.empty() ? "file" : name;
    out.mime_type = name.empty() ? std::nullopt : picked_file_mime(name);
    return std::optional<PickedFile>(std::move(out));
}

Result<std::optional<std::string>> pick_folder() {
    TB_TRY(auto answer, platform::Dialogs::instance().show("open", nlohmann::json{{"directory", true}}));
    TB_TRY(auto path, chosen_path(answer));
    if (!path) return std::optional<std::string>{};
    return std::optional<std::string>(path_text(fs::path(*path)));
}

// What the page may read at once: a document or an image, not a disk. The
// file travels back base64-encoded inside one answer.
constexpr std::size_t kDataUrlMaxBytes = std::size_t{64} << 20;

struct FdCloser {
    int fd;
    ~FdCloser() {
        if (fd >= 0) ::close(fd);
    }
};

// The program's own files hold the firm's data and the bridge's secret: the
// database and its journals, and the running instance's address file. They
// are never handed to the page, under any name or link, nor is anything of
// the kernel's /proc (a process's environment and memory read as files).
bool is_own_file(const AppState& state, const std::string& path, const struct stat& opened) {
    const fs::path given(path);
    std::error_code ec;
    const fs::path resolved = fs::weakly_canonical(given, ec);
    for (std::string_view name : kDataFolderOwnFiles) {
        if (given.filename() == name || (!ec && resolved.filename() == name)) return true;
        struct stat own {};
        if (::stat((state.data_dir() / name).c_str(), &own) == 0 && own.st_dev == opened.st_dev &&
            own.st_ino == opened.st_ino)
            return true;
    }
    return false;
}

Result<std::string> read_file_as_data_url(AppState& state, std::string path) {
    if (path.find('\0') != std::string::npos) return AppError::validation("Invalid path: it contains a NUL character");
    // Opened without waiting (a FIFO would block until someone writes to
    // it) and checked to be a regular file before anything is read.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return io_error_from_errno(errno);
    FdCloser closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return io_error_from_errno(errno);
    if (S_ISDIR(st.st_mode)) return io_error_from_errno(EISDIR);
    struct statfs where {};
    if (::fstatfs(fd, &where) == 0 && where.f_type == PROC_SUPER_MAGIC)
        return AppError::validation("Not allowed: files of the system's /proc are never read");
    if (!S_ISREG(st.st_mode)) return AppError::validation("Not a regular file: only files can be read");
    if (is_own_file(state, path, st))
        return AppError::validation("Not allowed: the program's database and instance files are never read");
    const std::string limit_text = std::to_string(kDataUrlMaxBytes >> 20) + " MB";
    if (static_cast<std::uint64_t>(st.st_size) > kDataUrlMaxBytes)
        return AppError::validation("File too large: the limit for reading a file into the page is " + limit_text);
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buf[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return io_error_from_errno(errno);
        }
        if (n == 0) break;
        bytes.append(buf, static_cast<std::size_t>(n));
        // A file that grows while it is read is held to the same limit.
        if (bytes.size() > kDataUrlMaxBytes)
            return AppError::validation("File too large: the limit for reading a file into the page is " + limit_text);
    }
    return "data:" + data_url_mime(fs::path(path).filename().string()) + ";base64," + base64_encode(bytes);
}

Result<std::optional<std::string>> save_file_dialog(AppState& state, std::string default_name, std::vector<std::uint8_t> data) {
    TB_TRY(auto answer, platform::Dialogs::instance().show("save", nlohmann::json{{"defaultPath", default_name}}));
    TB_TRY(auto path, chosen_path(answer));
    if (!path) return std::optional<std::string>{};
    // A file already at the chosen path is kept: the new one goes beside it
    // under the next free numbered name, and the answer names it.
    TB_TRY_VOID(check_output_path(state.data_dir(), *path));
    TB_TRY(fs::path written, write_new_file(fs::path(*path), std::string_view(reinterpret_cast<const char*>(data.data()),
                                                                               data.size())));
    return std::optional<std::string>(path_text(written));
}

}  // namespace

TB_COMMANDS(files_pickers) {
    reg.command_without_state("pick_file", pick_file, "filters");
    reg.command_without_state("pick_folder", pick_folder);
    reg.command("read_file_as_data_url", read_file_as_data_url, "path");
    reg.command("save_file_dialog", save_file_dialog, "defaultName", "data");
}

}  // namespace tb::files
