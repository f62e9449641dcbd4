#include "modules/letters_notices/db/seeds.hpp"

#include "db/app_meta.hpp"
#include "db/seed_rows.hpp"

namespace tb::letters {

using namespace db;
using namespace db::seed;

Result<void> seed_defaults(db::Connection& c) {
    std::string now = now_rfc3339();
    TB_TRY_VOID(seed_settings_row(c, "lng_settings", {}, now));
    TB_TRY(bool no_system, no_rows(c, "SELECT COUNT(*) FROM lng_templates WHERE is_system = 1 AND deleted_at IS NULL"));
    if (no_system) {
        const std::string conv = json_array({"residential_purchase", "residential_sale", "purchase_and_sale"});
        const std::string purchase = json_array({"residential_purchase", "purchase_and_sale"});
        const std::string lit = json_array({"litigation"});
        std::vector<Cols> entries;
        for (auto [key, title, category, types] : std::initializer_list<std::tuple<const char*, const char*, const char*, std::string>>{
                 {"client_progress_update", "Client progress update", "client_updates", "[]"},
                 {"client_funds_request", "Request for client funds", "client_updates", "[]"},
                 {"client_document_request", "Request for documents", "client_updates", "[]"},
                 {"section_150_notice", "Section 150 notice", "section_150_statutory", conv},
                 {"planning_referral", "Planning referral letter", "section_150_statutory", "[]"},
                 {"pre_action_letter", "Pre-action letter", "pre_action_wp", lit},
                 {"without_prejudice_offer", "Without prejudice offer", "pre_action_wp", lit},
                 {"undertaking_given", "Undertaking given confirmation", "undertaking_confirmation", "[]"},
                 {"undertaking_fulfilment", "Undertaking fulfilment confirmation", "undertaking_confirmation", "[]"},
                 {"undertaking_chase", "Undertaking chase letter", "chase_reminder", "[]"},
                 {"general_chase", "General chase letter", "chase_reminder", "[]"},
                 {"search_chase", "Search chase letter", "chase_reminder", "[]"},
                 {"requisitions_reply_cover", "Requisitions reply cover letter", "requisitions_rejoinders", purchase},
                 {"rejoinder_draft", "Rejoinder letter", "requisitions_rejoinders", "[]"},
                 {"completion_cover", "Completion cover letter", "completion_closing", conv},
                 {"keys_release", "Keys release letter", "completion_closing", "[]"},
                 {"mortgage_redemption_request", "Mortgage redemption request", "bank_lender_revenue", "[]"},
                 {"stamp_duty_cover", "Stamp duty cover letter", "bank_lender_revenue", "[]"},
                 {"retainer_followup", "Retainer follow-up", "general_practice", "[]"},
                 {"file_closure", "File closure letter", "general_practice", "[]"},
                 {"authority_request", "Authority request", "general_practice", "[]"},
                 {"deadline_chase_client", "Deadline reminder to client", "chase_reminder", "[]"},
                 {"ber_reminder", "BER certificate reminder", "section_150_statutory", "[]"},
                 {"lender_drawdown", "Lender drawdown request", "bank_lender_revenue", "[]"},
                 {"funds_statement", "Completion funds statement", "completion_closing", "[]"},
             })
            entries.push_back(Cols{{"template_key", key}, {"title", title}, {"category", category}, {"matter_types_json", types}});
        TB_TRY_VOID(seed_templates(c, "lng_templates", catalogue::letters, entries, now));
    }
    TB_TRY_VOID(seed_blank_slot(c, "lng_templates", "once_off", "Once-off letter", now, {{"category", "general_practice"}}));
    return fill_missing_texts(c, "lng_templates", catalogue::letters);
}

}  // namespace tb::letters
