#include "modules/time_billing/db/seeds.hpp"

#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "db/seed_rows.hpp"
#include "db/seed_texts.hpp"
#include "modules/time_billing/db/settings_store.hpp"
#include "modules/time_billing/engine/auto_log.hpp"
#include "modules/time_billing/engine/clock.hpp"

namespace tb::billing {

using namespace db;
using namespace db::seed;

namespace {
std::int64_t flag(bool on) { return on ? 1 : 0; }
}  // namespace

Result<void> seed_time_billing(db::Connection& c) {
    const std::string now = trb_now_text();
    // The fresh row is the default record, with the built-in rule list written out.
    const TrbSettings d = default_trb_settings();
    TB_TRY_VOID(seed_settings_row(
        c, "trb_settings",
        Cols{{"tool_enabled", flag(d.tool_enabled)}, {"auto_log_enabled", flag(d.auto_log_enabled)},
             {"auto_log_rules_json", json::to_text(default_auto_log_rules())},
             {"auto_attach_to_new_matters", flag(d.auto_attach_to_new_matters)},
             {"restrict_reports_by_profile", flag(d.restrict_reports_by_profile)},
             {"default_hourly_rate_cents", d.default_hourly_rate_cents}, {"default_vat_rate", d.default_vat_rate},
             {"invoice_prefix", d.invoice_prefix}, {"invoice_next_sequence", d.invoice_next_sequence},
             {"payment_terms_days", d.payment_terms_days}, {"wip_alert_threshold_cents", d.wip_alert_threshold_cents},
             {"custom_categories_json", d.custom_categories_json}, {"disclaimer_text", d.disclaimer_text},
             {"permissions_json", d.permissions_json}, {"vat_registration_number", nullptr},
             {"default_exports_path", nullptr}},
        now));
    struct Builtin {
        const char *key, *title, *category;
    };
    static constexpr Builtin builtins[] = {{"invoice_standard", "Standard invoice", "invoice"},
                                           {"fee_note_detailed", "Detailed fee note", "fee_note"},
                                           {"fee_note_summarised", "Summarised fee note", "fee_note"},
                                           {"interim_bill", "Interim bill", "invoice"},
                                           {"final_bill", "Final bill", "invoice"},
                                           {"credit_note", "Credit note", "credit_note"}};
    TB_TRY(bool no_system, no_rows(c, "SELECT COUNT(*) FROM trb_templates WHERE is_system = 1 AND deleted_at IS NULL"));
    // The built-ins are a step of their own: one reading of the clock for the
    // six of them, not the settings row's.
    if (no_system) {
        std::vector<Cols> entries;
        for (const auto& b : builtins)
            entries.push_back(Cols{{"template_key", b.key}, {"title", b.title}, {"category", b.category}});
        TB_TRY_VOID(seed_templates(c, "trb_templates", catalogue::billing, entries, trb_now_text()));
    }
    // Built-in rows seeded before they carried their category all read as
    // invoices; each is given its own, once.
    for (const auto& b : builtins)
        if (std::string_view(b.category) != "invoice")
            TB_TRY_VOID(c.execute("UPDATE trb_templates SET category = ?1 WHERE template_key = ?2 AND is_system = 1 "
                                  "AND category = 'invoice'",
                                  b.category, b.key));
    TB_TRY(bool no_blank, no_rows(c, "SELECT COUNT(*) FROM trb_templates WHERE template_key = 'custom_blank' AND deleted_at IS NULL"));
    // The blank slot is a step of its own and takes its own reading of the clock.
    if (no_blank)
        TB_TRY_VOID(insert_all(c, "trb_templates",
                               {Cols{{"template_key", "custom_blank"}, {"title", "Custom blank"}, {"is_system", 1},
                                     {"source_type", "builtin_text"}, {"sort_order", 9999},
                                     {"body_template", "{{firm_name}}\n\nDate: {{date}}\nRe: {{matter_reference}}\n\n{{narrative_text}}\n\n{{disclaimer}}"}}},
                               trb_now_text()));
    TB_TRY_VOID(fill_missing_texts(c, "trb_templates", catalogue::billing));
    TB_TRY(bool no_staff, no_rows(c, "SELECT COUNT(*) FROM trb_staff_members WHERE deleted_at IS NULL"));
    if (!no_staff) return {};
    return seed_staff_from_profiles(c);
}

Result<void> seed_staff_from_profiles(db::Connection& c) {
    const std::string now = trb_now_text();
    struct P {
        std::string id, name;
    };
    TB_TRY(auto profiles, c.query_all<P>("SELECT id, display_name FROM profiles WHERE deleted_at IS NULL ORDER BY display_name",
                                         [](const Row& r) { return P{r.text(0), r.text(1)}; }));
    TB_TRY(TrbSettings settings, load_billing_settings(c));
    // Written as rows, not through the staff save: a profile's name is taken
    // as it stands, so no name the save would refuse can stop the start.
    std::vector<Cols> rows;
    for (const auto& p : profiles)
        rows.push_back(Cols{{"display_name", p.name}, {"role", "solicitor"}, {"profile_id", p.id},
                            {"default_hourly_rate_cents", settings.default_hourly_rate_cents}, {"is_active", 1},
                            {"sort_order", 0}});
    return insert_all(c, "trb_staff_members", rows, now);
}

}  // namespace tb::billing
