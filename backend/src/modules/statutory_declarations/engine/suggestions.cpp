/*
 * Builds a matter's list of suggested declarations in two passes and then sorts it. The matter
 * type's key is searched for each rule's words, and every rule that holds adds a catalogue entry.
 * The stored defaults naming the same type then add the templates they point at, and a stable sort
 * puts the highest priority first.
 */
#include "modules/statutory_declarations/engine/suggestions.hpp"

#include <algorithm>

#include "services/docgen/docx_build.hpp"
#include "services/tool_templates/matter_type_defaults.hpp"

namespace tb::declarations {

namespace {

struct Rule {
    std::vector<const char*> any_of;  // empty: always
    const char* template_key;
    const char* reason;
    std::int32_t priority;
};

const std::vector<Rule>& rules() {
    static const std::vector<Rule> r{
        {{"purchase", "sale"}, "pra_land_registry", "Property transaction \xE2\x80\x94 PRA", 95},
        {{"purchase", "sale"}, "bank_mortgage", "Mortgage / lender declaration", 90},
        {{"probate"}, "probate_executor", "Probate / estate matter", 95},
        {{"litigation", "family"}, "court_affidavit_general", "Court proceedings", 90},
        {{"litigation", "family"}, "court_affidavit_family", "Family law proceedings", 88},
        {{"family"}, "family_separation", "Separation matter", 85},
        {{"commercial"}, "company_director", "Company / director matter", 80},
        {{}, "identity_passport", "Client identity verification", 70},
        {{}, "general_stat_dec", "General declaration", 50},
    };
    return r;
}

// Places a firm default between the fixed rules: for "residentialpurchase" it comes after the land
// registry rule (95) and before the mortgage rule (90).
constexpr std::int32_t kDefaultPriority = 92;

}  // namespace

std::string sda_type_name(matter::MatterType type) { return tool_templates::matter_type_key(type); }

std::vector<DeclarationSuggestion> suggest_declarations(matter::MatterType type,
                                                        const std::vector<SdaTemplate>& templates,
                                                        const std::vector<SdaMatterTypeDefault>& defaults) {
    const std::string type_name = sda_type_name(type);
    std::vector<DeclarationSuggestion> out;
    for (const Rule& rule : rules()) {
        // Words match anywhere inside the type name, so "purchase" holds for
        // "residentialpurchase"; a rule with no words must be let through here, as any_of over an
        // empty list is false.
        bool holds = rule.any_of.empty() ||
                     std::any_of(rule.any_of.begin(), rule.any_of.end(),
                                 [&](const char* word) { return type_name.find(word) != std::string_view::npos; });
        if (holds) docgen::push_catalog_entry(out, templates, rule.template_key, rule.reason, rule.priority);
    }
    for (const auto& d : defaults) {
        if (!tool_templates::names_matter_type(d.matter_type, type)) continue;
        auto it = std::find_if(templates.begin(), templates.end(), [&](const auto& t) { return t.id == d.template_id; });
        // A default whose template is not in the given list adds nothing.
        if (it == templates.end()) continue;
        docgen::push_template_entry(out, *it, "Default for " + type_name + " / " + std::string(json::enum_name(d.category)),
                                    kDefaultPriority);
    }
    // Stability matters for ties: defaults all share priority 92 and so stay in stored order.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.priority > b.priority; });
    return out;
}

}  // namespace tb::declarations
