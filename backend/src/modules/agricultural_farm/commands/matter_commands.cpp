// The farm tool's commands: settings, the matter record and its versions,
// entitlements, the checklist, defects, resolutions and the library,
// scenarios, detection, the pushes and the sample.
#include "base/text_checks.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/agricultural_farm/commands/commit.hpp"
#include "modules/agricultural_farm/db/store.hpp"
#include "modules/agricultural_farm/db/work.hpp"
#include "modules/agricultural_farm/engine/entitlements.hpp"
#include "services/exports_folder.hpp"

namespace tb::farm {
namespace {

// ---- settings

Result<AftSettings> aft_get_settings(AppState& state) {
    TB_TRY(auto db, state.lock_db());
    return get_aft_settings(db.conn());
}

Result<AftSettings> aft_save_settings(AppState& state, AftSettings settings) {
    return in_write(state, [&](db::Connection& c) { return save_aft_settings(c, settings); });
}

Result<std::string> aft_get_default_exports_path(AppState& state) {
    return exports::resolve_default_exports_path(state);
}

// ---- the matter record and versions

// The first touch of a matter writes its meta row and checklist; a read that
// did so commits it like any write.
Result<AftMatterDetail> aft_get_detail(AppState& state, std::string matter_id) {
    return in_write(state, [&](db::Connection& c) { return load_aft_detail(c, matter_id); });
}

Result<AftMatterDetail> aft_save_detail(AppState& state, AftMatterDetail detail) {
    return in_write(state, [&](db::Connection& c) -> Result<AftMatterDetail> {
        TB_TRY(AftMatterDetail saved, save_aft_detail(c, detail));
        TB_TRY_VOID(announce_aft_change(c, state, saved.matter_id));
        return saved;
    });
}

Result<AftMatterDetail> aft_load_sample_data(AppState& state, std::string matter_id) {
    return in_write(state, [&](db::Connection& c) -> Result<AftMatterDetail> {
        TB_TRY(AftMatterDetail d, load_aft_sample(c, matter_id));
        TB_TRY_VOID(announce_aft_change(c, state, matter_id));
        return d;
    });
}

Result<AftVersion> aft_save_version(AppState& state, std::string matter_id, std::string label) {
    TB_TRY_VOID(text::check_title_text("Label", label));
    return in_write(state, [&](db::Connection& c) { return save_aft_version(c, matter_id, label); });
}

Result<std::vector<AftVersion>> aft_list_versions(AppState& state, std::string matter_id) {
    TB_TRY(auto db, state.lock_db());
    return list_aft_versions(db.conn(), matter_id);
}

// ---- entitlements

Result<EntitlementsInfo> aft_get_entitlements(AppState& state, std::string matter_id) {
    return in_write(state, [&](db::Connection& c) { return load_aft_entitlements(c, matter_id); });
}

Result<EntitlementsInfo> aft_save_entitlements(AppState& state, std::string matter_id, EntitlementsInfo entitlements) {
    return in_write(state, [&](db::Connection& c) -> Result<EntitlementsInfo> {
        TB_TRY(EntitlementsInfo saved, save_aft_entitlements(c, matter_id, entitlements));
        TB_TRY_VOID(announce_aft_change(c, state, matter_id));
        return saved;
    });
}

Result<EntitlementValidation> aft_validate_entitlements(AppState& state, std::string matter_id) {
    return in_write(state, [&](db::Connection& c) -> Result<EntitlementValidation> {
        TB_TRY(EntitlementsInfo e, load_aft_entitlements(c, matter_id));
        return validate_entitlements(e);
    });
}

// ---- checklist

Result<std::vector<InvestigationItem>> aft_list_investigation_items(AppState& state, std::string matter_id) {
    TB_TRY(auto db, state.lock_db());
    return list_aft_investigation_items(db.conn(), matter_id);
}

Result<InvestigationItem> aft_save_investigation_item(AppState& state, InvestigationItem item) {
    return in_write(state, [&](db::Connection& c) -> Result<InvestigationItem> {
        TB_TRY_VOID(ensure_aft_meta(c, item.matter_id));
        TB_TRY(InvestigationItem stored, upsert_aft_investigation_item(c, item));
        TB_TRY_VOID(announce_aft_change(c, state, stored.matter_id));
        return stored;
    });
}

// All or nothing: a refused item leaves none of the others saved.
Result<std::vector<InvestigationItem>> aft_bulk_save_investigation_items(AppState& state,
                                                                         std::vector<InvestigationItem> items) {
    return in_write(state, [&](db::Connection& c) -> Result<std::vector<InvestigationItem>> {
        std::vector<InvestigationItem> out;
        std::vector<std::string> matters;
        for (const auto& item : items) {
            TB_TRY_VOID(ensure_aft_meta(c, item.matter_id));
            TB_TRY(InvestigationItem stored, upsert_aft_investigation_item(c, item));
            if (std::find(matters.begin(), matters.end(), stored.matter_id) == matters.end())
                matters.push_back(stored.matter_id);
            out.push_back(std::move(stored));
        }
        for (const auto& m : matters) TB_TRY_VOID(announce_aft_change(c, state, m));
        return out;
    });
}

// ---- defects

Result<FarmTrans> aft_get_defect(AppState& state, std::string id) {
    TB_TRY(auto db, state.lock_db());
    return get_aft_defect(db.conn(), id);
}

Result<FarmTrans> aft_save_defect(AppState& state, FarmTrans defect) {
    return in_write(state, [&](db::Connection& c) -> Result<FarmTrans> {
        TB_TRY(FarmTrans stored, upsert_aft_defect(c, defect));
        TB_TRY_VOID(announce_aft_change(c, state, stored.matter_id));
        return stored;
    });
}

Result<std::vector<FarmTrans>> aft_list_defects(AppState& state, std::string matter_id) {
    TB_TRY(auto db, state.lock_db());
    return list_aft_defects(db.conn(), matter_id);
}

Result<void> aft_delete_defect(AppState& state, std::string id) {
    return in_write(state, [&](db::Connection& c) -> Result<void> {
        TB_TRY(auto matter, aft_defect_matter(c, id));
        TB_TRY_VOID(delete_aft_defect(c, id));
        if (matter) TB_TRY_VOID(announce_aft_change(c, state, *matter));
        return {};
    });
}

Result<std::vector<DefectEvent>> aft_list_defect_events(AppState& state, std::string defect_id) {
    TB_TRY(auto db, state.lock_db());
    return list_aft_defect_events(db.conn(), defect_id);
}

// ---- resolutions and library

Result<Resolution> aft_save_resolution(AppState& state, Resolution resolution) {
    return in_write(state, [&](db::Connection& c) -> Result<Resolution> {
        TB_TRY(Resolution stored, upsert_aft_resolution(c, resolution));
        TB_TRY_VOID(announce_aft_change(c, state, stored.matter_id));
        return stored;
    });
}

Result<ResolutionPack> aft_get_resolution_pack(AppState& state, std::string defect_id) {
    TB_TRY(auto db, state.lock_db());
    return get_aft_resolution_pack(db.conn(), defect_id);
}

Result<std::vector<CommonLibraryEntry>> aft_list_common_library(AppState& state) {
    TB_TRY(auto db, state.lock_db());
    return list_aft_common_library(db.conn());
}

// ---- scenarios

Result<std::vector<AftScenario>> aft_list_scenarios(AppState& state, std::string matter_id) {
    TB_TRY(auto db, state.lock_db());
    return list_aft_scenarios(db.conn(), matter_id);
}

Result<AftScenario> aft_save_scenario(AppState& state, AftScenario scenario) {
    return in_write(state, [&](db::Connection& c) { return save_aft_scenario(c, scenario); });
}

Result<ScenarioResult> aft_run_scenario(AppState& state, std::string scenario_id) {
    return in_write(state, [&](db::Connection& c) { return run_aft_scenario(c, scenario_id); });
}

Result<void> aft_delete_scenario(AppState& state, std::string id) {
    return in_write(state, [&](db::Connection& c) { return delete_aft_scenario(c, id); });
}

// ---- context, detection and pushes

Result<std::vector<MatterContextImport>> aft_get_matter_context(AppState& state, std::string matter_id) {
    TB_TRY(auto db, state.lock_db());
    return get_aft_matter_context(db.conn(), matter_id);
}

Result<AftMatterDetail> aft_apply_context(AppState& state, std::string matter_id, MatterContextImport import) {
    return in_write(state, [&](db::Connection& c) -> Result<AftMatterDetail> {
        TB_TRY(AftMatterDetail d, apply_aft_context(c, matter_id, import));
        TB_TRY_VOID(announce_aft_change(c, state, matter_id));
        return d;
    });
}

Result<DetectionResult> aft_run_detection(AppState& state, std::string matter_id) {
    return in_write(state, [&](db::Connection& c) -> Result<DetectionResult> {
        TB_TRY(DetectionResult r, run_aft_detection(c, matter_id));
        if (!r.new_defects.empty() || !r.updated_items.empty()) TB_TRY_VOID(announce_aft_change(c, state, matter_id));
        return r;
    });
}

// Each push is one transaction with the receiving tool's write: a refusal
// there leaves this tool's resolution unmarked, and the other way round.
Result<PushResult> aft_push_to_rot(AppState& state, std::string matter_id, std::string defect_id) {
    return in_write(state, [&](db::Connection& c) -> Result<PushResult> {
        TB_TRY(PushResult r, push_aft_defect_to_rot(c, matter_id, defect_id, state.sync_events()));
        TB_TRY_VOID(announce_aft_change(c, state, matter_id));
        return r;
    });
}

Result<PushResult> aft_push_undertaking(AppState& state, std::string matter_id, std::string resolution_id) {
    return in_write(state, [&](db::Connection& c) -> Result<PushResult> {
        TB_TRY(PushResult r, push_aft_undertaking(c, matter_id, resolution_id, state.sync_events()));
        TB_TRY_VOID(announce_aft_change(c, state, matter_id));
        return r;
    });
}

Result<PushResult> aft_push_special_condition(AppState& state, std::string matter_id, std::string resolution_id) {
    return in_write(state, [&](db::Connection& c) -> Result<PushResult> {
        TB_TRY(PushResult r, push_aft_special_condition(c, matter_id, resolution_id, state.sync_events()));
        TB_TRY_VOID(announce_aft_change(c, state, matter_id));
        return r;
    });
}

}  // namespace

TB_COMMANDS(agricultural_farm) {
    reg.command("aft_get_settings", aft_get_settings);
    reg.command("aft_save_settings", aft_save_settings, "settings");
    reg.command("aft_get_default_exports_path", aft_get_default_exports_path);
    reg.command("aft_get_detail", aft_get_detail, "matterId");
    reg.command("aft_save_detail", aft_save_detail, "detail");
    reg.command("aft_load_sample_data", aft_load_sample_data, "matterId");
    reg.command("aft_save_version", aft_save_version, "matterId", "label");
    reg.command("aft_list_versions", aft_list_versions, "matterId");
    reg.command("aft_get_entitlements", aft_get_entitlements, "matterId");
    reg.command("aft_save_entitlements", aft_save_entitlements, "matterId", "entitlements");
    reg.command("aft_validate_entitlements", aft_validate_entitlements, "matterId");
    reg.command("aft_list_investigation_items", aft_list_investigation_items, "matterId");
    reg.command("aft_save_investigation_item", aft_save_investigation_item, "item");
    reg.command("aft_bulk_save_investigation_items", aft_bulk_save_investigation_items, "items");
    reg.command("aft_get_defect", aft_get_defect, "id");
    reg.command("aft_save_defect", aft_save_defect, "defect");
    reg.command("aft_list_defects", aft_list_defects, "matterId");
    reg.command("aft_delete_defect", aft_delete_defect, "id");
    reg.command("aft_list_defect_events", aft_list_defect_events, "defectId");
    reg.command("aft_save_resolution", aft_save_resolution, "resolution");
    reg.command("aft_get_resolution_pack", aft_get_resolution_pack, "defectId");
    reg.command("aft_list_common_library", aft_list_common_library);
    reg.command("aft_list_scenarios", aft_list_scenarios, "matterId");
    reg.command("aft_save_scenario", aft_save_scenario, "scenario");
    reg.command("aft_run_scenario", aft_run_scenario, "scenarioId");
    reg.command("aft_delete_scenario", aft_delete_scenario, "id");
    reg.command("aft_get_matter_context", aft_get_matter_context, "matterId");
    reg.command("aft_apply_context", aft_apply_context, "matterId", "import");
    reg.command("aft_run_detection", aft_run_detection, "matterId");
    reg.command("aft_push_to_rot", aft_push_to_rot, "matterId", "defectId");
    reg.command("aft_push_undertaking", aft_push_undertaking, "matterId", "resolutionId");
    reg.command("aft_push_special_condition", aft_push_special_condition, "matterId", "resolutionId");
}

}  // namespace tb::farm
