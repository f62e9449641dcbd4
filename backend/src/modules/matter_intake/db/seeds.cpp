#include "modules/matter_intake/db/seeds.hpp"

#include "db/app_meta.hpp"
#include "db/seed_rows.hpp"
#include "json/json.hpp"
#include "modules/matter_intake/engine/templates.hpp"

namespace tb::intake {

using namespace db;
using namespace db::seed;

Result<void> seed_intake_defaults(db::Connection& c) {
    std::string now = now_rfc3339();
    TB_TRY(bool no_settings, no_rows(c, "SELECT COUNT(*) FROM intake_settings"));
    if (no_settings)
        TB_TRY_VOID(insert_row(
            c, "intake_settings",
            Cols{{"id", "default"}, {"default_mode", "quick"}, {"export_folder_path", nullptr},
                 {"engagement_letter_template", "Dear {{client_name}},\n\nWe are pleased to act for you in connection with {{matter_description}} (Ref: {{matter_reference}}).\n\n{{fee_summary}}\n\nYours faithfully,\n{{firm_name}}"},
                 {"terms_of_business_template", "TERMS OF BUSINESS\n\nMatter: {{matter_description}}\nReference: {{matter_reference}}\n\n{{payment_terms}}"},
                 {"client_info_sheet_template", "MATTER INFORMATION SHEET\n\nClient: {{client_name}}\nProperty: {{property_address}}\nMatter type: {{matter_type}}"},
                 {"file_opening_checklist_template", "INTERNAL FILE OPENING CHECKLIST\n\n[ ] Client ID verified\n[ ] AML risk: {{aml_risk_level}}"},
                 {"disclaimer_text", "This tool assists with matter intake and document drafting only. It does not constitute legal advice, AML compliance certification, or conflict checking."},
                 {"updated_at", now}}));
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
