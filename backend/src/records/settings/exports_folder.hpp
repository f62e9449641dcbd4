#pragma once
// Where exports land: the firm-wide folder of the settings, else the calling
// tool's own folder, else Documents/Tollbrae/Exports under the user's home
// folder (files::home_folder). Without a home folder there is no default:
// each answer below is then none, and what would write there refuses instead.
// Every chosen folder is created.
#include <filesystem>
#include <optional>
#include <string>

#include "base/error.hpp"
#include "records/settings/settings.hpp"

namespace tb::exports {

// The default export folder, created when missing (none without a home folder).
std::optional<std::string> documents_folder();
// The same, not created.
std::optional<std::filesystem::path> default_exports_folder();
// The export folder for a caller with an optional folder of its own; the
// settings' folder (trimmed) wins. Created when missing; none only when the
// default is wanted and there is none.
std::optional<std::string> exports_folder(const settings::AppSettings& s,
                                          const std::optional<std::string>& own = std::nullopt);
// The folder exports_folder chooses, not created (the health check must not
// create a relative folder in the working folder).
std::optional<std::filesystem::path> chosen_exports_folder(const settings::AppSettings& s,
                                                           const std::optional<std::string>& own = std::nullopt);
// The folder exports_folder uses, not created: a relative choice gives the
// default folder instead.
std::optional<std::filesystem::path> usable_exports_folder(const settings::AppSettings& s,
                                                           const std::optional<std::string>& own = std::nullopt);
// The folder the exports of the data folder `data_dir` write into, not
// created and not judged (exports::checked_exports_folder judges it): a
// relative choice stands for "exports" in the data folder.
std::optional<std::filesystem::path> usable_exports_folder(const settings::AppSettings& s,
                                                           const std::filesystem::path& data_dir,
                                                           const std::optional<std::string>& own = std::nullopt);
// The rule an export folder is held to, at its save and before an export
// writes into it: the one folder rule (services/folder_rule.hpp), which
// exports::checked_exports_folder (services/export_places.hpp) applies.

}  // namespace tb::exports
