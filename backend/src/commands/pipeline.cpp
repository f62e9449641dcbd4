// The home page's conveyancing pipeline board.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "services/pipeline.hpp"
#include "services/read_db.hpp"

namespace tb {
namespace {

// The board is built entirely on the read connection, so this command never takes the writer, and
// an error from read_db is returned before any building.
Result<pipeline::ConveyancingPipeline> pipeline_get_conveyancing(AppState& state) {
    TB_TRY(auto db, read_db(state));
    return pipeline::build_conveyancing_pipeline(db.conn());
}

}  // namespace

TB_COMMANDS(pipeline) { reg.command("pipeline_get_conveyancing", pipeline_get_conveyancing); }

}  // namespace tb
