#include "modules/agricultural_farm/commands/commit.hpp"

#include "modules/agricultural_farm/db/store.hpp"
#include "modules/agricultural_farm/engine/catalogue.hpp"

namespace tb::farm {

Result<void> announce_aft_change(db::Connection& c, AppState& state, const std::string& matter_id) {
    TB_TRY(AftMatterDetail d, load_aft_detail(c, matter_id));
    return announce_aft_detail(c, state, d);
}

Result<void> announce_aft_detail(db::Connection& c, AppState& state, const AftMatterDetail& d) {
    return defect_register::announce_document(c, state, d.matter_id, kToolId, json::to_text(d));
}

}  // namespace tb::farm
