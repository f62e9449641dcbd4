// What-if scenarios over a matter's defects.
#include "db/app_meta.hpp"
#include "services/defect_register/rows_impl.hpp"
#include "modules/title_defects_resolver/db/store.hpp"
#include "modules/title_defects_resolver/engine/rules.hpp"

namespace tb::title {

namespace {

const defect_register::Tables kTables{"tdr"};

}  // namespace

Result<std::vector<TdrScenario>> list_tdr_scenarios(db::Connection& c, const std::string& matter_id) {
    return defect_register::list_scenarios<TdrScenario>(c, kTables, matter_id);
}

Result<TdrScenario> save_tdr_scenario(db::Connection& c, const TdrScenario& s) {
    return defect_register::save_scenario(c, kTables, s);
}

Result<void> delete_tdr_scenario(db::Connection& c, const std::string& id) {
    return defect_register::delete_scenario(c, kTables, id);
}

// Runs against the defects as they are now, so the same scenario can answer differently after a
// defect changes. The matter comes from the stored scenario, which is why the id alone is enough.
Result<ScenarioResult> run_tdr_scenario(db::Connection& c, const std::string& scenario_id) {
    TB_TRY(TdrScenario s, defect_register::get_scenario<TdrScenario>(c, kTables, scenario_id));
    TB_TRY(auto defects, list_tdr_defects(c, s.matter_id));
    ScenarioResult r = run_scenario(s, defects);
    // The result is stored as JSON text before it is returned; if storing fails the caller gets
    // the error, never a result that was not saved.
    TB_TRY_VOID(defect_register::store_scenario_result(c, kTables, scenario_id, json::to_text(r)));
    return r;
}

}  // namespace tb::title
