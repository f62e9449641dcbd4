// A matter's intake after finalising, labelled versions of an intake, and
// the intake settings.
#include "base/text_checks.hpp"
#include "db/record_ids.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/matter_intake/commands/access.hpp"
#include "modules/matter_intake/db/directory.hpp"
#include "modules/matter_intake/db/store.hpp"
#include "modules/matter_intake/engine/hub_sync.hpp"
#include "modules/matter_intake/engine/sample_data.hpp"
#include "modules/matter_intake/tool_id.hpp"
#include "records/matter/matter.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/data_safety/record_change.hpp"
#include "services/export_places.hpp"
#include "services/exports_folder.hpp"
#include "services/read_db.hpp"

namespace tb::intake {
namespace {

// Stores a matter's intake and announces the change of the matter's tool data.
Result<IntakeDetail> store_matter_intake(db::Connection& c, AppState& state, const IntakeDetail& d) {
    // Both callers run this inside their transaction, so a failure to record the change also
    // undoes the save. The ids and the payload announced come from the mirror the save hands back,
    // not from the detail passed in.
    TB_TRY(auto saved, save_intake_matter_data(c, d));
    TB_TRY_VOID(record_tool_document_change(c, saved.mirror.matter_id, saved.mirror.tool_id,
                                            json::to_text(saved.mirror), state.sync_events()));
    // The caller gets the detail as the save returned it, which is what the page should go on
    // from.
    return std::move(saved.detail);
}

Result<IntakeDetail> intake_get_detail(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    return load_intake_matter_data(db.conn(), matter_id);
}

Result<IntakeDetail> intake_save_detail(AppState& state, IntakeDetail detail) {
    // Both lists are settled before the writer is locked, so a refusal here holds up no other
    // write.
    TB_TRY_VOID(db::ids_for_save(detail.clients));
    TB_TRY_VOID(db::ids_for_save(detail.signatures));
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<IntakeDetail> {
        // The matter is read only to prove that it exists; its value is dropped, and a failed read
        // ends the transaction before anything is written.
        if (detail.matter_id) TB_TRY_VOID(repo::read_matter(c, *detail.matter_id));
        return store_matter_intake(c, state, detail);
    });
}

// The snapshot is taken from the stored intake, so edits still unsaved on the page are not in it.
// With matter "M1" and draft "D1" both sent, access to D1 is checked, the content comes from M1,
// and the version carries both ids.
Result<IntakeVersion> intake_save_version(AppState& state, std::string label, std::optional<std::string> matter_id,
                                          std::optional<std::string> draft_id) {
    TB_TRY_VOID(text::check_title_text("Label", label));
    if (draft_id) TB_TRY_VOID(text::check_id_text("Draft id", *draft_id));
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<IntakeVersion> {
        // A draft id sent beside a matter id is stored on the version, which
        // then lists among that draft's versions: only whoever may open the
        // draft may add to it.
        if (draft_id) TB_TRY_VOID(require_draft_access(c, state, *draft_id));
        IntakeDetail d;
        if (matter_id) {
            TB_TRY(d, load_intake_matter_data(c, *matter_id));
        } else if (draft_id) {
            TB_TRY(d, load_intake_draft(c, *draft_id));
        } else {
            return AppError::validation("matter_id or draft_id required");
        }
        // The text written here is what intake_restore_version later reads back through
        // parse_intake_detail, so the two formats must stay in step.
        return insert_intake_version(c, draft_id, matter_id, label, write_intake_detail(d));
    });
}

Result<std::vector<IntakeVersion>> intake_list_versions(AppState& state, std::optional<std::string> matter_id,
                                                        std::optional<std::string> draft_id) {
    TB_TRY(auto db, read_db(state));
    // A matter id wins: a draft id sent beside it is left out of the query and does not narrow the
    // list.
    if (matter_id) return list_intake_versions(db.conn(), matter_id, std::nullopt);
    if (draft_id) {
        TB_TRY_VOID(require_draft_access(db.conn(), state, *draft_id));
        return list_intake_versions(db.conn(), std::nullopt, draft_id);
    }
    // With no id the list would hold every draft's snapshot, clients and all:
    // matters' versions as the matter reads give them, a draft's only to
    // whoever may open that draft.
    TB_TRY(auto owner, drafts_in_view(state));
    // No owner means the view is not limited to one profile's drafts, so the list goes out
    // unfiltered; otherwise the owner narrows it.
    if (!owner) return list_intake_versions(db.conn(), std::nullopt, std::nullopt);
    return list_intake_versions_open_to(db.conn(), *owner);
}

