#include "modules/undertakings_register/db/seeds.hpp"

#include "db/app_meta.hpp"
#include "db/seed_rows.hpp"

namespace tb::undertakings {

using namespace db;
using namespace db::seed;

Result<void> seed_defaults(db::Connection& c) {
    std::string now = now_rfc3339();
    TB_TRY(Cols texts, defaults_with_breaks(c, "ur_settings",
                                            {"register_export_template", "chase_letter_template", "fulfilment_letter_template",
                                             "discharge_letter_template", "cover_letter_template"}));
    texts.insert(texts.begin(),
                 {Col{"default_mode", "quick"}, Col{"restrict_register_by_profile", 1}, Col{"export_folder_path", nullptr},
                  Col{"disclaimer_text", "This register is prepared for professional use only and does not constitute legal advice. Undertakings should be reviewed against the contract, correspondence, and closing documentation."}});
    TB_TRY_VOID(seed_settings_row(c, "ur_settings", texts, now));
    TB_TRY(bool no_templates, no_rows(c, "SELECT COUNT(*) FROM ur_templates WHERE deleted_at IS NULL"));
    if (!no_templates) return {};
    int order = 0;
    for (auto [key, category, title, body, direction, due, risk] :
         std::initializer_list<std::tuple<const char*, const char*, const char*, const char*, const char*, int, const char*>>{
             {"vacant_possession", "completion", "Vacant possession on completion", "Undertaking to give vacant possession on completion free from all occupiers and belongings.", "received", -1, "high"},
             {"discharge_charges", "title", "Discharge encumbrances on completion", "Undertaking that all charges and encumbrances affecting the property will be discharged on or before completion.", "received", -1, "critical"},
             {"rates_clearance", "financial", "Rates clearance", "Undertaking to discharge outstanding rates and provide clearance certificate before completion.", "received", 7, "medium"},
             {"lpt_clearance", "financial", "LPT clearance", "Undertaking to obtain Local Property Tax clearance certificate from Revenue.", "received", 7, "medium"},
             {"nppr_clearance", "financial", "NPPR clearance", "Undertaking to discharge Non-Principal Private Residence charge and provide clearance.", "received", 7, "medium"},
             {"mud_certificate", "management", "MUD / management certificate", "Undertaking to obtain management company certificate confirming no arrears of service charges or sinking fund.", "received", 14, "high"},
             {"planning_compliance", "planning", "Planning compliance", "Undertaking to regularise unauthorised development or provide evidence of planning compliance.", "received", 30, "high"},
             {"irish_water_clearance", "financial", "Irish Water clearance", "Undertaking to discharge outstanding water charges and provide clearance certificate.", "received", 7, "medium"},
             {"hold_retention", "financial", "Retention pending fulfilment", "Undertaking to hold retention from sale proceeds pending fulfilment of specified obligations.", "given", 30, "medium"},
             {"title_deed_production", "title", "Production of title deeds", "Undertaking to produce title deeds and ancillary documents on completion.", "received", -1, "high"},
             {"ber_certificate", "compliance", "BER certificate", "Undertaking to provide a valid Building Energy Rating certificate for the property.", "received", 7, "low"},
             {"smoke_alarm_compliance", "compliance", "Smoke alarm compliance", "Undertaking to confirm smoke alarm and carbon monoxide detector compliance.", "received", 7, "low"},
         }) {
        Cols r{{"id", std::string("seed_") + key}, {"template_key", key}, {"category", category}, {"title", title},
               {"body_template", body}, {"direction", direction}};
        if (due < 0) r.emplace_back("default_due_days", nullptr);
        else r.emplace_back("default_due_days", due);
        r.insert(r.end(), {Col{"risk_level", risk}, Col{"is_system", 1}, Col{"sort_order", order++},
                           Col{"created_at", now}, Col{"updated_at", now}});
        TB_TRY_VOID(insert_or_revive(c, "ur_templates", r));
    }
    return {};
}

}  // namespace tb::undertakings
