#include "services/defect_register/catalogue.hpp"

namespace tb::defect_register {

namespace {
using R = DefectRiskLevel;
constexpr bool Q = true;   // quick and full
constexpr bool F = false;  // full only
}  // namespace

const std::vector<ItemDefinition>& common_investigation_rows() {
    static const std::vector<ItemDefinition> rows = {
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

const std::vector<DetectionRule>& common_detection_rules() {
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

}  // namespace tb::defect_register
