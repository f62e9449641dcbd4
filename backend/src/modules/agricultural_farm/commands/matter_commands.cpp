// The farm tool's commands: the defect register's (services/defect_register/
// commands_impl.hpp) over the farm's store, with its pushes, and its own:
// the entitlements.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/agricultural_farm/commands/commit.hpp"
#include "modules/agricultural_farm/db/store.hpp"
#include "modules/agricultural_farm/db/work.hpp"
#include "modules/agricultural_farm/engine/entitlements.hpp"
#include "services/defect_register/commands_impl.hpp"

namespace tb::farm {
namespace {

using defect_register::Pushed;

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

Result<AftEntitlementsValidation> aft_validate_entitlements(AppState& state, std::string matter_id) {
    return in_write(state, [&](db::Connection& c) -> Result<AftEntitlementsValidation> {
        TB_TRY(EntitlementsInfo e, load_aft_entitlements(c, matter_id));
        return validate_aft_entitlements(e);
    });
}

// The pushes change the register of the matter the page names.
struct AftPushes {
    static Result<Pushed> to_rot(db::Connection& c, AppState& state, const std::string& matter_id,
                                 const std::string& defect_id) {
        TB_TRY(AftPushResult r, push_aft_defect_to_rot(c, matter_id, defect_id, state.sync_events()));
        return Pushed{std::move(r), matter_id};
    }
    static Result<Pushed> undertaking(db::Connection& c, AppState& state, const std::string& matter_id,
                                      const std::string& resolution_id) {
        TB_TRY(AftPushResult r, push_aft_undertaking(c, matter_id, resolution_id, state.sync_events()));
        return Pushed{std::move(r), matter_id};
    }
    static Result<Pushed> special_condition(db::Connection& c, AppState& state, const std::string& matter_id,
                                            const std::string& resolution_id) {
        TB_TRY(AftPushResult r, push_aft_special_condition(c, matter_id, resolution_id, state.sync_events()));
        return Pushed{std::move(r), matter_id};
    }
    static constexpr auto& announce = announce_aft_change;
};

}  // namespace

TB_COMMANDS(agricultural_farm) {
    defect_register::CommandTable<AftRegister, &announce_aft_detail, &announce_aft_change, &build_aft_sample_data,
                                  &run_aft_detection>::register_in(reg);
    reg.command("aft_get_entitlements", aft_get_entitlements, "matterId");
    reg.command("aft_save_entitlements", aft_save_entitlements, "matterId", "entitlements");
    reg.command("aft_validate_entitlements", aft_validate_entitlements, "matterId");
    defect_register::PushCommands<AftPushes>::register_in(reg, "aft");
}

}  // namespace tb::farm
