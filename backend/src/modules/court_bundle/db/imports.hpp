#pragma once
// Documents into a section of the active bundle: files picked on disk
// (optionally filed into the matter's documents first) and documents the
// matter already holds; and the matter documents proposed for a section.
// The files are read (and copied) outside the writer; only their items and
// filings are stored in it.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/court_bundle/records/bundle.hpp"
#include "records/matter/matter.hpp"
#include "repositories/sqlite/prepared_copies.hpp"
#include "services/chosen_file.hpp"

namespace tb::court_bundle {

// Appends the item to the section of the active bundle. Validation "No
// active bundle" / "Section not found: <key>", and the index section's
// refusal (kIndexSectionRefusal): the tool makes that section itself.
Result<void> add_item_to_section(BundleWorkspaceDetail& d, const std::string& section_key, BundleItem item);

// The files picked on disk, read with the writer free: each checked and its
// pages counted, in order; when they go into the matter's documents, copied
// ahead (made and flushed) into the matter's folder, so that their filing
// only names the copies. A copy never filed is removed with `copies`. A
// path that names no file fails the whole import ("Not found: File not
// found: <path>"), and so does a section the workspace lacks.
struct PickedFiles {
    std::vector<std::string> paths;
    std::vector<BundleItem> items;  // one per path; an archived one's file is named when it is filed
    bool archive = false;
    std::unique_ptr<repo::PreparedCopies> copies;
    // The checked copies an archived file is filed from (see ReceivedUpload::copy).
    std::vector<std::unique_ptr<files::ReceivedUpload>> staged;
};
Result<PickedFiles> pick_files(const files::ProgramFolders& folders, const BundleWorkspaceDetail& d,
                               const std::string& section_key, const std::vector<std::string>& paths, bool archive);

// The picked items appended to the section of the active bundle.
Result<void> add_items_to_section(BundleWorkspaceDetail& d, const std::string& section_key,
                                  const std::vector<BundleItem>& items);

// In the write that stores the import: files the archived ones among the
// matter's documents, in order, and points their items at the filed copies
// (listed in `filed` as they are made, so a caller whose transaction rolls
// back can remove them). An item whose filed name gives it another title
// than the one it was indexed with has the index rebuilt here.
Result<void> file_picked_files(db::Connection& c, const std::filesystem::path& data_dir, BundleWorkspaceDetail& d,
                               const PickedFiles& picked, const std::optional<std::string>& profile_id,
                               std::vector<matter::MatterFile>& filed);

// The matter's own documents chosen for a section, read on a reader: one
// item per live document of the matter ("Not found: Document not found" for
// an id that names none), its pages not yet counted.
Result<std::vector<BundleItem>> read_matter_file_items(db::Connection& c, const BundleWorkspaceDetail& d,
                                                       const std::string& matter_id, const std::string& section_key,
                                                       const std::vector<std::string>& ids);
// What those documents are, as stored: the import's store compares it again.
Result<std::string> matter_files_stamp(db::Connection& c, const std::string& matter_id,
                                       const std::vector<std::string>& ids);
// Counts each item's pages from its file, with the writer free.
void count_pages(std::vector<BundleItem>& items);

// At most 25 matter documents in no bundle yet, by the keyword rules of
// their name and category, highest score first.
Result<std::vector<BundleSuggestion>> suggest_documents(db::Connection& c, const std::string& matter_id);

}  // namespace tb::court_bundle