// Puts a version's snapshot back over the intake it belongs to. The target is chosen by the ids on
// the version, with the matter tried first, so a version carrying both ids goes back to the matter
// and leaves the draft alone.
Result<IntakeDetail> intake_restore_version(AppState& state, std::string version_id) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<IntakeDetail> {
        TB_TRY(IntakeVersion v, read_intake_version(c, version_id));
        TB_TRY(IntakeDetail d, parse_intake_detail(v.snapshot_json));
        if (v.matter_id) {
            // The version's id replaces whatever the snapshot holds, so the save reaches the
            // version's own matter even if the snapshot names none or another.
            d.matter_id = v.matter_id;
            return store_matter_intake(c, state, d);
        }
        if (v.draft_id) {
            // Access is settled before the draft is overwritten and before any of the snapshot is
            // returned.
            TB_TRY_VOID(require_draft_access(c, state, *v.draft_id));
            d.draft_id = v.draft_id;
            TB_TRY_VOID(save_intake_draft(c, d));
            return d;
        }
        return AppError::validation("Version has no matter_id or draft_id");
    });
}

Result<IntakeDetail> intake_load_sample_data(AppState& state, std::string matter_id) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) {
        return load_intake_sample_data(c, matter_id, state.sync_events());
    });
}

Result<IntakeHubSyncResult> intake_propagate_to_hub(AppState& state, std::string matter_id) {
    TB_TRY(auto db, state.lock_db());
    // No transaction is opened here, unlike in the other writing commands of this file; how the
    // writes are grouped is up to propagate_intake_to_hub.
    return propagate_intake_to_hub(db.conn(), matter_id, state.sync_events());
}

Result<IntakeSettings> intake_get_settings(AppState& state) {
    TB_TRY(auto db, read_db(state));
    return read_intake_settings(db.conn());
}

Result<IntakeSettings> intake_save_settings(AppState& state, IntakeSettings settings) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<IntakeSettings> {
        // The folder is kept as it was sent (an empty text stays an empty
        // text); exports read it by the folder rule, where blank is unset.
        TB_TRY_VOID(exports::check_tool_export_folder(c, state.data_dir(), kToolId, settings.export_folder_path,
                                                      exports::FolderText::as_sent));
        // The folder check comes first, so a refused folder leaves the old settings in place. The
        // change recorded next carries the settings as saved and shares the transaction, so
        // neither is kept without the other.
        TB_TRY(IntakeSettings saved, save_intake_settings(c, settings));
        TB_TRY_VOID(record_change(c, ChangeRecord{"settings", "intake_settings", "update", json::to_text(saved)},
                                  state.sync_events()));
        return saved;
    });
}

}  // namespace

// The names after each handler follow the order of its parameters after the state. matterId and
// draftId have the same type, so swapping them would still compile but send each id to the wrong
// place.
TB_COMMANDS(matter_intake_detail) {
    reg.command("intake_get_detail", intake_get_detail, "matterId");
    reg.command("intake_save_detail", intake_save_detail, "detail");
    reg.command("intake_list_versions", intake_list_versions, "matterId", "draftId");
    reg.command("intake_save_version", intake_save_version, "label", "matterId", "draftId");
    reg.command("intake_restore_version", intake_restore_version, "versionId");
    reg.command("intake_get_settings", intake_get_settings);
    reg.command("intake_save_settings", intake_save_settings, "settings");
    reg.command("intake_get_default_exports_path", exports::resolve_default_exports_path);
    reg.command("intake_load_sample_data", intake_load_sample_data, "matterId");
    reg.command("intake_propagate_to_hub", intake_propagate_to_hub, "matterId");
}

}  // namespace tb::intake
