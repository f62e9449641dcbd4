#include "services/export_places.hpp"

#include <system_error>

#include "base/file_names.hpp"
#include "base/text_checks.hpp"
#include "base/text_fold.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/data_safety/backup.hpp"
#include "services/docgen/tool_exports.hpp"
#include "services/exports_folder.hpp"
#include "services/output_files.hpp"

namespace tb::exports {

namespace fs = std::filesystem;

namespace {

fs::path resolved(const fs::path& p) {
    std::error_code ec;
    const fs::path canon = fs::weakly_canonical(p, ec);
    return (ec ? p : canon).lexically_normal();
}

bool is_default_folder(const fs::path& folder) { return resolved(folder) == resolved(default_exports_folder()); }

std::optional<std::string> trimmed(const std::optional<std::string>& s) {
    if (!s) return std::nullopt;
    std::string t = text::trim_ascii_space(*s);
    if (t.empty()) return std::nullopt;
    return t;
}

constexpr std::string_view kChangeFirmFolder = ". Choose another export folder in Settings.";
constexpr std::string_view kChangeToolFolder = ". Choose another export folder in this tool's settings.";

// The refusal of `folder` for the place it is, when it is one of the
// program's own.
Result<void> refuse_own_place(const settings::AppSettings& s, const fs::path& data_dir, const fs::path& folder,
                              std::string_view change_it) {
    if (!folder.is_absolute() || is_default_folder(folder)) return {};
    const std::string refused = "Export folder cannot be used: " + files::path_text(folder);
    // The folder is judged as a place of its own, not as the export folder
    // it is (or would become): inside the data folder, the export folder in
    // use may hold what the data folder's own folders may not.
    files::ProgramFolders places = data_safety::program_folders(s, data_dir);
    places.export_folder.clear();
    const std::string then(change_it);
    switch (files::own_place(places, folder, true)) {
        case files::OwnPlace::own_file:
            return AppError::validation(refused + " is one of the program's own files" + then);
        case files::OwnPlace::data_folder:
            return AppError::validation(refused + " is inside the program's data folder" + then);
        case files::OwnPlace::copies_or_backups:
            return AppError::validation(refused + std::string(files::kCopiesOrBackupsRefusal) + then);
        case files::OwnPlace::none: break;
    }
    return {};
}

}  // namespace

Result<void> check_export_folder_place(const settings::AppSettings& s, const fs::path& data_dir,
                                       std::string_view folder_text, std::string_view change_it) {
    const std::string folder = text::trim_ascii_space(folder_text);
    if (folder.empty() || !text::check_path_text(folder).ok()) return {};
    return refuse_own_place(s, data_dir, fs::path(folder), change_it);
}

Result<void> check_tool_export_folder(db::Connection& c, const fs::path& data_dir, std::string_view tool_id,
                                      const std::optional<std::string>& folder) {
    const auto sent = trimmed(folder);
    if (!sent || sent == tool_export_folder(c, tool_id)) return {};
    return check_export_folder_place(repo::read_settings_or_default(c), data_dir, *sent);
}

Result<fs::path> checked_exports_folder(const settings::AppSettings& s, const fs::path& data_dir,
                                        const std::optional<std::string>& own) {
    const fs::path folder = usable_exports_folder(s, own);
    const std::string_view change_it = trimmed(s.export_.folder_path) ? kChangeFirmFolder : kChangeToolFolder;
    TB_TRY_VOID(refuse_own_place(s, data_dir, folder, change_it));
    return folder;
}

Result<void> check_document_folder(const templates::DocSettingsBase& d, const fs::path& data_dir) {
    TB_TRY_VOID(checked_exports_folder(d.folder_settings, data_dir, d.own_folder));
    return {};
}

Result<fs::path> document_exports_dir(const templates::DocSettingsBase& d, const fs::path& data_dir,
                                      std::string_view matter_id, std::string_view matter_title,
                                      std::string_view prefix) {
    TB_TRY_VOID(check_document_folder(d, data_dir));
    return docgen::tool_exports_dir(data_dir, d.output_folder, matter_id, matter_title, prefix);
}

Result<std::string> service_exports_folder(const settings::AppSettings& s, const fs::path& data_dir,
                                           const std::optional<std::string>& own) {
    // A relative choice is never made against the working folder: the data
    // folder's "exports" takes its place.
    fs::path folder = chosen_exports_folder(s, own);
    if (folder.is_absolute()) {
        TB_TRY(folder, checked_exports_folder(s, data_dir, own));
    } else {
        folder = data_dir / "exports";
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return io_error_from_errno(ec.value());
    return files::path_text(folder);
}

}  // namespace tb::exports
