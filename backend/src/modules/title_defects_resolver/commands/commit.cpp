/*
 * Announces a matter's title defects record as JSON text under this tool's id. When only the
 * matter id is given, the record is loaded first on the caller's connection, so changes must be
 * written before the call.
 */
#include "modules/title_defects_resolver/commands/commit.hpp"

#include "modules/title_defects_resolver/db/store.hpp"
#include "modules/title_defects_resolver/tool_id.hpp"

namespace tb::title {

Result<void> announce_tdr_change(db::Connection& c, AppState& state, const std::string& matter_id) {
    TB_TRY(TdrMatterDetail d, load_tdr_detail(c, matter_id));
    return announce_tdr_detail(c, state, d);
}

Result<void> announce_tdr_detail(db::Connection& c, AppState& state, const TdrMatterDetail& d) {
    return defect_register::announce_document(c, state, d.matter_id, kToolId, json::to_text(d));
}

}  // namespace tb::title
