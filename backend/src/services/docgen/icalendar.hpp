#pragma once
// Calendar files (RFC 5545 text) for import into Google, Outlook or Apple
// calendars: the one writer of the system. Every event is all-day unless it
// carries a time of day, which is written as a floating local time.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tb::docgen {

struct CalendarFileEvent {
    std::string uid;          // written unchanged
    std::string summary;
    std::string description;  // empty: no DESCRIPTION line
    std::string categories;   // empty: no CATEGORIES line; one value (a comma is escaped)
    std::string date;         // "%Y-%m-%d"
    std::string status;       // "CONFIRMED" or "TENTATIVE"
    std::string kind;         // written as X-QBR-EVENT-KIND
    std::optional<std::string> location;  // present (even empty): a LOCATION line
    std::optional<std::string> time;      // "HH:MM"; none: an all-day event
};

// Backslash, ";", "," and line feeds escaped (in that order), carriage returns dropped.
std::string ics_escape_text(std::string_view text);
// A content line cut into pieces of at most 75 octets (the first) and 74 (the
// rest, after the leading space), joined by CR LF and a space; a UTF-8
// character is never split across pieces.
std::string fold_ics_line(std::string_view line);

// The DTSTART and DTEND values (with their leading ":" or ";VALUE=DATE:") of
// an event: one hour from a four-digit time, else the whole day.
struct IcsEventDates {
    std::string start;
    std::string end;
};
IcsEventDates ics_event_dates(std::string_view date, const std::optional<std::string>& time);

// Whether the text reads as a "%Y-%m-%d" calendar date; callers leave out
// events whose dates do not, rather than write an event no program accepts.
bool ics_date_is_valid(std::string_view date);

// The calendar text: lines joined by CR LF, no line break after the final
// "END:VCALENDAR". `stamp` (DTSTAMP of every event) defaults to now.
std::string write_icalendar(std::string_view name, const std::vector<CalendarFileEvent>& events);
std::string write_icalendar(std::string_view name, const std::vector<CalendarFileEvent>& events,
                            std::chrono::system_clock::time_point stamp);

}  // namespace tb::docgen
