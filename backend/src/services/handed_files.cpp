#include "services/handed_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

#include "base/file_names.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/app_state.hpp"
#include "services/data_safety/vault.hpp"
#include "services/exports_folder.hpp"
#include "services/output_files.hpp"
#include "services/read_db.hpp"

namespace tb::files {

namespace fs = std::filesystem;

namespace {

// The folders a file may be handed out of, the data folder first; the vault
// apart, for the desktop alone.
struct HandedFolders {
    std::vector<fs::path> roots;
    fs::path vault;
};

HandedFolders handed_folders(AppState& state) {
    HandedFolders out;
    out.roots.push_back(state.data_dir());
    auto db = read_db(state);
    if (!db.ok()) return out;
    const auto settings = repo::read_settings_or_default(db.value().conn());
    for (fs::path& folder : exports::export_folders(db.value().conn(), settings)) out.roots.push_back(std::move(folder));
    out.vault = data_safety::vault_root(settings.data_safety);
    return out;
}

// The data folder's own: the files at its top (the database, its journals,
// the instance file with the bridge's secret), a file that is one of them
// under another name, and a backup's working copy of the database.
bool is_data_folders_own(const fs::path& data_dir, const fs::path& p) {
    std::error_code ec;
    const fs::path target = fs::weakly_canonical(fs::absolute(p, ec), ec);
    if (ec) return true;
    if (target.parent_path() == fs::weakly_canonical(fs::absolute(data_dir, ec), ec)) return true;
    return is_data_folder_own_file(data_dir, p) || path_is_inside(data_dir / "backup-work", p);
}

bool handed_over(const HandedFolders& f, const fs::path& data_dir, const fs::path& p, HandedTo to) {
    if (p.empty() || !p.is_absolute()) return false;
    std::error_code ec;
    const bool folder = fs::is_directory(p, ec);
    if (to == HandedTo::browser && folder) return false;
    if (!folder && is_data_folders_own(data_dir, p)) return false;
    std::vector<fs::path> roots = f.roots;
    if (to == HandedTo::desktop) {
        if (f.vault.is_absolute()) roots.push_back(f.vault);
    } else if (f.vault.is_absolute() && data_safety::is_vault_own_file(f.vault, p)) {
        return false;
    }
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

bool may_hand_over(AppState& state, const fs::path& p, HandedTo to) {
    return handed_over(handed_folders(state), state.data_dir(), p, to);
}

Result<std::string> read_for_browser(AppState& state, const fs::path& p) {
    if (p.empty() || !p.is_absolute()) return no_such_document();
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return no_such_document();
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return no_such_document();
    // The file opened, as the system names it (every link resolved), is the
    // one checked: a link out of the folders leads nowhere, and so does a
    // name swapped for one between a check and the opening.
    const fs::path opened = opened_path_of(fd);
    if (opened.empty() || !may_hand_over(state, opened, HandedTo::browser)) return no_such_document();
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

}  // namespace tb::files
