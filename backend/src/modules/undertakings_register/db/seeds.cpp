#include "modules/undertakings_register/db/seeds.hpp"

#include "db/app_meta.hpp"
#include "db/seed_rows.hpp"
#include "modules/undertakings_register/db/library.hpp"

namespace tb::undertakings {

using namespace db;
using namespace db::seed;

namespace {

struct StandardTemplate {
    const char *key, *category, *title, *body, *direction;
    int due_days;  // below 0: none
    const char* risk;
};

// The built-in library, in the order it lists: a template's place is its
// sort order, its id "seed_" and its key.
constexpr StandardTemplate standard_ur_templates[] = {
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
};

}  // namespace

Result<void> seed_ur_settings(db::Connection& c) {
    // The settings row through the settings' own write, from the one copy of
    // the defaults the settings read when no row is stored.
    TB_TRY(bool no_settings, no_rows(c, "SELECT COUNT(*) FROM ur_settings WHERE id = 'default'"));
    if (no_settings) {
        TB_TRY(UrSettings defaults, ur_settings_defaults(c));
        TB_TRY_VOID(write_ur_settings(c, defaults));
    }
    TB_TRY(bool no_templates, no_rows(c, "SELECT COUNT(*) FROM ur_templates WHERE deleted_at IS NULL"));
    if (!no_templates) return {};
    // A library the user emptied keeps the built-in ids in the bin: they are
    // brought back, so a start never stops on a template it cannot save.
    const std::string now = now_rfc3339();
    int order = 0;
    for (const StandardTemplate& t : standard_ur_templates) {
        Cols r{{"id", std::string("seed_") + t.key}, {"template_key", t.key}, {"category", t.category},
               {"title", t.title}, {"body_template", t.body}, {"direction", t.direction}};
        if (t.due_days < 0) r.emplace_back("default_due_days", nullptr);
        else r.emplace_back("default_due_days", t.due_days);
        r.insert(r.end(), {Col{"risk_level", t.risk}, Col{"is_system", 1}, Col{"sort_order", order++},
                           Col{"created_at", now}, Col{"updated_at", now}});
        TB_TRY_VOID(insert_or_revive(c, "ur_templates", r));
    }
    return {};
}

}  // namespace tb::undertakings
