// The matter hub's "apply to tools" action: the intake into the hub, then the
// hub into every tool the matter uses.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "services/matter_autofill/hub_autofill.hpp"

namespace tb {
namespace {

Result<autofill::HubAutofillResult> matter_apply_hub_autofill(AppState& state, std::string matter_id) {
    TB_TRY(auto db, state.lock_db());
    return autofill::apply_hub_autofill(db.conn(), matter_id, state.sync_events());
}

}  // namespace

TB_COMMANDS(matter_autofill) { reg.command("matter_apply_hub_autofill", matter_apply_hub_autofill, "matterId"); }

}  // namespace tb
