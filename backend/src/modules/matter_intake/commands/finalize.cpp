// Turning a completed intake into a matter: the matter with its case
// profile, key dates and summary note, the intake kept with it, the first
// client remembered, the first documents of the attached tools pre-filled and
// the "intake_completed" activity, all in one transaction. A failure anywhere
// leaves nothing behind; finalising an intake that already became a matter
// answers that matter instead of opening a second one. Once the matter
// stands, with the writer free, the hub's facts are pushed into the tools and
// the engagement notice is made and filed.
#include "modules/matter_intake/commands/finalize.hpp"

#include "base/hold_points.hpp"
#include "base/long_work.hpp"

#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/matter_intake/commands/access.hpp"
#include "modules/matter_intake/db/directory.hpp"
#include "modules/matter_intake/db/store.hpp"
#include "modules/matter_intake/engine/duplicates.hpp"
#include "modules/matter_intake/engine/evaluate.hpp"
#include "modules/matter_intake/engine/prefill.hpp"
#include "modules/matter_intake/engine/templates.hpp"
#include "modules/matter_intake/tool_id.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/data_safety/record_change.hpp"
#include "services/engagement_notice.hpp"
#include "services/matter_autofill/hub_autofill.hpp"

namespace tb::intake {
namespace {

using matter::Matter;

std::string intake_summary_note(const IntakeDetail& d, const IntakeEvaluation& e) {
    std::string note = "── Intake summary (auto-generated) ──";
    note += "\nTemplate: " + d.meta.template_id;
    note += "\nRisk: " + std::string(risk_score_display(e.score)) + " (" + std::to_string(e.numeric_score) + ")";
    note += "\nCDD: " + e.cdd_recommendation;
    if (d.meta.vulnerable_client) note += "\nVulnerable client: yes";
    if (!d.notes.empty()) note += "\nNotes: " + d.notes;
    return note;
}

// The matter this intake already became, when it did and the matter is live.
Result<std::optional<Matter>> already_finalized(db::Connection& c, const IntakeDetail& d) {
    std::optional<std::string> matter_id;
    if (d.draft_id) {
        TB_TRY(matter_id, finalized_matter_of_draft(c, *d.draft_id));
    }
    if (!matter_id && d.matter_id) {
        auto stored = load_intake_matter_data(c, *d.matter_id);
        if (stored.ok()) matter_id = d.matter_id;
    }
    if (!matter_id) return std::optional<Matter>{};
    auto m = repo::read_matter(c, *matter_id);
    if (!m.ok()) return std::optional<Matter>{};  // the earlier matter is gone: open a new one
    return std::optional<Matter>(std::move(m).value());
}

Result<void> announce_matter(db::Connection& c, AppState& state, const Matter& m, std::string_view op) {
    return record_change(c, ChangeRecord{"matter", m.id, op, json::to_text_sorted(m)}, state.sync_events());
}

// The steps whose failure must not undo a finalised matter: what a failing
// step wrote is rolled back and finalising goes on.
template <class F>
Result<void> best_effort(db::Connection& c, F&& step) {
    TB_TRY_VOID(db::in_contained_savepoint(c, "matter_intake", [&](db::Connection&) { return step(); }));
    return ok();
}

Result<IntakeFinalizeResult> intake_finalize(AppState& state, IntakeDetail detail, bool duplicate_acknowledged) {
    detail.conflicts.status = derive_conflict_status(detail.conflicts, detail.meta.completed_steps);
    const IntakeEvaluation evaluation = intake_evaluate(detail);
    // The matter is opened for the intake's profile, from its owner's draft.
    TB_TRY_VOID(require_acting_profile(state, detail.profile_id));

    std::optional<Matter> made;
    Result<IntakeFinalizeResult> finalized = [&]() -> Result<IntakeFinalizeResult> {
        TB_TRY(auto db, state.lock_db());
        if (detail.draft_id) TB_TRY_VOID(require_draft_access(db.conn(), state, *detail.draft_id));
        return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<IntakeFinalizeResult> {
            TB_TRY(auto earlier, already_finalized(c, detail));
            if (earlier) return IntakeFinalizeResult{earlier->id, earlier->reference, {}};

            if (!evaluation.can_finalize) {
                const std::string why = evaluation.missing_required_fields.empty()
                                            ? std::string("Review checklist incomplete")
                                            : evaluation.missing_required_fields.front();
                return AppError::validation("Cannot finalize: " + why);
            }
            // A draft keeps its dates as typed (an older one may hold "next
            // Tuesday"); the matter takes them only as days, and the refusal
            // names the date so the draft can be mended and finalised again.
            TB_TRY_VOID(repo::check_key_dates(detail.dates));
            if (!duplicate_acknowledged) {
                TB_TRY(auto dups, check_intake_duplicates(c, detail));
                if (!dups.empty() && dups.front().similarity_score >= kBlockingDuplicateScore)
                    return AppError::validation("Possible duplicate matter detected — acknowledge to proceed");
            }
            const auto tmpl = find_intake_template(detail.meta.template_id);
            if (!tmpl) return AppError::validation("Unknown template");

            const std::string client_name = intake_client_name(detail);
            const std::string title = intake_matter_title(detail, *tmpl);
            std::vector<std::string> tool_ids = tmpl->default_tool_ids;
            if (std::find(tool_ids.begin(), tool_ids.end(), kToolId) == tool_ids.end())
                tool_ids.push_back(kToolId);

            matter::CreateMatterInput create;
            create.title = title;
            create.client_name = client_name;
            create.primary_tool_id = tmpl->primary_tool_id;
            create.profile_id = detail.profile_id;
            create.matter_type = tmpl->matter_type;
            create.stage = matter::MatterStage::instruction;
            create.tool_ids = tool_ids;
            TB_TRY(Matter created, repo::create_matter_record(c, create));

            matter::UpdateMatterInput update;
            update.id = created.id;
            update.case_profile = case_profile_from_intake(detail, evaluation);
            update.key_dates = detail.dates;
            update.internal_notes = intake_summary_note(detail, evaluation);
            TB_TRY(Matter updated, repo::update_matter_record(c, update));
            TB_TRY_VOID(announce_matter(c, state, updated, "create"));

            detail.matter_id = created.id;
            detail.meta.status = IntakeStatus::finalized;
            TB_TRY(auto saved, save_intake_matter_data(c, detail));
            TB_TRY_VOID(record_tool_document_change(c, created.id, kToolId, json::to_text(saved.mirror),
                                                    state.sync_events()));
            if (detail.draft_id) {
                // The draft's own copy is a convenience: failing to refresh it
                // never undoes the matter that now exists. It is marked after
                // it is stored, so that a draft id no row held yet (its row
                // made here, in progress) ends finished with its matter too,
                // not an open draft to resume for an intake already a matter.
                const std::string draft_id = *detail.draft_id;
                TB_TRY_VOID(best_effort(c, [&] { return save_intake_draft(c, detail); }));
                TB_TRY_VOID(best_effort(c, [&] { return mark_intake_draft_finalized(c, draft_id, created.id); }));
            }
            if (!detail.clients.empty())
                TB_TRY_VOID(best_effort(
                    c, [&] { return upsert_intake_client(c, detail.profile_id, detail.clients.front(), created.id); }));

            auto manifest = prefill_tools_from_intake(
                c, detail, created.id, tool_ids, [&](std::string_view tool_id, const std::string& payload) {
                    return record_tool_document_change(c, created.id, tool_id, payload, state.sync_events());
                });

            TB_TRY_VOID(repo::record_matter_activity(c, created.id, detail.profile_id, "intake_completed",
                                                     "Matter intake completed.",
                                                     json::to_text(TemplateRef{detail.meta.template_id})));
            TB_TRY(Matter final_matter, repo::read_matter(c, created.id));
            made = final_matter;
            return IntakeFinalizeResult{final_matter.id, final_matter.reference, std::move(manifest)};
        });
    }();
    if (finalized.ok() && made) {
        // Neither step undoes the matter. The hub's shared facts reach the
        // tools the intake does not fill (the contract, the parties of the
        // closing statement), one tool to a short write; a failure is noted
        // and leaves the tools before it filled. The engagement notice is
        // made without the writer and filed in a short write of its own.
        const LongWork long_work;
        hold_points::reach(kFinalizedHold);
        if (auto pushed = autofill::apply_hub_autofill_in_pieces(state, made->id); !pushed.ok())
            db::report_contained_error("matter_intake", pushed.error());
        (void)engagement::file_engagement_notice(state, *made, detail.profile_id);
    }
    return finalized;
}

}  // namespace

TB_COMMANDS(matter_intake_finalize) {
    reg.command("intake_finalize", intake_finalize, "detail", "duplicateAcknowledged");
}

}  // namespace tb::intake
