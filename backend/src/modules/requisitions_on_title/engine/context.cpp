/*
 * Turns a contract's published facts into a context record and merges such a record into the
 * requisitions document. Both search conversions go through one helper and differ in where they
 * look for a type and a title. In the merge, lists of names and folios are taken whole or not at
 * all, while some single facts replace what the document holds.
 */
#include "modules/requisitions_on_title/engine/context.hpp"

#include <algorithm>

#include "base/text_trim.hpp"
#include "db/app_meta.hpp"

namespace tb::rot {

namespace {

RotSearchResult search_result(const published::ContractSearch& e, std::string type, std::string title,
                              std::int32_t sort_order) {
    RotSearchResult r;
    r.id = db::new_uuid_v4();
    r.search_type = std::move(type);
    r.title = std::move(title);
    // The fallback stands in only for an absent status; one that is present but empty is kept as
    // it is.
    r.status = e.status.value_or("pending");
    r.ordered_date = e.ordered_date;
    r.received_date = e.received_date;
    // The contract's notes on a search are what it says of the result so
    // far, so they open the summary; the tool's own notes start empty.
    r.result_summary = e.notes;
    r.sort_order = sort_order;
    return r;
}

}  // namespace

std::vector<RotSearchResult> contract_search_results(const std::vector<published::ContractSearch>& searches,
                                                     std::int32_t first_sort_order) {
    std::vector<RotSearchResult> out;
    // Counting from the caller's start lets new searches follow existing ones: with 5 as the
    // first, three searches get 5, 6 and 7.
    std::int32_t position = first_sort_order;
    for (const auto& e : searches)
        out.push_back(search_result(e, e.category.value_or("search"), e.title.value_or("Search"), position++));
    return out;
}

RotSearchResult imported_contract_search(const published::ContractSearch& e, std::int32_t sort_order) {
    // Falls back in steps: category, then type, then "search"; title, then name, then "Search".
    return search_result(e, e.category.value_or(e.type.value_or("search")), e.title.value_or(e.name.value_or("Search")),
                         sort_order);
}

MatterContextImport context_from_contract(const std::string& tool_id, const published::ContractFacts& k) {
    MatterContextImport c;
    c.source_tool = tool_id;
    c.sellers = text::named_texts(k.sellers);
    c.buyers = text::named_texts(k.buyers);
    // The first named buyer becomes the client. With no buyers the client name is left unset, and
    // the check is needed because front() on an empty vector is undefined.
    if (!c.buyers.empty()) c.client_name = c.buyers.front();
    c.folios = text::named_texts(k.folios);
    c.searches = contract_search_results(k.searches, 0);
    c.property_address = k.property_address;
    c.property_type = k.property_type;
    c.tenure = k.tenure;
    c.county = k.county;
    c.consideration = k.purchase_price;
    c.vendor_solicitor = k.vendor_solicitor;
    c.purchaser_solicitor = k.purchaser_solicitor;
    c.completion_date = k.completion_date;
    return c;
}

void apply_context_import(RotMatterDetail& d, const MatterContextImport& import) {
    auto& p = d.property;
    if (import.property_address && p.address.empty()) p.address = *import.property_address;
    // The county has to be settled before the folios below, since each imported folio is given the
    // document's county as it then stands.
    if (import.county) p.county = import.county;
    if (import.property_type) p.property_type = import.property_type;
    if (import.tenure) p.tenure = import.tenure;
    const auto folios = text::named_texts(import.folios);
    // All or nothing: a document that already lists one folio gains none of the imported ones. The
    // purchaser and vendor names below follow the same rule, so two lists are never mixed.
    if (!folios.empty() && p.folios.empty())
        for (const auto& f : folios) p.folios.push_back(RotFolio{f, p.county});
    auto& parties = d.parties;
    const auto buyers = text::named_texts(import.buyers);
    const auto sellers = text::named_texts(import.sellers);
    if (!buyers.empty() && parties.purchaser_names.empty()) parties.purchaser_names = buyers;
    if (!sellers.empty() && parties.vendor_names.empty()) parties.vendor_names = sellers;
    if (import.vendor_solicitor && parties.vendor_solicitor.firm_name.empty())
        parties.vendor_solicitor.firm_name = *import.vendor_solicitor;
    if (import.purchaser_solicitor && parties.purchaser_solicitor.firm_name.empty())
        parties.purchaser_solicitor.firm_name = *import.purchaser_solicitor;
    if (import.completion_date) d.meta.deadlines.completion_date = import.completion_date;
    // A search is known by its id alone: the same record applied again adds
    // nothing, while a fresh read of the contract carries new ids and is
    // added again, as the user chose to apply it.
    for (const auto& s : import.searches) {
        const bool known = std::any_of(d.search_results.begin(), d.search_results.end(),
                                       [&](const RotSearchResult& r) { return r.id == s.id; });
        if (!known) d.search_results.push_back(s);
    }
}

}  // namespace tb::rot
