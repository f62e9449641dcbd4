/*
 * Binds the payment settings record to its JSON fields and builds the settings a new installation
 * starts with, computed on each call and not held as a constant because they are stamped with the
 * current time.
 */
#include "modules/stamp_duty/records/settings.hpp"

#include <chrono>

#include "json/describe.hpp"

namespace tb::stamp_duty {

TB_JSON_RECORD_IMPL(StampDutySettings, ::tb::json::RecordOptions().names_bad_times(), TB_F(bank_name), TB_F(account_name), TB_F(iban),
                    TB_F(bic), TB_F(payment_reference_template), TB_F(updated_at))

StampDutySettings default_sd_settings() {
    StampDutySettings s;
    s.payment_reference_template = std::string(kDefaultPaymentReferenceTemplate);
    s.updated_at = json::UtcDateTime::from_sys(
        std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now()));
    return s;
}

}  // namespace tb::stamp_duty
