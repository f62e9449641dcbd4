#pragma once
// Export packages: a tool's documents and reports in a fixed order, closed by
// "manifest.json", built in memory and saved whole by the caller.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.hpp"

namespace tb::docgen {

// (entry name, content). Names are plain file names, unique in the package.
using ExportEntries = std::vector<std::pair<std::string, std::string>>;

// The version of the rules or catalogue a package's figures and texts came
// from, as the tool's own rules or catalogue answer it, under the key its
// manifest uses: inheritance tax writes "rules_version" where the other
// tools write "catalog_version".
struct ManifestVersion {
    std::string_view key;
    std::string_view value;
    static ManifestVersion catalogue(std::string_view version) { return {"catalog_version", version}; }
    static ManifestVersion rules(std::string_view version) { return {"rules_version", version}; }
};

// The manifest text: compact JSON, keys in alphabetical order.
std::string build_export_manifest(std::string_view matter_id, std::string_view tool,
                                  const std::vector<std::string>& files, ManifestVersion version);
// The manifest for these entries (their names in order).
std::string build_export_manifest(std::string_view matter_id, std::string_view tool, const ExportEntries& entries,
                                  ManifestVersion version);

// The archive: every entry Deflate-compressed with one modification time,
// then "manifest.json" last. An entry named "manifest.json" or a repeated
// name fails with the writer's words alone ("invalid Zip archive: Duplicate
// filename"); a name that is empty, holds a control character or leads
// outside the folder it is unpacked in is refused as a Validation error in
// words before the writer sees it. Nothing is written to disk here.
Result<std::string> build_export_zip(const ExportEntries& entries, std::string_view manifest);

}  // namespace tb::docgen
