#pragma once
// The court bundle's stores over its own tables: each matter's workspace
// (`cb_matter_data`, mirrored key-sorted into the matter's tool data), the
// settings row, the template rows, saved versions and item comments.
// Callers hold the database lock and own the transaction.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/court_bundle/records/bundle.hpp"
#include "records/templates/template_records.hpp"
#include "services/export_places.hpp"

namespace tb::court_bundle {

// A new workspace, not stored: one "Main bundle" of the book of pleadings,
// the initial meta, both times now.
BundleWorkspaceDetail initial_workspace(const std::string& matter_id);

// The stored workspace (or a new one) with the active bundle normalised. A
// missing matter: NotFound "Matter not found: <id>"; a stored text that does
// not read: Serialization.
Result<BundleWorkspaceDetail> load_bundle_detail(db::Connection& c, const std::string& matter_id);
// Refuses what check_bundle_contents refuses, stores the six document members,
// rewrites the "court-bundle" tool-data copy and answers the workspace as
// loaded again. Neither touches the matter nor announces the change.
Result<BundleWorkspaceDetail> save_bundle_detail(db::Connection& c, const BundleWorkspaceDetail& d);
// Gives each bundle, and each item of a bundle, that repeats an id earlier in
// its list an id of its own, the same on every read (db::renew_repeated_ids).
void renew_repeated_bundle_ids(BundleWorkspaceDetail& d);
// A row of cb_matter_data arriving with a matter (published::RowCheck): its
// stored document read as a save stores it and checked as a save checks it,
// each bundle's and item's id held to a save's id rule (a repeat excepted).
Result<void> check_bundle_row(const nlohmann::json& row);
// The same row as its matter travels (published::RowRead): its stored
// document with each repeated id renewed as load_bundle_detail renews it.
void read_bundle_row(nlohmann::json& row);
// The key-sorted copy the tool data holds, as stored by the last save.
std::string tool_data_copy(const BundleWorkspaceDetail& d);

Result<BundleSettings> load_bundle_settings(db::Connection& c);
Result<BundleSettings> save_bundle_settings(db::Connection& c, const BundleSettings& s);
// The same with `updated_at` the time given: the start's seeding writes the
// settings row and the templates under the one time it took.
Result<BundleSettings> save_bundle_settings(db::Connection& c, const BundleSettings& s, const std::string& now);
Result<std::vector<BundleTemplate>> load_bundle_templates(db::Connection& c);

// What the exports and the preview are made with: the firm's details and
// its colours, the tool's settings, and the folder the matter's export
// folders go under (made when missing; judged first for an export, taken as
// the settings choose it for the preview, which writes nothing there).
struct BundleOutputSettings {
    templates::DocSettingsBase firm;  // the firm's details and colours, as every tool's documents take them
    BundleSettings settings;          // as load_bundle_settings gives them
    std::string exports_dir;
};
// The application settings, the branding and the tool's settings, read in
// that order; the first failure is answered as it is, so no export or
// preview is made from details that do not read.
Result<BundleOutputSettings> load_bundle_output_settings(db::Connection& c, const std::filesystem::path& data_dir,
                                                         exports::FolderUse use = exports::FolderUse::written);

// Rebuilds the index with the index document's own pages counted, from the
// matter's title and reference as the index document prints them; when that
// document cannot be drawn the index is rebuilt as one page long. Errors:
// the matter's read.
Result<void> index_workspace(db::Connection& c, BundleWorkspaceDetail& d);

// What an export of the matter's bundle is made from, as stored: the
// workspace's row and the tool's settings. An export is made outside the
// writer from one reading of these; when they read otherwise by the time
// its row would be stored, the export is stale and nothing of it is kept.
Result<std::string> export_inputs_stamp(db::Connection& c, const std::string& matter_id);

// The matter's title and reference, which the index document prints (and
// so lays out): an index settled outside the writer was settled for them.
Result<std::string> index_inputs_stamp(db::Connection& c, const std::string& matter_id);
// Both: what work on the workspace made outside the writer, such as an
// import, a change of template or the compliance check, was made from.
Result<std::string> workspace_stamp(db::Connection& c, const std::string& matter_id);

// The workspace as read for work made outside the writer, with the title
// and reference its index document prints and the stamp it was read at.
struct WorkspaceReading {
    BundleWorkspaceDetail detail;
    std::string title;
    std::optional<std::string> reference;
    std::string stamp;  // workspace_stamp
};
Result<WorkspaceReading> read_workspace(db::Connection& c, const std::string& matter_id);

// One row of the export log; rows are only ever inserted. An absent bundle,
// manifest or e-filing text is stored as NULL.
Result<void> record_bundle_export(db::Connection& c, const std::string& matter_id,
                                  const std::optional<std::string>& bundle_id, const std::string& export_type,
                                  const std::string& file_path, const std::optional<std::string>& manifest_json,
                                  const std::optional<std::string>& e_filing_metadata_json = std::nullopt);

// The matter's export folder "court-bundle_<first 40 characters of the title,
// made safe>_<matter id>" under `base` (under "exports" in the data folder
// when `base` is none or empty), made with its parents. Io when it cannot be.
Result<std::filesystem::path> bundle_exports_dir(const std::filesystem::path& data_dir,
                                                 const std::optional<std::string>& base, const std::string& title,
                                                 const std::string& matter_id);

Result<BundleVersion> insert_bundle_version(db::Connection& c, const std::string& matter_id, const std::string& label,
                                            const std::string& snapshot_json);
Result<std::vector<BundleVersion>> list_bundle_versions(db::Connection& c, const std::string& matter_id);
// The live version; none: "Not found: Version not found".
Result<BundleVersion> read_bundle_version(db::Connection& c, const std::string& version_id);

Result<BundleComment> insert_bundle_comment(db::Connection& c, const std::string& matter_id,
                                            const std::string& bundle_id, const std::string& item_id,
                                            const std::optional<std::string>& profile_id, const std::string& body);
Result<std::vector<BundleComment>> list_bundle_comments(db::Connection& c, const std::string& matter_id,
                                                        const std::string& bundle_id);
Result<BundleComment> set_bundle_comment_resolved(db::Connection& c, const std::string& comment_id, bool resolved);

}  // namespace tb::court_bundle
