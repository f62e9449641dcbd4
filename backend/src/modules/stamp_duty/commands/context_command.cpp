// What the other tools already know of the matter's purchase, for import.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/stamp_duty/db/context.hpp"
#include "services/read_db.hpp"

namespace tb::stamp_duty {
namespace {

Result<std::vector<StampDutyContextSource>> sd_get_matter_context(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    return gather_sd_matter_context(db.conn(), matter_id);
}

}  // namespace

TB_COMMANDS(stamp_duty_context) { reg.command("sd_get_matter_context", sd_get_matter_context, "matterId"); }

}  // namespace tb::stamp_duty
