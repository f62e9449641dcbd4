#pragma once
// The diary's firm-wide settings (the row 'default' of `dd_settings`) and its
// court vacation days.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/date_time.hpp"
#include "json/json.hpp"

namespace tb::diary {

struct CourtVacationDay {
    std::string date;  // "%Y-%m-%d", not tested by the record
    std::string label;
    std::optional<std::string> preset_key;  // christmas, easter, summer; none for a hand-made day
    bool operator==(const CourtVacationDay&) const = default;
};
TB_JSON_RECORD(CourtVacationDay)

struct DdSettings {
    bool restrict_diary_by_profile = true;
    bool auto_attach_to_new_matters = true;
    std::vector<std::int32_t> default_reminder_offsets{7, 3, 1};
    std::string disclaimer_text;
    std::optional<std::string> default_exports_path;
    bool outlook_sync_enabled = false;
    bool google_sync_enabled = false;
    std::string permissions_json = "{}";
    std::string summary_report_template;
    std::string chase_letter_template;
    std::string critical_path_template;
    std::vector<CourtVacationDay> court_vacation_days;
    json::UtcDateTime updated_at;
    bool operator==(const DdSettings&) const = default;
};
TB_JSON_RECORD(DdSettings)

// The default record (what a missing row reads as, and what the seed stores).
DdSettings default_diary_settings();

}  // namespace tb::diary
