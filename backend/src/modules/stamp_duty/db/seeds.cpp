#include "modules/stamp_duty/db/seeds.hpp"

#include "db/app_meta.hpp"
#include "db/seed_rows.hpp"

namespace tb::stamp_duty {

using namespace db;
using namespace db::seed;

Result<void> seed_defaults(db::Connection& c) {
    return seed_settings_row(c, "sd_settings",
                             Cols{{"bank_name", ""}, {"account_name", ""}, {"iban", ""}, {"bic", ""},
                                  {"payment_reference_template", "{{matter_reference}} \xE2\x80\x94 Stamp Duty"}},
                             now_rfc3339());
}

}  // namespace tb::stamp_duty
