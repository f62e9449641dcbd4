#include "services/handed_files.hpp"

#include <limits>
#include <system_error>
#include <vector>

#include "base/file_names.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/app_state.hpp"
#include "services/caller_file.hpp"
#include "services/data_safety/backup.hpp"
#include "services/data_safety/vault.hpp"
#include "services/exports_folder.hpp"
#include "services/read_db.hpp"

namespace tb::files {

namespace fs = std::filesystem;

namespace {

// The folders a file may be handed out of (the data folder first), the
// program's own places the settings name, and the vault, which only the
// desktop reaches: all read from one look at the settings.
struct HandedFolders {
    std::vector<fs::path> roots;
    ProgramFolders own;
    fs::path vault;
};

HandedFolders handed_folders(AppState& state) {
    HandedFolders out;
    out.roots.push_back(state.data_dir());
    auto db = read_db(state);
    if (!db.ok()) {
        // Only the data folder is handed out of then, and its own working
        // folders are still kept back.
        out.own.data_dir = state.data_dir();
        out.own.private_folders = {state.data_dir() / "backup-work", state.data_dir() / "uploads"};
        return out;
    }
    const auto settings = repo::read_settings_or_default(db.value().conn());
    for (fs::path& folder : exports::export_folders(db.value().conn(), settings)) out.roots.push_back(std::move(folder));
    out.own = data_safety::program_folders(settings, state.data_dir());
    out.vault = data_safety::vault_root(settings.data_safety).value_or(fs::path());
    return out;
}

fs::path resolved(const fs::path& p) {
    std::error_code ec;
    const fs::path r = fs::weakly_canonical(fs::absolute(p, ec), ec);
    return ec ? fs::path() : r;
}

// The program's own: the files at the data folder's top (the database, its
// journals, the instance file with the bridge's secret), wherever they are
// reached from, and its working folders of backups and uploads; for the
// browser also the vault's copies, save log and notice and every backups
// folder (data_safety::program_folders), which the desktop opens from the
// settings page.
bool is_programs_own(const HandedFolders& f, const fs::path& p, HandedTo to) {
    const fs::path target = resolved(p);
    if (target.empty()) return true;
    const fs::path& data = f.own.data_dir;
    if (target.parent_path() == resolved(data) || is_data_folder_own_file(data, p)) return true;
    for (const auto& folder : f.own.private_folders)
        if ((to == HandedTo::browser || path_is_inside(data, folder)) && path_is_inside(folder, target)) return true;
    if (to == HandedTo::desktop) return false;
    for (const auto& own : f.own.own_files)
        if (target == resolved(own)) return true;
    return false;
}

bool handed_over(const HandedFolders& f, const fs::path& p, HandedTo to) {
    if (p.empty() || !p.is_absolute()) return false;
    std::error_code ec;
    const bool folder = fs::is_directory(p, ec);
    if (to == HandedTo::browser && folder) return false;
    if (!folder && is_programs_own(f, p, to)) return false;
    std::vector<fs::path> roots = f.roots;
    if (to == HandedTo::desktop && f.vault.is_absolute()) roots.push_back(f.vault);
    for (const fs::path& root : roots) {
        if (!root.is_absolute()) continue;
        // The folders themselves open too (the vault from the settings page).
        if (folder && fs::equivalent(root, p, ec)) return true;
        if (path_is_inside(root, p)) return true;
    }
    return false;
}

AppError no_such_document() { return AppError::not_found("no such document"); }

}  // namespace

bool may_hand_over(AppState& state, const fs::path& p, HandedTo to) { return handed_over(handed_folders(state), p, to); }

Result<std::string> read_for_browser(AppState& state, const fs::path& p) {
    if (p.empty() || !p.is_absolute()) return no_such_document();
    const HandedFolders folders = handed_folders(state);
    // Opened as CallerFile opens a caller's file: the database is never
    // opened for reading, and the file opened is the one checked.
    auto file = CallerFile::open(folders.own, path_text(p));
    if (!file.ok()) return no_such_document();
    // Where the opened file really lies (every link resolved): a link out of
    // the folders leads nowhere, nor does a name swapped for one meanwhile.
    std::error_code ec;
    const fs::path opened = fs::read_symlink(file.value().opened_path(), ec);
    if (ec || !handed_over(folders, opened, HandedTo::browser)) return no_such_document();
    auto bytes = file.value().read_all(std::numeric_limits<std::uint64_t>::max());
    if (!bytes.ok()) return no_such_document();
    return bytes;
}

}  // namespace tb::files
