// The estate's figures: the calculation (stored), the comparison and the
// evaluation for export (recomputed, not stored), the probate checklist and
// the suggested intestacy shares.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/inheritance_tax/db/store.hpp"
#include "modules/inheritance_tax/engine/calculate.hpp"
#include "modules/inheritance_tax/tool_id.hpp"
#include "services/data_safety/record_change.hpp"
#include "services/read_db.hpp"

namespace tb::inheritance {
namespace {

// Loading, refusing, calculating, saving and announcing share one write transaction, so a refusal
// or a failed step leaves the stored estate as it was.
Result<CatCalculationResult> it_calculate(AppState& state, std::string matter_id) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<CatCalculationResult> {
        TB_TRY(InheritanceTaxDetail d, load_it_detail(c, matter_id));
        // Tax on thresholds that were not in force would be a guess: refused.
        if (auto why = calculation_refusal(d)) return AppError::validation(*why);
        // Works on the loaded estate in place, so it has to run before the save for the new
        // figures to be stored.
        calculate_estate(d);
        TB_TRY(InheritanceTaxDetail saved, save_it_detail(c, d));
        // Announces the estate as the save returned it, not the copy that was calculated.
        TB_TRY_VOID(record_tool_document_change(c, matter_id, kToolId, json::to_text(saved), state.sync_events()));
        return *d.calculation;
    });
}

// Takes the figures per beneficiary straight from the loaded estate and answers with a list of one
// result.
Result<std::vector<CatCalculationResult>> it_compare_scenarios(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    TB_TRY(InheritanceTaxDetail d, load_it_detail(db.conn(), matter_id));
    return std::vector<CatCalculationResult>{cat_per_beneficiary(d)};
}

Result<EstateEvaluation> it_evaluate(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    TB_TRY(InheritanceTaxDetail d, load_it_detail(db.conn(), matter_id));
    // Changes only this call's own copy, so that the evaluation rests on fresh figures and not on
    // those last saved.
    calculate_estate(d);
    return evaluate_it_detail(d);
}

// Answers with the checklist as loaded, with no calculation first.
Result<std::vector<ProbateChecklistItem>> it_get_checklist(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    TB_TRY(InheritanceTaxDetail d, load_it_detail(db.conn(), matter_id));
    return std::move(d.checklist);
}

Result<std::vector<IntestacyShare>> it_suggest_intestacy(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    TB_TRY(InheritanceTaxDetail d, load_it_detail(db.conn(), matter_id));
    // An estate of another type is no error: it gets an empty list.
    if (d.meta.estate_type != EstateType::intestate) return std::vector<IntestacyShare>{};
    return suggest_intestacy_shares(d);
}

}  // namespace

// The text after each function names the argument a caller sends, here filling matter_id.
TB_COMMANDS(inheritance_tax_calculation) {
    reg.command("it_calculate", it_calculate, "matterId");
    reg.command("it_compare_scenarios", it_compare_scenarios, "matterId");
    reg.command("it_evaluate", it_evaluate, "matterId");
    reg.command("it_get_checklist", it_get_checklist, "matterId");
    reg.command("it_suggest_intestacy", it_suggest_intestacy, "matterId");
}

}  // namespace tb::inheritance
