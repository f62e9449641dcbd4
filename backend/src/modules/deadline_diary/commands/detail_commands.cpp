// A matter's diary document: opened (with the hub's address and a fresh sync
// from the other tools), saved, filled with sample content, versioned and
// restored, and its audit log. Each write is one transaction.
#include "base/text_checks.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/deadline_diary/db/deadline_store.hpp"
#include "modules/deadline_diary/db/detail_store.hpp"
#include "modules/deadline_diary/db/diary_autofill.hpp"
#include "modules/deadline_diary/db/sample.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/exports_folder.hpp"
#include "services/read_db.hpp"

namespace tb::diary {
namespace {

// Opens, saves, versions and restores a matter's diary through the detail store. Opening counts as
// a write: it takes the database lock and runs the load and the autofill in one transaction,
// whereas listing versions or the audit log uses a reader from read_db. Opening, saving, loading
// the sample and restoring also pass state.sync_events() down to the store.
Result<DdMatterDetail> dd_get_detail(AppState& state, std::string matter_id) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<DdMatterDetail> {
        TB_TRY(DdMatterDetail d, load_diary_detail(c, matter_id));
        // Works on the detail just loaded, so it has to come after the load. If it fails, the
        // command fails too, and the loaded diary is not returned without it.
        TB_TRY_VOID(autofill_deadline_diary_detail(c, matter_id, d, &state.sync_events()));
        return d;
    });
}

Result<DdMatterDetail> dd_save_detail(AppState& state, DdMatterDetail detail) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<DdMatterDetail> {
        // The answer is the detail the store returns, so the page should carry on from that one
        // and not from the copy it sent.
        TB_TRY(DdMatterDetail stored, save_diary_detail(c, detail, &state.sync_events()));
        return stored;
    });
}

Result<DdMatterDetail> dd_load_sample_data(AppState& state, std::string matter_id) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<DdMatterDetail> {
        TB_TRY(DdMatterDetail d, load_diary_sample_data(c, matter_id, &state.sync_events()));
        return d;
    });
}

Result<DiaryVersion> dd_save_version(AppState& state, std::string matter_id, std::string label,
                                     std::optional<std::string> snapshot_json) {
    // Checked before the lock is taken, so a label that is refused never waits for the database.
    TB_TRY_VOID(text::check_title_text("Label", label));
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<DiaryVersion> {
        // A snapshot sent is stored without reading the matter's diary: the
        // matter is looked for first, so a missing one is refused in words.
        TB_TRY_VOID(repo::read_matter(c, matter_id));
        // The snapshot is optional and passed on as it came; this command neither parses nor
        // checks it.
        return save_diary_version(c, matter_id, label, snapshot_json);
    });
}

Result<std::vector<DiaryVersion>> dd_list_versions(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    return list_diary_versions(db.conn(), matter_id);
}

// Only the version id is sent, so the matter to restore is settled by the store from that version,
// and the page learns the outcome from the detail returned.
Result<DdMatterDetail> dd_restore_version(AppState& state, std::string version_id) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<DdMatterDetail> {
        TB_TRY(DdMatterDetail d, restore_diary_version(c, version_id, &state.sync_events()));
        return d;
    });
}

Result<std::vector<DiaryAuditEntry>> dd_list_audit_log(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    return list_dd_audit_log(db.conn(), matter_id);
}

}  // namespace

// Argument names are matched to parameters by position, so a parameter added or moved above needs
// the same change here. The exports path command registers a function of the exports service
// directly and names no arguments, in line with its kNoArguments flag in the catalogue.
TB_COMMANDS(deadline_diary_detail) {
    reg.command("dd_get_detail", dd_get_detail, "matterId");
    reg.command("dd_save_detail", dd_save_detail, "detail");
    reg.command("dd_load_sample_data", dd_load_sample_data, "matterId");
    reg.command("dd_save_version", dd_save_version, "matterId", "label", "snapshotJson");
    reg.command("dd_list_versions", dd_list_versions, "matterId");
    reg.command("dd_restore_version", dd_restore_version, "versionId");
    reg.command("dd_list_audit_log", dd_list_audit_log, "matterId");
    reg.command("dd_get_default_exports_path", exports::resolve_default_exports_path);
}

}  // namespace tb::diary
