// A matter's requisitions document: open, save, sample data, evaluation,
// preview, and the saved versions of it.
#include "base/text_checks.hpp"
#include "db/record_ids.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/requisitions_on_title/commands/commit.hpp"
#include "modules/requisitions_on_title/db/store.hpp"
#include "modules/requisitions_on_title/db/tables.hpp"
#include "modules/requisitions_on_title/docgen/preview.hpp"
#include "modules/requisitions_on_title/engine/catalogue.hpp"
#include "modules/requisitions_on_title/engine/evaluate.hpp"
#include "modules/requisitions_on_title/engine/sample_data.hpp"
#include "modules/requisitions_on_title/records/history.hpp"
#include "modules/requisitions_on_title/db/seeds.hpp"
#include "repositories/sqlite/matters.hpp"
#include "modules/requisitions_on_title/engine/hub_autofill.hpp"
#include "services/read_db.hpp"
#include "services/read_first.hpp"
#include "json/read_as.hpp"

namespace tb::rot {
namespace {

// An open that fills nothing from the hub is answered from a reader; one
// that fills takes the writer and reads everything again there.
Result<RotMatterDetail> rot_get_detail(AppState& state, std::string matter_id) {
    return read_unless_storing(
        state,
        [&](db::Connection& c) -> Result<std::optional<RotMatterDetail>> {
            TB_TRY(RotMatterDetail d, load_rot_detail(c, matter_id));
            TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
            // The fill is tried on this in-memory copy just to count what it would change. A count
            // above zero drops the copy and returns an empty optional, which hands over to the
            // second step; zero goes on to answer with the document.
            if (apply_hub_to_requisitions_on_title(d, m) > 0) return std::optional<RotMatterDetail>{};
            return std::optional(std::move(d));
        },
        [&](db::Connection& c) -> Result<RotMatterDetail> {
            TB_TRY(RotMatterDetail d, load_rot_detail(c, matter_id));
            TB_TRY(int filled, autofill_requisitions_on_title_detail(c, matter_id, d));
            // The count can be zero here although the reader found something to fill, as another
            // open may have stored it in between; then nothing is announced. The autofill has
            // already stored the document, so it is announced without going through
            // commit_rot_detail.
            if (filled > 0) TB_TRY_VOID(announce_rot_detail(c, state, d));
            return d;
        });
}

// The ids are settled, the checklist rebuilt and the standard items refreshed before the database
// is locked, so the writer is held just for the commit. The rebuild takes the incoming items as
// its last argument along with the mode, property and parties, so the checklist follows the facts
// being saved. The time is set here, whatever the caller sent.
Result<RotMatterDetail> rot_save_detail(AppState& state, RotMatterDetail detail) {
    TB_TRY_VOID(db::ids_for_save(detail.search_results));
    detail.checklist_items = build_rot_checklist(detail.meta.mode, detail.property, detail.parties,
                                                 detail.checklist_items);
    refresh_standard_items(detail);
    detail.updated_at = utc_now();
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) { return commit_rot_detail(c, state, detail); });
}

Result<RotMatterDetail> rot_load_sample_data(AppState& state, std::string matter_id) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<RotMatterDetail> {
        // Seeding shares the transaction with the sample, so a failed load does not leave the
        // defaults behind on their own.
        TB_TRY_VOID(seed_rot_defaults(c));
        return load_rot_sample_data(c, matter_id, state.sync_events());
    });
}

// Works on the stored document, so edits not yet saved do not count.
Result<RotEvaluation> rot_evaluate_checklist(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    TB_TRY(RotMatterDetail d, load_rot_detail(db.conn(), matter_id));
    return evaluate_rot_checklist(d);
}

Result<RotPreview> rot_get_preview_html(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    TB_TRY(RotMatterDetail d, load_rot_detail(db.conn(), matter_id));
    return rot_preview_html(d);
}

Result<RotVersion> rot_save_version(AppState& state, std::string matter_id, std::string label) {
    // Checked before the lock, so a bad label never waits for the writer.
    TB_TRY_VOID(text::check_title_text("Label", label));
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<RotVersion> {
        TB_TRY(RotMatterDetail d, load_rot_detail(c, matter_id));
        // The snapshot is the whole document as JSON, the text rot_restore_version later parses; a
        // change to the fields of RotMatterDetail must still let older snapshots be read.
        return insert_rot_version(c, matter_id, label, json::to_text(d));
    });
}

Result<std::vector<RotVersion>> rot_list_versions(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    return list_rot_versions(db.conn(), matter_id);
}

Result<RotMatterDetail> rot_restore_version(AppState& state, std::string version_id) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<RotMatterDetail> {
        TB_TRY(RotVersion v, get_rot_version(c, version_id));
        // A snapshot that cannot be parsed ends the restore here, before anything is written.
        TB_TRY(RotMatterDetail d, json::from_text_as<RotMatterDetail>(v.snapshot_json, "The saved version"));
        // The version's row decides which matter is written to, over the id inside the snapshot.
        d.matter_id = v.matter_id;
        // Each search result is a row under its id: a version holding one id
        // twice would have its later entry written over the first.
        db::renew_repeated_ids(d.search_results);
        // The checklist goes to the commit as it was saved, without the rebuild rot_save_detail
        // does first.
        return commit_rot_detail(c, state, std::move(d));
    });
}

}  // namespace

// Each name here also stands in kEntries in catalogue.cpp, and the argument names follow the order
// of the parameters after the state.
TB_COMMANDS(requisitions_detail) {
    reg.command("rot_get_detail", rot_get_detail, "matterId");
    reg.command("rot_save_detail", rot_save_detail, "detail");
    reg.command("rot_load_sample_data", rot_load_sample_data, "matterId");
    reg.command("rot_evaluate_checklist", rot_evaluate_checklist, "matterId");
    reg.command("rot_get_preview_html", rot_get_preview_html, "matterId");
    reg.command("rot_save_version", rot_save_version, "matterId", "label");
    reg.command("rot_list_versions", rot_list_versions, "matterId");
    reg.command("rot_restore_version", rot_restore_version, "versionId");
}

}  // namespace tb::rot
