#include "services/docgen/export_zip.hpp"

#include <algorithm>
#include <ctime>

#include <nlohmann/json.hpp>

#include "services/docgen/zip_io.hpp"

namespace tb::docgen {

std::string build_export_manifest(std::string_view matter_id, std::string_view tool,
                                  const std::vector<std::string>& files, ManifestVersion version) {
    // nlohmann::json objects keep their keys sorted, which is the order wanted.
    nlohmann::json m = nlohmann::json::object();
    m[std::string(version.key)] = std::string(version.value);
    m["files"] = files;
    m["matter_id"] = std::string(matter_id);
    m["tool"] = std::string(tool);
    return m.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string build_export_manifest(std::string_view matter_id, std::string_view tool, const ExportEntries& entries,
                                  ManifestVersion version) {
    std::vector<std::string> files;
    files.reserve(entries.size());
    for (const auto& e : entries) files.push_back(e.first);
    return build_export_manifest(matter_id, tool, files, version);
}

Result<std::string> build_export_zip(const ExportEntries& entries, std::string_view manifest) {
    std::vector<ZipEntry> all;
    all.reserve(entries.size() + 1);
    for (const auto& [name, data] : entries) {
        if (name.empty()) return AppError::validation("An export entry has no file name");
        // The writer takes a name up to its first NUL, so "a\0b" would be
        // stored as "a" while the manifest lists the whole name; no control
        // character makes a file name anyone can open.
        if (std::any_of(name.begin(), name.end(),
                        [](char ch) { return static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f; }))
            return AppError::validation("An export entry name holds a control character, so it is not a plain file name");
        // Whoever unpacks the package must not be led outside their folder.
        if (name.front() == '/' || name.find('\\') != std::string::npos || name == ".." ||
            name.starts_with("../") || name.find("/../") != std::string::npos || name.ends_with("/.."))
            return AppError::validation("Export entry name '" + name + "' is not a plain file name");
        all.push_back({name, data});
    }
    all.push_back({"manifest.json", std::string(manifest)});
    // Level 0 asks the writer for its default Deflate level; every entry
    // carries the one moment the package was made, in UTC.
    auto zip = write_zip(all, ZipWriteOptions{0, false, zip_time_now()});
    // The writer's own words are the whole answer: the tool that asked for
    // the package says nothing more about what went wrong.
    if (!zip.ok()) return AppError::other(zip.error().detail());
    return zip;
}

}  // namespace tb::docgen
