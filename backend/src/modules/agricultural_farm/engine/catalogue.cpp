#include "modules/agricultural_farm/engine/catalogue.hpp"

#include <tuple>
#include <utility>

#include "db/app_meta.hpp"
#include "services/defect_register/rules_impl.hpp"

namespace tb::farm {

namespace {
using R = DefectRiskLevel;
constexpr bool Q = true;   // quick and full
constexpr bool F = false;  // full only
}  // namespace

const std::vector<ItemDefinition>& investigation_catalogue() {
    static const std::vector<ItemDefinition> rows = [] {
        std::vector<ItemDefinition> out = {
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

namespace {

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
            d.rot_item_key = {};
            out.push_back(d);
        }
        return out;
    }();
    return rows;
}

}  // namespace

const DefectDefinition* defect_definition_for_key(std::string_view defect_key) {
    return defect_register::definition_for_key(defect_catalogue(), defect_key);
}

std::optional<FarmTrans> new_defect_from_definition(const std::string& matter_id, std::string_view defect_key,
                                                    DefectSource source,
                                                    const std::optional<std::string>& finding_id) {
    const DefectDefinition* d = defect_definition_for_key(defect_key);
    if (!d) return std::nullopt;
    return defect_register::defect_of_definition<FarmTrans>(*d, matter_id, source, finding_id);
}

const std::vector<defect_register::DetectionRule>& search_defect_map() {
    return defect_register::common_detection_rules();
}

std::optional<std::string_view> template_body(std::string_view template_key) {
    static const std::pair<std::string_view, std::string_view> bodies[] = {
        {"investigation_report",
         "FARM TRANSACTION INVESTIGATION REPORT\n\nMatter: {{matter_reference}}\nProperty: {{property_address}}\nDate: "
         "{{date}}\n\nInvestigation status: {{investigation_status}}\n\nENTITLEMENTS SUMMARY\n{{entitlements_summary}}\n\n"
         "SUMMARY\n{{investigation_summary}}\n\nDEFECTS IDENTIFIED\n{{defects_list}}\n\nRECOMMENDED ACTIONS\n"
         "{{recommended_actions}}\n\nPrepared by {{firm_name}}"},
        {"investigation_summary",
         "INTERNAL INVESTIGATION SUMMARY\n\nMatter: {{matter_reference}}\nProperty: {{property_address}}\n\nOpen defects: "
         "{{open_defect_count}}\nCritical defects: {{critical_defect_count}}\n\n{{defects_list}}\n\nNext steps: "
         "{{recommended_actions}}"},
        {"targeted_requisitions",
         "Dear Sirs,\n\nRe: {{matter_reference}} — {{property_address}}\n\nFurther to our title investigation, we raise the "
         "following requisitions:\n\n{{requisitions_text}}\n\nYours faithfully,\n\n{{firm_name}}"},
        {"defect_resolution_letter",
         "Dear Sirs,\n\nRe: {{matter_reference}} — {{property_address}}\n\nWe refer to the following title defect: "
         "{{defect_title}}\n\nProposed resolution:\n{{resolution_text}}\n\nYours faithfully,\n\n{{firm_name}}"},
        {"risk_advice_client",
         "Dear {{client_name}},\n\nRe: {{matter_reference}} — {{property_address}}\n\nWe write to advise you of the following "
         "title issues identified during our investigation:\n\n{{defects_list}}\n\nOur recommended approach:\n"
         "{{recommended_actions}}\n\nPlease contact us to discuss.\n\nYours faithfully,\n\n{{firm_name}}"},
        {"title_indemnity_memo",
         "TITLE INDEMNITY MEMORANDUM\n\nMatter: {{matter_reference}}\nProperty: {{property_address}}\n\nDefect: "
         "{{defect_title}}\n\nRecommended cover: {{resolution_text}}\n\nRisk level: {{risk_level}}\n\nPrepared by "
         "{{firm_name}}"},
        {"partner_review_note",
         "PARTNER REVIEW NOTE\n\nMatter: {{matter_reference}}\nProperty: {{property_address}}\nDate: {{date}}\n\n"
         "Investigation status: {{investigation_status}}\nOpen defects: {{open_defect_count}} | Critical: "
         "{{critical_defect_count}}\n\n{{defects_list}}\n\nProposed resolutions:\n{{requisitions_text}}\n\nReviewer: "
         "___________________"},
    };
    for (const auto& [key, body] : bodies)
        if (key == template_key) return body;
    return std::nullopt;
}

std::optional<AftTemplate> builtin_template_record(std::string_view template_key) {
    using C = TemplateCategory;
    static const std::tuple<std::string_view, C, std::string_view> rows[] = {
        {"investigation_report", C::investigation, "Farm transaction investigation report"},
        {"investigation_summary", C::investigation, "Investigation summary (internal)"},
        {"targeted_requisitions", C::resolution, "Targeted requisitions schedule"},
        {"defect_resolution_letter", C::resolution, "Defect resolution letter"},
        {"risk_advice_client", C::client_advice, "Client risk advice letter"},
        {"title_indemnity_memo", C::client_advice, "Title indemnity memo"},
        {"partner_review_note", C::internal, "Partner review note"},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const auto& [key, category, title] = rows[i];
        if (key != template_key) continue;
        AftTemplate t;
        t.id = db::new_uuid_v4();
        t.template_key = std::string(key);
        t.title = std::string(title);
        t.body_template = std::string(*template_body(key));
        t.category = category;
        t.source_type = templates::TemplateSourceType::builtin_text;
        t.version_number = 1;
        t.sort_order = static_cast<std::int32_t>(i);
        t.is_system = true;
        t.is_active = true;
        t.created_at = json::format_date_time(db::stored_utc(db::now_rfc3339()));
        t.updated_at = t.created_at;
        return t;
    }
    return std::nullopt;
}

std::optional<std::string_view> library_body(std::string_view library_key) {
    static const std::pair<std::string_view, std::string_view> bodies[] = {
        {"req_root_deed",
         "Please furnish copies of the root of title deed and all intermediate title deeds forming a continuous "
         "15-year chain to the date of the root."},
        {"req_folio_plan",
         "Please provide a copy of the folio plan and confirm that the property on the ground corresponds with the "
         "folio description."},
        {"req_pending_app",
         "Please confirm the status of the pending Land Registry application and provide copies of all related "
         "correspondence."},
        {"req_planning_compliance",
         "Please provide copies of all planning permissions, compliance certificates and evidence that all works have "
         "been carried out in accordance with planning permission."},
        {"sc_covenant_release",
         "The Vendor shall procure the release or modification of the restrictive covenant dated [DATE] in favour of "
         "[BENEFICIARY] prior to completion."},
        {"sc_family_home_consent",
         "The Vendor shall procure spousal/civil partner consent in the prescribed form under the Family Home "
         "Protection Act 1976 prior to completion."},
        {"und_discharge_judgment",
         "We undertake to procure the discharge of the judgment registered at [REFERENCE] and to provide evidence of "
         "discharge prior to completion."},
        {"und_planning_regularisation",
         "We undertake to apply for retention planning permission for the unauthorised works and to complete all "
         "necessary regularisation prior to completion."},
        {"ind_boundary",
         "The Purchaser shall accept title subject to a boundary indemnity policy in the sum of EUR [AMOUNT] covering "
         "the discrepancy between the folio plan and the physical boundaries."},
        {"ind_covenant",
         "The Purchaser shall accept title subject to an indemnity policy covering breach of the restrictive covenant "
         "in favour of [BENEFICIARY]."},
        {"ins_farm_trans",
         "We recommend that the Purchaser obtain a title indemnity policy in respect of [DEFECT DESCRIPTION] in the "
         "sum of EUR [AMOUNT]."},
        {"ins_environmental",
         "We recommend environmental indemnity cover in respect of potential contamination at the property."},
        {"ins_flood",
         "We recommend flood risk indemnity cover given the elevated flood risk identified in the search results."},
        {"req_lease_extension",
         "Please provide evidence of the lease term, ground rent and any deed of extension or variation."},
        {"req_mud_clearance",
         "Please provide a management company clearance certificate confirming no arrears of service charge."},
    };
    for (const auto& [key, body] : bodies)
        if (key == library_key) return body;
    return std::nullopt;
}

}  // namespace tb::farm
