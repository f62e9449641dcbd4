/*
 * Supplies the fixed reference tables of a defect register: investigation rows, defects, detection
 * rules, document templates and resolution wordings. They are joined by plain text keys: a
 * detection rule names a defect and an investigation row, a defect names one investigation row,
 * and a library row lists the defects it answers. Nothing here compares the keys, so a renamed key
 * has to be changed in every table that uses it. The first three tables are shared constants built
 * on first use; the last two are built anew at each call, because one row in each depends on the
 * caller.
 */
#include "services/defect_register/catalogue.hpp"

namespace tb::defect_register {

namespace {
using R = DefectRiskLevel;
// Both flags are plain bools passed by position as the fourth value of an investigation row. Of
// the 40 rows, 33 carry Q and 7 carry F, so a quick investigation leaves out 7, among them the
// critical "bnd_adverse_possession": the flag is set apart from the risk level.
constexpr bool Q = true;   // quick and full
constexpr bool F = false;  // full only
}  // namespace

// The investigation rows, in ten groups of four that stand together by the group key in the second
// column. The first column is the row's own key and must stay unique, since the defects and
// detection rules point at it: dropping "reg_pending_apps", for example, would leave two defects
// and two rules naming a row that is not there. The group keys matter beyond this table too, as
// the library rows use the same words in their second column.
const std::vector<InvestigationItemDefinition>& common_investigation_rows() {
    // Initialised once, on the first call, which the language makes safe between threads, and kept
    // until the program ends, so a caller may hold on to the reference. The rows are const and
    // shared: a caller that needs more or different ones has to work on its own copy.
    static const std::vector<InvestigationItemDefinition> rows = {
        {"root_deed_chain", "root_of_title", "Root of title deed chain", Q, R::high},
        {"root_15_year_chain", "root_of_title", "15-year title chain verification", Q, R::high},
        {"root_identity_vendor", "root_of_title", "Vendor identity and capacity", Q, R::high},
        {"root_capacity_vendor", "root_of_title", "Vendor authority to sell", Q, R::medium},
        {"reg_folio_match", "registration", "Folio matches contract property", Q, R::critical},
        {"reg_burdens_review", "registration", "Registered burdens and rights review", Q, R::high},
        {"reg_pending_apps", "registration", "Pending Land Registry applications", Q, R::high},
        {"reg_unregistered_title", "registration", "Unregistered title / Registry of Deeds chain", Q, R::high},
        {"eas_rights_of_way", "easements", "Rights of way and access", Q, R::medium},
        {"eas_services_easements", "easements", "Services easements (water, ESB, telecoms)", Q, R::medium},
        {"eas_right_to_light", "easements", "Rights of light / support / air", F, R::medium},
        {"eas_drainage", "easements", "Drainage and sewerage rights", Q, R::medium},
        {"cov_restrictive_review", "covenants", "Restrictive covenants review", Q, R::high},
        {"cov_positive_obligations", "covenants", "Positive covenants and maintenance", Q, R::medium},
        {"cov_breach_history", "covenants", "Covenant breach history", F, R::high},
        {"cov_enforcement_risk", "covenants", "Covenant enforcement risk", Q, R::medium},
        {"bnd_physical_match", "boundaries", "Physical boundaries match folio", Q, R::high},
        {"bnd_folio_plan", "boundaries", "Folio plan / mapping accuracy", Q, R::medium},
        {"bnd_adverse_possession", "boundaries", "Adverse possession / encroachment", F, R::critical},
        {"bnd_party_wall", "boundaries", "Party wall / shared boundary issues", F, R::medium},
        {"plan_permission_status", "planning", "Planning permission status", Q, R::high},
        {"plan_enforcement_notices", "planning", "Planning enforcement / warning notices", Q, R::critical},
        {"plan_unauthorised_works", "planning", "Unauthorised works / retention", Q, R::high},
        {"plan_section_150", "planning", "Section 150 planning replies", Q, R::high},
        {"fh_spousal_consent", "family_home", "Spousal / civil partner consent", Q, R::critical},
        {"fh_family_home_declaration", "family_home", "Family Home Protection Act declarations", Q, R::high},
        {"fh_judgment_family_home", "family_home", "Judgment / lis pendens affecting family home", Q, R::critical},
        {"fh_separation_agreement", "family_home", "Separation / consent orders", F, R::high},
        {"lh_lease_term", "leasehold", "Lease term and ground rent", Q, R::high},
        {"lh_service_charge", "leasehold", "Service charge arrears / estimates", Q, R::medium},
        {"lh_management_company", "leasehold", "Management company / MUD status", Q, R::medium},
        {"lh_consent_to_assign", "leasehold", "Landlord consent to assignment", Q, R::high},
        {"env_contamination", "environmental", "Contamination / EPA liability", Q, R::high},
        {"env_flood_risk", "environmental", "Flood risk assessment", Q, R::medium},
        {"env_nama_bond", "environmental", "NAMA / receiver encumbrances", F, R::high},
        {"env_radon", "environmental", "Radon risk mitigation", F, R::low},
        {"comp_title_insurance", "completion", "Title insurance requirements", Q, R::medium},
        {"comp_indemnity_cover", "completion", "Indemnity cover assessment", Q, R::medium},
        {"comp_certificate_compliance", "completion", "Compliance certificates (BER, fire, etc.)", Q, R::medium},
        {"comp_lender_requirements", "completion", "Lender certificate of title requirements", Q, R::high},
    };
    return rows;
}

// The 16 defects a register knows in common. The fourth value is the key of an investigation row
// above and each one is found there; two defects may share a row, as "defect_pending_registration"
// and "defect_lis_pendens" share "reg_pending_apps", so going from a row back to its defects can
// give several. The risk level is the defect's own and is not taken from the row:
// "defect_bankruptcy" is critical although its row, "root_capacity_vendor", is medium.
const std::vector<DefectDefinition>& common_defect_rows() {
    // The last value is a key of a different kind from the others. It may read like an
    // investigation group ("root_of_title", "boundaries") or like the first column of a detection
    // rule ("judgment_search"), but it follows neither: "defect_bankruptcy" has "judgment_search"
    // here, while the rule that leads to it starts from "bankruptcy_search". Changing one column
    // therefore gives no reason to change the other.
    static const std::vector<DefectDefinition> rows = {
        {"defect_missing_root", "Missing root of title deed",
         "The root of title deed identified in the contract is not available or does not support a 15-year chain.",
         "root_deed_chain", R::critical, "root_of_title"},
        {"defect_folio_mismatch", "Folio / property mismatch",
         "The folio description does not match the property being sold.", "reg_folio_match", R::critical,
         "folio_copy"},
        {"defect_pending_registration", "Pending registration application",
         "A pending Land Registry application affects the title.", "reg_pending_apps", R::high, "ldi_entries"},
        {"defect_judgment_lrm", "Judgment / LRM affecting vendor",
         "A judgment or LRM search reveals an entry affecting the vendor.", "root_identity_vendor", R::high,
         "judgment_search"},
        {"defect_bankruptcy", "Bankruptcy / insolvency",
         "Bankruptcy or insolvency search reveals an issue affecting capacity to sell.", "root_capacity_vendor",
         R::critical, "judgment_search"},
        {"defect_lis_pendens", "Lis pendens / pending action",
         "A pending action is registered against the property or vendor.", "reg_pending_apps", R::critical,
         "lis_pendens"},
        {"defect_planning_breach", "Planning breach / unauthorised works",
         "Planning search or inspection reveals unauthorised development.", "plan_unauthorised_works", R::high,
         "planning_permission"},
        {"defect_planning_enforcement", "Planning enforcement notice",
         "An enforcement or warning notice affects the property.", "plan_enforcement_notices", R::critical,
         "planning_enforcement"},
        {"defect_restrictive_covenant", "Restrictive covenant breach",
         "A restrictive covenant may be breached or affects intended use.", "cov_restrictive_review", R::high,
         "easements_burden"},
        {"defect_right_of_way", "Rights of way defect", "Rights of way are not properly granted or are disputed.",
         "eas_rights_of_way", R::medium, "easements_burden"},
        {"defect_boundary_discrepancy", "Boundary discrepancy", "Physical boundaries do not match the folio plan.",
         "bnd_physical_match", R::high, "boundaries"},
        {"defect_family_home", "Family home consent required",
         "Spousal or civil partner consent may be required under the Family Home Protection Act.",
         "fh_spousal_consent", R::critical, "family_home_consent"},
        {"defect_lease_short", "Short lease term",
         "The lease term may be insufficient for lending or marketability.", "lh_lease_term", R::high,
         "leasehold_title"},
        {"defect_mud_arrears", "Management company arrears",
         "Service charge or management company arrears affect the property.", "lh_management_company", R::medium,
         "service_charges"},
        {"defect_environmental", "Environmental contamination",
         "Environmental search reveals potential contamination liability.", "env_contamination", R::high,
         "environmental_search"},
        {"defect_flood_risk", "Flood risk",
         "Flood risk search indicates elevated risk requiring further investigation.", "env_flood_risk", R::medium,
         "flood_risk"},
    };
    return rows;
}

// Each of the 13 rules leads from the key in its first column to a defect and an investigation
// row. The first keys are all different, so a lookup by that key finds at most one rule, but
// several keys may lead to one defect: "mud_search" and "management_company" both give
// "defect_mud_arrears". Five defects have no rule and cannot be reached through this table:
// restrictive covenant, right of way, boundary discrepancy, family home and short lease.
const std::vector<DetectionRule>& common_detection_rules() {
    // The investigation row is written out in each rule because it may differ from the one its
    // defect names. "registry_of_deeds" gives "defect_missing_root" with "reg_unregistered_title",
    // where the defect itself names "root_deed_chain"; "planning_search" gives
    // "defect_planning_breach" with "plan_permission_status" instead of "plan_unauthorised_works".
    // Reading the row from the defect would lose both. For a rule such as "flood_risk" the two
    // agree on "env_flood_risk".
    static const std::vector<DetectionRule> rows = {
        {"land_registry_folio", "defect_folio_mismatch", "reg_folio_match"},
        {"land_direct_ldi", "defect_pending_registration", "reg_pending_apps"},
        {"registry_of_deeds", "defect_missing_root", "reg_unregistered_title"},
        {"lis_pendens", "defect_lis_pendens", "reg_pending_apps"},
        {"judgment_search", "defect_judgment_lrm", "root_identity_vendor"},
        {"bankruptcy_search", "defect_bankruptcy", "root_capacity_vendor"},
        {"planning_search", "defect_planning_breach", "plan_permission_status"},
        {"planning_enforcement", "defect_planning_enforcement", "plan_enforcement_notices"},
        {"building_compliance", "defect_planning_breach", "plan_unauthorised_works"},
        {"environmental_search", "defect_environmental", "env_contamination"},
        {"flood_risk", "defect_flood_risk", "env_flood_risk"},
        {"mud_search", "defect_mud_arrears", "lh_management_company"},
        {"management_company", "defect_mud_arrears", "lh_management_company"},
    };
    return rows;
}

// Answers seven templates: the caller's investigation report first, then six fixed ones. The
// report's key should not repeat one of those six, as the rows are joined without a check for
// duplicates. The names in double braces are part of the stored text and nothing is filled in
// here, so a new name also needs a value wherever the text is filled. "defect_title" stands for a
// single defect, in the resolution letter and the indemnity memo, while "defects_list" is used by
// the texts that cover the whole matter.
std::vector<BuiltinTemplateRow> builtin_template_rows(const BuiltinTemplateRow& investigation_report) {
    using C = TemplateCategory;
    // The list copies the caller's row, so the vector is independent of the argument's later
    // changes. Neighbouring string pieces are joined with nothing between them, so a space at the
    // end of a piece counts: "Open " followed by "defects: " gives "Open defects: ".
    return {
        investigation_report,
        {"investigation_summary", "Investigation summary (internal)",
         "INTERNAL INVESTIGATION SUMMARY\n\nMatter: {{matter_reference}}\nProperty: {{property_address}}\n\nOpen "
         "defects: {{open_defect_count}}\nCritical defects: {{critical_defect_count}}\n\n{{defects_list}}\n\nNext "
         "steps: {{recommended_actions}}",
         C::investigation},
        {"targeted_requisitions", "Targeted requisitions schedule",
         "Dear Sirs,\n\nRe: {{matter_reference}} — {{property_address}}\n\nFurther to our title investigation, we "
         "raise the following requisitions:\n\n{{requisitions_text}}\n\nYours faithfully,\n\n{{firm_name}}",
         C::resolution},
        {"defect_resolution_letter", "Defect resolution letter",
         "Dear Sirs,\n\nRe: {{matter_reference}} — {{property_address}}\n\nWe refer to the following title defect: "
         "{{defect_title}}\n\nProposed resolution:\n{{resolution_text}}\n\nYours faithfully,\n\n{{firm_name}}",
         C::resolution},
        {"risk_advice_client", "Client risk advice letter",
         "Dear {{client_name}},\n\nRe: {{matter_reference}} — {{property_address}}\n\nWe write to advise you of the "
         "following title issues identified during our investigation:\n\n{{defects_list}}\n\nOur recommended "
         "approach:\n{{recommended_actions}}\n\nPlease contact us to discuss.\n\nYours faithfully,\n\n{{firm_name}}",
         C::client_advice},
        {"title_indemnity_memo", "Title indemnity memo",
         "TITLE INDEMNITY MEMORANDUM\n\nMatter: {{matter_reference}}\nProperty: {{property_address}}\n\nDefect: "
         "{{defect_title}}\n\nRecommended cover: {{resolution_text}}\n\nRisk level: {{risk_level}}\n\nPrepared by "
         "{{firm_name}}",
         C::client_advice},
        {"partner_review_note", "Partner review note",
         "PARTNER REVIEW NOTE\n\nMatter: {{matter_reference}}\nProperty: {{property_address}}\nDate: {{date}}\n\n"
         "Investigation status: {{investigation_status}}\nOpen defects: {{open_defect_count}} | Critical: "
         "{{critical_defect_count}}\n\n{{defects_list}}\n\nProposed resolutions:\n{{requisitions_text}}\n\n"
         "Reviewer: ___________________",
         C::internal},
    };
}

// The 15 wordings offered to resolve defects, each with its kind and the defects it suits. The
// link runs many to many: "req_pending_app" lists two defects, and "defect_restrictive_covenant"
// is listed by both a special condition and an indemnity, so a search by defect has to look
// through every row's list and may find several. It may also find none, as "defect_bankruptcy" is
// in no list. Only the general indemnity's key comes from the caller; it has to differ from the 14
// fixed keys for keys to stay unique.
std::vector<LibraryRow> library_rows(std::string_view general_indemnity_key) {
    using T = ResolutionType;
    // Words in square brackets, such as [AMOUNT] or [BENEFICIARY], are a different mark from the
    // templates' double braces. They stay in the text as they are, so a wording placed in a letter
    // still shows them until someone or something replaces them.
    return {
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
        {general_indemnity_key, "completion", "Title indemnity — general defect", "General title indemnity recommendation",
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
}

}  // namespace tb::defect_register
