// What-if scenarios over a matter's defects.
#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "modules/title_defects_resolver/db/store.hpp"
#include "modules/title_defects_resolver/engine/rules.hpp"

namespace tb::title {

namespace {

constexpr const char* kScenarioColumns = "id, matter_id, label, input_json, result_json, created_at, updated_at";

Result<TdrScenario> read_scenario_row(const db::Row& r) {
    TdrScenario s;
    TB_TRY(s.id, db::col_text(r, 0));
    TB_TRY(s.matter_id, db::col_text(r, 1));
    TB_TRY(s.label, db::col_text(r, 2));
    TB_TRY(s.input_json, db::col_text(r, 3));
    TB_TRY(s.result_json, db::col_text(r, 4));
    TB_TRY(std::string created, db::col_text(r, 5));
    TB_TRY(std::string updated, db::col_text(r, 6));
    s.created_at = db::stored_utc(created);
    s.updated_at = db::stored_utc(updated);
    return s;
}

}  // namespace

Result<std::vector<TdrScenario>> list_tdr_scenarios(db::Connection& c, const std::string& matter_id) {
    return db::read_rows<TdrScenario>(c,
                                      std::string("SELECT ") + kScenarioColumns +
                                          " FROM tdr_scenarios WHERE matter_id = ?1 AND deleted_at IS NULL ORDER BY "
                                          "updated_at DESC",
                                      read_scenario_row, matter_id);
}

Result<TdrScenario> save_tdr_scenario(db::Connection& c, const TdrScenario& s) {
    const std::string now = db::now_rfc3339();
    const std::string id = s.id.empty() ? db::new_uuid_v4() : s.id;
    TB_TRY(auto owner, db::read_single_opt(c, "SELECT matter_id FROM tdr_scenarios WHERE id = ?1", db::col_text, id));
    if (owner && *owner != s.matter_id) return AppError::validation("Scenario " + id + " belongs to another matter");
    if (owner) {
        TB_TRY_VOID(c.execute(
            "UPDATE tdr_scenarios SET label = ?1, input_json = ?2, result_json = ?3, updated_at = ?4 WHERE id = ?5",
            s.label, s.input_json, s.result_json, now, id));
    } else {
        TB_TRY_VOID(c.execute(
            "INSERT INTO tdr_scenarios (id, matter_id, label, input_json, result_json, created_at, updated_at) VALUES "
            "(?1, ?2, ?3, ?4, ?5, ?6, ?6)",
            id, s.matter_id, s.label, s.input_json, s.result_json, now));
    }
    TB_TRY(auto list, list_tdr_scenarios(c, s.matter_id));
    for (auto& x : list)
        if (x.id == id) return std::move(x);
    return AppError::other("Scenario not found after save");
}

Result<void> delete_tdr_scenario(db::Connection& c, const std::string& id) {
    TB_TRY_VOID(c.execute("UPDATE tdr_scenarios SET deleted_at = ?1 WHERE id = ?2", db::now_rfc3339(), id));
    return {};
}

Result<ScenarioResult> run_tdr_scenario(db::Connection& c, const std::string& scenario_id) {
    TB_TRY(TdrScenario s, db::read_one<TdrScenario>(c,
                                                    std::string("SELECT ") + kScenarioColumns +
                                                        " FROM tdr_scenarios WHERE id = ?1 AND deleted_at IS NULL",
                                                    read_scenario_row, scenario_id));
    TB_TRY(auto defects, list_tdr_defects(c, s.matter_id));
    ScenarioResult r = run_scenario(s, defects);
    TB_TRY_VOID(c.execute("UPDATE tdr_scenarios SET result_json = ?1, updated_at = ?2 WHERE id = ?3", json::to_text(r),
                          db::now_rfc3339(), scenario_id));
    return r;
}

}  // namespace tb::title
