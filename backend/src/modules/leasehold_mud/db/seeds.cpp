#include "modules/leasehold_mud/db/seeds.hpp"

#include "db/app_meta.hpp"
#include "db/seed_rows.hpp"

namespace tb::leasehold {

using namespace db;
using namespace db::seed;

Result<void> seed_defaults(db::Connection& c) {
    std::string now = now_rfc3339();
    TB_TRY_VOID(seed_settings_row(c, "lmud_settings", {}, now));
    TB_TRY(bool no_system, no_rows(c, "SELECT COUNT(*) FROM lmud_templates WHERE is_system = 1 AND deleted_at IS NULL"));
    if (no_system) {
        std::vector<Cols> entries;
        for (auto [key, title] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"contract_special_conditions", "Contract special conditions \xE2\x80\x94 leasehold / MUD"},
                 {"requisitions_leasehold", "Requisitions on title \xE2\x80\x94 leasehold / MUD"},
                 {"closing_mud_apportionment", "Closing apportionment schedule \xE2\x80\x94 MUD charges"},
                 {"deed_of_assignment", "Deed of assignment \xE2\x80\x94 leasehold interest"},
                 {"share_transfer", "Share transfer \xE2\x80\x94 OMC membership"},
                 {"sinking_fund_certificate", "Sinking fund certificate request"},
                 {"service_charge_certificate", "Service charge certificate request"},
                 {"deed_of_covenant", "Deed of covenant \xE2\x80\x94 purchaser to management company"},
                 {"house_rules", "House rules acknowledgement letter"},
                 {"mud_act_compliance", "MUD Act 2011 compliance checklist letter"},
                 {"insurance_compliance", "Building insurance compliance letter"},
                 {"general_leasehold", "General leasehold / MUD correspondence"},
             })
            entries.push_back(Cols{{"template_key", key}, {"title", title}});
        TB_TRY_VOID(seed_templates(c, "lmud_templates", catalogue::leasehold, entries, now));
    }
    TB_TRY_VOID(seed_blank_slot(c, "lmud_templates", "custom_blank", "Custom / blank document", now));
    return fill_missing_texts(c, "lmud_templates", catalogue::leasehold);
}

}  // namespace tb::leasehold
