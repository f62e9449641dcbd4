#include "services/exports_folder.hpp"

#include <algorithm>
#include <system_error>

#include "base/file_names.hpp"
#include "base/home_folder.hpp"
#include "base/registry.hpp"
#include "base/text_fold.hpp"
#include "db/row_readers.hpp"
#include "db/sqlite.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/app_state.hpp"
#include "services/folder_rule.hpp"
#include "services/output_files.hpp"
#include "services/read_db.hpp"

namespace tb::exports {

namespace fs = std::filesystem;

Result<std::string> resolve_default_exports_path(AppState& state) {
    settings::AppSettings s;
    {
        // Only the settings are read, on a reader let go before the folder is made.
        TB_TRY(auto db, read_db(state));
        TB_TRY(s, repo::read_settings(db.conn()));
    }
    // The folder the exports use, as the one folder rule reads the firm's (a
    // relative one is "exports" in the data folder); one whose text the rule
    // refuses is refused here too, never made at the text before a NUL.
    TB_TRY(const auto firms, folders::folder_in_use(folders::Setting::export_folder, s.export_.folder_path,
                                                    state.data_dir(),
                                                    {{}, {}, ". Choose another export folder in Settings."}));
    if (!firms) {
        if (auto made = documents_folder()) return *made;
        return no_default_exports_folder();
    }
    std::error_code ec;
    fs::create_directories(*firms, ec);  // an unusable folder is reported by the export that writes into it
    return files::path_text(*firms);
}

AppError no_default_exports_folder() {
    return AppError::validation(std::string(folders::label(folders::Setting::export_folder)) +
                                std::string(files::kNoHomeFolder) + ". Choose an export folder in Settings.");
}

namespace {
// The folder is named in valid UTF-8, as the page shows it.
AppError refused(const fs::path& folder, const std::error_code& ec, FolderRefusal refusal) {
    const std::string where = files::path_text(folder);
    switch (refusal) {
        case FolderRefusal::path_and_os_error: return io_error_from_errno(ec.value(), where);
        case FolderRefusal::cannot_create:
            return AppError::io("Cannot create export folder " + where + ": " + ec.message());
        case FolderRefusal::reason_and_path: return AppError::io(ec.message() + ": " + where);
        case FolderRefusal::reason: return AppError::io(ec.message());
        case FolderRefusal::reason_and_os_error:
            return AppError::io(ec.message() + " (os error " + std::to_string(ec.value()) + ")");
        case FolderRefusal::reason_os_error_and_path:
            return AppError::io(ec.message() + " (os error " + std::to_string(ec.value()) + "): " + where);
    }
    return AppError::io(ec.message());
}
}  // namespace

Result<fs::path> made_folder(const fs::path& folder, FolderRefusal refusal) {
    // The system reads a name only up to a NUL byte: made, the folder would
    // land under a shorter name than the one answered (as the shared writer
    // refuses such a file name).
    if (folder.native().find('\0') != std::string::npos)
        return refused(folder, std::make_error_code(std::errc::invalid_argument), refusal);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return refused(folder, ec, refusal);
    return folder;
}

namespace {
RegistryOf<ToolFolderReader>& tool_folders() {
    static RegistryOf<ToolFolderReader> r;
    return r;
}
}  // namespace

void register_tool_export_folder(std::string tool_id, ToolFolderReader read) {
    tool_folders().put(std::move(tool_id), read);
}

std::optional<std::string> tool_export_folder(db::Connection& c, std::string_view tool_id) {
    const auto read = tool_folders().find(tool_id);
    if (!read || !*read) return std::nullopt;
    return (*read)(c);
}

std::vector<std::string> tools_with_export_folder() { return tool_folders().keys(); }

std::optional<std::string> folder_setting(db::Connection& c, std::string_view sql) {
    auto row = db::read_single_opt(c, std::string(sql), db::col_opt_text);
    if (!row.ok() || !row.value() || !*row.value()) return std::nullopt;
    std::string folder = std::move(**row.value());
    if (files::is_no_path(folder)) return std::nullopt;
    return folder;
}

std::vector<fs::path> export_folders(db::Connection& c, const settings::AppSettings& s) {
    std::vector<fs::path> out;
    if (auto folder = usable_exports_folder(s)) out.push_back(*folder);
    for (ToolFolderReader read : tool_folders().all()) {
        if (!read) continue;
        // A relative choice stands for a folder already listed: the default
        // one, or "exports" in the data folder.
        // A folder an older build stored with spaces around it is refused to
        // exports now, but what went into it then still comes down.
        const auto own = read(c);
        if (!own) continue;
        const fs::path folder(text::trim_ascii_space(*own));
        if (!folder.is_absolute()) continue;
        if (std::find(out.begin(), out.end(), folder) == out.end()) out.push_back(folder);
    }
    return out;
}

}  // namespace tb::exports
