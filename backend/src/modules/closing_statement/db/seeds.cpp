#include "modules/closing_statement/db/seeds.hpp"

#include "db/app_meta.hpp"
#include "db/seed_rows.hpp"
#include "modules/closing_statement/records/settings.hpp"

namespace tb::closing {

using namespace db;
using namespace db::seed;

Result<void> seed_cs_defaults(db::Connection& c) {
    return seed_settings_row(
        c, "cs_settings",
        Cols{{"default_legal_fee", nullptr}, {"default_vat_rate", 23.0}, {"disbursements_template_json", "[]"},
             {"export_folder_path", nullptr}, {"cover_note_template", ""},
             {"disclaimer_text", std::string(kCsDefaultDisclaimer)}},
        now_rfc3339());
}

}  // namespace tb::closing
