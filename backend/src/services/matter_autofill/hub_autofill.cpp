#include "services/matter_autofill/hub_autofill.hpp"

#include <algorithm>
#include <functional>

#include "json/describe.hpp"
#include "modules/matter_intake/engine/hub_sync.hpp"
#include "records/matter/matter.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/data_safety/record_change.hpp"
#include "services/matter_autofill/tool_entry_points.hpp"

namespace tb::autofill {

TB_JSON_RECORD_IMPL(HubAutofillResult, ::tb::json::RecordOptions(), TB_F(matter_id), TB_F(intake_synced),
                    TB_F(intake_keys_updated), TB_F(tools_updated), TB_F(fields_touched))

namespace {

namespace tools = matter::tools;

struct ToolPass {
    std::string_view tool_id;
    std::function<Result<int>(db::Connection&, const matter::Matter&, SyncEventSink&)> run;
};

// Load, fill, and (when filled) save with the change recorded, all in one
// transaction so a document is never stored without its change row.
template <class Doc>
ToolPass tool_pass(std::string_view tool_id, const ToolStore<Doc>& store) {
    return {tool_id, [tool_id, &store](db::Connection& c, const matter::Matter& m, SyncEventSink& sink) {
                return db::in_transaction(c, [&](db::Connection& conn) -> Result<int> {
                    TB_TRY(Doc doc, store.load(conn, m.id));
                    TB_TRY(int touched, fill_and_save(conn, m, doc, store));
                    if (touched > 0)
                        TB_TRY_VOID(record_tool_document_change(conn, m.id, tool_id, json::to_text(doc), sink));
                    return touched;
                });
            }};
}

// The fixed order of the pass. A tool joins it once it keeps a per-matter
// document that the hub's facts can fill.
const std::vector<ToolPass>& pass_order() {
    static const std::vector<ToolPass> order = {
        tool_pass(tools::requisitions_on_title, requisitions_store()),
        tool_pass(tools::searches_due_diligence, searches_store()),
        tool_pass(tools::stamp_duty, stamp_duty_store()),
        tool_pass(tools::closing_statement, closing_statement_store()),
    };
    return order;
}

bool takes_part(const matter::Matter& m, std::string_view tool_id) {
    return m.primary_tool_id == tool_id ||
           std::find(m.attached_tool_ids.begin(), m.attached_tool_ids.end(), tool_id) != m.attached_tool_ids.end();
}

}  // namespace

Result<HubAutofillResult> apply_hub_autofill_all(db::Connection& c, const std::string& matter_id,
                                                 SyncEventSink& sink) {
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    HubAutofillResult result;
    result.matter_id = matter_id;
    for (const auto& tool : pass_order()) {
        if (!takes_part(m, tool.tool_id)) continue;
        TB_TRY(int touched, tool.run(c, m, sink));
        if (touched == 0) continue;
        result.tools_updated.emplace_back(tool.tool_id);
        result.fields_touched += touched;
    }
    return result;
}

Result<HubAutofillResult> apply_hub_autofill(db::Connection& c, const std::string& matter_id, SyncEventSink& sink) {
    TB_TRY(auto intake, intake::propagate_intake_to_hub(c, matter_id, sink));
    TB_TRY(HubAutofillResult result, apply_hub_autofill_all(c, matter_id, sink));
    result.intake_synced = intake.synced;
    result.intake_keys_updated = std::move(intake.keys_updated);
    return result;
}

}  // namespace tb::autofill
