// The completion spine of a matter: its dashboard, the user's choices on
// stages, funds checks and the certificate-of-title checklist, the checklist
// PDF, the lender panel pack and the hub-to-tools drift report. Every command
// stores in one transaction, so a refused or failed call leaves nothing
// half-written; the two outputs draw and write their files after it.
#include "base/hold_points.hpp"
#include "base/long_work.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "records/completion/completion.hpp"
#include "services/completion/outputs.hpp"
#include "services/completion/spine.hpp"
#include "services/export_steps.hpp"
#include "services/matter_autofill/drift.hpp"

namespace tb {
namespace {

using completion::CompletionDashboard;

template <class F>
auto locked_transaction(AppState& state, F&& body) -> decltype(body(std::declval<db::Connection&>())) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), body);
}

Result<CompletionDashboard> completion_get_dashboard(AppState& state, std::string matter_id) {
    return locked_transaction(state, [&](db::Connection& c) {
        return completion::aggregate_completion_readiness(c, matter_id);
    });
}

Result<CompletionDashboard> completion_set_stage(AppState& state, completion::SetCompletionStageInput in) {
    return locked_transaction(state, [&](db::Connection& c) -> Result<CompletionDashboard> {
        TB_TRY_VOID(completion::set_stage_manual_status(c, in.matter_id, in.stage_key, in.status, in.note));
        return completion::aggregate_completion_readiness(c, in.matter_id);
    });
}

Result<CompletionDashboard> completion_set_funds_check(AppState& state, completion::SetFundsCheckInput in) {
    return locked_transaction(state, [&](db::Connection& c) -> Result<CompletionDashboard> {
        TB_TRY_VOID(completion::set_funds_check_met(c, in.matter_id, in.check_key, in.met, in.note));
        return completion::aggregate_completion_readiness(c, in.matter_id);
    });
}

Result<CompletionDashboard> completion_set_cot_item(AppState& state, completion::SetCotItemInput in) {
    return locked_transaction(state, [&](db::Connection& c) -> Result<CompletionDashboard> {
        TB_TRY_VOID(completion::set_cot_item_completed(c, in.matter_id, in.item_key, in.completed, in.note));
        return completion::aggregate_completion_readiness(c, in.matter_id);
    });
}

// The readiness is recomputed and stored, and what the document prints read,
// in one short transaction; the PDF is drawn and written with the writer
// free, so saves on every matter go on meanwhile. Nothing is stored after it:
// the file is the whole answer.
Result<std::string> cot_export(AppState& state, std::string matter_id) {
    const LongWork long_work;
    TB_TRY(auto out, locked_transaction(state, [&](db::Connection& c) {
               return completion::gather_completion_output(c, state.data_dir(), matter_id, false);
           }));
    TB_TRY(std::string path, completion::export_cot_checklist(out));
    hold_points::reach(kExportMadeHold);
    return path;
}

// As the checklist: the documents' rows are listed in the short transaction,
// their files read and the pack zipped and written after it.
Result<std::string> lender_pack_build(AppState& state, std::string matter_id, std::string panel_id) {
    const LongWork long_work;
    TB_TRY(auto out, locked_transaction(state, [&](db::Connection& c) {
               return completion::gather_completion_output(c, state.data_dir(), matter_id, true);
           }));
    TB_TRY(std::string path, completion::build_lender_pack(out, state.data_dir(), panel_id));
    hold_points::reach(kExportMadeHold);
    return path;
}

Result<autofill::AutofillDriftReport> matter_get_autofill_drift(AppState& state, std::string matter_id) {
    return locked_transaction(state, [&](db::Connection& c) { return autofill::compute_autofill_drift(c, matter_id); });
}

}  // namespace

TB_COMMANDS(completion) {
    reg.command("completion_get_dashboard", completion_get_dashboard, "matterId");
    reg.command("completion_set_stage", completion_set_stage, "input");
    reg.command("completion_set_funds_check", completion_set_funds_check, "input");
    reg.command("completion_set_cot_item", completion_set_cot_item, "input");
    reg.command("cot_export", cot_export, "matterId");
    reg.command("lender_pack_build", lender_pack_build, "matterId", "panelId");
    reg.command("matter_get_autofill_drift", matter_get_autofill_drift, "matterId");
}

}  // namespace tb
