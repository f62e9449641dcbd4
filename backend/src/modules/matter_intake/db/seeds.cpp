#include "modules/matter_intake/db/seeds.hpp"

#include "db/app_meta.hpp"
#include "db/seed_rows.hpp"
#include "json/json.hpp"
#include "modules/matter_intake/engine/templates.hpp"
#include "modules/matter_intake/records/results.hpp"

namespace tb::intake {

using namespace db;
using namespace db::seed;

Result<void> seed_intake_defaults(db::Connection& c) {
    std::string now = now_rfc3339();
    TB_TRY(bool no_settings, no_rows(c, "SELECT COUNT(*) FROM intake_settings"));
    if (no_settings) {
        // The row a fresh installation starts with is the defaults record, the
        // one copy of the seeded texts; the schema's longer column defaults are
        // never used.
        const IntakeSettings d = default_intake_settings();
        TB_TRY_VOID(insert_row(c, "intake_settings",
                               Cols{{"id", "default"},
                                    {"default_mode", json::enum_name(d.default_mode)},
                                    {"export_folder_path", nullptr},
                                    {"engagement_letter_template", d.engagement_letter_template},
                                    {"terms_of_business_template", d.terms_of_business_template},
                                    {"client_info_sheet_template", d.client_info_sheet_template},
                                    {"file_opening_checklist_template", d.file_opening_checklist_template},
                                    {"disclaimer_text", d.disclaimer_text},
                                    {"updated_at", now}}));
    }
    TB_TRY(bool no_templates, no_rows(c, "SELECT COUNT(*) FROM intake_templates"));
    if (!no_templates) return {};
    // The stored rows are the built-in catalogue written out, so the list the
    // start screen offers and the one finalising reads cannot drift apart.
    std::vector<Cols> rows;
    for (const auto& t : intake_template_catalogue())
        rows.push_back(Cols{{"id", t.id}, {"label", t.label}, {"matter_type", json::enum_name(t.matter_type)},
                            {"primary_tool_id", t.primary_tool_id}, {"mode_default", json::enum_name(t.mode_default)},
                            {"default_tool_ids_json", json::to_text(t.default_tool_ids)},
                            {"conditional_packs_json", json::to_text(t.conditional_packs)},
                            {"sort_order", t.sort_order}});
    return insert_all(c, "intake_templates", rows, now, false);
}

}  // namespace tb::intake
