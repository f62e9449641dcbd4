#pragma once
// Documents into a section of the active bundle: files picked on disk
// (optionally filed into the matter's documents first) and documents the
// matter already holds; and the matter documents proposed for a section.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/court_bundle/records/bundle.hpp"
#include "records/matter/matter.hpp"

namespace tb::court_bundle {

// Appends the item to the section of the active bundle. Validation "No
// active bundle" / "Section not found: <key>".
Result<void> add_item_to_section(BundleWorkspaceDetail& d, const std::string& section_key, BundleItem item);

// One item per path, in order, the index rebuilt and the workspace saved.
// A path that names no file fails the whole import ("Not found: File not
// found: <path>"). Files filed into the matter are listed in `filed` as
// they are made, so a caller whose transaction rolls back can remove their
// copies.
Result<BundleWorkspaceDetail> import_files(db::Connection& c, const std::filesystem::path& data_dir,
                                           const std::string& matter_id, const std::string& section_key,
                                           const std::vector<std::string>& paths, bool archive,
                                           const std::optional<std::string>& profile_id,
                                           std::vector<matter::MatterFile>& filed);
// One item per live document of the matter ("Query returned no rows" for
// an id that names none).
Result<BundleWorkspaceDetail> import_matter_files(db::Connection& c, const std::string& matter_id,
                                                  const std::string& section_key, const std::vector<std::string>& ids);

// At most 25 matter documents in no bundle yet, by the keyword rules of
// their name and category, highest score first.
Result<std::vector<BundleSuggestion>> suggest_documents(db::Connection& c, const std::string& matter_id);

}  // namespace tb::court_bundle
