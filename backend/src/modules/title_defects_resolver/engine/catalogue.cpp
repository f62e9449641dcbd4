#include "modules/title_defects_resolver/engine/catalogue.hpp"

#include <algorithm>

#include "db/app_meta.hpp"
#include "services/defect_register/placeholders.hpp"
#include "services/defect_register/rules_impl.hpp"

namespace tb::title {

const std::vector<ItemDefinition>& investigation_catalogue() { return defect_register::common_investigation_rows(); }

bool in_mode(const ItemDefinition& d, TdrMode mode) { return mode == TdrMode::full || d.quick; }

std::vector<InvestigationItem> build_checklist_view(TdrMode mode, const std::string& matter_id,
                                                    const std::vector<InvestigationItem>& stored) {
    return defect_register::merge_checklist(investigation_catalogue(), mode == TdrMode::full, matter_id, stored);
}

const std::vector<DefectDefinition>& defect_catalogue() { return defect_register::common_defect_rows(); }

const DefectDefinition* defect_definition_for_key(std::string_view defect_key) {
    return defect_register::definition_for_key(defect_catalogue(), defect_key);
}

std::optional<std::string> rot_item_key_for_defect_key(std::string_view defect_key) {
    const DefectDefinition* d = defect_definition_for_key(defect_key);
    if (!d) return std::nullopt;
    return std::string(d->rot_item_key);
}

std::optional<TitleDefect> build_defect_from_catalogue(const std::string& matter_id, std::string_view defect_key,
                                                       DefectSource source,
                                                       const std::optional<std::string>& finding_id) {
    const DefectDefinition* d = defect_definition_for_key(defect_key);
    if (!d) return std::nullopt;
    auto t = defect_register::defect_of_definition<TitleDefect>(*d, matter_id, source, finding_id);
    t.rot_item_key = std::string(d->rot_item_key);
    return t;
}

const std::vector<DetectionRule>& detection_rules() { return defect_register::common_detection_rules(); }

const std::vector<BuiltinTemplateDefinition>& builtin_templates() {
    static const std::vector<BuiltinTemplateDefinition> rows = {
        {"investigation_report", "Title investigation report",
         "TITLE INVESTIGATION REPORT\n\nMatter: {{matter_reference}}\nProperty: {{property_address}}\nDate: "
         "{{date}}\n\nInvestigation status: {{investigation_status}}\n\nSUMMARY\n{{investigation_summary}}\n\n"
         "DEFECTS IDENTIFIED\n{{defects_list}}\n\nRECOMMENDED ACTIONS\n{{recommended_actions}}\n\nPrepared by "
         "{{firm_name}}",
         TemplateCategory::investigation},
        {"investigation_summary", "Investigation summary (internal)",
         "INTERNAL INVESTIGATION SUMMARY\n\nMatter: {{matter_reference}}\nProperty: {{property_address}}\n\nOpen "
         "defects: {{open_defect_count}}\nCritical defects: {{critical_defect_count}}\n\n{{defects_list}}\n\nNext "
         "steps: {{recommended_actions}}",
         TemplateCategory::investigation},
        {"targeted_requisitions", "Targeted requisitions schedule",
         "Dear Sirs,\n\nRe: {{matter_reference}} — {{property_address}}\n\nFurther to our title investigation, we "
         "raise the following requisitions:\n\n{{requisitions_text}}\n\nYours faithfully,\n\n{{firm_name}}",
         TemplateCategory::resolution},
        {"defect_resolution_letter", "Defect resolution letter",
         "Dear Sirs,\n\nRe: {{matter_reference}} — {{property_address}}\n\nWe refer to the following title defect: "
         "{{defect_title}}\n\nProposed resolution:\n{{resolution_text}}\n\nYours faithfully,\n\n{{firm_name}}",
         TemplateCategory::resolution},
        {"risk_advice_client", "Client risk advice letter",
         "Dear {{client_name}},\n\nRe: {{matter_reference}} — {{property_address}}\n\nWe write to advise you of the "
         "following title issues identified during our investigation:\n\n{{defects_list}}\n\nOur recommended "
         "approach:\n{{recommended_actions}}\n\nPlease contact us to discuss.\n\nYours faithfully,\n\n{{firm_name}}",
         TemplateCategory::client_advice},
        {"title_indemnity_memo", "Title indemnity memo",
         "TITLE INDEMNITY MEMORANDUM\n\nMatter: {{matter_reference}}\nProperty: {{property_address}}\n\nDefect: "
         "{{defect_title}}\n\nRecommended cover: {{resolution_text}}\n\nRisk level: {{risk_level}}\n\nPrepared by "
         "{{firm_name}}",
         TemplateCategory::client_advice},
        {"partner_review_note", "Partner review note",
         "PARTNER REVIEW NOTE\n\nMatter: {{matter_reference}}\nProperty: {{property_address}}\nDate: {{date}}\n\n"
         "Investigation status: {{investigation_status}}\nOpen defects: {{open_defect_count}} | Critical: "
         "{{critical_defect_count}}\n\n{{defects_list}}\n\nProposed resolutions:\n{{requisitions_text}}\n\n"
         "Reviewer: ___________________",
         TemplateCategory::internal},
    };
    return rows;
}

std::optional<TdrTemplate> builtin_template_record(std::string_view template_key) {
    const auto& rows = builtin_templates();
    auto it = std::find_if(rows.begin(), rows.end(), [&](const auto& d) { return d.template_key == template_key; });
    if (it == rows.end()) return std::nullopt;
    TdrTemplate t;
    t.id = db::new_uuid_v4();
    t.template_key = it->template_key;
    t.title = it->title;
    t.body_template = it->body;
    t.category = it->category;
    t.source_type = templates::TemplateSourceType::builtin_text;
    t.version_number = 1;
    t.sort_order = static_cast<std::int32_t>(it - rows.begin());
    t.is_system = true;
    t.is_active = true;
    t.created_at = json::format_date_time(db::stored_utc(db::now_rfc3339()));
    t.updated_at = t.created_at;
    return t;
}

const std::vector<LibraryDefinition>& library_catalogue() {
    using T = ResolutionType;
    static const std::vector<LibraryDefinition> rows = {
        {"req_root_deed", "root_of_title", "Requisition — root of title", "Standard requisition for missing root deed",
         T::requisition, {"defect_missing_root"},
         "Please furnish copies of the root of title deed and all intermediate title deeds forming a continuous "
         "15-year chain to the date of the root."},
        {"req_folio_plan", "registration", "Requisition — folio plan", "Requisition for folio plan and mapping",
         T::requisition, {"defect_folio_mismatch", "defect_boundary_discrepancy"},
         "Please provide a copy of the folio plan and confirm that the property on the ground corresponds with the "
         "folio description."},
        {"req_pending_app", "registration", "Requisition — pending application",
         "Requisition regarding pending LR application", T::requisition,
         {"defect_pending_registration", "defect_lis_pendens"},
         "Please confirm the status of the pending Land Registry application and provide copies of all related "
         "correspondence."},
        {"req_planning_compliance", "planning", "Requisition — planning compliance",
         "Requisition for planning permission and compliance", T::requisition,
         {"defect_planning_breach", "defect_planning_enforcement"},
         "Please provide copies of all planning permissions, compliance certificates and evidence that all works "
         "have been carried out in accordance with planning permission."},
        {"sc_covenant_release", "covenants", "Special condition — covenant release",
         "Special condition requiring covenant release", T::special_condition, {"defect_restrictive_covenant"},
         "The Vendor shall procure the release or modification of the restrictive covenant dated [DATE] in favour "
         "of [BENEFICIARY] prior to completion."},
        {"sc_family_home_consent", "family_home", "Special condition — family home consent",
         "Special condition for spousal consent", T::special_condition, {"defect_family_home"},
         "The Vendor shall procure spousal/civil partner consent in the prescribed form under the Family Home "
         "Protection Act 1976 prior to completion."},
        {"und_discharge_judgment", "root_of_title", "Undertaking — judgment discharge",
         "Undertaking to discharge judgment", T::undertaking, {"defect_judgment_lrm"},
         "We undertake to procure the discharge of the judgment registered at [REFERENCE] and to provide evidence "
         "of discharge prior to completion."},
        {"und_planning_regularisation", "planning", "Undertaking — planning regularisation",
         "Undertaking to regularise unauthorised works", T::undertaking, {"defect_planning_breach"},
         "We undertake to apply for retention planning permission for the unauthorised works and to complete all "
         "necessary regularisation prior to completion."},
        {"ind_boundary", "boundaries", "Indemnity — boundary discrepancy", "Boundary indemnity policy wording",
         T::indemnity, {"defect_boundary_discrepancy"},
         "The Purchaser shall accept title subject to a boundary indemnity policy in the sum of EUR [AMOUNT] "
         "covering the discrepancy between the folio plan and the physical boundaries."},
        {"ind_covenant", "covenants", "Indemnity — restrictive covenant", "Covenant indemnity policy wording",
         T::indemnity, {"defect_restrictive_covenant"},
         "The Purchaser shall accept title subject to an indemnity policy covering breach of the restrictive "
         "covenant in favour of [BENEFICIARY]."},
        {"ins_title_defect", "completion", "Title indemnity — general defect", "General title indemnity recommendation",
         T::insurance, {"defect_missing_root", "defect_right_of_way"},
         "We recommend that the Purchaser obtain a title indemnity policy in respect of [DEFECT DESCRIPTION] in the "
         "sum of EUR [AMOUNT]."},
        {"ins_environmental", "environmental", "Title indemnity — environmental",
         "Environmental indemnity recommendation", T::insurance, {"defect_environmental"},
         "We recommend environmental indemnity cover in respect of potential contamination at the property."},
        {"ins_flood", "environmental", "Title indemnity — flood risk", "Flood risk indemnity recommendation",
         T::insurance, {"defect_flood_risk"},
         "We recommend flood risk indemnity cover given the elevated flood risk identified in the search results."},
        {"req_lease_extension", "leasehold", "Requisition — lease extension", "Requisition for lease extension evidence",
         T::requisition, {"defect_lease_short"},
         "Please provide evidence of the lease term, ground rent and any deed of extension or variation."},
        {"req_mud_clearance", "leasehold", "Requisition — MUD clearance",
         "Requisition for management company clearance", T::requisition, {"defect_mud_arrears"},
         "Please provide a management company clearance certificate confirming no arrears of service charge."},
    };
    return rows;
}

std::optional<std::string> map_placeholder_to_field(const std::string& normalised_key) {
    return defect_register::placeholder_field(normalised_key);
}

}  // namespace tb::title
