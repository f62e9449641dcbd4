#pragma once
// The Irish court vacation presets and the day-list operations that apply
// and remove them.
#include <string>
#include <string_view>
#include <vector>

#include "modules/deadline_diary/engine/calendar_dates.hpp"
#include "modules/deadline_diary/records/diary_settings.hpp"
#include "modules/deadline_diary/records/listing.hpp"

namespace tb::diary {

// christmas, easter, summer, in that order.
const std::vector<VacationPreset>& vacation_presets();
// Easter Sunday of the year (anonymous Gregorian algorithm).
Day easter_sunday(int year);
// Every day the preset closes the courts in `year`, ascending; an unknown key
// (letter case counts) gives none.
std::vector<CourtVacationDay> preview_vacation_preset(std::string_view key, int year);
// The days whose preset key is not `key` (days without a key stay), in order.
std::vector<CourtVacationDay> vacation_presets_except(const std::vector<CourtVacationDay>& days, std::string_view key);
// Drops every day of the preset, adds the preset's days whose date is free,
// sorts by date (stable).
std::vector<CourtVacationDay> merge_vacation_preset(const std::vector<CourtVacationDay>& current,
                                                    const std::vector<CourtVacationDay>& preset_days,
                                                    std::string_view key);

}  // namespace tb::diary
