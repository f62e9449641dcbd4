// The facts other parts of the matter hold, offered for import, and one
// candidate taken into the statement.
#include "modules/closing_statement/commands/commands.hpp"
#include "modules/closing_statement/db/store.hpp"
#include "modules/closing_statement/engine/calculate.hpp"
#include "modules/closing_statement/engine/context.hpp"
#include "modules/closing_statement/engine/clock.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/published/context.hpp"
#include "services/read_db.hpp"

namespace tb::closing {

Result<std::vector<MatterContextImport>> cs_get_matter_context(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    auto& c = db.conn();
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    std::vector<MatterContextImport> out;
    if (auto hub = case_hub_candidate(m)) out.push_back(std::move(*hub));
    // Another tool's trouble never stops the closing statement: what it
    // cannot offer is no candidate.
    if (auto contract = published::offered(published::contract(c, matter_id)))
        out.push_back(contract_candidate(contract->tool_id, contract->facts));
    if (auto duty = published::offered(published::duty(c, matter_id)))
        if (auto candidate = stamp_duty_candidate(duty->tool_id, duty->facts)) out.push_back(std::move(*candidate));
    if (out.empty()) out.push_back(core_candidate(m));
    return out;
}

Result<CsDetail> cs_apply_context(AppState& state, std::string matter_id, MatterContextImport import) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<CsDetail> {
        TB_TRY(CsDetail d, load_cs_detail(c, matter_id));
        apply_context(d, import);
        return store_statement(c, state, cs_calculate(std::move(d), cs_today()).detail);
    });
}

}  // namespace tb::closing
