#include "modules/letters_notices/db/seeds.hpp"

#include "db/app_meta.hpp"
#include "db/seed_rows.hpp"
#include "json/json.hpp"
#include "modules/letters_notices/engine/catalogue.hpp"

namespace tb::letters {

using namespace db;
using namespace db::seed;

// Each step stamps its rows with its own current time: the settings row, the
// built-ins and the once-off slot were made at three moments, and their
// stamps say so.
Result<void> seed_lng_settings(db::Connection& c) {
    TB_TRY_VOID(seed_settings_row(c, "lng_settings", {}, now_rfc3339()));
    TB_TRY(bool no_system, no_rows(c, "SELECT COUNT(*) FROM lng_templates WHERE is_system = 1 AND deleted_at IS NULL"));
    if (no_system) {
        std::vector<Cols> entries;
        for (const auto& l : builtin_letter_templates()) {
            entries.push_back(Cols{{"template_key", std::string(l.template_key)},
                                   {"title", std::string(l.title)},
                                   {"category", std::string(json::enum_name(l.category))},
                                   {"matter_types_json", json::to_text(l.matter_types)}});
        }
        TB_TRY_VOID(seed_templates(c, "lng_templates", catalogue::letters, entries, now_rfc3339()));
    }
    TB_TRY_VOID(seed_blank_slot(c, "lng_templates", "once_off", "Once-off letter", now_rfc3339(), {{"category", "general_practice"}, {"is_active", 0}}));
    return fill_missing_texts(c, "lng_templates", catalogue::letters);
}

}  // namespace tb::letters
