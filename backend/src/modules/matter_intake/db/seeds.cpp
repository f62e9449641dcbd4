#include "modules/matter_intake/db/seeds.hpp"

#include "db/app_meta.hpp"
#include "db/seed_rows.hpp"

namespace tb::intake {

using namespace db;
using namespace db::seed;

Result<void> seed_defaults(db::Connection& c) {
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
    std::vector<Cols> rows;
    auto add = [&](int order, const char* id, const char* label, const char* type, const char* primary, const char* mode,
                   std::string tools, std::string packs) {
        rows.push_back(Cols{{"id", id}, {"label", label}, {"matter_type", type}, {"primary_tool_id", primary},
                            {"mode_default", mode}, {"default_tool_ids_json", std::move(tools)},
                            {"conditional_packs_json", std::move(packs)}, {"sort_order", order}});
    };
    add(10, "residential_purchase", "Residential Purchase", "residential_purchase", "contract-for-sale", "quick",
        json_array({"contract-for-sale", "requisitions-on-title", "searches-due-diligence", "stamp-duty", "closing-statement", "matter-intake"}), json_array({"conveyancing"}));
    add(20, "residential_sale", "Residential Sale", "residential_sale", "contract-for-sale", "quick",
        json_array({"contract-for-sale", "matter-intake"}), json_array({"conveyancing"}));
    add(30, "purchase_and_sale", "Purchase & Sale", "purchase_and_sale", "contract-for-sale", "quick",
        json_array({"contract-for-sale", "requisitions-on-title", "searches-due-diligence", "stamp-duty", "closing-statement", "matter-intake"}), json_array({"conveyancing"}));
    add(40, "remortgage", "Remortgage / Transfer", "remortgage_transfer", "pra-builder", "quick",
        json_array({"pra-builder", "stamp-duty", "closing-statement", "matter-intake"}), json_array({"conveyancing"}));
    add(50, "probate_estate_sale", "Probate Estate Sale", "probate_estate_sale", "contract-for-sale", "full",
        json_array({"contract-for-sale", "requisitions-on-title", "searches-due-diligence", "closing-statement", "pra-builder", "matter-intake"}), json_array({"conveyancing", "probate"}));
    add(60, "probate_administration", "Probate Administration", "probate_administration", "pra-builder", "full",
        json_array({"pra-builder", "closing-statement", "matter-intake"}), json_array({"probate"}));
    add(70, "will_estate_planning", "Will / Estate Planning", "will_estate_planning", "pra-builder", "full",
        json_array({"pra-builder", "matter-intake"}), json_array({"estate_planning"}));
    add(80, "litigation", "Litigation (General)", "litigation_general", "matter-intake", "full", json_array({"matter-intake"}), json_array({"litigation"}));
    add(90, "commercial_property", "Commercial Property", "commercial_property", "contract-for-sale", "full",
        json_array({"contract-for-sale", "searches-due-diligence", "stamp-duty", "closing-statement", "matter-intake"}), json_array({"conveyancing", "commercial"}));
    add(100, "family_law", "Family Law", "family_law", "matter-intake", "full", json_array({"matter-intake"}), json_array({"family"}));
    add(110, "other", "Other Matter", "other", "matter-intake", "quick", json_array({"matter-intake"}), "[]");
    return insert_all(c, "intake_templates", rows, now, false);
}

}  // namespace tb::intake
