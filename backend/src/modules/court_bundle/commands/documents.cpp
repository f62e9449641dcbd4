// Documents into the bundle: files picked on disk, the matter's own
// documents, and the documents proposed for a section.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/court_bundle/commands/commit.hpp"
#include "modules/court_bundle/commands/outside_writer.hpp"
#include "modules/court_bundle/db/imports.hpp"
#include "modules/court_bundle/db/store.hpp"
#include "modules/court_bundle/engine/output.hpp"
#include "repositories/sqlite/matter_files.hpp"
#include "services/matter_files.hpp"
#include "services/read_db.hpp"
#include "services/session.hpp"

namespace tb::court_bundle {
namespace {

constexpr const char* kKeptChanging =
    "The bundle kept changing while the documents were being read; add them again once the edits are saved";

// The items added to the workspace as read and its index settled, with the
// writer free.
Result<BundleWorkspaceDetail> with_items(const WorkspaceReading& r, const std::string& section_key,
                                         const std::vector<BundleItem>& items) {
    BundleWorkspaceDetail d = r.detail;
    TB_TRY_VOID(add_items_to_section(d, section_key, items));
    index_bundle(d, r.title, r.reference);
    return d;
}

// The files are read, counted and copied once, with the writer free; a
// workspace changed meanwhile only has them added again to its new reading.
// All or nothing: when any path fails, the transaction takes back every row
// and the copies already filed into the matter's folder are removed, as are
// those made ahead and never filed. A file the user picked is only read.
// What is filed is put down to the signed-in profile.
Result<BundleWorkspaceDetail> bundle_import_files(AppState& state, std::string matter_id, std::string section_key,
                                                  std::vector<std::string> paths, std::optional<bool> archive,
                                                  std::optional<std::string> named_profile) {
    TB_TRY(const std::optional<std::string> profile_id, session::recorded_actor(state, named_profile));
    std::optional<PickedFiles> picked;
    std::vector<matter::MatterFile> filed;
    TB_TRY(const files::ProgramFolders folders, files::program_folders(state));
    auto r = made_outside_writer(
        state, kKeptChanging, [&](db::Connection& reader) { return read_workspace(reader, matter_id); },
        [&](const WorkspaceReading& reading) -> Result<BundleWorkspaceDetail> {
            if (!picked) {
                TB_TRY(auto read_now, pick_files(folders, reading.detail, section_key, paths,
                                                 archive.value_or(false)));
                picked.emplace(std::move(read_now));
            }
            return with_items(reading, section_key, picked->items);
        },
        [&](db::Connection& c) { return workspace_stamp(c, matter_id); },
        [&](db::Connection& c, const WorkspaceReading&, BundleWorkspaceDetail& d) -> Result<BundleWorkspaceDetail> {
            const std::size_t earlier = filed.size();
            TB_TRY_VOID(file_picked_files(c, state.data_dir(), d, *picked, profile_id, filed));
            // Each document filed travels as a document of the matter, as an
            // upload to the documents tab does; the bundle as the bundle's.
            for (std::size_t k = earlier; k < filed.size(); ++k)
                TB_TRY_VOID(files::record_filed_document(c, filed[k], state.sync_events()));
            TB_TRY(BundleWorkspaceDetail stored, save_bundle_detail(c, d));
            TB_TRY_VOID(commit_workspace(c, state, stored));
            return stored;
        });
    if (!r.ok())
        for (const auto& f : filed) repo::discard_stored_copy(state.data_dir(), f);
    return r;
}

// The documents' files are counted with the writer free; the store takes
// them only while the workspace and the documents read as they did.
Result<BundleWorkspaceDetail> bundle_import_matter_files(AppState& state, std::string matter_id,
                                                         std::string section_key, std::vector<std::string> ids) {
    struct Chosen : WorkspaceReading {
        std::vector<BundleItem> items;
    };
    auto stamp = [&](db::Connection& c) -> Result<std::string> {
        TB_TRY(std::string workspace, workspace_stamp(c, matter_id));
        TB_TRY(std::string documents, matter_files_stamp(c, matter_id, ids));
        return workspace + "\n" + documents;
    };
    return made_outside_writer(
        state, kKeptChanging,
        [&](db::Connection& reader) -> Result<Chosen> {
            Chosen chosen;
            TB_TRY(static_cast<WorkspaceReading&>(chosen), read_workspace(reader, matter_id));
            TB_TRY(chosen.items, read_matter_file_items(reader, chosen.detail, matter_id, section_key, ids));
            TB_TRY(chosen.stamp, stamp(reader));
            return chosen;
        },
        [&](Chosen& chosen) -> Result<BundleWorkspaceDetail> {
            count_pages(chosen.items);
            return with_items(chosen, section_key, chosen.items);
        },
        stamp,
        [&](db::Connection& c, const Chosen&, BundleWorkspaceDetail& d) -> Result<BundleWorkspaceDetail> {
            TB_TRY(BundleWorkspaceDetail stored, save_bundle_detail(c, d));
            TB_TRY_VOID(commit_workspace(c, state, stored));
            return stored;
        });
}

Result<std::vector<BundleSuggestion>> bundle_suggest_documents(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    return suggest_documents(db.conn(), matter_id);
}

}  // namespace

TB_COMMANDS(court_bundle_documents) {
    reg.command("bundle_import_files", bundle_import_files, "matterId", "sectionKey", "paths", "archiveToDocumentRoom",
                "profileId");
    reg.command("bundle_import_matter_files", bundle_import_matter_files, "matterId", "sectionKey", "matterFileIds");
    reg.command("bundle_suggest_documents", bundle_suggest_documents, "matterId");
}

}  // namespace tb::court_bundle
