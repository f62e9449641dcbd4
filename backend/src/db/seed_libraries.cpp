#include "db/seed_libraries.hpp"

#include "db/app_meta.hpp"

namespace tb::db::seed {

const std::vector<std::pair<std::string, std::string>>& will_library_entries() {
    static const std::vector<std::pair<std::string, std::string>> entries{
        {"simple_will", "Simple will \xE2\x80\x94 single testator"},
        {"mirror_will_a", "Mirror will \xE2\x80\x94 testator A"},
        {"mirror_will_b", "Mirror will \xE2\x80\x94 testator B"},
        {"codicil", "Codicil to existing will"},
        {"letter_of_advice", "Letter of advice \xE2\x80\x94 estate planning"},
        {"executor_pack", "Executor pack \xE2\x80\x94 guidance checklist"},
        {"discretionary_trust_schedule", "Discretionary trust schedule"},
        {"life_interest_trust_schedule", "Life interest trust schedule"},
        {"asset_summary", "Asset summary schedule"},
    };
    return entries;
}

Result<void> seed_will_library(Connection& c, const std::string& prefix, Cols settings, std::string_view catalogue) {
    std::string now = now_rfc3339();
    TB_TRY_VOID(seed_settings_row(c, prefix + "_settings", std::move(settings), now));
    const std::string table = prefix + "_templates";
    TB_TRY(bool no_system, no_rows(c, "SELECT COUNT(*) FROM " + table + " WHERE is_system = 1 AND deleted_at IS NULL"));
    if (no_system) {
        std::vector<Cols> entries;
        for (const auto& [key, title] : will_library_entries())
            entries.push_back(Cols{{"template_key", key}, {"title", title}});
        TB_TRY_VOID(seed_templates(c, table, catalogue, entries, now));
    }
    TB_TRY_VOID(seed_blank_slot(c, table, "custom_blank", "Custom / blank document", now,
                                {{"category", "custom_blank"}, {"doc_kind", "letter"}}));
    // An earlier start seeded the slot with the column defaults (a simple will):
    // it is the once-off letter slot.
    TB_TRY_VOID(c.execute("UPDATE " + table + " SET category = 'custom_blank', doc_kind = 'letter' WHERE "
                          "template_key = 'custom_blank' AND is_system = 1 AND category = 'simple_will' AND "
                          "doc_kind = 'will'"));
    return fill_missing_texts(c, table, catalogue);
}

Result<void> seed_defect_tool(Connection& c, const std::string& p, std::string_view templates_catalogue,
                              std::string_view library_catalogue, Cols settings, const char* first_title,
                              const char* eleventh_key) {
    std::string now = now_rfc3339();
    TB_TRY_VOID(seed_settings_row(c, p + "_settings", std::move(settings), now));
    TB_TRY(bool no_templates, no_rows(c, "SELECT COUNT(*) FROM " + p + "_templates WHERE is_system = 1 AND deleted_at IS NULL"));
    if (no_templates) {
        std::vector<Cols> entries;
        for (auto [key, title, category] : std::initializer_list<std::tuple<const char*, const char*, const char*>>{
                 {"investigation_report", first_title, "investigation"},
                 {"investigation_summary", "Investigation summary (internal)", "investigation"},
                 {"targeted_requisitions", "Targeted requisitions schedule", "resolution"},
                 {"defect_resolution_letter", "Defect resolution letter", "resolution"},
                 {"risk_advice_client", "Client risk advice letter", "client_advice"},
                 {"title_indemnity_memo", "Title indemnity memo", "client_advice"},
                 {"partner_review_note", "Partner review note", "internal"},
             })
            entries.push_back(Cols{{"template_key", key}, {"title", title}, {"category", category}});
        TB_TRY_VOID(seed_templates(c, p + "_templates", templates_catalogue, entries, now));
    }
    TB_TRY_VOID(fill_missing_texts(c, p + "_templates", templates_catalogue));
    const std::string library = p + "_common_library";
    TB_TRY(bool no_library, no_rows(c, "SELECT COUNT(*) FROM " + library + " WHERE is_system = 1 AND deleted_at IS NULL"));
    if (no_library) {
        std::vector<Cols> rows;
        int order = 0;
        for (auto [key, category, title, description, type, defects] :
             std::initializer_list<std::tuple<const char*, const char*, const char*, const char*, const char*, std::string>>{
                 {"req_root_deed", "root_of_title", "Requisition \xE2\x80\x94 root of title", "Standard requisition for missing root deed", "requisition", json_array({"defect_missing_root"})},
                 {"req_folio_plan", "registration", "Requisition \xE2\x80\x94 folio plan", "Requisition for folio plan and mapping", "requisition", json_array({"defect_folio_mismatch", "defect_boundary_discrepancy"})},
                 {"req_pending_app", "registration", "Requisition \xE2\x80\x94 pending application", "Requisition regarding pending LR application", "requisition", json_array({"defect_pending_registration", "defect_lis_pendens"})},
                 {"req_planning_compliance", "planning", "Requisition \xE2\x80\x94 planning compliance", "Requisition for planning permission and compliance", "requisition", json_array({"defect_planning_breach", "defect_planning_enforcement"})},
                 {"sc_covenant_release", "covenants", "Special condition \xE2\x80\x94 covenant release", "Special condition requiring covenant release", "special_condition", json_array({"defect_restrictive_covenant"})},
                 {"sc_family_home_consent", "family_home", "Special condition \xE2\x80\x94 family home consent", "Special condition for spousal consent", "special_condition", json_array({"defect_family_home"})},
                 {"und_discharge_judgment", "root_of_title", "Undertaking \xE2\x80\x94 judgment discharge", "Undertaking to discharge judgment", "undertaking", json_array({"defect_judgment_lrm"})},
                 {"und_planning_regularisation", "planning", "Undertaking \xE2\x80\x94 planning regularisation", "Undertaking to regularise unauthorised works", "undertaking", json_array({"defect_planning_breach"})},
                 {"ind_boundary", "boundaries", "Indemnity \xE2\x80\x94 boundary discrepancy", "Boundary indemnity policy wording", "indemnity", json_array({"defect_boundary_discrepancy"})},
                 {"ind_covenant", "covenants", "Indemnity \xE2\x80\x94 restrictive covenant", "Covenant indemnity policy wording", "indemnity", json_array({"defect_restrictive_covenant"})},
                 {eleventh_key, "completion", "Title indemnity \xE2\x80\x94 general defect", "General title indemnity recommendation", "insurance", json_array({"defect_missing_root", "defect_right_of_way"})},
                 {"ins_environmental", "environmental", "Title indemnity \xE2\x80\x94 environmental", "Environmental indemnity recommendation", "insurance", json_array({"defect_environmental"})},
                 {"ins_flood", "environmental", "Title indemnity \xE2\x80\x94 flood risk", "Flood risk indemnity recommendation", "insurance", json_array({"defect_flood_risk"})},
                 {"req_lease_extension", "leasehold", "Requisition \xE2\x80\x94 lease extension", "Requisition for lease extension evidence", "requisition", json_array({"defect_lease_short"})},
                 {"req_mud_clearance", "leasehold", "Requisition \xE2\x80\x94 MUD clearance", "Requisition for management company clearance", "requisition", json_array({"defect_mud_arrears"})},
             }) {
            Cols r{{"library_key", key}, {"category", category}, {"title", title}, {"description", description},
                   {"resolution_type", type}, {"defect_keys_json", defects}, {"is_system", 1}, {"sort_order", order++}};
            add_text(r, library_catalogue, key, false);
            rows.push_back(std::move(r));
        }
        TB_TRY_VOID(insert_all(c, library, rows, now));
    }
    return fill_missing_texts(c, library, library_catalogue, "library_key");
}

}  // namespace tb::db::seed
