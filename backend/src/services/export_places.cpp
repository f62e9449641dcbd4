#include "services/export_places.hpp"

#include <system_error>

#include "base/file_names.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/data_safety/backup.hpp"
#include "services/tool_exports.hpp"
#include "services/exports_folder.hpp"
#include "services/output_files.hpp"

namespace tb::exports {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kChangeFirmFolder = ". Choose another export folder in Settings.";
constexpr std::string_view kChangeToolFolder = ". Choose another export folder in this tool's settings.";

// An export folder is judged beside the settings' own places, its default
// (which passes wherever the profile folder puts it) excepted.
folders::Judged beside(const settings::AppSettings& s, const fs::path& data_dir, std::string_view then,
                       folders::Relative relative = folders::Relative::as_the_setting_says) {
    return {{data_safety::program_folders(s, data_dir)}, default_exports_folder().value_or(fs::path()),
            std::string(then), relative};
}

// The folder a save keeps, once the rule passes it: made with its parents
// now, so that a folder that can never be one (it lies under a file, the
// disk refuses it) is refused while the user is at the field.
Result<void> made_export_folder(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder, ec))
        return AppError::validation("Export folder cannot be used: " + files::path_text(folder) +
                                    (ec ? ": " + ec.message() : std::string()));
    return {};
}

// A save of the export folder `folder` (the firm's, or a tool's own), stored
// as `was`: kept trimmed, as exports use it. A folder unchanged from the one
// stored passes as it is (an export judges it again); a new one is judged
// beside the settings `s` and made.
Result<void> keep_export_folder(const settings::AppSettings& s, const fs::path& data_dir,
                                std::optional<std::string>& folder, const std::optional<std::string>& was,
                                FolderText text = FolderText::trimmed) {
    const auto kept = folders::setting_text(folder);
    if (kept != folders::setting_text(was)) {
        TB_TRY(const auto used, folders::folder_in_use(folders::Setting::export_folder, folder, data_dir,
                                                       beside(s, data_dir, {})));
        if (used) TB_TRY_VOID(made_export_folder(*used));
    }
    if (text == FolderText::trimmed) folder = kept;
    return {};
}

}  // namespace

Result<void> check_firm_export_folder(settings::AppSettings& incoming, const settings::AppSettings& stored,
                                      const fs::path& data_dir) {
    // Judged beside the vault the settings sent name: they may move it too.
    // Stored as typed, as the rest of the document is; exports read it trimmed.
    return keep_export_folder(incoming, data_dir, incoming.export_.folder_path, stored.export_.folder_path,
                              FolderText::as_sent);
}

Result<void> check_tool_export_folder(db::Connection& c, const fs::path& data_dir, std::string_view tool_id,
                                      std::optional<std::string>& folder, FolderText text) {
    return keep_export_folder(repo::read_settings_or_default(c), data_dir, folder, tool_export_folder(c, tool_id),
                              text);
}

Result<fs::path> checked_exports_folder(const settings::AppSettings& s, const fs::path& data_dir,
                                        const std::optional<std::string>& own, folders::Relative relative) {
    const bool firms = folders::setting_text(s.export_.folder_path).has_value();
    TB_TRY(const auto folder,
           folders::folder_in_use(folders::Setting::export_folder, firms ? s.export_.folder_path : own, data_dir,
                                  beside(s, data_dir, firms ? kChangeFirmFolder : kChangeToolFolder, relative)));
    if (folder) return *folder;
    if (auto fallback = default_exports_folder()) return *fallback;
    return no_default_exports_folder();
}

Result<fs::path> checked_document_folder(const templates::DocSettingsBase& d, const fs::path& data_dir) {
    return checked_exports_folder(d.folder_settings, data_dir, d.own_folder);
}

Result<void> check_document_folder(const templates::DocSettingsBase& d, const fs::path& data_dir) {
    TB_TRY_VOID(checked_document_folder(d, data_dir));
    return {};
}

Result<fs::path> document_exports_dir(const templates::DocSettingsBase& d, const fs::path& data_dir,
                                      std::string_view matter_id, std::string_view matter_title,
                                      std::string_view prefix) {
    TB_TRY(const fs::path folder, checked_document_folder(d, data_dir));
    return docgen::tool_exports_dir(data_dir, files::path_text(folder), matter_id, matter_title, prefix);
}

Result<std::string> service_exports_folder(const settings::AppSettings& s, const fs::path& data_dir,
                                           const std::optional<std::string>& own) {
    TB_TRY(const fs::path folder, checked_exports_folder(s, data_dir, own));
    // The reason comes first, as callers read it; the folder after it says
    // which setting to change.
    TB_TRY_VOID(made_folder(folder, FolderRefusal::reason_os_error_and_path));
    return files::path_text(folder);
}

Result<std::string> exports_folder_for(FolderUse use, const settings::AppSettings& s, const fs::path& data_dir,
                                       const std::optional<std::string>& own) {
    if (use == FolderUse::written) return service_exports_folder(s, data_dir, own);
    const auto folder = usable_exports_folder(s, data_dir, own);
    if (!folder) return std::string();
    if (use == FolderUse::shown_and_made) {
        std::error_code ec;
        fs::create_directories(*folder, ec);
    }
    return files::path_text(*folder);
}

}  // namespace tb::exports
