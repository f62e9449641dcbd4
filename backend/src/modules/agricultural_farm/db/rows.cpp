// Settings, checklist items, defects, resolutions, the library and
// scenarios: the shared defect register over the "aft_" tables.
#include "db/app_meta.hpp"
#include "modules/agricultural_farm/db/store.hpp"
#include "modules/agricultural_farm/engine/catalogue.hpp"
#include "services/defect_register/rows_impl.hpp"
#include "services/defect_register/rules_impl.hpp"

namespace tb::farm {

namespace {
// Handed to the register calls below that read or write tables, so the prefix is written once for
// this file.
const defect_register::Tables kTables{"aft"};
}  // namespace

// ---- settings

AftSettings default_aft_settings() {
    // Fields not set here keep the record's own defaults. The time is that of the call, so it does
    // not tell when settings were last saved.
    AftSettings s;
    s.disclaimer_text =
        "This tool assists with farm transaction preparation and drafting only. Tax relief eligibility must be "
        "verified with Revenue. All outputs must be reviewed by a qualified solicitor. Generated content does not "
        "constitute legal or tax advice.";
    s.permissions_json = "{}";
    s.updated_at = db::stored_utc(db::now_rfc3339());
    return s;
}

// A missing row answers with the defaults and writes nothing. A read that fails is passed on as an
// error, not hidden behind the defaults.
Result<AftSettings> get_aft_settings(db::Connection& c) {
    TB_TRY(auto row, defect_register::read_settings<AftSettings>(c, kTables));
    return row ? std::move(*row) : default_aft_settings();
}

// Reads the row back after writing, so the caller gets the settings as stored and not its own
// copy.
Result<AftSettings> save_aft_settings(db::Connection& c, const AftSettings& s) {
    TB_TRY_VOID(defect_register::write_settings(c, kTables, s));
    return get_aft_settings(c);
}

// ---- checklist items

Result<std::vector<InvestigationItem>> list_aft_investigation_items(db::Connection& c, const std::string& matter_id) {
    return defect_register::list_items<InvestigationItem>(c, kTables, matter_id);
}

Result<InvestigationItem> upsert_aft_investigation_item(db::Connection& c, const InvestigationItem& item) {
    return defect_register::upsert_item(c, kTables, item);
}

// ---- defects

Result<FarmTrans> get_aft_defect(db::Connection& c, const std::string& id) {
    return defect_register::get_defect<FarmTrans>(c, kTables, id);
}

Result<std::vector<FarmTrans>> list_aft_defects(db::Connection& c, const std::string& matter_id) {
    return defect_register::list_defects<FarmTrans>(c, kTables, matter_id);
}

// The matter's meta row is made sure of before the defect is written. store_aft_defect does the
// write without that step, so its caller must have seen to the row.
Result<FarmTrans> upsert_aft_defect(db::Connection& c, const FarmTrans& d) {
    TB_TRY_VOID(ensure_aft_meta(c, d.matter_id));
    return store_aft_defect(c, d);
}

Result<FarmTrans> store_aft_defect(db::Connection& c, const FarmTrans& d) {
    // The id for reading back comes from the write, not from d.
    TB_TRY(std::string id, defect_register::write_defect(c, kTables, d));
    return get_aft_defect(c, id);
}

Result<void> delete_aft_defect(db::Connection& c, const std::string& id) {
    return defect_register::delete_defect(c, kTables, id);
}

// An empty optional is a normal answer, not an error; upsert_aft_resolution turns it into a
// validation message.
Result<std::optional<std::string>> aft_defect_matter(db::Connection& c, const std::string& id) {
    return defect_register::live_defect_matter(c, kTables, id);
}

Result<std::vector<DefectEvent>> list_aft_defect_events(db::Connection& c, const std::string& defect_id) {
    return defect_register::list_defect_events<DefectEvent>(c, kTables, defect_id);
}

// ---- resolutions and library

Result<std::vector<Resolution>> list_aft_resolutions(db::Connection& c, const std::string& defect_id) {
    return defect_register::list_resolutions<Resolution>(c, kTables, defect_id);
}

Result<Resolution> upsert_aft_resolution(db::Connection& c, const Resolution& r) {
    // A resolution cures a live defect (the register refuses one of another
    // matter's).
    TB_TRY(auto owner, aft_defect_matter(c, r.defect_id));
    // Stops before anything is written. Only the presence of an owner is tested here; its id is
    // not used further.
    if (!owner) return AppError::validation("Defect " + r.defect_id + " not found in this matter");
    return defect_register::upsert_resolution(c, kTables, r);
}

Result<std::vector<CommonLibraryEntry>> list_aft_common_library(db::Connection& c) {
    return defect_register::list_library<CommonLibraryEntry>(c, kTables);
}

// The defect comes first: the suggestions are worked out from it, and if it cannot be read the
// call ends before the library is loaded. A failure in a later read also fails the whole pack, so
// a caller never gets one partly filled.
Result<ResolutionPack> get_aft_resolution_pack(db::Connection& c, const std::string& defect_id) {
    ResolutionPack pack;
    TB_TRY(pack.defect, get_aft_defect(c, defect_id));
    TB_TRY(auto library, list_aft_common_library(c));
    pack.suggested_library_entries = defect_register::suggested_library_entries(library, pack.defect);
    TB_TRY(pack.resolutions, list_aft_resolutions(c, defect_id));
    return pack;
}

// ---- scenarios

Result<std::vector<AftScenario>> list_aft_scenarios(db::Connection& c, const std::string& matter_id) {
    return defect_register::list_scenarios<AftScenario>(c, kTables, matter_id);
}

// As with defects, the meta row is ensured before the scenario is saved.
Result<AftScenario> save_aft_scenario(db::Connection& c, const AftScenario& s) {
    TB_TRY_VOID(ensure_aft_meta(c, s.matter_id));
    return defect_register::save_scenario(c, kTables, s);
}

Result<void> delete_aft_scenario(db::Connection& c, const std::string& id) {
    return defect_register::delete_scenario(c, kTables, id);
}

// Unlike aft_defect_matter, a scenario that cannot be read gives an error here, so a successful
// answer always holds a matter id.
Result<std::optional<std::string>> aft_scenario_matter(db::Connection& c, const std::string& id) {
    TB_TRY(auto s, defect_register::get_scenario<AftScenario>(c, kTables, id));
    return std::optional<std::string>(s.matter_id);
}

// Runs the scenario against the matter's defects as they are now, so a later run can differ once
// they change. The result is stored as JSON text under the scenario's id before it is returned; if
// storing fails, the caller gets the error and not the result.
Result<ScenarioResult> run_aft_scenario(db::Connection& c, const std::string& scenario_id) {
    TB_TRY(AftScenario s, defect_register::get_scenario<AftScenario>(c, kTables, scenario_id));
    TB_TRY(auto defects, list_aft_defects(c, s.matter_id));
    auto r = defect_register::run_scenario<ScenarioResult>(s, defects);
    TB_TRY_VOID(defect_register::store_scenario_result(c, kTables, scenario_id, json::to_text(r)));
    return r;
}

}  // namespace tb::farm
