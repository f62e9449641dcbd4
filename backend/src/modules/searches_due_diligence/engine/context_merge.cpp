#include "modules/searches_due_diligence/engine/context_merge.hpp"

#include <nlohmann/json.hpp>

#include <array>
#include <string_view>
#include <utility>

#include "modules/searches_due_diligence/engine/catalogue.hpp"
#include "base/text_fold.hpp"

namespace tb::sdd {

namespace {

// The member `key` of an object when it is JSON text.
std::optional<std::string> text_member(const nlohmann::json& v, const char* key) {
    if (!v.is_object()) return std::nullopt;
    auto it = v.find(key);
    if (it == v.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// The member `key` of an object, or null.
const nlohmann::json& member(const nlohmann::json& v, const char* key) {
    static const nlohmann::json null_value;
    if (!v.is_object()) return null_value;
    auto it = v.find(key);
    return it == v.end() ? null_value : *it;
}

std::vector<std::string> collect_texts(const nlohmann::json& array, const char* key) {
    std::vector<std::string> out;
    if (!array.is_array()) return out;
    for (const auto& e : array)
        if (auto t = text_member(e, key)) out.push_back(std::move(*t));
    return out;
}

constexpr std::array<std::pair<std::string_view, std::string_view>, 22> kKeyPatterns = {{
    {"planning", "planning_search"},
    {"enforcement", "planning_enforcement"},
    {"judgment", "judgment_search"},
    {"bankruptcy", "bankruptcy_search"},
    {"environmental", "environmental_search"},
    {"flood", "flood_risk"},
    {"lis pendens", "lis_pendens"},
    {"ldi", "land_direct_ldi"},
    {"land direct", "land_direct_ldi"},
    {"folio", "land_registry_folio"},
    {"registry of deeds", "registry_of_deeds"},
    {"cro", "cro_company_search"},
    {"company", "cro_company_search"},
    {"mud", "mud_search"},
    {"management", "management_company"},
    {"lpt", "lpt_clearance"},
    {"nppr", "nppr_charge"},
    {"irish water", "water_charges"},
    {"ber", "ber_certificate"},
    {"integrated", "integrated_search_pack"},
    {"rates", "rates_arrears"},
    {"local authority", "local_authority_search"},
}};

bool ascii_equal_folded(const std::string& text, std::string_view word) { return text::lower_ascii(text) == word; }

void fill_if_absent(std::optional<std::string>& field, const std::optional<std::string>& value) {
    if (!field) field = value;
}

}  // namespace

std::vector<std::string> collect_json_full_names(const nlohmann::json& array) { return collect_texts(array, "fullName"); }

std::vector<std::string> collect_json_folio_numbers(const nlohmann::json& array) {
    return collect_texts(array, "folioNumber");
}

std::vector<ImportedSearch> imported_searches_from_contract(const nlohmann::json& array) {
    std::vector<ImportedSearch> out;
    if (!array.is_array()) return out;
    for (const auto& e : array) {
        ImportedSearch s;
        s.search_type = text_member(e, "category").value_or(text_member(e, "type").value_or("search"));
        s.title = text_member(e, "title").value_or(text_member(e, "name").value_or("Search"));
        s.status = text_member(e, "status").value_or("pending");
        s.ordered_date = text_member(e, "orderedDate");
        s.received_date = text_member(e, "receivedDate");
        s.result_summary = text_member(e, "notes");
        s.provider = text_member(e, "provider");
        s.order_reference = text_member(e, "orderReference");
        out.push_back(std::move(s));
    }
    return out;
}

MatterContextImport contract_context_import(const nlohmann::json& stored) {
    const nlohmann::json& doc = stored.is_object() && stored.contains("data") ? stored["data"] : stored;
    const nlohmann::json& property = member(doc, "property");
    MatterContextImport m;
    m.source_tool = kSourceContract;
    m.sellers = collect_json_full_names(member(doc, "sellers"));
    m.buyers = collect_json_full_names(member(doc, "buyers"));
    if (!m.buyers.empty()) m.client_name = m.buyers.front();
    if (!m.sellers.empty()) m.vendor_type = "individual";
    m.folios = collect_json_folio_numbers(member(property, "folios"));
    m.property_address = text_member(property, "address");
    m.property_type = text_member(property, "propertyType");
    m.tenure = text_member(property, "tenure");
    m.county = text_member(property, "county");
    m.completion_date = text_member(member(doc, "transaction"), "proposedCompletionDate");
    m.searches = imported_searches_from_contract(member(doc, "searches"));
    return m;
}

std::string imported_search_key(const ImportedSearch& s) {
    const std::string folded = text::lower_unicode(s.search_type + " " + s.title);
    for (const auto& [word, key] : kKeyPatterns)
        if (folded.find(word) != std::string::npos) return std::string(key);
    std::string key = text::replace_non_alphanumeric(s.search_type, '_');
    const auto first = key.find_first_not_of('_');
    if (first == std::string::npos) return {};
    const auto last = key.find_last_not_of('_');
    return key.substr(first, last - first + 1);
}

void apply_context_import(SddDetail& d, const MatterContextImport& in) {
    auto& p = d.property;
    if (in.property_address && p.address.empty()) p.address = *in.property_address;
    if (in.county) p.county = in.county;
    if (in.property_type) {
        p.property_type = in.property_type;
        p.is_apartment = ascii_equal_folded(*in.property_type, "apartment");
        p.is_commercial = ascii_equal_folded(*in.property_type, "commercial");
        p.is_agricultural = ascii_equal_folded(*in.property_type, "agricultural");
    }
    if (in.tenure) {
        p.is_leasehold = ascii_equal_folded(*in.tenure, "leasehold") || ascii_equal_folded(*in.tenure, "long_leasehold");
        p.tenure = in.tenure;
    }
    if (!in.folios.empty() && p.folios.empty()) p.folios = in.folios;
    auto& parties = d.parties;
    if (!in.buyers.empty() && parties.purchaser_names.empty()) parties.purchaser_names = in.buyers;
    if (!in.sellers.empty() && parties.vendor_names.empty()) parties.vendor_names = in.sellers;
    if (in.vendor_type) parties.vendor_type = in.vendor_type;
    parties.vendor_is_company = in.vendor_is_company;
    if (in.completion_date) d.meta.deadlines.completion_date = in.completion_date;

    for (const auto& imported : in.searches) {
        const std::string key = imported_search_key(imported);
        const SearchStatus status = map_imported_search_status(imported.status);
        SearchItem* existing = nullptr;
        for (auto& s : d.searches)
            if (s.key == key) {
                existing = &s;
                break;
            }
        if (existing) {
            if (existing->status == SearchStatus::not_required) existing->status = status;
            fill_if_absent(existing->provider, imported.provider);
            fill_if_absent(existing->order_reference, imported.order_reference);
            fill_if_absent(existing->ordered_date, imported.ordered_date);
            fill_if_absent(existing->received_date, imported.received_date);
            fill_if_absent(existing->result_summary, imported.result_summary);
        } else if (const SddSearchDefinition* def = find_sdd_definition(key)) {
            SearchItem s = new_sdd_search_from_definition(*def, true);
            s.status = status;
            s.provider = imported.provider;
            s.order_reference = imported.order_reference;
            s.ordered_date = imported.ordered_date;
            s.received_date = imported.received_date;
            s.result_summary = imported.result_summary;
            d.searches.push_back(std::move(s));
        }
    }
}

}  // namespace tb::sdd
