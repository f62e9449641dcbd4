#include "modules/court_bundle/db/seeds.hpp"

#include "db/app_meta.hpp"
#include "db/seed_rows.hpp"
#include "db/seed_texts.hpp"

namespace tb::court_bundle {

using namespace db;
using namespace db::seed;

Result<void> seed_defaults(db::Connection& c) {
    std::string now = now_rfc3339();
    TB_TRY_VOID(seed_settings_row(
        c, "cb_settings",
        Cols{{"default_mode", "quick"}, {"export_folder_path", nullptr},
             {"index_template", "COURT BUNDLE INDEX\n\nMatter: {{matter_reference}}\nCourt: {{court_name}}\nHearing: {{hearing_date}}\n\n{{index_table}}"},
             {"cover_template", "COURT BUNDLE\n\n{{matter_title}}\nReference: {{matter_reference}}\n\nPrepared by {{firm_name}}\n{{date}}"},
             {"disclaimer_text", "This bundle is prepared for court filing purposes. Verify all pagination and exhibit references before submission."}},
        now));
    TB_TRY(bool no_templates, no_rows(c, "SELECT COUNT(*) FROM cb_templates"));
    if (!no_templates) return {};
    std::vector<Cols> rows;
    for (auto [order, id, label, court, mode] : std::initializer_list<std::tuple<int, const char*, const char*, const char*, const char*>>{
             {10, "motion_interlocutory", "Motion / Interlocutory", "high_court", "quick"},
             {20, "plenary_personal_injury", "Plenary / Personal Injury", "high_court", "full"},
             {30, "judicial_review", "Judicial Review", "high_court", "full"},
             {40, "circuit_court", "Circuit Court", "circuit_court", "full"},
             {50, "district_court", "District Court", "district_court", "quick"},
             {60, "book_of_pleadings", "Book of Pleadings", "high_court", "full"},
             {70, "core_bundle", "Core Bundle", "high_court", "quick"},
             {80, "supplementary_bundle", "Supplementary Bundle", "high_court", "full"},
             {90, "authorities_bundle", "Authorities Bundle", "high_court", "full"},
         }) {
        // The section lists belong to the court bundle tool's catalogue.
        auto sections = builtin_text(catalogue::court_bundle_sections, id);
        rows.push_back(Cols{{"id", id}, {"label", label}, {"court_level", court}, {"mode_default", mode},
                            {"sections_json", sections ? sections->body : std::string("[]")}, {"sort_order", order}});
    }
    return insert_all(c, "cb_templates", rows, now, false);
}

}  // namespace tb::court_bundle
