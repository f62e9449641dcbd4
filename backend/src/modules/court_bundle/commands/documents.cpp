// Documents into the bundle: files picked on disk, the matter's own
// documents, and the documents proposed for a section.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/court_bundle/commands/commit.hpp"
#include "modules/court_bundle/db/imports.hpp"
#include "repositories/sqlite/matter_files.hpp"
#include "services/read_db.hpp"

namespace tb::court_bundle {
namespace {

// All or nothing: when any path fails, the transaction takes back every row
// and the copies already filed into the matter's folder are removed.
Result<BundleWorkspaceDetail> bundle_import_files(AppState& state, std::string matter_id, std::string section_key,
                                                  std::vector<std::string> paths, std::optional<bool> archive,
                                                  std::optional<std::string> profile_id) {
    TB_TRY(auto db, state.lock_db());
    std::vector<matter::MatterFile> filed;
    auto r = db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<BundleWorkspaceDetail> {
        TB_TRY(BundleWorkspaceDetail stored, import_files(c, state.data_dir(), matter_id, section_key, paths,
                                                          archive.value_or(false), profile_id, filed));
        TB_TRY_VOID(commit_workspace(c, state, stored, Stamp::matter));
        return stored;
    });
    if (!r.ok())
        for (const auto& f : filed) repo::discard_stored_copy(state.data_dir(), f);
    return r;
}

Result<BundleWorkspaceDetail> bundle_import_matter_files(AppState& state, std::string matter_id,
                                                         std::string section_key, std::vector<std::string> ids) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<BundleWorkspaceDetail> {
        TB_TRY(BundleWorkspaceDetail stored, import_matter_files(c, matter_id, section_key, ids));
        TB_TRY_VOID(commit_workspace(c, state, stored, Stamp::matter));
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
