#include "services/export_working_files.hpp"

#include <algorithm>
#include <iostream>
#include <system_error>
#include <vector>

#include "base/staged_file.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/exports_folder.hpp"
#include "services/output_files.hpp"

namespace tb::exports {

namespace fs = std::filesystem;

namespace {

// The folders in which exports write their files, below an export folder:
// the tools' folders of a matter ("court-bundle_<title>_<id>") and of
// matters ("client_pack/<id>").
constexpr int kExportDepth = 2;

// The data folder's own folders the core writes files into: those of
// files::kDataFolderOwnFolders that have no sweep of their own.
constexpr const char* kWrittenDataFolders[] = {"matters",       "templates",      "branding",  "documents",
                                               "portal_signed", "portal_uploads", "graph-sync"};

}  // namespace

std::size_t remove_stale_export_working_files(db::Connection& c, const fs::path& data_dir) {
    auto settings = repo::read_settings(c);
    if (!settings.ok()) return 0;
    std::vector<fs::path> folders = export_folders(c, settings.value());
    folders.push_back(data_dir / "exports");
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    std::size_t removed = 0;
    for (const auto& folder : folders) {
        std::error_code ec;
        if (fs::is_directory(folder, ec)) removed += files::remove_stale_staged_files_below(folder, kExportDepth);
    }
    if (removed)
        std::cerr << "[files] after an interrupted export: removed " << removed
                  << " working files from the export folders\n";
    return removed;
}

std::size_t remove_stale_data_folder_working_files(const fs::path& data_dir) {
    std::vector<std::string> folders(std::begin(kWrittenDataFolders), std::end(kWrittenDataFolders));
    for (auto& name : files::module_data_folders()) folders.push_back(std::move(name));
    std::size_t removed = 0;
    for (const auto& name : folders) {
        std::error_code ec;
        if (fs::symlink_status(data_dir / name, ec).type() != fs::file_type::directory) continue;
        removed += files::remove_stale_staged_folders_below(data_dir / name);
        removed += files::remove_stale_staged_files_below(data_dir / name, -1);
    }
    if (removed)
        std::cerr << "[files] after an interrupted write: removed " << removed
                  << " working files from the data folder\n";
    return removed;
}

}  // namespace tb::exports
