// The home page's conveyancing pipeline board.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "services/pipeline.hpp"

namespace tb {
namespace {

Result<pipeline::ConveyancingPipeline> pipeline_get_conveyancing(AppState& state) {
    TB_TRY(auto db, state.lock_db());
    return pipeline::build_conveyancing_pipeline(db.conn());
}

}  // namespace

TB_COMMANDS(pipeline) { reg.command("pipeline_get_conveyancing", pipeline_get_conveyancing); }

}  // namespace tb
