/*
 * Gives the settings table its starting row through the shared seeding helper: blank bank fields,
 * the default payment reference template and the current time as its stamp.
 */
#include "modules/stamp_duty/db/seeds.hpp"

#include "db/app_meta.hpp"
#include "db/seed_rows.hpp"
#include "modules/stamp_duty/records/settings.hpp"

namespace tb::stamp_duty {

using namespace db;
using namespace db::seed;

Result<void> seed_sd_settings(db::Connection& c) {
    return seed_settings_row(c, "sd_settings",
                             Cols{{"bank_name", ""}, {"account_name", ""}, {"iban", ""}, {"bic", ""},
                                  {"payment_reference_template", std::string(kDefaultPaymentReferenceTemplate)}},
                             now_rfc3339());
}

}  // namespace tb::stamp_duty
