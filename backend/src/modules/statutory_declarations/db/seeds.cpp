#include "modules/statutory_declarations/db/seeds.hpp"

#include "db/app_meta.hpp"
#include "db/seed_rows.hpp"
#include "json/json.hpp"
#include "modules/statutory_declarations/db/store.hpp"
#include "modules/statutory_declarations/engine/builtins.hpp"
#include "modules/statutory_declarations/tool_id.hpp"

namespace tb::declarations {

using namespace db;
using namespace db::seed;

// Three steps, each guarded by its own count, so that a start writes only
// what is missing and never overwrites what the firm changed.
Result<void> seed_sda_settings(db::Connection& c) {
    // The settings row through the settings' own write, from the one copy
    // of the defaults.
    TB_TRY(bool no_settings, no_rows(c, "SELECT COUNT(*) FROM sda_settings WHERE id = 'default'"));
    if (no_settings) TB_TRY_VOID(write_sda_settings(c, default_sda_settings()));
    // The built-ins in catalogue order, sharing one time (the blank slot is
    // a step of its own, with its own); once any live built-in exists none is
    // added, so an archived one stays archived.
    TB_TRY(bool no_system, no_rows(c, "SELECT COUNT(*) FROM sda_templates WHERE is_system = 1 AND deleted_at IS NULL"));
    if (no_system) {
        std::vector<Cols> entries;
        for (const BuiltinDeclaration& d : builtin_declaration_templates())
            entries.push_back(Cols{{"template_key", d.template_key},
                                   {"title", d.title},
                                   {"declaration_kind", std::string(json::enum_name(d.kind))}});
        TB_TRY_VOID(seed_templates(c, "sda_templates", catalogue::declarations, entries, now_rfc3339()));
    }
    TB_TRY_VOID(seed_blank_slot(c, "sda_templates", kCustomBlankKey, "Custom / blank declaration", now_rfc3339(),
                                {{"declaration_kind", "statutory"}, {"category", "custom_blank"}}));
    return fill_missing_texts(c, "sda_templates", catalogue::declarations);
}

}  // namespace tb::declarations
