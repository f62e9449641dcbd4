// The farm tool's commands: the defect register's (services/defect_register/
// commands_impl.hpp) over the farm's store, and its own: the entitlements
// and the pushes.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/agricultural_farm/commands/commit.hpp"
#include "modules/agricultural_farm/db/store.hpp"
#include "modules/agricultural_farm/db/work.hpp"
#include "modules/agricultural_farm/engine/entitlements.hpp"
#include "services/defect_register/commands_impl.hpp"

namespace tb::farm {
namespace {

// ---- entitlements

Result<EntitlementsInfo> aft_get_entitlements(AppState& state, std::string matter_id) {
    return in_write(state, [&](db::Connection& c) { return load_aft_entitlements(c, matter_id); });
}

Result<EntitlementsInfo> aft_save_entitlements(AppState& state, std::string matter_id, EntitlementsInfo entitlements) {
    return in_write(state, [&](db::Connection& c) -> Result<EntitlementsInfo> {
        TB_TRY(AftMatterDetail saved, save_aft_entitlements(c, matter_id, entitlements));
        TB_TRY_VOID(announce_aft_detail(c, state, saved));
        return entitlements;
    });
}

Result<EntitlementValidation> aft_validate_entitlements(AppState& state, std::string matter_id) {
    return in_write(state, [&](db::Connection& c) -> Result<EntitlementValidation> {
        TB_TRY(EntitlementsInfo e, load_aft_entitlements(c, matter_id));
        return validate_entitlements(e);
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
    defect_register::CommandTable<AftRegister, &announce_aft_detail, &announce_aft_change, &load_aft_sample,
                                  &run_aft_detection>::register_in(reg);
    reg.command("aft_get_entitlements", aft_get_entitlements, "matterId");
    reg.command("aft_save_entitlements", aft_save_entitlements, "matterId", "entitlements");
    reg.command("aft_validate_entitlements", aft_validate_entitlements, "matterId");
    reg.command("aft_push_to_rot", aft_push_to_rot, "matterId", "defectId");
    reg.command("aft_push_undertaking", aft_push_undertaking, "matterId", "resolutionId");
    reg.command("aft_push_special_condition", aft_push_special_condition, "matterId", "resolutionId");
}

}  // namespace tb::farm
