#include "modules/deadline_diary/db/seeds.hpp"

#include "db/app_meta.hpp"
#include "db/seed_rows.hpp"

namespace tb::diary {

using namespace db;
using namespace db::seed;

Result<void> seed_defaults(db::Connection& c) {
    std::string now = now_rfc3339();
    TB_TRY(Cols texts, defaults_with_breaks(c, "dd_settings",
                                            {"disclaimer_text", "summary_report_template", "chase_letter_template", "critical_path_template"}));
    texts.insert(texts.begin(),
                 {Col{"restrict_diary_by_profile", 1}, Col{"auto_attach_to_new_matters", 1}, Col{"default_reminder_offsets_json", "[7,3,1]"},
                  Col{"default_exports_path", nullptr}, Col{"outlook_sync_enabled", 0}, Col{"google_sync_enabled", 0},
                  Col{"permissions_json", "{}"}, Col{"court_vacation_days_json", "[]"}});
    TB_TRY_VOID(seed_settings_row(c, "dd_settings", texts, now));
    TB_TRY(bool no_issues, no_rows(c, "SELECT COUNT(*) FROM dd_issue_library WHERE deleted_at IS NULL"));
    if (no_issues) {
        std::vector<Cols> rows;
        int order = 0;
        for (auto [key, category, title, description, action, risk] :
             std::initializer_list<std::tuple<const char*, const char*, const char*, const char*, const char*, const char*>>{
                 {"missing_completion", "conveyancing", "Completion date not set", "No completion date recorded in the diary or matter key dates.", "Confirm completion date with client and counterparty; sync from Case Hub.", "high"},
                 {"stamp_duty_overdue", "stamp_duty", "Stamp duty deadline approaching", "Filing or payment deadline is within 7 days or overdue.", "Prepare LTT return and arrange payment before Revenue deadline.", "critical"},
                 {"court_filing_missing", "litigation", "Court filing deadline not recorded", "Court bundle has no filing deadline synced to diary.", "Enter court order filing date in Court Bundle and re-sync.", "high"},
                 {"search_outstanding", "searches", "Outstanding pre-completion searches", "One or more required searches remain unordered or unreceived.", "Order outstanding searches and set target completion date.", "medium"},
                 {"undertaking_due", "undertakings", "Undertaking due date approaching", "An undertaking from the register has a due date within 7 days.", "Chase counterparty or confirm fulfilment in Undertakings Register.", "high"},
                 {"probate_checklist_overdue", "probate", "Probate checklist item overdue", "An inheritance tax checklist item has passed its due date.", "Review checklist in Inheritance Tax tool and update status.", "medium"},
             })
            rows.push_back(Cols{{"issue_key", key}, {"category", category}, {"title", title}, {"description", description},
                                {"suggested_action", action}, {"risk_level", risk}, {"is_system", 1}, {"sort_order", order++}});
        TB_TRY_VOID(insert_all(c, "dd_issue_library", rows, now));
    }
    TB_TRY(bool no_suggestions, no_rows(c, "SELECT COUNT(*) FROM dd_suggestion_templates WHERE deleted_at IS NULL"));
    if (no_suggestions) {
        std::vector<Cols> rows;
        int order = 0;
        for (auto [key, category, title, description, priority, offset, tool, trigger] :
             std::initializer_list<std::tuple<const char*, const char*, const char*, const char*, const char*, int, const char*, const char*>>{
                 {"requisitions_due", "conveyancing", "Requisitions due", "Standard requisitions on title due date (typically 21 days after contract).", "high", 21, "case-hub", "contract_signed"},
                 {"stamp_duty_filing", "stamp_duty", "Stamp duty filing deadline", "File LTT return within 44 days of execution.", "critical", 44, "stamp-duty", "execution_date"},
                 {"search_target", "searches", "Target search completion", "Complete all pre-completion searches before exchange/completion.", "high", 14, "searches-due-diligence", "instruction_date"},
                 {"registration_lodged", "registration", "Registration lodged", "Lodge registration application following completion.", "normal", 7, "case-hub", "completion"},
                 {"court_bundle_review", "litigation", "Bundle compliance review", "Review court bundle compliance before filing deadline.", "high", -7, "court-bundle", "filing_deadline"},
             })
            rows.push_back(Cols{{"template_key", key}, {"category", category}, {"title", title}, {"description", description},
                                {"priority", priority}, {"default_offset_days", offset}, {"source_tool", tool},
                                {"trigger_condition", trigger}, {"is_system", 1}, {"sort_order", order++}});
        TB_TRY_VOID(insert_all(c, "dd_suggestion_templates", rows, now));
    }
    return {};
}

}  // namespace tb::diary
