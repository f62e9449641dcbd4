#pragma once
// The title defects resolver's tables: settings and audit log, checklist
// items, defects with their events, resolutions and the common library,
// the matter meta row and detail, versions, scenarios and the generated
// documents archive. Every function takes the connection of a command that
// holds the lock and runs inside that command's transaction.
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/title_defects_resolver/records/records.hpp"
#include "modules/title_defects_resolver/records/templates.hpp"
#include "services/defect_register/detail.hpp"
#include "services/tool_templates/generated_store.hpp"

namespace tb::title {

// ---- settings and audit log
TdrSettings default_tdr_settings();
Result<TdrSettings> get_tdr_settings(db::Connection& c);
Result<TdrSettings> save_tdr_settings(db::Connection& c, const TdrSettings& s);
Result<std::vector<TdrAuditEntry>> list_tdr_audit_log(db::Connection& c, const std::optional<std::string>& matter_id);

// ---- checklist items
Result<std::vector<InvestigationItem>> list_tdr_investigation_items(db::Connection& c, const std::string& matter_id);
// Insert or update by id; an id stored for another matter is refused.
Result<InvestigationItem> upsert_tdr_investigation_item(db::Connection& c, const InvestigationItem& item);

// ---- defects
Result<TitleDefect> get_tdr_defect(db::Connection& c, const std::string& id);
Result<std::vector<TitleDefect>> list_tdr_defects(db::Connection& c, const std::string& matter_id);
// Insert (with its "created" event) or update by id, after the matter's
// first-touch set-up; an open defect is then raised in the requisitions
// checklist. An id stored for another matter is refused.
Result<TitleDefect> upsert_tdr_defect(db::Connection& c, TitleDefect d);
// The same for a matter already set up (by its detail's save, or a save of
// the defect alone).
Result<TitleDefect> store_tdr_defect(db::Connection& c, TitleDefect d);
Result<void> delete_tdr_defect(db::Connection& c, const std::string& id);
// The matter of a live defect, or none.
Result<std::optional<std::string>> live_defect_matter(db::Connection& c, const std::string& defect_id);
Result<std::vector<DefectEvent>> list_tdr_defect_events(db::Connection& c, const std::string& defect_id);

// ---- resolutions and library
Result<std::vector<Resolution>> list_tdr_resolutions(db::Connection& c, const std::string& defect_id);
// The matter of a live resolution ("Query returned no rows" otherwise).
Result<std::string> resolution_matter(db::Connection& c, const std::string& resolution_id);
Result<Resolution> upsert_tdr_resolution(db::Connection& c, const Resolution& r);
Result<std::vector<CommonLibraryEntry>> list_tdr_common_library(db::Connection& c);
Result<ResolutionPack> get_tdr_resolution_pack(db::Connection& c, const std::string& defect_id);

// ---- meta row, detail and versions
// Creates the matter's meta row and default checklist on first touch;
// "Matter not found: <id>" for a matter that does not exist. Answers the
// meta row as it stands.
Result<defect_register::MetaRow> ensure_tdr_meta(db::Connection& c, const std::string& matter_id);
Result<TdrMatterDetail> load_tdr_detail(db::Connection& c, const std::string& matter_id);
// The detail over the meta row that ensure_tdr_meta answered in this
// transaction: the matter is not looked up again.
Result<TdrMatterDetail> assemble_tdr_detail(db::Connection& c, const std::string& matter_id,
                                            const defect_register::MetaRow& row);
Result<TdrMatterDetail> save_tdr_detail(db::Connection& c, const TdrMatterDetail& d);
Result<TdrVersion> save_tdr_version(db::Connection& c, const std::string& matter_id, const std::string& label);
Result<std::vector<TdrVersion>> list_tdr_versions(db::Connection& c, const std::string& matter_id);

// ---- scenarios
Result<std::vector<TdrScenario>> list_tdr_scenarios(db::Connection& c, const std::string& matter_id);
Result<TdrScenario> save_tdr_scenario(db::Connection& c, const TdrScenario& s);
Result<void> delete_tdr_scenario(db::Connection& c, const std::string& id);
Result<ScenarioResult> run_tdr_scenario(db::Connection& c, const std::string& scenario_id);

// ---- generated documents archive
// The shared generated-document store over "tdr_generated_documents" and
// "tdr_audit_log" (whose own listing, with the defect column, is above).
using TdrDocumentStore = tool_templates::GeneratedStore<TdrTool, ArchiveEntry>;
const TdrDocumentStore& tdr_documents();

}  // namespace tb::title
