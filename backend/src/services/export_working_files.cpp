#include "services/export_working_files.hpp"

#include <algorithm>
#include <iostream>
#include <system_error>
#include <vector>

#include "base/staged_file.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/exports_folder.hpp"

namespace tb::exports {

namespace fs = std::filesystem;

namespace {

// The folders in which exports write their files, below an export folder:
// the tools' folders of a matter ("court-bundle_<title>_<id>") and of
// matters ("client_pack/<id>").
constexpr int kExportDepth = 2;

std::size_t sweep(const fs::path& folder, int depth) {
    std::size_t removed = files::remove_stale_staged_files(folder);
    if (depth == 0) return removed;
    std::error_code ec;
    std::vector<fs::path> below;
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
         it.increment(ec))
        if (it->symlink_status(ec).type() == fs::file_type::directory) below.push_back(it->path());
    for (const auto& f : below) removed += sweep(f, depth - 1);
    return removed;
}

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
        if (fs::is_directory(folder, ec)) removed += sweep(folder, kExportDepth);
    }
    if (removed)
        std::cerr << "[files] after an interrupted export: removed " << removed
                  << " working files from the export folders\n";
    return removed;
}

}  // namespace tb::exports
