#pragma once
// The farm tool's tables: settings, the matter meta row with its data
// document (the entitlements live there), the checklist, defects with their
// events, resolutions and the library, scenarios and versions. Every
// function takes the connection of a command that holds the lock and runs
// inside that command's transaction.
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/agricultural_farm/records/records.hpp"
#include "services/defect_register/detail.hpp"

namespace tb::farm {

// ---- settings
AftSettings default_aft_settings();
Result<AftSettings> get_aft_settings(db::Connection& c);
Result<AftSettings> save_aft_settings(db::Connection& c, const AftSettings& s);

// ---- meta row, detail and versions
// Creates the matter's meta row and default checklist on first touch;
// "Matter not found: <id>" for a matter that does not exist. Answers the
// meta row as it stands.
Result<defect_register::MetaRow> ensure_aft_meta(db::Connection& c, const std::string& matter_id);
Result<AftMatterDetail> load_aft_detail(db::Connection& c, const std::string& matter_id);
// The detail over the meta row that ensure_aft_meta answered in this
// transaction: the matter is not looked up again.
Result<AftMatterDetail> assemble_aft_detail(db::Connection& c, const std::string& matter_id,
                                            const defect_register::MetaRow& row);
Result<AftMatterDetail> save_aft_detail(db::Connection& c, const AftMatterDetail& d);
Result<AftVersion> save_aft_version(db::Connection& c, const std::string& matter_id, const std::string& label);
Result<std::vector<AftVersion>> list_aft_versions(db::Connection& c, const std::string& matter_id);

// ---- entitlements (kept in the meta row's data document)
Result<EntitlementsInfo> load_aft_entitlements(db::Connection& c, const std::string& matter_id);
// The save answers the matter's detail as it now stands.
Result<AftMatterDetail> save_aft_entitlements(db::Connection& c, const std::string& matter_id,
                                              const EntitlementsInfo& e);

// ---- checklist items
Result<std::vector<InvestigationItem>> list_aft_investigation_items(db::Connection& c, const std::string& matter_id);
// Insert or update by id; an id stored for another matter is refused.
Result<InvestigationItem> upsert_aft_investigation_item(db::Connection& c, const InvestigationItem& item);

// ---- defects
Result<FarmTrans> get_aft_defect(db::Connection& c, const std::string& id);
Result<std::vector<FarmTrans>> list_aft_defects(db::Connection& c, const std::string& matter_id);
// Insert (with its "created" event) or update by id, after the matter's
// first-touch set-up; an id stored for another matter is refused.
Result<FarmTrans> upsert_aft_defect(db::Connection& c, const FarmTrans& d);
// The same for a matter already set up.
Result<FarmTrans> store_aft_defect(db::Connection& c, const FarmTrans& d);
Result<void> delete_aft_defect(db::Connection& c, const std::string& id);
Result<std::optional<std::string>> aft_defect_matter(db::Connection& c, const std::string& id);
Result<std::vector<DefectEvent>> list_aft_defect_events(db::Connection& c, const std::string& defect_id);

// ---- resolutions and library
Result<std::vector<Resolution>> list_aft_resolutions(db::Connection& c, const std::string& defect_id);
// An id stored for another matter is refused, and so is a defect of another
// matter than the resolution's.
Result<Resolution> upsert_aft_resolution(db::Connection& c, const Resolution& r);
Result<std::vector<CommonLibraryEntry>> list_aft_common_library(db::Connection& c);
Result<ResolutionPack> get_aft_resolution_pack(db::Connection& c, const std::string& defect_id);

// ---- scenarios
Result<std::vector<AftScenario>> list_aft_scenarios(db::Connection& c, const std::string& matter_id);
Result<AftScenario> save_aft_scenario(db::Connection& c, const AftScenario& s);
Result<void> delete_aft_scenario(db::Connection& c, const std::string& id);
Result<std::optional<std::string>> aft_scenario_matter(db::Connection& c, const std::string& id);
Result<ScenarioResult> run_aft_scenario(db::Connection& c, const std::string& scenario_id);

}  // namespace tb::farm
