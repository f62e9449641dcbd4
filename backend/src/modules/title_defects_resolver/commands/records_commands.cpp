// Settings and audit log, checklist items, defects, resolutions and the
// library, scenarios and the generated documents archive.
#include <algorithm>

#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/title_defects_resolver/commands/commit.hpp"
#include "modules/title_defects_resolver/db/store.hpp"
#include "services/exports_folder.hpp"
#include "services/read_db.hpp"

namespace tb::title {
namespace {

Result<TdrSettings> tdr_get_settings(AppState& state) {
    TB_TRY(auto db, read_db(state));
    return get_tdr_settings(db.conn());
}

Result<TdrSettings> tdr_save_settings(AppState& state, TdrSettings settings) {
    return in_write(state, [&](db::Connection& c) { return save_tdr_settings(c, settings); });
}

Result<std::string> tdr_get_default_exports_path(AppState& state) {
    return exports::resolve_default_exports_path(state);
}

Result<std::vector<TdrAuditEntry>> tdr_list_audit_log(AppState& state, std::optional<std::string> matter_id) {
    TB_TRY(auto db, read_db(state));
    return list_tdr_audit_log(db.conn(), matter_id);
}

Result<InvestigationItem> tdr_save_investigation_item(AppState& state, InvestigationItem item) {
    return in_write(state, [&](db::Connection& c) -> Result<InvestigationItem> {
        TB_TRY(InvestigationItem stored, upsert_tdr_investigation_item(c, item));
        TB_TRY_VOID(announce_tdr_change(c, state, stored.matter_id));
        return stored;
    });
}

Result<std::vector<InvestigationItem>> tdr_list_investigation_items(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    return list_tdr_investigation_items(db.conn(), matter_id);
}

Result<std::vector<InvestigationItem>> tdr_bulk_save_investigation_items(AppState& state,
                                                                         std::vector<InvestigationItem> items) {
    return in_write(state, [&](db::Connection& c) -> Result<std::vector<InvestigationItem>> {
        std::vector<InvestigationItem> out;
        std::vector<std::string> matters;
        for (const auto& item : items) {
            TB_TRY(InvestigationItem stored, upsert_tdr_investigation_item(c, item));
            if (std::find(matters.begin(), matters.end(), stored.matter_id) == matters.end())
                matters.push_back(stored.matter_id);
            out.push_back(std::move(stored));
        }
        for (const auto& m : matters) TB_TRY_VOID(announce_tdr_change(c, state, m));
        return out;
    });
}

Result<TitleDefect> tdr_get_defect(AppState& state, std::string id) {
    TB_TRY(auto db, read_db(state));
    return get_tdr_defect(db.conn(), id);
}

Result<TitleDefect> tdr_save_defect(AppState& state, TitleDefect defect) {
    return in_write(state, [&](db::Connection& c) -> Result<TitleDefect> {
        TB_TRY(TitleDefect stored, upsert_tdr_defect(c, std::move(defect)));
        TB_TRY_VOID(announce_tdr_change(c, state, stored.matter_id));
        return stored;
    });
}

Result<std::vector<TitleDefect>> tdr_list_defects(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    return list_tdr_defects(db.conn(), matter_id);
}

Result<void> tdr_delete_defect(AppState& state, std::string id) {
    return in_write(state, [&](db::Connection& c) -> Result<void> {
        TB_TRY(auto matter, live_defect_matter(c, id));
        TB_TRY_VOID(delete_tdr_defect(c, id));
        if (matter) TB_TRY_VOID(announce_tdr_change(c, state, *matter));
        return {};
    });
}

Result<std::vector<DefectEvent>> tdr_list_defect_events(AppState& state, std::string defect_id) {
    TB_TRY(auto db, read_db(state));
    return list_tdr_defect_events(db.conn(), defect_id);
}

Result<Resolution> tdr_save_resolution(AppState& state, Resolution resolution) {
    return in_write(state, [&](db::Connection& c) -> Result<Resolution> {
        TB_TRY(Resolution stored, upsert_tdr_resolution(c, resolution));
        TB_TRY_VOID(announce_tdr_change(c, state, stored.matter_id));
        return stored;
    });
}

Result<ResolutionPack> tdr_get_resolution_pack(AppState& state, std::string defect_id) {
    TB_TRY(auto db, read_db(state));
    return get_tdr_resolution_pack(db.conn(), defect_id);
}

Result<std::vector<CommonLibraryEntry>> tdr_list_common_library(AppState& state) {
    TB_TRY(auto db, read_db(state));
    return list_tdr_common_library(db.conn());
}

Result<TdrScenario> tdr_save_scenario(AppState& state, TdrScenario scenario) {
    return in_write(state, [&](db::Connection& c) -> Result<TdrScenario> {
        TB_TRY(TdrScenario stored, save_tdr_scenario(c, scenario));
        TB_TRY_VOID(announce_tdr_change(c, state, stored.matter_id));
        return stored;
    });
}

Result<std::vector<TdrScenario>> tdr_list_scenarios(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    return list_tdr_scenarios(db.conn(), matter_id);
}

Result<void> tdr_delete_scenario(AppState& state, std::string id) {
    return in_write(state, [&](db::Connection& c) { return delete_tdr_scenario(c, id); });
}

Result<ScenarioResult> tdr_run_scenario(AppState& state, std::string scenario_id) {
    return in_write(state, [&](db::Connection& c) { return run_tdr_scenario(c, scenario_id); });
}

Result<std::vector<GeneratedDocument>> tdr_list_generated(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    return tdr_documents().list(db.conn(), matter_id);
}

Result<GeneratedDocument> tdr_get_generated_document(AppState& state, std::string id) {
    TB_TRY(auto db, read_db(state));
    return tdr_documents().get(db.conn(), id);
}

// Who views the archive is the signed-in profile: the viewer arguments the
// page sends are not trusted.
Result<std::vector<ArchiveEntry>> tdr_search_archive(AppState& state, ArchiveFilter filter) {
    const Session session = state.session();
    TB_TRY(auto db, read_db(state));
    return tdr_documents().search(db.conn(), filter, session.profile_id, session.is_master && session.profile_id);
}

}  // namespace

TB_COMMANDS(title_defects_records) {
    reg.command("tdr_get_settings", tdr_get_settings);
    reg.command("tdr_save_settings", tdr_save_settings, "settings");
    reg.command("tdr_get_default_exports_path", tdr_get_default_exports_path);
    reg.command("tdr_list_audit_log", tdr_list_audit_log, "matterId");
    reg.command("tdr_save_investigation_item", tdr_save_investigation_item, "item");
    reg.command("tdr_list_investigation_items", tdr_list_investigation_items, "matterId");
    reg.command("tdr_bulk_save_investigation_items", tdr_bulk_save_investigation_items, "items");
    reg.command("tdr_get_defect", tdr_get_defect, "id");
    reg.command("tdr_save_defect", tdr_save_defect, "defect");
    reg.command("tdr_list_defects", tdr_list_defects, "matterId");
    reg.command("tdr_delete_defect", tdr_delete_defect, "id");
    reg.command("tdr_list_defect_events", tdr_list_defect_events, "defectId");
    reg.command("tdr_save_resolution", tdr_save_resolution, "resolution");
    reg.command("tdr_get_resolution_pack", tdr_get_resolution_pack, "defectId");
    reg.command("tdr_list_common_library", tdr_list_common_library);
    reg.command("tdr_save_scenario", tdr_save_scenario, "scenario");
    reg.command("tdr_list_scenarios", tdr_list_scenarios, "matterId");
    reg.command("tdr_delete_scenario", tdr_delete_scenario, "id");
    reg.command("tdr_run_scenario", tdr_run_scenario, "scenarioId");
    reg.command("tdr_list_generated", tdr_list_generated, "matterId");
    reg.command("tdr_get_generated_document", tdr_get_generated_document, "id");
    reg.command("tdr_search_archive", tdr_search_archive, "filter");
}

}  // namespace tb::title
