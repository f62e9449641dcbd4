// Saved versions of the workspace, review comments on its items, and the
// sample bundle.
#include "base/text_checks.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/court_bundle/commands/commit.hpp"
#include "modules/court_bundle/db/sample.hpp"
#include "modules/court_bundle/db/store.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/read_db.hpp"
#include "json/read_as.hpp"

namespace tb::court_bundle {
namespace {

Result<BundleVersion> bundle_save_version(AppState& state, std::string matter_id, std::string label) {
    TB_TRY_VOID(text::check_title_text("Label", label));
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<BundleVersion> {
        TB_TRY(BundleWorkspaceDetail d, load_bundle_detail(c, matter_id));
        return insert_bundle_version(c, matter_id, label, json::to_text(d));
    });
}

Result<std::vector<BundleVersion>> bundle_list_versions(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    return list_bundle_versions(db.conn(), matter_id);
}

// The snapshot goes back into the version's own matter, whatever it names.
Result<BundleWorkspaceDetail> bundle_restore_version(AppState& state, std::string version_id) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<BundleWorkspaceDetail> {
        TB_TRY(BundleVersion v, read_bundle_version(c, version_id));
        TB_TRY(BundleWorkspaceDetail d, json::from_text_as<BundleWorkspaceDetail>(v.snapshot_json, "The saved version"));
        d.matter_id = v.matter_id;
        // A snapshot taken before the reads renewed repeats can hold one id
        // twice: it is stored as it reads, or a matter handed on before the
        // next page save would carry a row the other installation refuses.
        renew_repeated_bundle_ids(d);
        TB_TRY(BundleWorkspaceDetail stored, save_bundle_detail(c, d));
        TB_TRY_VOID(commit_workspace(c, state, stored));
        return stored;
    });
}

Result<std::vector<BundleComment>> bundle_list_comments(AppState& state, std::string matter_id, std::string bundle_id) {
    TB_TRY(auto db, read_db(state));
    return list_bundle_comments(db.conn(), matter_id, bundle_id);
}

// The comment's author is whoever is signed in: the `profileId` the page
// sends is not taken, since any caller of the bridge could name anyone. The
// bundle and item are references into the workspace and are not looked up:
// a comment outlives the item it was made on, and one made on an item the
// workspace no longer holds is kept all the same. The matter must exist.
Result<BundleComment> bundle_add_comment(AppState& state, std::string matter_id, std::string bundle_id,
                                         std::string item_id, std::string body, std::optional<std::string>) {
    // Not looked up, the two ids are still held to the rule of every id a
    // caller stores: nothing that turns the text around or breaks its line.
    TB_TRY_VOID(text::check_id_text("Bundle id", bundle_id));
    TB_TRY_VOID(text::check_id_text("Item id", item_id));
    const Session session = state.session();
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<BundleComment> {
        TB_TRY_VOID(repo::read_matter(c, matter_id));
        return insert_bundle_comment(c, matter_id, bundle_id, item_id, session.profile_id, body);
    });
}

Result<BundleComment> bundle_resolve_comment(AppState& state, std::string comment_id, bool resolved) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(),
                              [&](db::Connection& c) { return set_bundle_comment_resolved(c, comment_id, resolved); });
}

// The sample is made on a reader, its index settled with the writer free,
// and stored in a short write unless the workspace changed meanwhile.
Result<BundleWorkspaceDetail> bundle_load_sample_data(AppState& state, std::string matter_id) {
    PreparedBundleSample sample;
    {
        TB_TRY(auto reader, read_db(state));
        TB_TRY(sample, prepare_bundle_sample(reader.conn(), matter_id, utc_today()));
    }
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<BundleWorkspaceDetail> {
        TB_TRY(BundleWorkspaceDetail stored, store_bundle_sample(c, sample));
        TB_TRY_VOID(commit_workspace(c, state, stored));
        return stored;
    });
}

}  // namespace

TB_COMMANDS(court_bundle_history) {
    reg.command("bundle_save_version", bundle_save_version, "matterId", "label");
    reg.command("bundle_list_versions", bundle_list_versions, "matterId");
    reg.command("bundle_restore_version", bundle_restore_version, "versionId");
    reg.command("bundle_list_comments", bundle_list_comments, "matterId", "bundleId");
    reg.command("bundle_add_comment", bundle_add_comment, "matterId", "bundleId", "itemId", "body", "profileId");
    reg.command("bundle_resolve_comment", bundle_resolve_comment, "commentId", "resolved");
    reg.command("bundle_load_sample_data", bundle_load_sample_data, "matterId");
}

}  // namespace tb::court_bundle
