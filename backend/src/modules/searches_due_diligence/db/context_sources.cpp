#include "modules/searches_due_diligence/db/context_sources.hpp"

#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include "modules/searches_due_diligence/db/store.hpp"
#include "modules/searches_due_diligence/engine/context_merge.hpp"
#include "repositories/sqlite/matters.hpp"

namespace tb::sdd {

namespace {

std::optional<MatterContextImport> case_hub_offer(const matter::Matter& m) {
    const auto& cp = m.case_profile;
    if (!cp.property_address && cp.folios.empty() && !cp.vendor_name) return std::nullopt;
    MatterContextImport o;
    o.source_tool = kSourceCaseHub;
    o.client_name = m.client_name;
    o.reference = m.reference;
    o.property_address = cp.property_address;
    o.folios = cp.folios;
    if (cp.purchaser_name) o.buyers = {*cp.purchaser_name};
    if (cp.vendor_name) o.sellers = {*cp.vendor_name};
    o.completion_date = m.key_dates.completion;
    return o;
}

std::optional<MatterContextImport> contract_offer(db::Connection& c, const std::string& matter_id) {
    auto text = c.scalar_text(
        "SELECT data_json FROM matter_tool_data WHERE matter_id = ?1 AND tool_id = 'contract-for-sale' "
        "AND deleted_at IS NULL",
        matter_id);
    if (!text.ok() || !text.value()) return std::nullopt;
    auto parsed = nlohmann::json::parse(*text.value(), nullptr, false);
    if (parsed.is_discarded()) return std::nullopt;
    return contract_context_import(parsed);
}

std::optional<MatterContextImport> pra_offer(db::Connection& c, const std::string& matter_id) {
    struct Property {
        std::string address;
        std::optional<std::string> county;
    };
    auto row = c.query_opt<Property>(
        "SELECT address, county FROM pra_properties WHERE matter_id = ?1 AND deleted_at IS NULL "
        "ORDER BY sort_order LIMIT 1",
        [](const db::Row& r) { return Property{r.text(0), r.opt_text(1)}; }, matter_id);
    if (!row.ok() || !row.value()) return std::nullopt;
    MatterContextImport o;
    o.source_tool = kSourcePra;
    o.property_address = row.value()->address;
    o.county = row.value()->county;
    return o;
}

bool is_text(const db::Row& r, int i) { return sqlite3_column_type(r.raw(), i) == SQLITE_TEXT; }
bool text_or_null(const db::Row& r, int i) { return r.is_null(i) || is_text(r, i); }

std::vector<ImportedSearch> requisitions_searches(db::Connection& c, const std::string& matter_id) {
    std::vector<ImportedSearch> out;
    auto done = c.query(
        "SELECT search_type, title, status, ordered_date, received_date, result_summary, notes "
        "FROM rot_search_results WHERE matter_id = ?1 AND deleted_at IS NULL ORDER BY sort_order",
        [&](const db::Row& r) {
            // A row whose values are of another kind is passed over.
            for (int i = 0; i < 3; ++i)
                if (!is_text(r, i)) return;
            for (int i = 3; i < 7; ++i)
                if (!text_or_null(r, i)) return;
            ImportedSearch s;
            s.search_type = r.text(0);
            s.title = r.text(1);
            s.status = r.text(2);
            s.ordered_date = r.opt_text(3);
            s.received_date = r.opt_text(4);
            s.result_summary = r.opt_text(5);
            s.order_reference = r.opt_text(6);
            out.push_back(std::move(s));
        },
        matter_id);
    (void)done;  // a failing query ends the list where it stands
    return out;
}

std::optional<MatterContextImport> requisitions_offer(db::Connection& c, const std::string& matter_id) {
    auto searches = requisitions_searches(c, matter_id);
    if (searches.empty()) return std::nullopt;
    auto doc = load_sdd_detail(c, matter_id);
    if (!doc.ok()) return std::nullopt;
    const SddDetail& d = doc.value();
    MatterContextImport o;
    o.source_tool = kSourceRequisitions;
    o.searches = std::move(searches);
    if (!d.property.address.empty()) o.property_address = d.property.address;
    o.folios = d.property.folios;
    o.county = d.property.county;
    o.property_type = d.property.property_type;
    o.tenure = d.property.tenure;
    o.buyers = d.parties.purchaser_names;
    o.sellers = d.parties.vendor_names;
    o.vendor_type = d.parties.vendor_type;
    o.vendor_is_company = d.parties.vendor_is_company;
    o.completion_date = d.meta.deadlines.completion_date;
    return o;
}

}  // namespace

Result<std::vector<MatterContextImport>> sdd_matter_context(db::Connection& c, const std::string& matter_id) {
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    std::vector<MatterContextImport> out;
    for (auto offer : {case_hub_offer(m), contract_offer(c, matter_id), pra_offer(c, matter_id),
                       requisitions_offer(c, matter_id)})
        if (offer) out.push_back(std::move(*offer));
    if (out.empty()) {
        MatterContextImport core;
        core.source_tool = kSourceCore;
        core.client_name = m.client_name;
        core.reference = m.reference;
        out.push_back(std::move(core));
    }
    return out;
}

}  // namespace tb::sdd
