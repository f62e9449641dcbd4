// A matter's billing arrangement, the fixed-fee templates and its disbursements.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/time_billing/db/arrangement_store.hpp"
#include "modules/time_billing/engine/fixed_fees.hpp"
#include "modules/time_billing/commands/announce.hpp"
#include "modules/time_billing/commands/session_scope.hpp"
#include "services/read_db.hpp"

namespace tb::billing {
namespace {

using Opt = std::optional<std::string>;

// The writer is held from here until the function returns, so it is let go only after the
// transaction has ended. An error from any step inside leaves through TB_TRY and undoes what the
// earlier steps wrote.
Result<MatterBillingConfig> trb_save_matter_billing(AppState& state, MatterBillingConfig billing) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<MatterBillingConfig> {
        // Checked before the save, so a session refused this matter writes nothing to it.
        TB_TRY_VOID(require_in_scope(state, c, billing.matter_id));
        TB_TRY(MatterBillingConfig saved, save_matter_billing(c, billing));
        // Kept inside the transaction: if the change cannot be recorded, the saved arrangement
        // goes with it.
        TB_TRY_VOID(commit_billing_change(c, state, saved.matter_id));
        return saved;
    });
}

// Needs neither the state nor a database, which is why it is registered with command_without_state
// below.
std::vector<FixedFeeTemplate> trb_list_fixed_fee_templates() { return fixed_fee_templates(); }

Result<MatterBillingConfig> trb_apply_fixed_fee_template(AppState& state, std::string matter_id,
                                                         std::string template_key) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<MatterBillingConfig> {
        // The catalogue is the same for every matter and every caller, so an
        // unknown key is told first and tells nothing of the matter.
        TB_TRY(FixedFeeTemplate t, fixed_fee_template(template_key));
        TB_TRY_VOID(require_in_scope(state, c, matter_id));
        TB_TRY(MatterBillingConfig saved, apply_fixed_fee_template(c, matter_id, t));
        TB_TRY_VOID(commit_billing_change(c, state, matter_id));
        return saved;
    });
}

Result<std::vector<Disbursement>> trb_list_disbursements(AppState& state, std::string matter_id) {
    // Listing changes nothing, so it runs on a reader and does not take the writer that the saves
    // here lock.
    TB_TRY(auto db, read_db(state));
    TB_TRY_VOID(require_in_scope_if_restricted(state, db.conn(), matter_id));
    return list_disbursements(db.conn(), matter_id);
}

// The unnamed last argument takes the page's actorProfileId and drops it; nothing here reads it.
Result<Disbursement> trb_save_disbursement(AppState& state, Disbursement disbursement, Opt) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<Disbursement> {
        TB_TRY_VOID(require_in_scope(state, c, disbursement.matter_id));
        TB_TRY(Disbursement saved, upsert_trb_disbursement(c, disbursement));
        TB_TRY_VOID(commit_billing_change(c, state, saved.matter_id));
        return saved;
    });
}

Result<void> trb_delete_disbursement(AppState& state, std::string id, Opt) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<void> {
        // The request gives only the row's id, so the matter is learned from the delete itself and
        // the scope check has to follow it. When the delete names no matter, both steps below are
        // skipped and the command still succeeds, with nothing announced.
        TB_TRY(auto matter, delete_trb_disbursement(c, id));
        // Undone with the transaction when the matter is outside the session's scope.
        if (matter) TB_TRY_VOID(require_row_in_scope(state, c, *matter, "Disbursement"));
        // Comes after the scope check, so a refused delete is never announced.
        if (matter) TB_TRY_VOID(commit_billing_change(c, state, *matter));
        return {};
    });
}

}  // namespace

// The strings after each handler name the page's arguments in the order of its parameters after
// the state, so reordering parameters means reordering these too. Each command name also has its
// entry in catalogue.cpp.
TB_COMMANDS(time_billing_arrangements) {
    reg.command("trb_save_matter_billing", trb_save_matter_billing, "billing");
    reg.command_without_state("trb_list_fixed_fee_templates", trb_list_fixed_fee_templates);
    reg.command("trb_apply_fixed_fee_template", trb_apply_fixed_fee_template, "matterId", "templateKey");
    reg.command("trb_list_disbursements", trb_list_disbursements, "matterId");
    reg.command("trb_save_disbursement", trb_save_disbursement, "disbursement", "actorProfileId");
    reg.command("trb_delete_disbursement", trb_delete_disbursement, "id", "actorProfileId");
}

}  // namespace tb::billing
