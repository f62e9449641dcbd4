#include "modules/matter_intake/engine/prefill.hpp"

#include "modules/closing_statement/db/cs_store.hpp"
#include "modules/requisitions_on_title/db/rot_store.hpp"
#include "modules/searches_due_diligence/db/sdd_store.hpp"
#include "modules/stamp_duty/db/sd_store.hpp"
#include "records/matter/matter.hpp"

namespace tb::intake {

namespace {

namespace tools = matter::tools;

Result<void> prefill_searches(db::Connection& c, const IntakeDetail& d, const std::string& matter_id,
                              const ToolDocumentSaved& on_saved) {
    TB_TRY(sdd::SddDetail doc, sdd::load_sdd_detail(c, matter_id));
    if (d.property) {
        const auto& p = *d.property;
        if (doc.property.address.empty()) doc.property.address = p.address;
        if (!doc.property.county) doc.property.county = p.county;
        if (doc.property.folios.empty()) doc.property.folios = p.folios;
        doc.property.is_leasehold = p.is_leasehold;
        doc.property.is_commercial = p.is_commercial;
    }
    if (!d.clients.empty() && doc.parties.purchaser_names.empty())
        for (const auto& client : d.clients) doc.parties.purchaser_names.push_back(client.display_name);
    if (d.dates.completion) doc.meta.deadlines.completion_date = d.dates.completion;
    TB_TRY_VOID(sdd::save_sdd_detail(c, doc));
    return on_saved(tools::searches_due_diligence, json::to_text(doc));
}

Result<void> prefill_requisitions(db::Connection& c, const IntakeDetail& d, const std::string& matter_id,
                                  const ToolDocumentSaved& on_saved) {
    TB_TRY(rot::RotMatterDetail doc, rot::load_rot_detail(c, matter_id));
    if (d.property) {
        const auto& p = *d.property;
        if (doc.property.address.empty()) doc.property.address = p.address;
        if (doc.property.folios.empty())
            for (const auto& f : p.folios) doc.property.folios.push_back(rot::RotFolio{f, p.county});
    }
    TB_TRY_VOID(rot::save_rot_detail(c, doc));
    return on_saved(tools::requisitions_on_title, json::to_text(doc));
}

Result<void> prefill_stamp_duty(db::Connection& c, const IntakeDetail& d, const std::string& matter_id,
                                const ToolDocumentSaved& on_saved) {
    TB_TRY(stamp_duty::StampDutyDetail doc, stamp_duty::load_sd_matter_data(c, matter_id));
    for (auto& s : doc.scenarios) {
        if (!s.is_primary) continue;
        if (d.property) {
            const auto& p = *d.property;
            if (p.purchase_price_eur && s.input.consideration <= 0) s.input.consideration = *p.purchase_price_eur;
            if (p.is_commercial) s.input.property_class = stamp_duty::PropertyClass::non_residential;
        }
        break;
    }
    TB_TRY_VOID(stamp_duty::save_sd_matter_data(c, doc));
    return on_saved(tools::stamp_duty, json::to_text(doc));
}

Result<void> prefill_closing(db::Connection& c, const IntakeDetail& d, const std::string& matter_id,
                             const ToolDocumentSaved& on_saved) {
    TB_TRY(closing::CsDetail doc, closing::load_cs_detail(c, matter_id));
    if (d.property) {
        const auto& p = *d.property;
        if (!doc.meta.property_address) doc.meta.property_address = p.address;
        if (p.purchase_price_eur && doc.purchase.price <= 0) doc.purchase.price = *p.purchase_price_eur;
    }
    if (d.dates.completion) doc.meta.completion_date = d.dates.completion;
    TB_TRY_VOID(closing::save_cs_detail(c, doc));
    return on_saved(tools::closing_statement, json::to_text(doc));
}

using Rule = Result<void> (*)(db::Connection&, const IntakeDetail&, const std::string&, const ToolDocumentSaved&);

struct ToolRule {
    std::string_view tool_id;
    Rule apply;  // null: the hub supplies the tool
    std::vector<std::string> fields;
};

const std::vector<ToolRule>& rules() {
    static const std::vector<ToolRule> table = {
        {tools::contract_for_sale, nullptr, {"case_profile (via hub)"}},
        {tools::searches_due_diligence,
         prefill_searches,
         {"property.address", "parties.purchaser_names", "meta.deadlines.completion_date"}},
        {tools::requisitions_on_title, prefill_requisitions, {"property.address", "property.folios"}},
        {tools::stamp_duty, prefill_stamp_duty, {"input.consideration", "input.property_class"}},
        {tools::closing_statement, prefill_closing, {"meta.property_address", "purchase.price"}},
    };
    return table;
}

}  // namespace

std::vector<ToolPropagation> prefill_tools_from_intake(db::Connection& c, const IntakeDetail& d,
                                                       const std::string& matter_id,
                                                       const std::vector<std::string>& tool_ids,
                                                       const ToolDocumentSaved& on_saved) {
    std::vector<ToolPropagation> manifest;
    for (const auto& tool_id : tool_ids) {
        if (tool_id == tools::matter_intake) continue;
        const ToolRule* rule = nullptr;
        for (const auto& r : rules())
            if (r.tool_id == tool_id) rule = &r;
        if (!rule) {
            manifest.push_back(ToolPropagation{tool_id, {}, "skipped"});
            continue;
        }
        if (!rule->apply) {
            manifest.push_back(ToolPropagation{tool_id, rule->fields, "hub_only"});
            continue;
        }
        // Each tool in a savepoint of its own: a failure undoes that tool only.
        auto attempt = db::in_contained_savepoint(c, [&](db::Connection& conn) {
            return rule->apply(conn, d, matter_id, on_saved);
        });
        const bool done = attempt.ok() && attempt.value();
        manifest.push_back(done ? ToolPropagation{tool_id, rule->fields, "ok"} : ToolPropagation{tool_id, {}, "error"});
    }
    return manifest;
}

}  // namespace tb::intake
