// Labelled snapshots of a matter's searches document, and restoring one.
#include "base/text_checks.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/searches_due_diligence/commands/persist.hpp"
#include "modules/searches_due_diligence/db/store.hpp"
#include "modules/searches_due_diligence/db/versions_store.hpp"
#include "services/read_db.hpp"
#include "json/read_as.hpp"

namespace tb::sdd {
namespace {

// The snapshot is the document as a load gives it: for a matter without a
// stored document, the new one (nothing is stored for it).
Result<SddVersion> sdd_save_version(AppState& state, std::string matter_id, std::string label) {
    TB_TRY_VOID(text::check_title_text("Label", label));
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<SddVersion> {
        TB_TRY(SddDetail d, load_sdd_detail(c, matter_id));
        return insert_sdd_version(c, matter_id, label, json::to_text(d));
    });
}

Result<std::vector<SddVersion>> sdd_list_versions(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    return list_sdd_versions(db.conn(), matter_id);
}

// The version's matter gets the snapshot, whatever matter the snapshot names;
// the checklist comes back in line with today's catalogue.
Result<SddDetail> sdd_restore_version(AppState& state, std::string version_id) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<SddDetail> {
        TB_TRY(SddVersion v, read_sdd_version(c, version_id));
        TB_TRY(SddDetail d, json::from_text_as<SddDetail>(v.snapshot_json, "The saved version"));
        d.matter_id = v.matter_id;
        return store_sdd_document(c, state, d);
    });
}

}  // namespace

TB_COMMANDS(sdd_versions) {
    reg.command("sdd_save_version", sdd_save_version, "matterId", "label");
    reg.command("sdd_list_versions", sdd_list_versions, "matterId");
    reg.command("sdd_restore_version", sdd_restore_version, "versionId");
}

}  // namespace tb::sdd
