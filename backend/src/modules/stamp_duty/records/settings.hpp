#pragma once
// The firm's stamp duty payment settings (row 'default' of `sd_settings`):
// the bank account the duty is paid from and the payment reference, which the
// payment instructions print.
#include <string>

#include "json/date_time.hpp"
#include "json/json.hpp"

namespace tb::stamp_duty {

// "{{matter_reference}} — Stamp Duty": the reference a new installation starts with.
inline constexpr std::string_view kDefaultPaymentReferenceTemplate = "{{matter_reference}} \xE2\x80\x94 Stamp Duty";

struct StampDutySettings {
    std::string bank_name;
    std::string account_name;
    std::string iban;
    std::string bic;
    std::string payment_reference_template;
    json::UtcDateTime updated_at;
    bool operator==(const StampDutySettings&) const = default;
};
TB_JSON_RECORD(StampDutySettings)

// Empty bank fields, the default reference, `updated_at` now.
StampDutySettings default_sd_settings();

}  // namespace tb::stamp_duty
