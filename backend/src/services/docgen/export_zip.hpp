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

// The manifest text: compact JSON, keys in alphabetical order. Inheritance tax
// writes "rules_version" where every other tool writes "catalog_version".
std::string build_export_manifest(std::string_view matter_id, std::string_view tool,
                                  const std::vector<std::string>& files, bool rules_version = false);
// The manifest for these entries (their names in order).
std::string build_export_manifest(std::string_view matter_id, std::string_view tool, const ExportEntries& entries,
                                  bool rules_version = false);

// The archive: every entry Deflate-compressed with one modification time,
// then "manifest.json" last. An entry named "manifest.json" or a repeated
// name fails (Archive, "invalid Zip archive: Duplicate filename"); nothing is
// written to disk here.
Result<std::string> build_export_zip(const ExportEntries& entries, std::string_view manifest);

}  // namespace tb::docgen
