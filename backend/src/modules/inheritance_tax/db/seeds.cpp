#include "modules/inheritance_tax/db/seeds.hpp"

#include "db/app_meta.hpp"
#include "db/seed_rows.hpp"

namespace tb::inheritance {

using namespace db;
using namespace db::seed;

Result<void> seed_defaults(db::Connection& c) {
    return seed_settings_row(
        c, "it_settings",
        Cols{{"default_mode", "quick"}, {"export_folder_path", nullptr},
             {"disclaimer_text", "This tool assists with CAT and probate preparation only. Verify all calculations with Revenue and seek professional advice."},
             {"executor_disclaimer_text", "This summary is for information only and does not constitute tax or legal advice."},
             {"payment_reference_template", "{{matter_reference}} \xE2\x80\x94 CAT"}},
        now_rfc3339());
}

}  // namespace tb::inheritance
