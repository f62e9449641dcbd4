/*
 * Writes a calendar file in the iCalendar format from a list of dated events. For each event
 * ics_event_dates works out the start and end, the free text is escaped and then folded to the
 * format's line length, and the finished lines are joined with CRLF at the end. A date or time
 * that cannot be fully read does not stop the file: the event falls back to an all-day entry or to
 * an end equal to its start. Callers can test a date beforehand with ics_date_is_valid.
 */
#include "services/docgen/icalendar.hpp"

#include <charconv>
#include <cstdio>

#include "base/text_checks.hpp"
#include "base/text_replace.hpp"

namespace tb::docgen {

namespace {

using Day = std::chrono::sys_days;

// Only the strict "YYYY-MM-DD" form: a calendar program reads the digits
// positionally, so "2025-3-5" would become a different (or no) date.
std::optional<Day> parse_strict_date(std::string_view t) {
    if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (t[i] < '0' || t[i] > '9') return std::nullopt;
    int y = 0;
    unsigned m = 0, d = 0;
    // The digits were checked above, so these reads cannot fail; ok() then refuses days the
    // calendar lacks, such as 2025-02-30.
    std::from_chars(t.data(), t.data() + 4, y);
    std::from_chars(t.data() + 5, t.data() + 7, m);
    std::from_chars(t.data() + 8, t.data() + 10, d);
    const std::chrono::year_month_day ymd{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
    if (!ymd.ok()) return std::nullopt;
    return Day{ymd};
}

std::string compact_date(Day d) {
    const std::chrono::year_month_day ymd{d};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02u%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()));
    return buf;
}

std::string without(std::string_view text, char c) {
    std::string out;
    for (char ch : text)
        if (ch != c) out += ch;
    return out;
}

std::optional<int> read_int(std::string_view s) {
    // from_chars takes a minus sign but no plus, so the plus is removed first. The whole text must
    // then be read: "9a" and an empty text give no number.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

std::string stamp_text(std::chrono::system_clock::time_point at) {
    // Flooring rather than truncating keeps the time of day from going negative for moments before
    // 1970.
    const auto secs = std::chrono::floor<std::chrono::seconds>(at);
    const auto day = std::chrono::floor<std::chrono::days>(secs);
    const std::chrono::hh_mm_ss hms{secs - day};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%sT%02d%02d%02dZ", compact_date(day).c_str(), static_cast<int>(hms.hours().count()),
                  static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count()));
    return buf;
}

bool is_ascii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

}  // namespace

std::string ics_escape_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case ';': out += "\\;"; break;
            case ',': out += "\\,"; break;
            // A real line break would end the property, so it is written as a backslash and an
            // "n". Dropping the carriage return makes CRLF count as one break.
            case '\n': out += "\\n"; break;
            case '\r': break;
            default:
                // A calendar's text admits no control character but tab.
                if (!text::is_control_char(c)) out += c;
        }
    }
    return out;
}

std::string fold_ics_line(std::string_view line) {
    if (line.size() <= 75) return std::string(line);
    std::string out;
    std::size_t pos = 0;
    // The limit counts bytes, not characters. Later pieces get 74 because the space that opens
    // them counts too: 200 ASCII bytes split into 75, 74 and 51.
    std::size_t limit = 75;
    while (pos < line.size()) {
        std::size_t end = std::min(line.size(), pos + limit);
        // Step back off continuation bytes so no character is cut in two.
        while (end < line.size() && end > pos && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) --end;
        // Stepping back found only continuation bytes. Cutting at the full limit keeps `pos`
        // moving, without which the loop would not end.
        if (end == pos) end = std::min(line.size(), pos + limit);  // not UTF-8: cut where we must
        if (!out.empty()) out += "\r\n ";
        out.append(line.substr(pos, end - pos));
        pos = end;
        limit = 74;
    }
    return out;
}

bool ics_date_is_valid(std::string_view date) { return parse_strict_date(date).has_value(); }

