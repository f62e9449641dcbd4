// The facts other parts of the matter hold, offered for import, and one
// candidate taken into the statement.
#include <nlohmann/json.hpp>

#include "modules/closing_statement/commands/commands.hpp"
#include "modules/closing_statement/db/store.hpp"
#include "modules/closing_statement/engine/calculate.hpp"
#include "modules/closing_statement/engine/context.hpp"
#include "modules/closing_statement/engine/clock.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/read_db.hpp"

namespace tb::closing {

namespace {

// Another tool's stored document as plain JSON. A missing row, a failed
// read or text that is not JSON is no candidate, and no error either: the
// other tool's state must never stop the closing statement.
std::optional<nlohmann::json> other_tool_document(db::Connection& c, const char* sql, const std::string& matter_id) {
    auto text = c.query_opt<std::string>(sql, [](const db::Row& r) { return r.text(0); }, matter_id);
    if (!text.ok() || !text.value()) return std::nullopt;
    auto doc = nlohmann::json::parse(*text.value(), nullptr, false);
    if (doc.is_discarded()) return std::nullopt;
    return doc;
}

}  // namespace

Result<std::vector<MatterContextImport>> cs_get_matter_context(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    auto& c = db.conn();
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    std::vector<MatterContextImport> out;
    if (auto hub = case_hub_candidate(m)) out.push_back(std::move(*hub));
    if (auto contract = other_tool_document(
            c, "SELECT data_json FROM matter_tool_data WHERE matter_id = ?1 AND tool_id = 'contract-for-sale'",
            matter_id))
        out.push_back(contract_candidate(*contract));
    if (auto sd = other_tool_document(c, "SELECT data_json FROM sd_matter_data WHERE matter_id = ?1", matter_id))
        if (auto candidate = stamp_duty_candidate(*sd)) out.push_back(std::move(*candidate));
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
