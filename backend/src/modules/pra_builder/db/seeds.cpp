#include "modules/pra_builder/db/seeds.hpp"

#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "db/seed_rows.hpp"

namespace tb::pra {

using namespace db;
using namespace db::seed;

Result<void> seed_defaults(db::Connection& c) {
    std::string now = now_rfc3339();
    TB_TRY(auto n, read_count(c, "SELECT COUNT(*) FROM pra_settings WHERE id = 'default'"));
    if (n == 0)
        TB_TRY_VOID(c.execute("INSERT INTO pra_settings (id, cover_letter_template, updated_at) VALUES ('default', ?1, ?2)",
                              "Dear Sir/Madam,\n\nPlease find enclosed the application documents for the above matter.\n\nYours faithfully,",
                              now));
    TB_TRY(bool no_catalogue, no_rows(c, "SELECT COUNT(*) FROM pra_checklist_items WHERE matter_id IS NULL AND deleted_at IS NULL"));
    if (no_catalogue) {
        std::vector<Cols> rows;
        int order = 0;
        for (auto [key, label, description] : std::initializer_list<std::tuple<const char*, const char*, const char*>>{
                 {"lr_form_17", "LR Form 17 (completed & signed)", "Land Registry application form"},
                 {"rod_form_1", "ROD Form 1 (if applicable)", "Registry of Deeds application form"},
                 {"deed", "Deed / Transfer Document", "Original or certified copy of deed"},
                 {"contract", "Contract for Sale", "Signed contract for sale"},
                 {"planning", "Planning Permission / Compliance", "Planning documentation if required"},
                 {"identity", "Identity Verification", "Client identity verification documents"},
                 {"fees", "Registration Fee Payment", "Evidence of fee payment or cheque"},
                 {"cover_letter", "Cover Letter", "Firm cover letter to PRA"},
             })
            rows.push_back(Cols{{"matter_id", nullptr}, {"category", "default"}, {"sort_order", order++}, {"item_key", key},
                                {"label", label}, {"description", description}, {"required", 1}, {"completed", 0},
                                {"sync_status", "local"}});
        TB_TRY_VOID(insert_all(c, "pra_checklist_items", rows, now));
    }
    TB_TRY(bool no_templates, no_rows(c, "SELECT COUNT(*) FROM pra_custom_templates WHERE deleted_at IS NULL"));
    if (no_templates)
        TB_TRY_VOID(insert_all(
            c, "pra_custom_templates",
            {Cols{{"name", "Standard PRA Cover Letter"}, {"template_type", "cover_letter"}, {"is_default", 1}, {"sync_status", "local"},
                  {"content",
                   "{{firm_name}}\n{{address_line1}}\n{{city}}, {{county}} {{eircode}}\n\nDate: {{date}}\n\nTailte \xC3\x89ireann\n"
                   "Property Registration Authority\nRoscommon Office\n[or Henrietta Street, Dublin \xE2\x80\x93 as applicable]\n\n"
                   "Re: {{matter_title}}\nReference: {{matter_reference}}\nClient: {{client_name}}\n\nDear Sir/Madam,\n\n"
                   "Please find enclosed the application documents for registration in respect of the above matter.\n\n"
                   "Property: {{property_address}}\nFolio(s): {{folio_numbers}}\n\nDocuments enclosed:\n{{checklist_summary}}\n\n"
                   "Should you require any further information, please do not hesitate to contact the undersigned.\n\n"
                   "Yours faithfully,\n\n\n{{firm_name}}\nTel: {{phone}}\nEmail: {{email}}"}}},
            now));
    return {};
}

}  // namespace tb::pra
