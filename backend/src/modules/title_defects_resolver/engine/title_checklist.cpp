/*
 * Holds the investigation points as a fixed table and merges it with a matter's stored items into
 * the checklist. The table decides which points appear and in what order, while a stored item
 * supplies the content of its point. Points without a stored item get a fresh pending one. The
 * result is a new list; the stored items are left unchanged.
 */
#include "modules/title_defects_resolver/engine/title_checklist.hpp"

#include <algorithm>

#include "db/app_meta.hpp"
#include "json/describe.hpp"

namespace tb::title {

TB_JSON_RECORD_IMPL(InvestigationItem, ::tb::json::RecordOptions(), TB_F(id), TB_F(matter_id), TB_F(item_key),
                    TB_F(section), TB_F(title), TB_F(status), TB_F(risk_level), TB_F(notes),
                    TB_F(linked_defect_ids), TB_F(sort_order), TB_F(created_at), TB_F(updated_at))
TB_JSON_ENUM_IMPL(RiskLevel, "low", "medium", "high", "critical")

const std::vector<CatalogueRow>& investigation_catalogue() {
    // Each row gives the item key, section, title, default risk and whether the point is in the
    // checklist. A row's index becomes its sort order, so a row inserted in the middle shifts the
    // number of those after it. Keys must stay unique, since two rows with one key would both pick
    // up the same stored item.
    static const std::vector<CatalogueRow> rows = {
        {"root_deed_chain", "root_of_title", "Root of title deed chain", "high", true},
        {"root_15_year_chain", "root_of_title", "15-year title chain verification", "high", true},
        {"root_identity_vendor", "root_of_title", "Vendor identity and capacity", "high", true},
        {"root_capacity_vendor", "root_of_title", "Vendor authority to sell", "medium", true},
        {"reg_folio_match", "registration", "Folio matches contract property", "critical", true},
        {"reg_burdens_review", "registration", "Registered burdens and rights review", "high", true},
        {"reg_pending_apps", "registration", "Pending Land Registry applications", "high", true},
        {"reg_unregistered_title", "registration", "Unregistered title / Registry of Deeds chain", "high", true},
        {"eas_rights_of_way", "easements", "Rights of way and access", "medium", true},
        {"eas_services_easements", "easements", "Services easements (water, ESB, telecoms)", "medium", true},
        {"eas_right_to_light", "easements", "Rights of light / support / air", "medium", false},
        {"eas_drainage", "easements", "Drainage and sewerage rights", "medium", true},
        {"cov_restrictive_review", "covenants", "Restrictive covenants review", "high", true},
        {"cov_positive_obligations", "covenants", "Positive covenants and maintenance", "medium", true},
        {"cov_breach_history", "covenants", "Covenant breach history", "high", false},
        {"cov_enforcement_risk", "covenants", "Covenant enforcement risk", "medium", true},
        {"bnd_physical_match", "boundaries", "Physical boundaries match folio", "high", true},
        {"bnd_folio_plan", "boundaries", "Folio plan / mapping accuracy", "medium", true},
        {"bnd_adverse_possession", "boundaries", "Adverse possession / encroachment", "critical", false},
        {"bnd_party_wall", "boundaries", "Party wall / shared boundary issues", "medium", false},
        {"plan_permission_status", "planning", "Planning permission status", "high", true},
        {"plan_enforcement_notices", "planning", "Planning enforcement / warning notices", "critical", true},
        {"plan_unauthorised_works", "planning", "Unauthorised works / retention", "high", true},
        {"plan_section_150", "planning", "Section 150 planning replies", "high", true},
        {"fh_spousal_consent", "family_home", "Spousal / civil partner consent", "critical", true},
        {"fh_family_home_declaration", "family_home", "Family Home Protection Act declarations", "high", true},
        {"fh_judgment_family_home", "family_home", "Judgment / lis pendens affecting family home", "critical", true},
        {"fh_separation_agreement", "family_home", "Separation / consent orders", "high", false},
        {"lh_lease_term", "leasehold", "Lease term and ground rent", "high", true},
        {"lh_service_charge", "leasehold", "Service charge arrears / estimates", "medium", true},
        {"lh_management_company", "leasehold", "Management company / MUD status", "medium", true},
        {"lh_consent_to_assign", "leasehold", "Landlord consent to assignment", "high", true},
        {"env_contamination", "environmental", "Contamination / EPA liability", "high", true},
        {"env_flood_risk", "environmental", "Flood risk assessment", "medium", true},
        {"env_nama_bond", "environmental", "NAMA / receiver encumbrances", "high", false},
        {"env_radon", "environmental", "Radon risk mitigation", "low", false},
        {"comp_title_insurance", "completion", "Title insurance requirements", "medium", true},
        {"comp_indemnity_cover", "completion", "Indemnity cover assessment", "medium", true},
        {"comp_certificate_compliance", "completion", "Compliance certificates (BER, fire, etc.)", "medium", true},
        {"comp_lender_requirements", "completion", "Lender certificate of title requirements", "high", true},
    };
    return rows;
}

std::vector<InvestigationItem> build_investigation_checklist(const std::string& matter_id,
                                                             const std::vector<InvestigationItem>& stored) {
    // Read once before the loop, so the fresh items of one call share the same creation and update
    // time.
    const std::string now = db::now_rfc3339();
    const auto& rows = investigation_catalogue();
    std::vector<InvestigationItem> out;
    for (std::size_t n = 0; n < rows.size(); ++n) {
        const auto& row = rows[n];
        // Skipped rows still use up their index. Right to light at index 10 is left out, so
        // drainage keeps sort order 11 although it is the eleventh item returned. A stored item
        // for a skipped row does not appear either.
        if (!row.in_checklist) continue;
        InvestigationItem item;
        // The first stored item with the key wins; later duplicates are ignored. Since the loop
        // runs over the catalogue, a stored item whose key is not in it is dropped from the
        // result.
        auto it = std::find_if(stored.begin(), stored.end(), [&](const auto& s) { return s.item_key == row.item_key; });
        if (it != stored.end()) {
            // The whole stored record is copied, with its id, status, notes and linked defects.
            // Its section, title and risk level stay as stored too, so a changed catalogue title
            // shows only on fresh items.
            item = *it;
        } else {
            // The id is new on each call. Until a fresh item is stored and passed in again, two
            // calls return different ids for the same point, so a caller must not rely on an id it
            // has not saved.
            item.id = db::new_uuid_v4();
            item.item_key = row.item_key;
            item.section = row.section;
            item.title = row.title;
            item.status = "pending";
            item.risk_level = row.default_risk;
            item.created_at = now;
            item.updated_at = now;
        }
        // Matter and sort order are set for stored and fresh items alike, so they follow the
        // argument and the table even where the stored values differ.
        item.matter_id = matter_id;
        item.sort_order = static_cast<std::int32_t>(n);
        out.push_back(std::move(item));
    }
    return out;
}

// The views point at string literals, so they stay valid for the whole run. A value outside the
// enum reads as "Low".
std::string_view risk_level_display(RiskLevel level) {
    switch (level) {
        case RiskLevel::low: return "Low";
        case RiskLevel::medium: return "Medium";
        case RiskLevel::high: return "High";
        case RiskLevel::critical: return "Critical";
    }
    return "Low";
}

}  // namespace tb::title
