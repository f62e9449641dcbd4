// The matter's separation record: read, save, the worked sample, the wizard's
// stored state and the record's numbered versions.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/family_law_separation/commands/commit.hpp"
#include "modules/family_law_separation/db/sample.hpp"
#include "modules/family_law_separation/db/store.hpp"
#include "services/read_db.hpp"
#include "services/session.hpp"

namespace tb::family_law {
namespace {

using drafting::DraftVersion;
using drafting::WizardState;
using drafting::WizardStep;

// The first read of a matter writes its row; a read that did so commits it
// like any write.
Result<FlsMatterDetail> fls_get_detail(AppState& state, std::string matter_id) {
    // Runs under the writer because a missing row is created here. The record is returned without
    // being announced: opening a matter is not treated as a change to it.
    return in_write(state, [&](db::Connection& c) { return load_family_law_detail(c, matter_id); });
}

Result<FlsMatterDetail> fls_save_detail(AppState& state, FlsMatterDetail detail) {
    return in_write(state, [&](db::Connection& c) -> Result<FlsMatterDetail> {
        // The record returned by the store, and not the one the page sent, is announced and
        // answered, so the page, the vault's copy and the sync all get the same content.
        TB_TRY(FlsMatterDetail saved, save_family_law_detail(c, detail));
        // Inside the same transaction as the save: if the announcement fails, its error leaves the
        // lambda and the save is not committed without it.
        TB_TRY_VOID(announce_fls_change(c, state.sync_events(), saved));
        return saved;
    });
}

Result<FlsMatterDetail> fls_load_sample_data(AppState& state, std::string matter_id) {
    return in_write(state, [&](db::Connection& c) -> Result<FlsMatterDetail> {
        TB_TRY(FlsMatterDetail saved, load_family_law_sample_data(c, matter_id));
        TB_TRY_VOID(announce_fls_change(c, state.sync_events(), saved));
        return saved;
    });
}

Result<WizardState> fls_get_wizard_state(AppState& state, std::string matter_id) {
    // Takes the writer although it only answers a state, as fls_get_detail does, and announces
    // nothing.
    return in_write(state, [&](db::Connection& c) { return fls_store().load_wizard_state(c, matter_id); });
}

Result<WizardState> fls_save_wizard_step(AppState& state, std::string matter_id, WizardStep step,
                                         WizardState wizard) {
    return in_write(state, [&](db::Connection& c) -> Result<WizardState> {
        // The wizard state is moved out of the captured parameter, so this lambda can do its work
        // only once; running it again would save an emptied state.
        TB_TRY(WizardState saved, fls_store().save_wizard_step(c, matter_id, step, std::move(wizard)));
        // The store answers only the wizard state here, so the matter's id is passed and the
        // overload that reads the whole record back is chosen.
        TB_TRY_VOID(announce_fls_change(c, state.sync_events(), matter_id));
        return saved;
    });
}

// A step whose check fails stays current and is recorded as not valid.
Result<WizardState> fls_advance_wizard(AppState& state, std::string matter_id, FlsMatterDetail detail) {
    return in_write(state, [&](db::Connection& c) -> Result<WizardState> {
        // A failed check of the step is an answer, not an error: the state marked not valid comes
        // back as a success, so it is announced and committed like a passed step.
        TB_TRY(WizardState saved, fls_store().advance_wizard(c, matter_id, detail));
        TB_TRY_VOID(announce_fls_change(c, state.sync_events(), matter_id));
        return saved;
    });
}

Result<DraftVersion> fls_save_draft_version(AppState& state, std::string matter_id, std::string label,
                                            FlsMatterDetail detail, std::optional<std::string> /*actor_profile_id*/) {
    // The version is the signed-in profile's, whoever the page names.
    const auto actor = session::acting_profile(state);
    // Only the numbered version is written and the matter's current record is left as it was, so
    // no change is announced. The profile was settled before the writer was taken.
    return in_write(state,
                    [&](db::Connection& c) { return fls_store().save_version(c, matter_id, label, detail, actor); });
}

Result<std::vector<DraftVersion>> fls_list_draft_versions(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    return fls_store().list_versions(db.conn(), matter_id);
}

Result<FlsMatterDetail> fls_restore_draft_version(AppState& state, std::string version_id) {
    return in_write(state, [&](db::Connection& c) -> Result<FlsMatterDetail> {
        // Only the version's id is sent. The matter to announce comes from the restored record
        // itself, through its matter_id.
        TB_TRY(FlsMatterDetail restored, fls_store().restore_version(c, version_id));
        TB_TRY_VOID(announce_fls_change(c, state.sync_events(), restored));
        return restored;
    });
}

}  // namespace

// Each name must match its entry in the tool's catalogue. The argument names follow the order of
// the handler's parameters after the state, so reordering either side alone binds values wrongly.
TB_COMMANDS(family_law_separation_detail) {
    reg.command("fls_get_detail", fls_get_detail, "matterId");
    reg.command("fls_save_detail", fls_save_detail, "detail");
    reg.command("fls_load_sample_data", fls_load_sample_data, "matterId");
    reg.command("fls_get_wizard_state", fls_get_wizard_state, "matterId");
    reg.command("fls_save_wizard_step", fls_save_wizard_step, "matterId", "step", "wizardState");
    reg.command("fls_advance_wizard", fls_advance_wizard, "matterId", "detail");
    // actorProfileId stays listed because the handler still has a parameter in that place, even
    // though its value is ignored.
    reg.command("fls_save_draft_version", fls_save_draft_version, "matterId", "label", "detail", "actorProfileId");
    reg.command("fls_list_draft_versions", fls_list_draft_versions, "matterId");
    reg.command("fls_restore_draft_version", fls_restore_draft_version, "versionId");
}

}  // namespace tb::family_law
