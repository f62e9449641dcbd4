#pragma once
// The data-safety vault's folder and the sync folder as the one rule of
// every folder a setting keeps has them (services/folder_rule.hpp): used
// trimmed, blank for none (the vault then takes its default folder), never a
// relative one (it would land wherever the program was started), never the
// data folder or anything in it, the vault's copies or backups, the export
// folder's backups or one of the program's own files. A settings save keeps
// them so; the vault's writers and every sync step judge the stored folder
// again before writing into it, so that one an older build stored is
// refused, never written to or swapped for another.
#include <filesystem>
#include <optional>

#include "base/error.hpp"
#include "records/settings/settings.hpp"

namespace tb::data_safety {

// The vault's root for the settings `s` of the data folder `data_dir`: the
// default folder when none is set; a stored one the rule refuses is refused
// in its words, followed by ". Choose another data safety folder in
// Settings → Firm Details → Data safety.".
Result<std::filesystem::path> usable_vault_root(const settings::AppSettings& s,
                                                const std::filesystem::path& data_dir);

// Whether a sync folder is set: the `sync` section's folder trimmed, none
// when it is unset or only blanks. Whether it may be used is
// `usable_sync_folder`'s to judge.
std::optional<std::string> configured_sync_folder(const settings::SyncSettings& sync);

// The sync folder of the settings `s`: none when unset; refused as the rule
// refuses it, followed by ". Choose another sync folder in Settings → Cloud
// Sync.".
Result<std::optional<std::filesystem::path>> usable_sync_folder(const settings::AppSettings& s,
                                                                const std::filesystem::path& data_dir);

// A settings save: the vault's folder and the sync folder of `incoming`
// kept as typed (used trimmed, none when blank). One that differs from the folder `stored`
// is judged beside the places of both (the save may move the vault too), in
// the rule's words; an unchanged one is left as it was (its use refuses it).
Result<void> keep_safety_folders(settings::AppSettings& incoming, const settings::AppSettings& stored,
                                 const std::filesystem::path& data_dir);

}  // namespace tb::data_safety
