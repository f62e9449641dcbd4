#include "services/data_safety/folders.hpp"

#include <mutex>
#include <tuple>

#include "base/home_folder.hpp"
#include "services/data_safety/backup.hpp"
#include "services/data_safety/vault.hpp"
#include "services/folder_rule.hpp"

namespace tb::data_safety {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kChangeVault = ". Choose another data safety folder in Settings → Firm Details → Data safety.";
constexpr std::string_view kChooseVault = ". Choose a data safety folder in Settings → Firm Details → Data safety.";
constexpr std::string_view kChangeSync = ". Choose another sync folder in Settings → Cloud Sync.";

// The vault's default folder: where it stands when none is set, which
// passes wherever the profile folder puts it; none without a home folder.
std::optional<fs::path> default_vault() { return vault_root(settings::DataSafetySettings{}); }

}  // namespace

Result<fs::path> usable_vault_root(const settings::AppSettings& s, const fs::path& data_dir) {
    if (!folders::setting_text(s.data_safety.folder_path)) {
        if (auto folder = default_vault()) return *folder;
        // Never "Documents/Tollbrae" in whatever folder the program was
        // started from: a save stands and reports this as the vault's failure.
        return AppError::validation(std::string(folders::label(folders::Setting::vault)) +
                                    std::string(files::kNoHomeFolder) + std::string(kChooseVault));
    }
    // Every save's vault copy passes here, under the writer: the verdict of
    // the last folder judged is kept, for as long as nothing it was judged
    // beside has changed.
    using Key = std::tuple<std::optional<std::string>, std::optional<std::string>, bool, fs::path>;
    static std::mutex mutex;
    static std::optional<std::pair<Key, Result<fs::path>>> last;
    Key key{s.data_safety.folder_path, s.export_.folder_path, s.data_safety.enabled, data_dir};
    std::lock_guard lock(mutex);
    if (last && last->first == key) return last->second;
    auto judged = folders::folder_in_use(folders::Setting::vault, s.data_safety.folder_path, data_dir,
                                         {{program_folders(s, data_dir)}, default_vault().value_or(fs::path()),
                                          std::string(kChangeVault)});
    // A folder set is always named when the rule passes it.
    Result<fs::path> root = judged.ok() ? Result<fs::path>(judged.value().value_or(fs::path()))
                                        : Result<fs::path>(judged.error());
    last.emplace(std::move(key), root);
    return root;
}

std::optional<std::string> configured_sync_folder(const settings::SyncSettings& sync) {
    return folders::setting_text(sync.folder_path);
}

Result<std::optional<fs::path>> usable_sync_folder(const settings::AppSettings& s, const fs::path& data_dir) {
    if (!configured_sync_folder(s.sync)) return std::optional<fs::path>{};
    return folders::folder_in_use(folders::Setting::sync, s.sync.folder_path, data_dir,
                                  {{program_folders(s, data_dir)}, {}, std::string(kChangeSync)});
}

Result<void> keep_safety_folders(settings::AppSettings& incoming, const settings::AppSettings& stored,
                                 const fs::path& data_dir) {
    const folders::Judged beside{{program_folders(stored, data_dir), program_folders(incoming, data_dir)},
                                 {},
                                 {}};
    auto keep = [&](folders::Setting setting, std::optional<std::string>& folder, const std::optional<std::string>& was,
                    const fs::path& default_folder) -> Result<void> {
        // Kept as typed, as the rest of the document is: every use reads it
        // through the rule, trimmed, a blank one as none.
        if (folders::setting_text(folder) != folders::setting_text(was)) {
            folders::Judged judged = beside;
            judged.default_folder = default_folder;
            TB_TRY_VOID(folders::folder_in_use(setting, folder, data_dir, judged));
        }
        return {};
    };
    TB_TRY_VOID(keep(folders::Setting::vault, incoming.data_safety.folder_path, stored.data_safety.folder_path,
                     default_vault().value_or(fs::path())));
    return keep(folders::Setting::sync, incoming.sync.folder_path, stored.sync.folder_path, {});
}

}  // namespace tb::data_safety
