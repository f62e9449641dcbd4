#include "modules/agricultural_farm/commands/commit.hpp"

#include "modules/agricultural_farm/db/store.hpp"
#include "modules/agricultural_farm/engine/catalogue.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/data_safety/record_change.hpp"

namespace tb::farm {

Result<void> announce_aft_change(db::Connection& c, AppState& state, const std::string& matter_id) {
    TB_TRY(AftMatterDetail d, load_aft_detail(c, matter_id));
    TB_TRY_VOID(repo::touch_matter(c, matter_id));
    return record_tool_document_change(c, matter_id, kToolId, json::to_text(d), state.sync_events());
}

}  // namespace tb::farm
