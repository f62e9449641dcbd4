// Opening, saving, evaluating and previewing a matter's searches document:
// the workspace's main traffic.
#include "base/text_checks.hpp"
#include "base/text_trim.hpp"
#include "db/record_ids.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/searches_due_diligence/commands/persist.hpp"
#include "modules/searches_due_diligence/db/hub_fill.hpp"
#include "modules/searches_due_diligence/db/store.hpp"
#include "modules/searches_due_diligence/db/settings_store.hpp"
#include "modules/searches_due_diligence/docgen/documents.hpp"
#include "modules/searches_due_diligence/docgen/export_context.hpp"
#include "modules/searches_due_diligence/engine/catalogue.hpp"
#include "modules/searches_due_diligence/engine/evaluation.hpp"
#include "modules/searches_due_diligence/engine/hub_autofill.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/read_db.hpp"
#include "services/read_first.hpp"

namespace tb::sdd {
namespace {

// Opening lets the matter hub's shared facts into the document first; when
// that fills anything the document is stored (and announced), and that
// write marks the matter changed as every write to its rows does, so sync
// carries the filled document. Most opens fill nothing: those are answered
// from a reader, and only an open that fills takes the writer, where it
// reads everything again.
Result<SddDetail> sdd_get_detail(AppState& state, std::string matter_id) {
    return read_unless_storing(
        state,
        [&](db::Connection& c) -> Result<std::optional<SddDetail>> {
            TB_TRY(SddDetail d, load_sdd_detail(c, matter_id));
            TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
            if (apply_hub_to_searches_due_diligence(d, m) > 0) return std::optional<SddDetail>{};
            normalise_sdd_detail(d);
            return std::optional(std::move(d));
        },
        [&](db::Connection& c) -> Result<SddDetail> {
            TB_TRY(SddDetail d, load_sdd_detail(c, matter_id));
            TB_TRY(int filled, autofill_searches_due_diligence_detail(c, matter_id, d));
            if (filled > 0) TB_TRY_VOID(announce_sdd_document(c, state, d));
            normalise_sdd_detail(d);
            return d;
        });
}

// A cost or a turnaround below nothing is no figure: a negative cost would
// lower the recorded total and a negative turnaround make a search due
// before it was ordered. The record reads them as stored (a document kept
// before this check still opens); a save refuses them, naming the search
// and the field as the checklist labels it.
Result<void> check_search_figures(const SddDetail& d) {
    for (const auto& s : d.searches) {
        const std::string name = text::is_blank_text(s.title) ? s.key : s.title;
        TB_TRY_VOID(text::check_not_negative("Cost (EUR) of " + name, s.cost_eur));
        if (s.expected_turnaround_days)
            TB_TRY_VOID(text::check_not_negative("Expected turnaround (days) of " + name, *s.expected_turnaround_days));
    }
    return {};
}

Result<SddDetail> sdd_save_detail(AppState& state, SddDetail detail) {
    TB_TRY_VOID(db::ids_for_save(detail.findings));
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<SddDetail> {
        normalise_sdd_detail(detail);
        TB_TRY_VOID(check_search_figures(detail));
        return store_sdd_document(c, state, detail);
    });
}

Result<SddEvaluation> sdd_evaluate(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    TB_TRY(SddDetail d, load_sdd_detail(db.conn(), matter_id));
    TB_TRY(SddSettings s, load_sdd_settings(db.conn()));
    return evaluate_sdd(d, s);
}

Result<SddPreview> sdd_get_preview_html(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    auto& c = db.conn();
    TB_TRY(SddDetail d, load_sdd_detail(c, matter_id));
    TB_TRY(SddSettings s, load_sdd_settings(c));
    TB_TRY(SddExportContext ctx, load_sdd_export_context(c));
    TB_TRY(auto reference, repo::get_matter_reference(c, matter_id));
    const SddEvaluation e = evaluate_sdd(d, s);
    return SddPreview{sdd_preview_html(d, ctx.inputs, e, reference), e};
}

}  // namespace

TB_COMMANDS(sdd_detail) {
    reg.command("sdd_get_detail", sdd_get_detail, "matterId");
    reg.command("sdd_save_detail", sdd_save_detail, "detail");
    reg.command("sdd_evaluate", sdd_evaluate, "matterId");
    reg.command("sdd_get_preview_html", sdd_get_preview_html, "matterId");
}

}  // namespace tb::sdd
