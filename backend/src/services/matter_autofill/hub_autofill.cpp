/*
 * Carries the hub's facts into the documents of the tools a matter uses, working from two
 * registries. apply_hub_autofill first runs the contributions, then reads the matter and runs each
 * tool's filler, so a filler sees what a contribution changed on the hub.
 * apply_hub_autofill_in_pieces runs the fillers alone, one per transaction, letting other writers
 * in between. Both paths go through run_row, which records a document only when its filler counted
 * a change.
 */
#include "services/matter_autofill/hub_autofill.hpp"

#include <algorithm>
#include <functional>

#include "base/registry.hpp"
#include "json/describe.hpp"
#include "records/matter/matter.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/data_safety/record_change.hpp"
#include "services/long_work/write_pieces.hpp"
#include "services/matter_autofill/tool_rows.hpp"

namespace tb::autofill {

TB_JSON_RECORD_IMPL(HubAutofillResult, ::tb::json::RecordOptions(), TB_F(matter_id), TB_F(intake_synced),
                    TB_F(intake_keys_updated), TB_F(tools_updated), TB_F(fields_touched))

namespace {

RegistryOf<HubAutofillRow>& rows() {
    static RegistryOf<HubAutofillRow> r;
    return r;
}

RegistryOf<HubContribution>& contributions() {
    static RegistryOf<HubContribution> r;
    return r;
}

bool takes_part(const matter::Matter& m, std::string_view tool_id) {
    return m.primary_tool_id == tool_id ||
           std::find(m.attached_tool_ids.begin(), m.attached_tool_ids.end(), tool_id) != m.attached_tool_ids.end();
}

// Load, fill and (when filled) save with the change recorded, all in one
// transaction so a document is never stored without its change row.
Result<int> run_row(db::Connection& c, const HubAutofillRow& row, const matter::Matter& m, SyncEventSink& sink) {
    return db::in_transaction(c, [&](db::Connection& conn) -> Result<int> {
        TB_TRY(ToolFillResult filled, row.fill(conn, m));
        // A count of 0 records nothing even if the filler altered its copy, as
        // apply_hub_to_stamp_duty does when it adds an empty property. Otherwise the change goes
        // in as the document object when there is one, else as document_json.
        if (filled.touched > 0 && filled.document)
            TB_TRY_VOID(record_tool_change(conn, m.id, row.tool_id, std::move(filled.document), sink));
        else if (filled.touched > 0)
            TB_TRY_VOID(record_tool_document_change(conn, m.id, row.tool_id, filled.document_json, sink));
        return filled.touched;
    });
}

}  // namespace

void register_hub_autofill_row(HubAutofillRow row) {
    std::string id = row.tool_id;
    rows().put(std::move(id), std::move(row));
}

std::vector<HubAutofillRow> hub_autofill_rows() {
    return rows().ordered([](const HubAutofillRow& r) { return r.order; });
}

void register_hub_contribution(std::string tool_id, HubContribution contribution) {
    contributions().put(std::move(tool_id), std::move(contribution));
}

std::vector<HubContribution> hub_contributions() { return contributions().all(); }

Result<HubAutofillResult> apply_hub_autofill_all(db::Connection& c, const std::string& matter_id,
                                                 SyncEventSink& sink) {
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    HubAutofillResult result;
    result.matter_id = matter_id;
    for (const auto& row : hub_autofill_rows()) {
        if (!row.fill || !takes_part(m, row.tool_id)) continue;
        TB_TRY(int touched, run_row(c, row, m, sink));
        if (touched == 0) continue;
        result.tools_updated.push_back(row.tool_id);
        result.fields_touched += touched;
    }
    return result;
}

Result<void> apply_hub_autofill_in_pieces(AppState& state, const std::string& matter_id) {
    std::vector<HubAutofillRow> filling;
    // The rows are this call's own copies, so moving them out leaves the registry whole.
    for (auto& row : hub_autofill_rows())
        if (row.fill) filling.push_back(std::move(row));
    return write_each_piece(state, filling.size(), [&](db::Connection& c, std::size_t i) -> Result<std::size_t> {
        // Read again for each row because the writer is free between pieces and the matter may
        // have changed; if it can no longer be read, the run stops and earlier rows stay filled.
        TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
        if (takes_part(m, filling[i].tool_id)) TB_TRY_VOID(run_row(c, filling[i], m, state.sync_events()));
        // One row a piece, even for a tool not in use: three rows run from 0, 1 and 2, and
        // returning i itself would repeat the same row for ever.
        return i + 1;
    });
}

Result<HubAutofillResult> apply_hub_autofill(db::Connection& c, const std::string& matter_id, SyncEventSink& sink) {
    HubContributionResult given;
    for (const auto& contribute : hub_contributions()) {
        TB_TRY(HubContributionResult r, contribute(c, matter_id, sink));
        // One contribution that synced is enough: false, true, false gives true.
        given.synced = given.synced || r.synced;
        given.keys_updated.insert(given.keys_updated.end(), r.keys_updated.begin(), r.keys_updated.end());
    }
    TB_TRY(HubAutofillResult result, apply_hub_autofill_all(c, matter_id, sink));
    result.intake_synced = given.synced;
    result.intake_keys_updated = std::move(given.keys_updated);
    return result;
}

}  // namespace tb::autofill
