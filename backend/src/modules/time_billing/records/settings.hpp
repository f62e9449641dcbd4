#pragma once
// The tool's one settings record (row 'default' of trb_settings) and the
// automatic time-logging rules it carries as text.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "json/date_time.hpp"
#include "json/json.hpp"

namespace tb::billing {

inline constexpr std::string_view kTrbDisclaimer =
    "This tool assists with time recording and billing only. All figures, invoices and fee notes must be reviewed by "
    "a qualified solicitor and verified against your practice accounting records. Generated content does not "
    "constitute tax or accounting advice.";

struct TrbSettings {
    bool tool_enabled = true;
    bool auto_log_enabled = true;
    std::string auto_log_rules_json = "{}";  // a JSON array of AutoLogRule; blank or "{}": the built-in list
    bool auto_attach_to_new_matters = false;
    bool restrict_reports_by_profile = true;  // a solicitor sees only their own matters' time
    std::int64_t default_hourly_rate_cents = 25000;
    double default_vat_rate = 23.0;  // a percentage
    std::optional<std::string> vat_registration_number;
    std::string invoice_prefix = "INV";
    std::int32_t invoice_next_sequence = 1;
    std::int32_t payment_terms_days = 30;
    std::int64_t wip_alert_threshold_cents = 500000;
    std::string custom_categories_json = "[]";
    std::optional<std::string> default_exports_path;
    std::string disclaimer_text{kTrbDisclaimer};
    std::string permissions_json = "{}";
    json::UtcDateTime updated_at;
    bool operator==(const TrbSettings&) const = default;
};
TB_JSON_RECORD(TrbSettings)

// One automatic time-logging rule: the first enabled rule naming the
// generating tool and action gives the entry its minutes, category and
// description ("{tool}" and "{action}" replaced).
struct AutoLogRule {
    std::string tool_id;
    std::string action;
    std::int32_t duration_minutes = 0;
    std::string category;
    std::string description_template;
    bool enabled = true;
    bool operator==(const AutoLogRule&) const = default;
};
TB_JSON_RECORD(AutoLogRule)

}  // namespace tb::billing
