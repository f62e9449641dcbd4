// The will wizard's stored state, and the draft's numbered versions.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/will_drafter/commands/commit.hpp"
#include "modules/will_drafter/db/store.hpp"
#include "services/read_db.hpp"
#include "services/session.hpp"

namespace tb::wills {
namespace {

using drafting::DraftVersion;
using drafting::WizardState;
using drafting::WizardStep;

Result<WizardState> wd_get_wizard_state(AppState& state, std::string matter_id) {
    // A read that runs under the writer, like wd_get_detail. Before moving it to read_db, make
    // sure that load_wizard_state writes nothing, since a reader could not carry that write.
    return in_write(state, [&](db::Connection& c) { return will_store().load_wizard_state(c, matter_id); });
}

Result<WizardState> wd_save_wizard_step(AppState& state, std::string matter_id, WizardStep step,
                                        WizardState wizard) {
    return in_write(state, [&](db::Connection& c) -> Result<WizardState> {
        TB_TRY(WizardState saved, will_store().save_wizard_step(c, matter_id, step, std::move(wizard)));
        // What was saved is a WizardState and not the draft, so the overload that takes the
        // matter's id is used and the full draft is loaded later. matter_id is therefore still
        // needed after the save and must not be moved into it.
        TB_TRY_VOID(announce_will_change(c, state.sync_events(), matter_id));
        return saved;
    });
}

// The page sends the draft as it has it, and the step is worked out from that detail. The
// announcement follows in the same transaction, so an error there is returned before the step is
// committed.
Result<WizardState> wd_advance_wizard(AppState& state, std::string matter_id, WillDraftDetail detail) {
    return in_write(state, [&](db::Connection& c) -> Result<WizardState> {
        TB_TRY(WizardState saved, will_store().advance_wizard(c, matter_id, detail));
        TB_TRY_VOID(announce_will_change(c, state.sync_events(), matter_id));
        return saved;
    });
}

// The last parameter has no name, so the body cannot use it by mistake; it remains because the
// request still carries that key.
Result<DraftVersion> wd_save_draft_version(AppState& state, std::string matter_id, std::string label,
                                           WillDraftDetail detail, std::optional<std::string> /*actor_profile_id*/) {
    // The version is the signed-in profile's, whoever the page names.
    const auto actor = session::acting_profile(state);
    // The actor was settled before the write began. Saving a version announces nothing, whereas
    // restoring one does.
    return in_write(state, [&](db::Connection& c) { return will_store().save_version(c, matter_id, label, detail, actor); });
}

Result<std::vector<DraftVersion>> wd_list_draft_versions(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    return will_store().list_versions(db.conn(), matter_id);
}

// Only the version's id is sent; the matter is known from the restored draft. As the whole draft
// is at hand, the overload that takes the detail announces it without reading it again.
Result<WillDraftDetail> wd_restore_draft_version(AppState& state, std::string version_id) {
    return in_write(state, [&](db::Connection& c) -> Result<WillDraftDetail> {
        TB_TRY(WillDraftDetail restored, will_store().restore_version(c, version_id));
        TB_TRY_VOID(announce_will_change(c, state.sync_events(), restored));
        return restored;
    });
}

}  // namespace

// "actorProfileId" is listed to fill the unnamed parameter of wd_save_draft_version, although its
// value is not used.
TB_COMMANDS(will_drafter_wizard) {
    reg.command("wd_get_wizard_state", wd_get_wizard_state, "matterId");
    reg.command("wd_save_wizard_step", wd_save_wizard_step, "matterId", "step", "wizardState");
    reg.command("wd_advance_wizard", wd_advance_wizard, "matterId", "detail");
    reg.command("wd_save_draft_version", wd_save_draft_version, "matterId", "label", "detail", "actorProfileId");
    reg.command("wd_list_draft_versions", wd_list_draft_versions, "matterId");
    reg.command("wd_restore_draft_version", wd_restore_draft_version, "versionId");
}

}  // namespace tb::wills
