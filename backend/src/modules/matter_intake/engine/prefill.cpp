/*
 * Runs the pre-fill rule of each listed tool against one intake and reports how each went. The
 * intake's facts are copied once, before the loop, so each rule works from the same set.
 */
#include "modules/matter_intake/engine/prefill.hpp"

#include "modules/matter_intake/tool_id.hpp"
#include "services/intake_prefill.hpp"

namespace tb::intake {

namespace {

// The intake's facts in the form every tool's pre-fill rule reads.
prefill::IntakeFacts facts_of(const IntakeDetail& d) {
    prefill::IntakeFacts f;
    // An intake with no property leaves the property facts absent, which differs from a property
    // whose address is empty.
    if (d.property) {
        const auto& p = *d.property;
        f.property = prefill::IntakeProperty{p.address,           p.county,         p.folios,
                                             p.purchase_price_eur, p.is_leasehold, p.is_commercial};
    }
    for (const auto& client : d.clients) f.client_names.push_back(client.display_name);
    f.completion_date = d.dates.completion;
    return f;
}

}  // namespace

std::vector<ToolPropagation> prefill_tools_from_intake(db::Connection& c, const IntakeDetail& d,
                                                       const std::string& matter_id,
                                                       const std::vector<std::string>& tool_ids,
                                                       const ToolDocumentSaved& on_saved) {
    const prefill::IntakeFacts facts = facts_of(d);
    std::vector<ToolPropagation> manifest;
    for (const auto& tool_id : tool_ids) {
        if (tool_id == kToolId) continue;
        const auto rule = prefill::find_intake_prefill(tool_id);
        if (!rule) {
            manifest.push_back(ToolPropagation{tool_id, {}, "skipped"});
            continue;
        }
        // A rule with nothing to apply still reports its fields, though no document is written
        // here and `on_saved` is not called.
        if (!rule->apply) {
            manifest.push_back(ToolPropagation{tool_id, rule->fields, "hub_only"});
            continue;
        }
        // Each tool in a savepoint of its own: a failure undoes that tool only.
        auto attempt = db::in_contained_savepoint(c, "matter_intake", [&](db::Connection& conn) -> Result<void> {
            // The callback runs inside the savepoint, so a change that cannot be recorded also
            // undoes the document just written.
            TB_TRY(std::string document_json, rule->apply(conn, facts, matter_id));
            return on_saved(tool_id, document_json);
        });
        // Both must hold: the savepoint call gave no error and its value is true. Otherwise the
        // entry names no fields.
        const bool done = attempt.ok() && attempt.value();
        manifest.push_back(done ? ToolPropagation{tool_id, rule->fields, "ok"} : ToolPropagation{tool_id, {}, "error"});
    }
    return manifest;
}

}  // namespace tb::intake
