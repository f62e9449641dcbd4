// The intake while it is being taken: drafts, the templates to start from,
// the client directory's quick-fill, and the two review-step checks
// (evaluation and duplicates).
#include "base/text_checks.hpp"
#include "base/text_trim.hpp"
#include "db/app_meta.hpp"
#include "db/record_ids.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/matter_intake/commands/access.hpp"
#include "modules/matter_intake/db/directory.hpp"
#include "modules/matter_intake/db/store.hpp"
#include "modules/matter_intake/engine/duplicates.hpp"
#include "modules/matter_intake/engine/evaluate.hpp"
#include "repositories/sqlite/profiles.hpp"
#include "services/read_db.hpp"

namespace tb::intake {
namespace {

Result<IntakeDetail> intake_create_draft(AppState& state, std::string profile_id, std::string template_id,
                                         std::string mode) {
    TB_TRY_VOID(text::check_id_text("Profile id", profile_id));
    TB_TRY_VOID(text::check_id_text("Template id", template_id));
    TB_TRY_VOID(require_acting_profile(state, profile_id));
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<IntakeDetail> {
        // The master may take an intake for any profile, but only for one
        // there is.
        TB_TRY_VOID(repo::get_profile_record(c, profile_id));
        return create_intake_draft(c, profile_id, template_id, intake_mode_from_text(mode));
    });
}

Result<IntakeDetail> intake_get_draft(AppState& state, std::string draft_id) {
    TB_TRY(auto db, read_db(state));
    TB_TRY_VOID(require_draft_access(db.conn(), state, draft_id));
    return load_intake_draft(db.conn(), draft_id);
}

Result<IntakeDetail> intake_save_draft(AppState& state, IntakeDetail detail) {
    TB_TRY_VOID(db::ids_for_save(detail.clients));
    TB_TRY_VOID(db::ids_for_save(detail.signatures));
    // The status always follows the answers; what the page sent is replaced.
    detail.conflicts.status = derive_conflict_status(detail.conflicts, detail.meta.completed_steps);
    // Both the profile the draft is saved under and the one that owns it now:
    // a draft is neither written for nor taken over from someone else.
    TB_TRY_VOID(require_acting_profile(state, detail.profile_id));
    TB_TRY(auto db, state.lock_db());
    if (detail.draft_id) TB_TRY_VOID(require_draft_access(db.conn(), state, *detail.draft_id));
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<IntakeDetail> {
        TB_TRY_VOID(repo::get_profile_record(c, detail.profile_id));
        TB_TRY_VOID(save_intake_draft(c, detail));
        return detail;
    });
}

Result<std::vector<IntakeDraftSummary>> intake_list_drafts(AppState& state, std::string profile_id) {
    TB_TRY_VOID(require_acting_profile(state, profile_id));
    TB_TRY(auto db, read_db(state));
    return list_intake_drafts(db.conn(), profile_id);
}

Result<void> intake_delete_draft(AppState& state, std::string draft_id) {
    TB_TRY(auto db, state.lock_db());
    TB_TRY_VOID(require_draft_access(db.conn(), state, draft_id));
    return delete_intake_draft(db.conn(), draft_id);
}

Result<std::vector<IntakeTemplate>> intake_list_templates(AppState& state) {
    TB_TRY(auto db, read_db(state));
    return list_intake_templates(db.conn());
}

Result<std::vector<IntakeClientRecord>> intake_search_clients(AppState& state, std::string profile_id,
                                                              std::string query) {
    TB_TRY_VOID(require_acting_profile(state, profile_id));
    TB_TRY(auto db, read_db(state));
    return search_intake_clients(db.conn(), profile_id, query);
}

Result<IntakeDetail> intake_apply_client_snapshot(AppState& state, std::string draft_id, std::string client_id) {
    TB_TRY(auto db, state.lock_db());
    TB_TRY_VOID(require_draft_access(db.conn(), state, draft_id));
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<IntakeDetail> {
        TB_TRY(IntakeDetail d, load_intake_draft(c, draft_id));
        TB_TRY(auto found, find_intake_client(c, d.profile_id, client_id));
        if (!found) return AppError::not_found("Client not found");
        const ClientBlock& snap = found->snapshot;
        if (!d.clients.empty()) {
            // Fill only what the user has not typed yet; a name of spaces
            // only has not been typed.
            ClientBlock& first = d.clients.front();
            if (text::is_blank_text(first.display_name)) first.display_name = snap.display_name;
            if (!first.email) first.email = snap.email;
            if (!first.phone) first.phone = snap.phone;
            if (!first.address) first.address = snap.address;
            first.is_repeat_client = true;
        } else {
            ClientBlock copy = snap;
            copy.id = db::new_uuid_v4();
            copy.is_repeat_client = true;
            d.clients.push_back(std::move(copy));
        }
        TB_TRY_VOID(save_intake_draft(c, d));
        return d;
    });
}

IntakeEvaluation intake_evaluate_command(AppState&, IntakeDetail detail) { return intake_evaluate(detail); }

Result<std::vector<DuplicateMatch>> intake_check_duplicates(AppState& state, IntakeDetail detail) {
    // The check lists the named profile's matters, so it is that profile's to run.
    TB_TRY_VOID(require_acting_profile(state, detail.profile_id));
    TB_TRY(auto db, read_db(state));
    return check_intake_duplicates(db.conn(), detail);
}

}  // namespace

TB_COMMANDS(matter_intake_drafts) {
    reg.command("intake_create_draft", intake_create_draft, "profileId", "templateId", "mode");
    reg.command("intake_get_draft", intake_get_draft, "draftId");
    reg.command("intake_save_draft", intake_save_draft, "detail");
    reg.command("intake_list_drafts", intake_list_drafts, "profileId");
    reg.command("intake_delete_draft", intake_delete_draft, "draftId");
    reg.command("intake_list_templates", intake_list_templates);
    reg.command("intake_search_clients", intake_search_clients, "profileId", "query");
    reg.command("intake_apply_client_snapshot", intake_apply_client_snapshot, "draftId", "clientId");
    reg.command("intake_evaluate", intake_evaluate_command, "detail");
    reg.command("intake_check_duplicates", intake_check_duplicates, "detail");
}

}  // namespace tb::intake
