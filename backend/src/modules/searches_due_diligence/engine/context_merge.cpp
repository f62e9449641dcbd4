/*
 * Turns a contract's published facts into an import offer, and merges such an offer into a
 * matter's document. Building the offer leaves the document alone; the merge then writes property,
 * parties and completion date, and pairs each imported search with a row by the key derived from
 * its type and title. The merge follows two rules: address, folios, names and the details of a
 * search already listed fill only gaps, while county, property type, tenure and completion date
 * replace what is stored whenever the offer has them.
 */
#include "modules/searches_due_diligence/engine/context_merge.hpp"

#include <array>
#include <string_view>
#include <utility>

#include "modules/searches_due_diligence/engine/catalogue.hpp"
#include "base/text_fold.hpp"
#include "base/text_trim.hpp"

namespace tb::sdd {

namespace {

// Tried from the top, and the first word found anywhere in the text wins, so the order of rows
// matters: "Local authority planning search" gives planning_search because "planning" stands above
// "local authority". Words must be lower case, as the text is lower-cased before the search. The
// array size must equal the number of rows: a larger one leaves empty patterns at the end, which
// are found in every text and would give an empty key in place of the fallback.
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

// Only the text is folded, so a word passed with a capital letter would never match.
bool ascii_equal_folded(const std::string& text, std::string_view word) { return text::lower_ascii(text) == word; }

// A field the user cleared holds a blank, which is no value: the import fills
// it as it would an absent one.
void fill_if_absent(std::optional<std::string>& field, const std::optional<std::string>& value) {
    if (value && (!field || text::is_blank_text(*field))) field = value;
}

}  // namespace

std::vector<ImportedSearch> imported_searches_from_contract(const std::vector<published::ContractSearch>& searches) {
    std::vector<ImportedSearch> out;
    for (const auto& e : searches) {
        ImportedSearch s;
        // The category wins over the type, and the fixed word serves only when both are absent.
        s.search_type = e.category.value_or(e.type.value_or("search"));
        s.title = e.title.value_or(e.name.value_or("Search"));
        s.status = e.status.value_or("pending");
        s.ordered_date = e.ordered_date;
        s.received_date = e.received_date;
        s.result_summary = e.notes;
        s.provider = e.provider;
        s.order_reference = e.order_reference;
        out.push_back(std::move(s));
    }
    return out;
}

MatterContextImport contract_context_import(const std::string& tool_id, const published::ContractFacts& k) {
    MatterContextImport m;
    m.source_tool = tool_id;
    m.sellers = k.sellers;
    m.buyers = k.buyers;
    if (!m.buyers.empty()) m.client_name = m.buyers.front();
    // The offer lists the contract's rows as they stand, a blank one too; a
    // vendor kind is said only of a seller the contract names.
    if (!text::named_texts(m.sellers).empty()) m.vendor_type = "individual";
    m.folios = k.folios;
    m.property_address = k.property_address;
    m.property_type = k.property_type;
    m.tenure = k.tenure;
    m.county = k.county;
    m.completion_date = k.completion_date;
    m.searches = imported_searches_from_contract(k.searches);
    return m;
}

std::string imported_search_key(const ImportedSearch& s) {
    // Type and title are searched as one text, so the title can decide where the type says
    // nothing: type "search" with title "Flood report" gives flood_risk.
    const std::string folded = text::lower_unicode(s.search_type + " " + s.title);
    for (const auto& [word, key] : kKeyPatterns)
        if (folded.find(word) != std::string::npos) return std::string(key);
    std::string key = text::replace_non_alphanumeric(s.search_type, '_');
    const auto first = key.find_first_not_of('_');
    // A type without a letter or digit leaves nothing but underscores, or nothing at all, and
    // gives the empty key; substr would throw if it were given npos as its start.
    if (first == std::string::npos) return {};
    const auto last = key.find_last_not_of('_');
    return key.substr(first, last - first + 1);
}

void apply_context_import(SddDetail& d, const MatterContextImport& in) {
    auto& p = d.property;
    if (in.property_address && !has_address(p)) p.address = *in.property_address;
    if (in.county) p.county = in.county;
    if (in.property_type) {
        p.property_type = in.property_type;
        // The three flags are rewritten together, so a new type also clears the flag of the old
        // one: "house" arriving after "commercial" leaves all three false.
        p.is_apartment = ascii_equal_folded(*in.property_type, "apartment");
        p.is_commercial = ascii_equal_folded(*in.property_type, "commercial");
        p.is_agricultural = ascii_equal_folded(*in.property_type, "agricultural");
    }
    if (in.tenure) {
        // Either leasehold wording sets the flag in upper or lower case; another tenure, such as
        // "freehold", clears it.
        p.is_leasehold = ascii_equal_folded(*in.tenure, "leasehold") || ascii_equal_folded(*in.tenure, "long_leasehold");
        p.tenure = in.tenure;
    }
    // A blank folio or name is none: stored, it would show as an empty folio
    // or party and keep the lists from a later import that names them (an
    // import fills a list only while it is empty).
    const auto folios = text::named_texts(in.folios);
    const auto buyers = text::named_texts(in.buyers);
    const auto sellers = text::named_texts(in.sellers);
    if (!folios.empty() && p.folios.empty()) p.folios = folios;
    auto& parties = d.parties;
    if (!buyers.empty() && parties.purchaser_names.empty()) parties.purchaser_names = buyers;
    if (!sellers.empty() && parties.vendor_names.empty()) parties.vendor_names = sellers;
    if (in.vendor_type) parties.vendor_type = in.vendor_type;
    parties.vendor_is_company = in.vendor_is_company;
    if (in.completion_date) d.meta.deadlines.completion_date = in.completion_date;

    for (const auto& imported : in.searches) {
        const std::string key = imported_search_key(imported);
        const SearchStatus status = map_imported_search_status(imported.status);
        // Looked up afresh for each imported search, because the push_back below may move the rows
        // and leave an older pointer dangling. It also means that a second import with the same
        // key finds the row the first one added and fills only its gaps.
        SearchItem* existing = nullptr;
        for (auto& s : d.searches)
            if (s.key == key) {
                existing = &s;
                break;
            }
        if (existing) {
            // An import never sets back progress recorded in the document: a search already
            // reviewed stays reviewed whatever status the contract gives it.
            if (existing->status == SearchStatus::not_required) existing->status = status;
            fill_if_absent(existing->provider, imported.provider);
            fill_if_absent(existing->order_reference, imported.order_reference);
            fill_if_absent(existing->ordered_date, imported.ordered_date);
            fill_if_absent(existing->received_date, imported.received_date);
            fill_if_absent(existing->result_summary, imported.result_summary);
        } else if (const SddSearchDefinition* def = find_sdd_definition(key)) {
            // The row is new and holds nothing the user entered, so it takes the offer's status
            // and values directly, without the test for blanks.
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
