/*
 * Gathers import offers for one matter. Each helper turns one source into a `MatterContextImport`
 * or into nothing, and `sdd_matter_context` keeps those that hold something, in a fixed order. A
 * bare offer with the client name and reference stands in when all four are empty, so a successful
 * answer has at least one entry.
 */
#include "modules/searches_due_diligence/db/context_sources.hpp"

#include "modules/searches_due_diligence/db/store.hpp"
#include "modules/searches_due_diligence/engine/context_merge.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/published/context.hpp"

namespace tb::sdd {

namespace {

// An address, a folio or a vendor name is needed to make an offer. A purchaser name or a
// completion date alone is not enough, though both are carried along once one of the three is
// there.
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
    auto offer = published::offered(published::contract(c, matter_id));
    if (!offer) return std::nullopt;
    return contract_context_import(offer->tool_id, offer->facts);
}

// Carries the address and county only; the other fields keep their defaults.
std::optional<MatterContextImport> pra_offer(db::Connection& c, const std::string& matter_id) {
    auto offer = published::offered(published::land_registry(c, matter_id));
    if (!offer) return std::nullopt;
    MatterContextImport o;
    o.source_tool = offer->tool_id;
    o.property_address = offer->facts.property_address;
    o.county = offer->facts.county;
    return o;
}

// The searches whose results the requisitions recorded.
std::vector<ImportedSearch> requisitions_searches(db::Connection& c, const std::string& matter_id,
                                                  std::string& tool_id) {
    // `tool_id` is set only when there is an offer, so the caller must check for an empty list
    // before using it.
    std::vector<ImportedSearch> out;
    auto offer = published::offered(published::recorded_searches(c, matter_id));
    if (!offer) return out;
    tool_id = offer->tool_id;
    for (const auto& r : offer->facts) {
        ImportedSearch s;
        s.search_type = r.search_type;
        s.title = r.title;
        s.status = r.status;
        s.ordered_date = r.ordered_date;
        s.received_date = r.received_date;
        s.result_summary = r.result_summary;
        // The recorded notes travel as the order reference.
        s.order_reference = r.notes;
        out.push_back(std::move(s));
    }
    return out;
}

// Joins two sources: the searches come from the requisitions, while the property, parties and
// completion date come from this tool's own document. Without recorded searches there is no offer,
// however much the document holds.
std::optional<MatterContextImport> requisitions_offer(db::Connection& c, const std::string& matter_id) {
    std::string tool_id;
    auto searches = requisitions_searches(c, matter_id, tool_id);
    if (searches.empty()) return std::nullopt;
    auto doc = load_sdd_detail(c, matter_id);
    // A document that fails to load drops this offer instead of failing the whole call.
    if (!doc.ok()) return std::nullopt;
    const SddDetail& d = doc.value();
    MatterContextImport o;
    o.source_tool = tool_id;
    o.searches = std::move(searches);
    // A blank address stays unset, so it is not offered as if it were a value.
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
    // The braces evaluate the helpers from left to right, and that order is the order of the
    // answer. `offer` is a copy of the list's element, because an initializer list's elements are
    // const; moving from the copy is what avoids a second one.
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
