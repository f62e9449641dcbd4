#include "services/file_recovery.hpp"

#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/file_names.hpp"
#include "base/staged_file.hpp"
#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "repositories/sqlite/matter_files.hpp"
#include "services/docgen/zip_io.hpp"

namespace tb::files {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPartPrefix = ".tb-copy-";
constexpr std::string_view kPartSuffix = ".part";
constexpr std::string_view kStagingPrefix = "pid-";

bool starts_with(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool ends_with(std::string_view s, std::string_view p) {
    return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}

// A path's components from `from` on, joined by "/".
std::string joined_from(const std::vector<fs::path>& parts, std::size_t from) {
    std::string out;
    for (std::size_t i = from; i < parts.size(); ++i) out += (out.empty() ? "" : "/") + path_text(parts[i]);
    return out;
}

// A stored copy as a row names it: its matter and its place in the matter's
// files folder (its file name, with the folders below "files" when it lies
// deeper), wherever the data folder was when the row was written.
using NamedCopy = std::pair<std::string, std::string>;
Result<NamedCopy> named_copy(const db::Row& r) {
    TB_TRY(auto matter, db::col_text(r, 0));
    TB_TRY(auto path, db::col_text(r, 1));
    const fs::path p(path);
    const std::vector<fs::path> parts(p.begin(), p.end());
    for (std::size_t i = parts.size(); i-- > 0;)
        if (i + 2 < parts.size() && parts[i] == matter && parts[i + 1] == "files")
            return NamedCopy(std::move(matter), joined_from(parts, i + 2));
    return NamedCopy(std::move(matter), path_text(p.filename()));
}

// Moves `file` into `folder` under its own name, numbered when taken.
Result<void> move_into(const fs::path& file, const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return io_error_from_errno(ec.value());
    const std::string name = path_text(file.filename());
    for (int n = 1; n < 100000; ++n) {
        fs::path dest = folder / numbered_file_name(name, n);
        if (fs::symlink_status(dest, ec).type() != fs::file_type::not_found) continue;
        fs::rename(file, dest, ec);
        if (ec) return io_error_from_errno(ec.value());
        return {};
    }
    return AppError::io("No free name in " + path_text(folder) + " for " + name);
}

// Whether `file` is a documents archive the program wrote for `matter_id`:
// its "manifest.json" names the matter. Such an archive keeps the name it was
// written under when the matter's reference or title changes afterwards.
bool documents_archive_of(const fs::path& file, const std::string& matter_id) {
    constexpr std::uint64_t kAny = std::numeric_limits<std::uint64_t>::max();
    auto zip = docgen::ZipReader::open_file(file, docgen::ZipLimits{kAny, kAny, kAny});
    if (!zip.ok()) return false;
    const auto& entries = zip.value().entries();
    for (std::size_t i = entries.size(); i-- > 0;) {
        if (entries[i].name != "manifest.json") continue;
        if (entries[i].size > (64u << 10)) return false;
        auto text = zip.value().read(i);
        if (!text.ok()) return false;
        const auto manifest = nlohmann::json::parse(text.value(), nullptr, false);
        return manifest.is_object() && manifest.contains("matter_id") && manifest["matter_id"] == matter_id &&
               manifest.contains("file_count");
    }
    return false;
}

// "1 file", "2 files".
std::string counted(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string process_folder_name() {
    return std::string(kStagingPrefix) + std::to_string(::getpid()) + "-" + db::new_uuid_v4();
}

bool folder_of_running_process(const std::string& name) {
    if (!starts_with(name, kStagingPrefix)) return false;
    char* end = nullptr;
    long pid = std::strtol(name.c_str() + kStagingPrefix.size(), &end, 10);
    if (*end != '-') return false;
    return other_process_running(pid);
}

fs::path new_upload_staging_folder(const fs::path& data_dir) { return data_dir / "uploads" / process_folder_name(); }

Result<RecoveryReport> recover_unfiled_documents(db::Connection& c, const fs::path& data_dir) {
    RecoveryReport report;
    std::error_code ec;
    const fs::path matters = data_dir / "matters";
    const fs::path uploads = data_dir / "uploads";
    const bool has_matters = fs::is_directory(matters, ec);
    const bool has_uploads = fs::is_directory(uploads, ec);
    if (!has_matters && !has_uploads) return report;

    TB_TRY(auto tx, db::Transaction::begin(c));
    // A copy is named by its matter and its file name: a data folder that
    // has moved since keeps all its documents named.
    std::set<NamedCopy> named;
    TB_TRY(auto rows, db::read_rows<NamedCopy>(c, "SELECT matter_id, file_path FROM matter_files", named_copy));
    named.insert(rows.begin(), rows.end());

    // The stem of each matter's documents archive ("<name>_documents"), read once.
    std::map<std::string, std::string> archive_names;
    auto archive_stem = [&](const std::string& matter_id) -> std::string {
        auto it = archive_names.find(matter_id);
        if (it == archive_names.end()) {
            auto name = repo::documents_archive_name(c, matter_id);
            std::string stem = name.ok() ? name.value().substr(0, name.value().size() - 4) : std::string("\n");
            it = archive_names.emplace(matter_id, std::move(stem)).first;
        }
        return it->second;
    };

    const fs::path recovered = data_dir / "recovered";
    if (has_matters) {
        for (const auto& matter : fs::directory_iterator(matters, ec)) {
            const fs::path folder = matter.path() / "files";
            if (!fs::is_directory(folder, ec)) continue;
            const std::string matter_id = path_text(matter.path().filename());
            // A file in a folder below "files" is filed no differently: the
            // same leftovers, found and moved the same way (folders that are
            // links are not followed).
            std::vector<fs::path> strays;
            for (const auto& entry : fs::recursive_directory_iterator(folder, ec)) {
                if (entry.symlink_status(ec).type() != fs::file_type::regular) continue;
                const std::string name = path_text(entry.path().filename());
                const fs::path rel = entry.path().lexically_relative(folder);
                const std::vector<fs::path> rel_parts(rel.begin(), rel.end());
                const bool at_top = rel_parts.size() == 1;
                // A copy on its way under a working name of a process: the
                // start's sweep of the data folder removes it once that
                // process is gone, and a running one's stays where it is.
                if (is_staged_name(name)) continue;
                // One named before working copies carried their process.
                if (starts_with(name, kPartPrefix) && ends_with(name, kPartSuffix)) {
                    if (fs::remove(entry.path(), ec)) ++report.removed_parts;
                    continue;
                }
                if (named.count({matter_id, joined_from(rel_parts, 0)})) continue;
                // The documents archive is rewritten on every download and has no row
                // (named by the matter's reference and title, by its id before that);
                // it is only ever written at the top of the folder.
                if (at_top && ends_with(name, ".zip") &&
                    (starts_with(name, matter_id + "_documents") || starts_with(name, archive_stem(matter_id)) ||
                     documents_archive_of(entry.path(), matter_id)))
                    continue;
                strays.push_back(rel);
            }
            // Moved after the walk, each under the folders it lay in.
            for (const auto& rel : strays) {
                TB_TRY_VOID(move_into(folder / rel, recovered / matter_id / rel.parent_path()));
                ++report.recovered;
            }
        }
    }
    if (has_uploads) {
        for (const auto& staging : fs::directory_iterator(uploads, ec)) {
            if (folder_of_running_process(path_text(staging.path().filename()))) continue;
            std::vector<fs::path> strays;
            for (const auto& entry : fs::recursive_directory_iterator(staging.path(), ec))
                if (entry.symlink_status(ec).type() == fs::file_type::regular) strays.push_back(entry.path());
            if (staging.symlink_status(ec).type() == fs::file_type::regular) strays.push_back(staging.path());
            for (const auto& f : strays) {
                TB_TRY_VOID(move_into(f, recovered / "uploads"));
                ++report.recovered;
            }
            fs::remove_all(staging.path(), ec);
        }
    }
    tx.rollback();
    // Said only when something was found, as what was found: files a write
    // cut short left behind (a crash, or a write that failed before its row).
    if (report.removed_parts)
        std::cerr << "[files] removed " << counted(report.removed_parts, "unfinished copy", "unfinished copies")
                  << " of a document that a stopped write left in a matter's folder\n";
    if (report.recovered)
        std::cerr << "[files] moved " << counted(report.recovered, "file", "files")
                  << " that no document names, left when a write stopped before filing, to "
                  << path_text(recovered) << "\n";
    return report;
}

}  // namespace tb::files
