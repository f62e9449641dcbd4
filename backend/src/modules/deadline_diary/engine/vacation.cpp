/*
 * Works out which days a vacation preset closes the courts and edits a settings day list
 * accordingly. A preview builds the preset's days for a year; merging first strips that preset's
 * old days, then fills in the new ones around whatever remains. The preset key stored on each day
 * ties these steps together, since it is how a later merge or removal finds the days again.
 */
#include "modules/deadline_diary/engine/vacation.hpp"

#include <algorithm>

namespace tb::diary {

namespace {
using namespace std::chrono;

// Both ends are included, so a span whose first and last day are equal gives one day.
void add_span(std::vector<CourtVacationDay>& out, Day first, Day last, const VacationPreset& p) {
    for (Day d = first; d <= last; d += days{1}) out.push_back({format_iso_date(d), p.label, p.key});
}

// A date of the years a date text holds (0001 to 9999); the year is checked
// before it is made a calendar year, which would wrap a larger one.
std::optional<Day> valid_day(long long y, unsigned m, unsigned d) {
    if (y < 1 || y > 9999) return std::nullopt;
    year_month_day ymd{year{static_cast<int>(y)}, month{m}, day{d}};
    if (!ymd.ok()) return std::nullopt;
    return Day{ymd};
}
}  // namespace

const std::vector<VacationPreset>& vacation_presets() {
    // The long vacation is that of the Rules of the Superior Courts (O. 118
    // r. 2): August and September.
    static const std::vector<VacationPreset> presets{
        {"christmas", "Christmas vacation", "Court closed \u2014 Christmas Eve through 2 January (inclusive)."},
        {"easter", "Easter vacation", "Court closed \u2014 Good Friday through Easter Tuesday (inclusive)."},
        {"summer", "Summer long vacation",
         "High Court long vacation \u2014 1 August through 30 September (inclusive)."},
    };
    return presets;
}

// For 2024, a is 10, h is 4 and l is 5, so n is 123; 123 / 31 gives month 3 and 123 % 31 + 1 gives
// day 31, hence 31 March.
Day easter_sunday(int y) {
    const int a = y % 19, b = y / 100, c = y % 100;
    const int d = y / 400, e = b % 4;
    const int f = (b + 8) / 25, g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4, k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int n = h + l - 7 * m + 114;
    if (auto day = valid_day(y, static_cast<unsigned>(n / 31), static_cast<unsigned>(n % 31 + 1))) return *day;
    return Day{year_month_day{year{y}, April, std::chrono::day{1}}};
}

std::vector<CourtVacationDay> preview_vacation_preset(std::string_view key, int y) {
    std::vector<CourtVacationDay> out;
    const auto& presets = vacation_presets();
    auto it = std::find_if(presets.begin(), presets.end(), [&](const VacationPreset& p) { return p.key == key; });
    if (it == presets.end()) return out;
    if (key == "christmas") {
        for (unsigned d = 24; d <= 31; ++d)
            if (auto day = valid_day(y, 12, d)) out.push_back({format_iso_date(*day), it->label, it->key});
        // The January days belong to the following year: a preview for 2024 ends on 2 January
        // 2025. The year is widened before adding one so the largest int cannot overflow. For 9999
        // only the December days come out, and for 0 only the January ones.
        for (unsigned d = 1; d <= 2; ++d)
            if (auto day = valid_day(static_cast<long long>(y) + 1, 1, d)) out.push_back({format_iso_date(*day), it->label, it->key});
    } else if (key == "summer") {
        auto first = valid_day(y, 8, 1), last = valid_day(y, 9, 30);
        if (first && last) add_span(out, *first, *last, *it);
    } else {
        // Easter is the branch left once the unknown keys have returned above; a new preset in the
        // catalogue needs its own branch or it would get Easter's dates.
        if (y < 1 || y > 9999) return out;
        const Day sunday = easter_sunday(y);
        add_span(out, sunday - days{2}, sunday + days{2}, *it);
    }
    return out;
}

std::vector<CourtVacationDay> vacation_presets_except(const std::vector<CourtVacationDay>& days, std::string_view key) {
    std::vector<CourtVacationDay> out;
    for (const auto& d : days)
        if (!d.preset_key || *d.preset_key != key) out.push_back(d);
    return out;
}

// Applying the same preset again replaces its days instead of doubling them. A day already held
// under another key, or none, wins its date: a hand-entered 25 December keeps its label, and
// removing the Christmas preset later leaves it in place.
std::vector<CourtVacationDay> merge_vacation_preset(const std::vector<CourtVacationDay>& current,
                                                    const std::vector<CourtVacationDay>& preset_days,
                                                    std::string_view key) {
    auto out = vacation_presets_except(current, key);
    for (const auto& day : preset_days) {
        // Checks the growing list, so a date repeated within the preset's own days is also added
        // once.
        bool taken = std::any_of(out.begin(), out.end(), [&](const CourtVacationDay& d) { return d.date == day.date; });
        if (!taken) out.push_back(day);
    }
    // Dates are compared as text, which follows the calendar as long as they are zero-padded
    // year-month-day.
    std::stable_sort(out.begin(), out.end(),
                     [](const CourtVacationDay& a, const CourtVacationDay& b) { return a.date < b.date; });
    return out;
}

}  // namespace tb::diary