// Both answers carry their own separator (":" or ";VALUE=DATE:"), so the caller appends them
// straight to "DTSTART" and "DTEND". A timed event lasts one hour, an all-day one a single day.
IcsEventDates ics_event_dates(std::string_view date, const std::optional<std::string>& time) {
    const std::string d = without(date, '-');
    const auto day = parse_strict_date(date);
    // Only the length of the date is tested here, so a date that cannot be read strictly can still
    // get a timed start; `day` is then empty and the end repeats the start. A time such as "9:30"
    // leaves three characters and falls through to the all-day form.
    if (time && d.size() == 8) {
        const std::string t = without(*time, ':');
        // A time whose first four octets are not plain characters has no
        // meaningful hour and minute: such a deadline is written all-day.
        if (t.size() >= 4 && is_ascii(t.substr(0, 4))) {
            IcsEventDates out;
            out.start = ":" + d + "T" + t.substr(0, 4) + "00";
            const auto h = read_int(std::string_view(t).substr(0, 2));
            const auto m = read_int(std::string_view(t).substr(2, 2));
            if (!h || !m || !day) {
                out.end = out.start;
                return out;
            }
            // One hour is added in minutes so that midnight carries over: 23:30 gives 1410 + 60 =
            // 1470, which is one day and 30 minutes, so the end is T003000 on the next day.
            const int total = *h * 60 + *m + 60;
            int carry = total / 1440;
            int rest = total % 1440;
            // Division rounds toward zero, so a total of -60 leaves carry 0 and rest -60;
            // borrowing a day turns that into 1380 minutes on the day before.
            if (rest < 0) {
                rest += 1440;
                --carry;
            }
            char buf[16];
            std::snprintf(buf, sizeof buf, "T%02d%02d00", rest / 60, rest % 60);
            out.end = ":" + compact_date(*day + std::chrono::days{carry}) + buf;
            return out;
        }
    }
    IcsEventDates out;
    out.start = ";VALUE=DATE:" + d;
    // The end of an all-day event is exclusive in iCalendar, so 2025-12-31 ends on 20260101.
    out.end = day ? ";VALUE=DATE:" + compact_date(*day + std::chrono::days{1}) : out.start;
    return out;
}

std::string write_icalendar(std::string_view name, const std::vector<CalendarFileEvent>& events) {
    return write_icalendar(name, events, std::chrono::system_clock::now());
}

std::string write_icalendar(std::string_view name, const std::vector<CalendarFileEvent>& events,
                            std::chrono::system_clock::time_point at) {
    // Taken once, so all events of a file share the same DTSTAMP; passing a fixed `at` makes the
    // output repeatable.
    const std::string stamp = stamp_text(at);
    std::vector<std::string> lines = {
        "BEGIN:VCALENDAR",
        "VERSION:2.0",
        "PRODID:-//Tollbrae//Deadline Diary//EN",
        "CALSCALE:GREGORIAN",
        "METHOD:PUBLISH",
        fold_ics_line("X-WR-CALNAME:" + ics_escape_text(name)),
        "X-WR-TIMEZONE:Europe/Dublin",
        fold_ics_line("X-WR-CALDESC:" + ics_escape_text("Firm deadlines from Tollbrae")),
        fold_ics_line("NAME:" + ics_escape_text(name)),
    };
    for (const auto& e : events) {
        const IcsEventDates dates = ics_event_dates(e.date, e.time);
        lines.push_back("BEGIN:VEVENT");
        lines.push_back("UID:" + e.uid);
        lines.push_back("DTSTAMP:" + stamp);
        lines.push_back("DTSTART" + dates.start);
        lines.push_back("DTEND" + dates.end);
        // Escaping comes before folding: escapes lengthen the line, and the breaks that folding
        // adds would themselves be escaped in the other order.
        lines.push_back(fold_ics_line("SUMMARY:" + ics_escape_text(e.summary)));
        if (!e.description.empty()) lines.push_back(fold_ics_line("DESCRIPTION:" + ics_escape_text(e.description)));
        // Unlike the description, a location that is present but empty is still written; only an
        // absent one is left out.
        if (e.location) lines.push_back(fold_ics_line("LOCATION:" + ics_escape_text(*e.location)));
        if (!e.categories.empty()) lines.push_back(fold_ics_line("CATEGORIES:" + ics_escape_text(e.categories)));
        lines.push_back("STATUS:" + e.status);
        lines.push_back("TRANSP:OPAQUE");
        lines.push_back("X-QBR-EVENT-KIND:" + ics_escape_text(e.kind));
        lines.push_back("END:VEVENT");
    }
    lines.push_back("END:VCALENDAR");
    return text::join(lines, "\r\n");
}

}  // namespace tb::docgen
