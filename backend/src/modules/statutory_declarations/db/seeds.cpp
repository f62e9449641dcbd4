#include "modules/statutory_declarations/db/seeds.hpp"

#include "db/app_meta.hpp"
#include "db/seed_rows.hpp"

namespace tb::declarations {

using namespace db;
using namespace db::seed;

Result<void> seed_sda_settings(db::Connection& c) {
    std::string now = now_rfc3339();
    TB_TRY_VOID(seed_settings_row(
        c, "sda_settings",
        {{"default_jurat_text", "Declared before me by the above-named declarant who is personally known to me."}}, now));
    TB_TRY(bool no_system, no_rows(c, "SELECT COUNT(*) FROM sda_templates WHERE is_system = 1 AND deleted_at IS NULL"));
    if (no_system) {
        std::vector<Cols> entries;
        for (auto [key, title, kind] : std::initializer_list<std::tuple<const char*, const char*, const char*>>{
                 {"identity_passport", "Identity / passport declaration", "statutory"},
                 {"pra_land_registry", "Land Registry / PRA declaration", "statutory"},
                 {"bank_mortgage", "Bank / mortgage lender declaration", "statutory"},
                 {"company_director", "Company / director declaration", "statutory"},
                 {"probate_executor", "Probate / executor declaration", "statutory"},
                 {"court_affidavit_general", "Court affidavit (general)", "affidavit"},
                 {"court_affidavit_family", "Family law affidavit", "affidavit"},
                 {"family_separation", "Separation declaration", "statutory"},
                 {"general_stat_dec", "General statutory declaration", "statutory"},
             })
            entries.push_back(Cols{{"template_key", key}, {"title", title}, {"declaration_kind", kind}});
        TB_TRY_VOID(seed_templates(c, "sda_templates", catalogue::declarations, entries, now));
    }
    TB_TRY_VOID(seed_blank_slot(c, "sda_templates", "custom_blank", "Custom / blank declaration", now,
                                {{"declaration_kind", "statutory"}, {"category", "custom_blank"}}));
    return fill_missing_texts(c, "sda_templates", catalogue::declarations);
}

}  // namespace tb::declarations
