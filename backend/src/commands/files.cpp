// The native pickers and the local file reading and saving the page cannot do
// itself. None of these commands touches the database; reading a file knows
// the data folder only to keep the program's own files out of the page.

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
#include "services/caller_file.hpp"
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

// The last part of a chosen path that names something: "/srv/Scans/" and
// "/srv/Scans/." name "Scans"; "/" and a path ending in ".." name nothing.
fs::path last_component(fs::path p) {
    while (!p.empty() && p.has_relative_path() && (p.filename().empty() || p.filename() == "."))
        p = p.parent_path();
    fs::path last = p.filename();
    if (last == "..") return {};
    return last;
}

// A file the user named that cannot be read or written is told in the
// system's own words: the shared file code puts the path first, which the
// user has just chosen.
AppError in_system_words(AppError e, const std::string& path) {
    const std::string named = path + ": ";
    if (e.kind() == AppError::Kind::Io && e.detail().rfind(named, 0) == 0)
        return AppError::io(e.detail().substr(named.size()));
    return e;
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
    const fs::path last = last_component(p);
    std::string name = last.empty() ? std::string() : path_text(last);
    out.name = name.empty() ? "file" : name;
    // The type is read from the name's own bytes: an extension that is not
    // text has none, where the shown name carries U+FFFD in its place.
    out.mime_type = name.empty() ? std::nullopt : picked_file_mime(last.string());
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

// A file the page reads is a caller's file: the program's own files (the
// database and its journals, the instance file, the vault's and backups'
// copies) are never handed to it, under any name or link, nor is anything of
// the kernel's /proc (a process's environment and memory read as files).
Result<std::string> read_file_as_data_url(AppState& state, std::string path) {
    TB_TRY(const ProgramFolders folders, program_folders(state));
    auto open = CallerFile::open(folders, path);
    // A folder is not a file the page can read: the system's own words say
    // so, as they do for a file that is not there.
    std::error_code folder_ec;
    if (!open.ok() && open.error().detail().rfind("Not a regular file: ", 0) == 0 && fs::is_directory(path, folder_ec))
        return io_error_from_errno(EISDIR);
    if (!open.ok() && open.error().kind() == AppError::Kind::NotFound) {
        // The page shows the system's own words for a file it cannot read.
        std::error_code ec;
        (void)fs::status(path, ec);
        return io_error_from_errno(ec ? ec.value() : ENOENT);
    }
    if (!open.ok()) return in_system_words(std::move(open).error(), path);
    CallerFile opened = std::move(open).value();
    if (opened.size() > kDataUrlMaxBytes)
        return AppError::validation("File too large: the limit for reading a file into the page is " +
                                    std::to_string(kDataUrlMaxBytes >> 20) + " MB");
    auto read = opened.read_all(kDataUrlMaxBytes);
    if (!read.ok()) return in_system_words(std::move(read).error(), path);
    const std::string bytes = std::move(read).value();
    return "data:" + data_url_mime(fs::path(path).filename().string()) + ";base64," + base64_encode(bytes);
}

Result<std::optional<std::string>> save_file_dialog(AppState& state, std::string default_name, std::vector<std::uint8_t> data) {
    TB_TRY(auto answer, platform::Dialogs::instance().show("save", nlohmann::json{{"defaultPath", default_name}}));
    TB_TRY(auto path, chosen_path(answer));
    if (!path) return std::optional<std::string>{};
    // A file already at the chosen path is kept: the new one goes beside it
    // under the next free numbered name, and the answer names it.
    TB_TRY(ProgramFolders places, program_folders(state));
    const OutputGuard guard = callers_guard(std::move(places));
    TB_TRY_VOID(check_output_path(guard.places, *path));
    auto written = write_new_file(guard, fs::path(*path),
                                  std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    if (!written.ok()) return in_system_words(std::move(written).error(), path_text(fs::path(*path)));
    return std::optional<std::string>(path_text(written.value()));
}

}  // namespace

TB_COMMANDS(files_pickers) {
    reg.command_without_state("pick_file", pick_file, "filters");
    reg.command_without_state("pick_folder", pick_folder);
    reg.command("read_file_as_data_url", read_file_as_data_url, "path");
    reg.command("save_file_dialog", save_file_dialog, "defaultName", "data");
}

}  // namespace tb::files
