#pragma once
// The diary's deadlines as calendar events: the case diary of one matter and
// the firm calendar of every deadline a viewer may see, written through the
// shared iCalendar writer.
#include <optional>
#include <string>
#include <vector>

#include "modules/deadline_diary/records/diary_detail.hpp"
#include "modules/deadline_diary/records/listing.hpp"
#include "services/docgen/icalendar.hpp"

namespace tb::diary {

// One dated deadline as the shared calendar writer takes it.
using CalendarEventRow = docgen::CalendarFileEvent;

inline constexpr const char* kCaseDiaryName = "Tollbrae \xE2\x80\x94 Case diary";
inline constexpr const char* kFirmCalendarName = "Tollbrae \xE2\x80\x94 Firm calendar";

// "<title> (<reference>)", or the title alone without a reference.
std::string calendar_matter_label(const std::string& title, const std::optional<std::string>& reference);

// The event's description lines: client file, reference, property, the
// deadline's own description, critical path, priority and source, origin.
std::string deadline_event_description(const Deadline& d, const std::string& matter_title,
                                       const std::optional<std::string>& reference,
                                       const std::optional<std::string>& property);

// One all-day (or timed) event per deadline with a due date, in document order.
std::optional<docgen::CalendarFileEvent> deadline_calendar_event(const DdMatterDetail& detail, const Deadline& d,
                                                                 const std::string& label,
                                                                 const std::string& matter_title,
                                                                 const std::optional<std::string>& reference);
std::vector<CalendarEventRow> collect_calendar_events(const DdMatterDetail& detail, const std::string& label,
                                                      const std::string& matter_title,
                                                      const std::optional<std::string>& reference);
// One event per calendar feed entry ("<id>-<kind>@tollbrae").
std::vector<CalendarEventRow> build_firm_calendar_events(const std::vector<CalendarEvent>& entries);

// The whole files. A deadline whose date is not "%Y-%m-%d" is left out (no
// calendar program would read its event); with nothing left, one placeholder.
std::string build_matter_calendar(const DdMatterDetail& detail, const std::string& matter_title,
                                  const std::optional<std::string>& reference);
std::string build_firm_calendar(const std::vector<CalendarEvent>& entries, const std::string& name);

}  // namespace tb::diary
