#pragma once
// Where exports land: the firm-wide folder of the settings, else the calling
// tool's own folder, else Documents/Tollbrae/Exports under the user's profile
// folder (USERPROFILE, else HOME, else "."). Every chosen folder is created.
#include <filesystem>
#include <optional>
#include <string>

#include "base/error.hpp"
#include "records/settings/settings.hpp"

namespace tb::exports {

// The default export folder; created when missing; never fails.
std::string documents_folder();
// The same, not created.
std::filesystem::path default_exports_folder();
// The export folder for a caller with an optional folder of its own; the
// settings' folder (trimmed) wins. Created when missing; never fails.
std::string exports_folder(const settings::AppSettings& s, const std::optional<std::string>& own = std::nullopt);
// The folder exports_folder chooses for the settings alone, not created (the
// health check must not create a relative folder in the working folder).
std::filesystem::path chosen_exports_folder(const settings::AppSettings& s);
// The folder exports_folder uses, not created: a relative choice gives the
// default folder instead.
std::filesystem::path usable_exports_folder(const settings::AppSettings& s,
                                            const std::optional<std::string>& own = std::nullopt);
// The settings' export folder as the user saves it: blank, or a full path
// that is (or can be made) a folder; Validation otherwise.
Result<void> check_export_folder_setting(const settings::AppSettings& s);
// As exports_folder, but always an existing absolute folder: a relative
// result is replaced by "exports" under the application data folder. Io when
// the folder cannot be created.
Result<std::string> service_exports_folder(const settings::AppSettings& s, const std::filesystem::path& data_dir,
                                           const std::optional<std::string>& own = std::nullopt);

}  // namespace tb::exports
