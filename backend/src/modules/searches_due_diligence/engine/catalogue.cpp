/*
 * Holds the table of known searches and decides which of them belong on a matter's checklist. A
 * definition applies when its modes include the matter's mode and all its conditions hold for the
 * property and vendor. The rebuild runs each definition through that test, merges in what was
 * saved under the same key, and then appends the searches under other keys. It gives the same list
 * when run again on its own result, so it can follow any change of mode, property or parties.
 */
#include "modules/searches_due_diligence/engine/catalogue.hpp"

#include <algorithm>
#include <array>
#include <set>
#include <string>

#include "base/text_fold.hpp"

namespace tb::sdd {

namespace {

using R = RiskLevel;
constexpr OrderedBy P = OrderedBy::purchaser;
constexpr OrderedBy V = OrderedBy::vendor;
// The spans below only point at these arrays, and the catalogue stores the spans, so the arrays
// must have static lifetime.
constexpr std::array<SddMode, 2> kQuickAndFull{SddMode::quick, SddMode::full};
constexpr std::array<SddMode, 1> kFullOnly{SddMode::full};
constexpr std::span<const SddMode> QF{kQuickAndFull};
constexpr std::span<const SddMode> F{kFullOnly};

constexpr std::optional<SddRuleConditions> none = std::nullopt;
// Conditions are filled in by position, in the field order of SddRuleConditions, and fields not
// given stay "any". The second value is is_apartment and the sixth is the tenure test, so a new
// field placed before the end of the struct would shift the meaning of these constants.
constexpr SddRuleConditions company{Tri::yes};
constexpr SddRuleConditions apartment{Tri::any, Tri::yes};
constexpr SddRuleConditions leasehold{Tri::any, Tri::any, Tri::yes};
constexpr SddRuleConditions agricultural{Tri::any, Tri::any, Tri::any, Tri::yes};
constexpr SddRuleConditions commercial{Tri::any, Tri::any, Tri::any, Tri::any, Tri::yes};
constexpr SddRuleConditions possessory{Tri::any, Tri::any, Tri::any, Tri::any, Tri::any, Tri::yes};

}  // namespace

// The order of rows is the order of the checklist. Saved searches are tied to a row by its key: if
// a key were changed, the saved search would move to the end as one of the user's own and a fresh
// row would appear beside it. Titles can change freely, since the rebuild takes them from here.
// The declared size must follow the number of rows, because missing rows would compile as blank
// definitions with an empty key.
const std::array<SddSearchDefinition, 43> SDD_SEARCH_CATALOGUE = {{
    {"land_registry_folio", "title", "Land Registry / Folio Search", QF, 3, none, R::red, P},
    {"land_direct_ldi", "title", "Land Direct / LDI Search", QF, 5, none, R::red, P},
    {"registry_of_deeds", "title", "Registry of Deeds Search", QF, 7, possessory, R::amber, P},
    {"lis_pendens", "title", "Lis Pendens / Pending Actions Search", F, 5, none, R::red, P},
    {"judgment_search", "title", "Judgment / LRM Search (Vendor)", QF, 3, none, R::red, P},
    {"bankruptcy_search", "title", "Bankruptcy / Insolvency Search", QF, 3, none, R::red, P},
    {"cro_company_search", "title", "CRO Company Search", QF, 2, company, R::amber, P},
    {"planning_search", "planning", "Planning Register Search", QF, 10, none, R::red, P},
    {"planning_enforcement", "planning", "Planning Enforcement / Warning Notice Search", QF, 10, none, R::red, P},
    {"building_compliance", "planning", "Building Regulations / Compliance Certificate", QF, 7, none, R::amber, P},
    {"fire_safety_cert", "planning", "Fire Safety Certificate Search", F, 10, apartment, R::amber, P},
    {"environmental_search", "environment", "Environmental / Contamination Search", QF, 7, none, R::amber, P},
    {"flood_risk", "environment", "Flood Risk / OPW Search", QF, 5, none, R::amber, P},
    {"radon_search", "environment", "Radon Risk Assessment", F, 5, none, R::amber, P},
    {"archaeological_heritage", "environment", "Archaeological / Heritage Search", F, 10, none, R::amber, P},
    {"pyrite_mica", "environment", "Pyrite / Mica Defects Search", F, 7, none, R::red, P},
    {"local_authority_search", "local_authority", "Local Authority Search (Roads, CPO, Notices)", QF, 14, none, R::red, P},
    {"rates_arrears", "local_authority", "Commercial Rates Arrears Search", QF, 10, commercial, R::amber, P},
    {"water_charges", "local_authority", "Irish Water / Group Water Search", QF, 7, none, R::amber, P},
    {"nppr_charge", "local_authority", "NPPR Charge Clearance", QF, 5, none, R::amber, P},
    {"lpt_clearance", "tax", "Local Property Tax (LPT) Clearance", QF, 5, none, R::amber, P},
    {"ber_certificate", "compliance", "BER Certificate Verification", QF, 3, none, R::amber, V},
    {"vat_clearance", "tax", "VAT Clearance Certificate", F, 7, commercial, R::amber, V},
    {"mud_search", "management", "Multi-Unit Development (MUD) Search", QF, 10, apartment, R::red, P},
    {"management_company", "management", "Management Company / Service Charge Search", QF, 10, apartment, R::amber, P},
    {"leasehold_title", "leasehold", "Head Lease / Superior Title Search", QF, 14, leasehold, R::red, P},
    {"ground_rent", "leasehold", "Ground Rent / Rent Charge Search", F, 7, leasehold, R::amber, P},
    // The Basic Income Support for Sustainability replaced the Basic Payment
    // Scheme in 2023; the key stays so saved checklists keep their rows.
    {"agricultural_entitlements", "agricultural", "Basic Income Support for Sustainability (BISS) / Entitlements Search", QF, 10, agricultural, R::amber, P},
    {"nitrates_directive", "agricultural", "Nitrates Directive / EPA Compliance", F, 10, agricultural, R::amber, P},
    {"forestry_licence", "agricultural", "Forestry Licence / Coillte Search", F, 10, agricultural, R::amber, P},
    {"commercial_lease_search", "commercial", "Commercial Lease / Tenant Search", QF, 10, commercial, R::red, P},
    {"health_safety", "commercial", "Health & Safety / Fire Certificate (Commercial)", F, 10, commercial, R::amber, P},
    {"integrated_search_pack", "integrated", "Integrated Search Pack (Search Bureau)", QF, 14, none, R::green, P},
    {"search_bureau_planning_env", "integrated", "Planning & Environmental Integrated Search", F, 14, none, R::green, P},
    {"search_bureau_title", "integrated", "Title & Judgment Integrated Search", F, 7, none, R::green, P},
    {"wayleaves_easements", "title", "Wayleaves / Easements Register Search", F, 10, none, R::amber, P},
    {"compulsory_purchase", "local_authority", "Compulsory Purchase Order Search", F, 10, none, R::red, P},
    {"defective_grant", "title", "Defective Grant / Title Defect Review", F, 5, none, R::red, P},
    {"mining_rights", "environment", "Mining / Mineral Rights Search", F, 10, none, R::amber, P},
    {"air_pollution", "environment", "Air Pollution / EPA Licence Search", F, 10, none, R::amber, P},
    {"pra_registration", "title", "PRA Registration Status Check", F, 5, none, R::amber, P},
    {"family_home_consent", "title", "Family Home Protection Act Consent", F, 5, none, R::red, V},
    {"revenue_commissioners", "tax", "Revenue Commissioners Clearance", F, 10, none, R::amber, V},
}};

namespace {

// "any" accepts either fact, "yes" needs true and "no" needs false. For "no" with a false fact,
// the comparison is false == false, so it holds.
bool holds(Tri condition, bool fact) { return condition == Tri::any || (condition == Tri::yes) == fact; }

}  // namespace

// The pointer leads into the static table, so it stays valid and must not be freed.
const SddSearchDefinition* find_sdd_definition(std::string_view key) {
    for (const auto& d : SDD_SEARCH_CATALOGUE)
        if (d.key == key) return &d;
    return nullptr;
}

std::string sdd_search_title(std::string_view key, std::string own) {
    if (const SddSearchDefinition* def = find_sdd_definition(key)) return std::string(def->title);
    return own;
}

bool is_possessory_or_unregistered(std::string_view tenure) {
    const std::string folded = text::lower_ascii(tenure);
    return folded == "possessory" || folded == "unregistered";
}

// The mode is tested first, then all conditions must hold together. For example,
// "registry_of_deeds" is in both modes but needs a possessory or unregistered tenure: "Possessory"
// brings it in, while "freehold" or no tenure at all keeps it out.
bool sdd_rule_applies(const SddSearchDefinition& def, SddMode mode, const SddPropertyInfo& property,
                      bool vendor_is_company) {
    if (std::ranges::find(def.modes, mode) == def.modes.end()) return false;
    if (!def.conditions) return true;
    const SddRuleConditions& c = *def.conditions;
    // An absent tenure meets only a condition that the tenure is neither word.
    const bool tenure_ok = property.tenure
                               ? holds(c.possessory_or_unregistered, is_possessory_or_unregistered(*property.tenure))
                               : c.possessory_or_unregistered != Tri::yes;
    return holds(c.vendor_is_company, vendor_is_company) && holds(c.is_apartment, property.is_apartment) &&
           holds(c.is_leasehold, property.is_leasehold) && holds(c.is_agricultural, property.is_agricultural) &&
           holds(c.is_commercial, property.is_commercial) && tenure_ok &&
           holds(c.full_mode, mode == SddMode::full);
}

SearchItem new_sdd_search_from_definition(const SddSearchDefinition& def, bool visible) {
    SearchItem s;
    s.key = std::string(def.key);
    s.section = std::string(def.section);
    s.title = std::string(def.title);
    // A new search starts as not required, even though its rule applies, until someone changes its
    // status. Provider, dates, cost and result are left at their defaults.
    s.status = SearchStatus::not_required;
    s.expected_turnaround_days = def.days;
    s.ordered_by = def.ordered_by;
    s.visible = visible;
    s.risk_level = def.risk_level;
    return s;
}

// Gives the same list as the rebuild does with nothing saved.
std::vector<SearchItem> default_sdd_searches(SddMode mode, const SddPropertyInfo& property, bool vendor_is_company) {
    std::vector<SearchItem> out;
    for (const auto& def : SDD_SEARCH_CATALOGUE)
        if (sdd_rule_applies(def, mode, property, vendor_is_company))
            out.push_back(new_sdd_search_from_definition(def, true));
    return out;
}

// Merges in two passes, catalogue first and then whatever is left of the saved list. Take a
// quick-mode matter with "my_search" and "lis_pendens" saved: the latter is a full-mode search, so
// it keeps its values and its catalogue place but is hidden, and "my_search" comes last,
// unchanged.
std::vector<SearchItem> build_sdd_search_list(SddMode mode, const SddPropertyInfo& property,
                                              const SddParties& parties, const std::vector<SearchItem>& saved) {
    std::vector<SearchItem> out;
    std::set<std::string> listed;
    for (const auto& def : SDD_SEARCH_CATALOGUE) {
        const bool applies = sdd_rule_applies(def, mode, property, parties.vendor_is_company);
        const SearchItem* mine = nullptr;
        // The first saved search under a key wins; the last loop discards later ones.
        for (const auto& s : saved)
            if (s.key == def.key) {
                mine = &s;
                break;
            }
        if (mine) {
            SearchItem copy = *mine;
            copy.section = std::string(def.section);
            copy.title = sdd_search_title(copy.key, std::move(copy.title));
            // Set afresh on each rebuild, so a saved visibility does not survive for catalogue
            // searches. Going back to a mode or property that fits shows the search again with its
            // old values.
            copy.visible = applies;
            // Defaults fill only what is absent, so a turnaround or orderer already recorded
            // outlives a change in the catalogue.
            if (!copy.expected_turnaround_days) copy.expected_turnaround_days = def.days;
            if (!copy.ordered_by) copy.ordered_by = def.ordered_by;
            out.push_back(std::move(copy));
        } else if (applies) {
            out.push_back(new_sdd_search_from_definition(def, true));
        } else {
            // Neither saved nor applicable. Leaving the key out of the listed set loses nothing,
            // as no saved search carries it.
            continue;
        }
        listed.insert(std::string(def.key));
    }
    for (const auto& s : saved)
        if (listed.insert(s.key).second) out.push_back(s);
    return out;
}

void rebuild_sdd_checklist(SddDetail& d) {
    // The new list is built in full before the assignment replaces the saved one it reads from.
    d.searches = build_sdd_search_list(d.meta.mode, d.property, d.parties, d.searches);
}

void normalise_sdd_detail(SddDetail& d) {
    // Only the rebuild changes the searches; the time stamp moves even when the rebuild alters
    // nothing.
    rebuild_sdd_checklist(d);
    d.updated_at = sdd_now();
}

// The whole text must equal one of the words, so "partly received" is not taken as received. Empty
// or unknown text becomes ordered, which claims no result that the other tool did not state.
SearchStatus map_imported_search_status(std::string_view text) {
    const std::string t = text::lower_unicode(text);
    if (t == "ok" || t == "cleared" || t == "reviewed") return SearchStatus::reviewed;
    if (t == "na" || t == "n/a" || t == "not_required") return SearchStatus::not_required;
    if (t == "issues" || t == "adverse" || t == "problem" || t == "issues_found") return SearchStatus::issues_found;
    if (t == "received" || t == "complete" || t == "completed" || t == "delivered") return SearchStatus::received;
    return SearchStatus::ordered;
}

}  // namespace tb::sdd
