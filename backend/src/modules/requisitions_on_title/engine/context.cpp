#include "modules/requisitions_on_title/engine/context.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "db/app_meta.hpp"

namespace tb::rot {

namespace {

const nlohmann::json& member(const nlohmann::json& v, const char* key) {
    static const nlohmann::json none;
    if (!v.is_object()) return none;
    auto it = v.find(key);
    return it == v.end() ? none : *it;
}

std::optional<std::string> text_of(const nlohmann::json& v, const char* key) {
    const auto& m = member(v, key);
    if (m.is_string()) return m.get<std::string>();
    return std::nullopt;
}

const nlohmann::json& array_of(const nlohmann::json& v, const char* key) {
    static const nlohmann::json empty = nlohmann::json::array();
    const auto& m = member(v, key);
    return m.is_array() ? m : empty;
}

}  // namespace

std::vector<std::string> rot_collect_json_folio_numbers(const nlohmann::json& array) {
    std::vector<std::string> out;
    if (!array.is_array()) return out;
    for (const auto& e : array)
        if (auto f = text_of(e, "folioNumber")) out.push_back(*f);
    return out;
}

std::vector<std::string> rot_collect_json_full_names(const nlohmann::json& array) {
    if (!array.is_array()) return {};
    return templates::collect_json_full_names(std::vector<nlohmann::json>(array.begin(), array.end()));
}

std::vector<RotSearchResult> convert_json_search_results(const nlohmann::json& array, std::int32_t first_sort_order) {
    std::vector<RotSearchResult> out;
    if (!array.is_array()) return out;
    std::int32_t position = first_sort_order;
    for (const auto& e : array) {
        RotSearchResult r;
        r.id = db::new_uuid_v4();
        r.search_type = text_of(e, "category").value_or("search");
        r.title = text_of(e, "title").value_or("Search");
        r.status = text_of(e, "status").value_or("pending");
        r.ordered_date = text_of(e, "orderedDate");
        r.received_date = text_of(e, "receivedDate");
        r.result_summary = text_of(e, "notes");
        r.sort_order = position++;
        out.push_back(std::move(r));
    }
    return out;
}

RotSearchResult imported_contract_search(const nlohmann::json& element, std::int32_t sort_order) {
    RotSearchResult r;
    r.id = db::new_uuid_v4();
    r.title = text_of(element, "title").value_or(text_of(element, "name").value_or("Search"));
    r.search_type = text_of(element, "category").value_or(text_of(element, "type").value_or("search"));
    r.status = text_of(element, "status").value_or("pending");
    r.ordered_date = text_of(element, "orderedDate");
    r.received_date = text_of(element, "receivedDate");
    r.result_summary = text_of(element, "notes");
    r.sort_order = sort_order;
    return r;
}

const nlohmann::json& contract_document(const nlohmann::json& stored) {
    if (stored.is_object()) {
        auto it = stored.find("data");
        if (it != stored.end()) return *it;
    }
    return stored;
}

MatterContextImport context_from_contract(const nlohmann::json& doc) {
    const auto& property = member(doc, "property");
    const auto& transaction = member(doc, "transaction");
    const auto& solicitors = member(doc, "solicitors");
    MatterContextImport c;
    c.source_tool = "contract-for-sale";
    c.sellers = rot_collect_json_full_names(array_of(doc, "sellers"));
    c.buyers = rot_collect_json_full_names(array_of(doc, "buyers"));
    if (!c.buyers.empty()) c.client_name = c.buyers.front();
    c.folios = rot_collect_json_folio_numbers(array_of(property, "folios"));
    c.searches = convert_json_search_results(array_of(doc, "searches"), 0);
    c.property_address = text_of(property, "address");
    c.property_type = text_of(property, "propertyType");
    c.tenure = text_of(property, "tenure");
    c.county = text_of(property, "county");
    const auto& price = member(transaction, "purchasePrice");
    if (price.is_number()) c.consideration = price.get<double>();
    c.vendor_solicitor = text_of(member(solicitors, "vendor"), "firmName");
    c.purchaser_solicitor = text_of(member(solicitors, "purchaser"), "firmName");
    c.completion_date = text_of(transaction, "proposedCompletionDate");
    return c;
}

bool same_search(const RotSearchResult& a, const RotSearchResult& b) {
    return a.search_type == b.search_type && a.title == b.title;
}

void apply_context_import(RotMatterDetail& d, const MatterContextImport& import) {
    auto& p = d.property;
    if (import.property_address && p.address.empty()) p.address = *import.property_address;
    if (import.county) p.county = import.county;
    if (import.property_type) p.property_type = import.property_type;
    if (import.tenure) p.tenure = import.tenure;
    if (!import.folios.empty() && p.folios.empty())
        for (const auto& f : import.folios) p.folios.push_back(RotFolio{f, p.county});
    auto& parties = d.parties;
    if (!import.buyers.empty() && parties.purchaser_names.empty()) parties.purchaser_names = import.buyers;
    if (!import.sellers.empty() && parties.vendor_names.empty()) parties.vendor_names = import.sellers;
    if (import.vendor_solicitor && parties.vendor_solicitor.firm_name.empty())
        parties.vendor_solicitor.firm_name = *import.vendor_solicitor;
    if (import.purchaser_solicitor && parties.purchaser_solicitor.firm_name.empty())
        parties.purchaser_solicitor.firm_name = *import.purchaser_solicitor;
    if (import.completion_date) d.meta.deadlines.completion_date = import.completion_date;
    // A search the document had before this import is not added again, by
    // id or by type and title (a second import from a fresh read carries new
    // ids); the import's own elements are all taken.
    const std::size_t before = d.search_results.size();
    for (const auto& s : import.searches) {
        const auto end = d.search_results.begin() + static_cast<std::ptrdiff_t>(before);
        const bool known = std::any_of(d.search_results.begin(), end,
                                       [&](const RotSearchResult& r) { return r.id == s.id || same_search(r, s); });
        const bool added = std::any_of(end, d.search_results.end(), [&](const RotSearchResult& r) { return r.id == s.id; });
        if (!known && !added) d.search_results.push_back(s);
    }
}

std::vector<templates::ImportedChecklistItem> collect_raised_requisitions(const std::vector<RotChecklistItem>& items) {
    std::vector<templates::RequisitionView> views;
    views.reserve(items.size());
    for (const auto& i : items) {
        static constexpr const char* kDisplay[] = {"Pending", "Answered", "Na", "Raised"};
        views.push_back({i.key, i.section, i.text, i.raised, kDisplay[static_cast<int>(i.status)]});
    }
    return templates::collect_raised_requisitions(views);
}

}  // namespace tb::rot
