#include "services/export_places.hpp"

#include <system_error>

#include "base/file_names.hpp"
#include "base/text_checks.hpp"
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

// Whether a stored folder names none: no text, or nothing but spaces.
bool names_no_folder(const std::optional<std::string>& folder) { return !folder || files::is_no_path(*folder); }

constexpr std::string_view kChangeFirmFolder = ". Choose another export folder in Settings.";
constexpr std::string_view kChangeToolFolder = ". Choose another export folder in this tool's settings.";

// The refusal of `folder` for the place it is, when it is one of the
// program's own.
Result<void> refuse_own_place(const settings::AppSettings& s, const fs::path& data_dir, const fs::path& folder,
                              std::string_view change_it) {
    if (is_default_folder(folder)) return {};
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

// The firm's folder as saved, once the rule passes it: made with its
// parents now, so that a folder that can never be one (it lies under a
// file, the disk refuses it) is refused while the user is at the field.
Result<void> made_export_folder(const std::string& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder, ec))
        return AppError::validation("Export folder cannot be used: " + folder + (ec ? ": " + ec.message() : std::string()));
    return {};
}

}  // namespace

Result<void> check_export_folder(const settings::AppSettings& s, const fs::path& data_dir, std::string_view folder,
                                 std::string_view change_it) {
    const std::string then(change_it);
    if (!text::check_path_text(folder).ok())
        return AppError::validation("Export folder cannot be used: it contains a control character" + then);
    if (files::is_no_path(folder)) return {};
    const std::string named(folder);
    if (folder.front() == ' ' || folder.back() == ' ')
        return AppError::validation("Export folder cannot be used: \"" + named + "\" begins or ends with a space" + then);
    const fs::path p{named};
    if (!p.is_absolute())
        return AppError::validation("Export folder must be a full path (from the root of a disk): " + named + then);
    return refuse_own_place(s, data_dir, p, change_it);
}

Result<void> check_firm_export_folder(const settings::AppSettings& incoming, const settings::AppSettings& stored,
                                      const fs::path& data_dir) {
    const auto& folder = incoming.export_.folder_path;
    if (folder == stored.export_.folder_path || names_no_folder(folder)) return {};
    TB_TRY_VOID(check_export_folder(incoming, data_dir, *folder));
    return made_export_folder(*folder);
}

Result<void> check_tool_export_folder(db::Connection& c, const fs::path& data_dir, std::string_view tool_id,
                                      const std::optional<std::string>& folder) {
    if (names_no_folder(folder) || folder == tool_export_folder(c, tool_id)) return {};
    return check_export_folder(repo::read_settings_or_default(c), data_dir, *folder);
}

Result<fs::path> checked_exports_folder(const settings::AppSettings& s, const fs::path& data_dir,
                                        const std::optional<std::string>& own) {
    const bool firms = !names_no_folder(s.export_.folder_path);
    const std::optional<std::string>& chosen = firms ? s.export_.folder_path : own;
    if (names_no_folder(chosen)) return default_exports_folder();
    TB_TRY_VOID(check_export_folder(s, data_dir, *chosen, firms ? kChangeFirmFolder : kChangeToolFolder));
    return fs::path(*chosen);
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
    TB_TRY(const fs::path folder, checked_exports_folder(s, data_dir, own));
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return io_error_from_errno(ec.value());
    return files::path_text(folder);
}

}  // namespace tb::exports
