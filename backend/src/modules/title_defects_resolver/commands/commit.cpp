#include "modules/title_defects_resolver/commands/commit.hpp"

#include "modules/title_defects_resolver/db/store.hpp"
#include "modules/title_defects_resolver/tool_id.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/data_safety/record_change.hpp"

namespace tb::title {

Result<void> announce_tdr_change(db::Connection& c, AppState& state, const std::string& matter_id) {
    TB_TRY(TdrMatterDetail d, load_tdr_detail(c, matter_id));
    TB_TRY_VOID(repo::touch_matter(c, matter_id));
    return record_tool_document_change(c, matter_id, kToolId, json::to_text(d), state.sync_events());
}

}  // namespace tb::title
