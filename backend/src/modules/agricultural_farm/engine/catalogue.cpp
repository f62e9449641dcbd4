/*
 * Supplies the farm tool's fixed tables and turns their rows into records. Each table is a
 * function-local static, built on first use and then only read, by joining the farm's own rows to
 * the shared ones of defect_register or by asking that service for the whole list. Keys hold the
 * tables together: a defect names the checklist item it belongs to, and the lookups find rows by
 * key. Position matters too, since it becomes the sort order of checklist items and templates.
 */
#include "modules/agricultural_farm/engine/catalogue.hpp"

#include "db/app_meta.hpp"
#include "services/defect_register/rules_impl.hpp"

namespace tb::farm {

namespace {
using R = DefectRiskLevel;
constexpr bool Q = true;   // quick and full
constexpr bool F = false;  // full only
}  // namespace

// The farm's nine rows take positions 0 to 8 and the shared rows follow from 9. A row inserted
// among the nine therefore moves the sort order of all rows after it. The reference returned stays
// valid for the life of the program.
const std::vector<InvestigationItemDefinition>& investigation_catalogue() {
    static const std::vector<InvestigationItemDefinition> rows = [] {
        std::vector<InvestigationItemDefinition> out = {
            {"ent_lpis_parcel_match", "entitlements", "LPIS parcel references match folio / contract", Q, R::critical},
            {"ent_bps_payment_ids", "entitlements", "BISS entitlements and Department of Agriculture references", Q, R::high},
            {"ent_hectare_reconciliation", "entitlements", "Hectare reconciliation (LPIS vs folio vs contract)", Q, R::high},
            {"ent_single_farm_payment", "entitlements", "BISS payment / ANC eligibility", Q, R::medium},
            {"ent_greening_requirements", "entitlements", "Eco-scheme and conditionality obligations", Q, R::medium},
            {"ent_nitrates_directive", "entitlements", "Nitrates band and storage capacity (S.I. 113/2022)", Q, R::high},
            {"ent_forestry_licence", "forestry", "Forestry licence / felling permission status", Q, R::high},
            {"ent_forestry_felling", "forestry", "Recent or planned felling — licence compliance", Q, R::critical},
            {"ent_roadside_trees", "forestry", "Roadside trees and ACRES / environmental schemes", F, R::medium},
        };
        const auto& common = defect_register::common_investigation_rows();
        out.insert(out.end(), common.begin(), common.end());
        return out;
    }();
    return rows;
}

// The mode is reduced to one yes or no, so whatever is not full is treated as quick.
std::vector<InvestigationItem> default_investigation_items(AftMode mode) {
    return defect_register::default_items<InvestigationItem>(investigation_catalogue(), mode == AftMode::full,
                                                             db::stored_utc(db::now_rfc3339()));
}

// Reads the stored items through a const reference and returns a new list, so the caller's items
// are untouched. A matter shown in quick mode leaves out ent_roadside_trees, yet its stored item
// is still there when the mode goes back to full.
std::vector<InvestigationItem> merge_investigation_items(AftMode mode, const std::string& matter_id,
                                                         const std::vector<InvestigationItem>& stored) {
    return defect_register::merge_checklist(investigation_catalogue(), mode == AftMode::full, matter_id, stored);
}

namespace {

// Four defects of the farm come first, then the shared ones. The fourth value of each row is a key
// of investigation_catalogue and has to be changed together with it.
const std::vector<DefectDefinition>& defect_catalogue() {
    static const std::vector<DefectDefinition> rows = [] {
        std::vector<DefectDefinition> out = {
            {"defect_lpis_mismatch", "LPIS parcel mismatch",
             "LPIS parcel references do not align with the folio plan or contract acreage.", "ent_lpis_parcel_match",
             R::critical},
            {"defect_bps_entitlement_gap", "BISS entitlement gap",
             "BISS payment entitlements do not cover the declared agricultural area or transfer is restricted.",
             "ent_bps_payment_ids", R::high},
            {"defect_forestry_licence", "Forestry licence required",
             "Forestry or felling activity identified without a valid Department licence.", "ent_forestry_licence",
             R::high},
            {"defect_nitrates_breach", "Nitrates directive concern",
             "Nitrates band or storage capacity may not comply with the Nitrates Regulations (S.I. 113/2022).", "ent_nitrates_directive",
             R::high},
        };
        // The farm raises its defects as requisitions of its own keys, not
        // as the title investigation's checklist items.
        for (DefectDefinition d : defect_register::common_defect_rows()) {
            // The loop variable is a copy, so clearing the key here does not alter the shared
            // table that it came from.
            d.rot_item_key = {};
            out.push_back(d);
        }
        return out;
    }();
    return rows;
}

}  // namespace

// The result points into the static table: the caller does not own it, and must test it for null
// before use, as defect_from_catalogue does.
const DefectDefinition* defect_definition_for_key(std::string_view defect_key) {
    return defect_register::definition_for_key(defect_catalogue(), defect_key);
}

// Title, description and risk come from the catalogue row, while the caller supplies the matter,
// the source and the finding, if there is one. The key "defect_nitrates_breach" gives a defect of
// high risk.
std::optional<FarmTrans> defect_from_catalogue(const std::string& matter_id, std::string_view defect_key,
                                               DefectSource source, const std::optional<std::string>& finding_id) {
    const DefectDefinition* d = defect_definition_for_key(defect_key);
    if (!d) return std::nullopt;
    return defect_register::defect_of_definition<FarmTrans>(*d, matter_id, source, finding_id);
}

// Bound once; read only by commands, never while the program starts.
const std::vector<defect_register::DetectionRule>& AFT_SEARCH_DEFECT_MAP = defect_register::common_detection_rules();

// Only the investigation report is written here; the shared function sets it among the others. The
// names in double braces are merge fields, so renaming one means changing whatever fills it as
// well.
const std::vector<defect_register::BuiltinTemplateRow>& builtin_templates() {
    static const std::vector<defect_register::BuiltinTemplateRow> rows = defect_register::builtin_template_rows(
        {"investigation_report", "Farm transaction investigation report",
         "FARM TRANSACTION INVESTIGATION REPORT\n\nMatter: {{matter_reference}}\nProperty: {{property_address}}\nDate: "
         "{{date}}\n\nInvestigation status: {{investigation_status}}\n\nENTITLEMENTS SUMMARY\n{{entitlements_summary}}\n\n"
         "SUMMARY\n{{investigation_summary}}\n\nDEFECTS IDENTIFIED\n{{defects_list}}\n\nRECOMMENDED ACTIONS\n"
         "{{recommended_actions}}\n\nPrepared by {{firm_name}}",
         TemplateCategory::investigation});
    return rows;
}

// Hands back a copy of the row, so a caller may change it without touching the table.
std::optional<defect_register::BuiltinTemplateRow> builtin_template_definition(std::string_view template_key) {
    for (const auto& t : builtin_templates())
        if (t.template_key == template_key) return t;
    return std::nullopt;
}

std::optional<std::string_view> template_body(std::string_view template_key) {
    if (auto d = builtin_template_definition(template_key)) return d->body;
    return std::nullopt;
}

// A row does not know its own place in the table, so the caller has to pass the sort order.
AftTemplate builtin_template_record(const defect_register::BuiltinTemplateRow& definition, std::int32_t sort_order) {
    return defect_register::builtin_template_from<AftTemplate>(definition, sort_order);
}

// Walks by index because the index itself becomes the sort order: "investigation_report", the
// first row, is restored with 0. Reordering the table changes what a restored template gets.
std::optional<AftTemplate> builtin_template_of_key(std::string_view template_key) {
    const auto& rows = builtin_templates();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].template_key == template_key) return builtin_template_record(rows[i], static_cast<std::int32_t>(i));
    return std::nullopt;
}

// The key passed in is the farm's own for the one entry that is named differently for each tool.
const std::vector<defect_register::LibraryRow>& library_catalogue() {
    static const std::vector<defect_register::LibraryRow> rows = defect_register::library_rows("ins_farm_trans");
    return rows;
}

// The loop refers to rows of the static table and copies none, so the view returned stays valid
// after the call.
std::optional<std::string_view> library_body(std::string_view library_key) {
    for (const auto& e : library_catalogue())
        if (e.library_key == library_key) return e.body;
    return std::nullopt;
}

}  // namespace tb::farm
