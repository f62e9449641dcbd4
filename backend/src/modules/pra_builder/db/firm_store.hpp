#pragma once
// The firm record the builder's documents print, the matter's export folder
// and the paths the exports resolve. Callers hold the database lock.
#include <filesystem>
#include <optional>
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/pra_builder/records/firm.hpp"

namespace tb::pra {

// From the settings' firm section, the branding's logo and the builder's
// settings row; `export_folder_path` is always set, to the export folder
// (not yet made) the exports of the data folder `data_dir` use, refused as
// exports::checked_exports_folder refuses it; a relative folder is kept as
// it is (trimmed), which pra_exports_dir refuses.
Result<PraFirmSettings> get_pra_settings(db::Connection& c, const std::filesystem::path& data_dir);

// "{base}/{matter id}_{stem of the title}", created. A configured folder must
// be an absolute path; without one the base is "exports" in the data folder.
Result<std::filesystem::path> pra_exports_dir(const std::filesystem::path& data_dir,
                                              const std::optional<std::string>& configured,
                                              const std::string& matter_id, const std::string& title);

// A relative stored path is taken under the data folder.
std::optional<std::filesystem::path> resolve_pra_file_path(const std::filesystem::path& data_dir,
                                                           const std::optional<std::string>& stored);

}  // namespace tb::pra
