/*
 * Turns deadlines into calendar events and hands them to the shared iCalendar writer. There are
 * two routes: one walks a matter's own deadlines, the other a list of feed entries that each carry
 * their own matter, date and kind. Both share the label, description and status rules, then drop
 * events whose date the writer's check refuses, and only after that test for an empty list. A
 * placeholder is added at that point, so a calendar is written with at least one event.
 */
#include "modules/deadline_diary/engine/calendar_file.hpp"

#include "base/text_trim.hpp"
#include "db/app_meta.hpp"
#include "modules/deadline_diary/engine/calendar_dates.hpp"

namespace tb::diary {

namespace {

constexpr const char* kDash = " \xE2\x80\x94 ";

// Blank text counts as none, so "  " gives no location rather than an empty one, and the firm
// calendar can fall back to another value.
std::optional<std::string> trimmed_or_none(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    std::string t(text::trim_unicode_space(*text));
    if (t.empty()) return std::nullopt;
    return t;
}

// Only a postponed deadline is tentative; a completed one is confirmed just like a pending one.
std::string status_of(const Deadline& d) {
    return d.status == DeadlineStatus::postponed ? "TENTATIVE" : "CONFIRMED";
}

// Takes the list by value and filters that copy. It has to run before the callers' empty check, or
// a list holding only unreadable dates would end up with no event at all.
std::vector<docgen::CalendarFileEvent> dated_only(std::vector<docgen::CalendarFileEvent> events) {
    std::erase_if(events, [](const docgen::CalendarFileEvent& e) { return !docgen::ics_date_is_valid(e.date); });
    return events;
}

// Dated today so that the event has a date of its own without any deadline behind it. The callers
// add it after the date filter has run.
docgen::CalendarFileEvent placeholder(std::string uid, std::string summary, std::string description) {
    docgen::CalendarFileEvent e;
    e.uid = std::move(uid);
    e.summary = std::move(summary);
    e.description = std::move(description);
    e.categories = "deadline";
    e.date = format_iso_date(diary_today());
    e.status = "CONFIRMED";
    e.kind = "placeholder";
    return e;
}

}  // namespace

std::string calendar_matter_label(const std::string& title, const std::optional<std::string>& reference) {
    // An empty reference is treated like a missing one, so "Sale" never becomes "Sale ()"; with
    // "R-12" the label is "Sale (R-12)".
    if (reference && !reference->empty()) return title + " (" + *reference + ")";
    return title;
}

std::string deadline_event_description(const Deadline& d, const std::string& matter_title,
                                       const std::optional<std::string>& reference,
                                       const std::optional<std::string>& property) {
    // Each optional part brings its own leading line break, so a part left out leaves no blank
    // line behind.
    std::string out = "Client file: " + matter_title;
    if (reference && !reference->empty()) out += "\nReference: " + *reference;
    if (property && !property->empty()) out += "\nProperty: " + *property;
    if (!d.description.empty()) out += "\n" + d.description;
    if (d.is_critical_path) out += "\nCritical path item";
    out += "\nPriority: " + std::string(text_of(d.priority)) + " \xC2\xB7 Source: " + d.source_tool;
    out += "\nExported from Tollbrae";
    return out;
}

std::optional<docgen::CalendarFileEvent> deadline_calendar_event(const DdMatterDetail& detail, const Deadline& d,
                                                                 const std::string& label,
                                                                 const std::string& matter_title,
                                                                 const std::optional<std::string>& reference) {
    // The event is dated by due_date alone; postponed_to is not read here, and a postponement
    // shows only in the status.
    if (!d.due_date) return std::nullopt;
    docgen::CalendarFileEvent e;
    e.uid = d.id + "@tollbrae";
    e.summary = label + kDash + d.title;
    // No property is passed for the description, because the address goes into the event's
    // location below.
    e.description = deadline_event_description(d, matter_title, reference, std::nullopt);
    e.categories = d.category;
    e.date = *d.due_date;
    e.status = status_of(d);
    e.kind = "due";
    e.location = trimmed_or_none(detail.property.address);
    e.time = d.due_time;
    return e;
}

std::vector<docgen::CalendarFileEvent> collect_calendar_events(const DdMatterDetail& detail, const std::string& label,
                                                               const std::string& matter_title,
                                                               const std::optional<std::string>& reference) {
    std::vector<docgen::CalendarFileEvent> out;
    for (const auto& d : detail.deadlines)
        if (auto e = deadline_calendar_event(detail, d, label, matter_title, reference)) out.push_back(std::move(*e));
    return out;
}

std::vector<docgen::CalendarFileEvent> build_firm_calendar_events(const std::vector<CalendarEvent>& entries) {
    std::vector<docgen::CalendarFileEvent> out;
    out.reserve(entries.size());
    for (const auto& entry : entries) {
        const Deadline& d = entry.deadline;
        docgen::CalendarFileEvent e;
        // The kind is part of the uid, so two entries for one deadline with different kinds stay
        // two separate events instead of sharing one identity.
        e.uid = d.id + "-" + entry.event_kind + "@tollbrae";
        e.summary = calendar_matter_label(entry.matter_title, entry.matter_reference) + kDash + d.title;
        if (entry.event_kind == "postponed") e.summary += " (postponed)";
        e.description =
            deadline_event_description(d, entry.matter_title, entry.matter_reference, entry.property_address);
        e.categories = d.category;
        e.date = entry.event_date;
        e.status = status_of(d);
        e.kind = entry.event_kind;
        e.location = trimmed_or_none(entry.property_address);
        // Without a usable address the matter title stands in, so the entry still says which
        // matter it belongs to.
        if (!e.location) e.location = trimmed_or_none(entry.matter_title);
        e.time = d.due_time;
        out.push_back(std::move(e));
    }
    return out;
}

std::string build_matter_calendar(const DdMatterDetail& detail, const std::string& matter_title,
                                  const std::optional<std::string>& reference) {
    const std::string label = calendar_matter_label(matter_title, reference);
    auto events = dated_only(collect_calendar_events(detail, label, matter_title, reference));
    // The uid is new on every call, so placeholders from two exports do not share an identity.
    if (events.empty()) events.push_back(placeholder(db::new_uuid_v4() + "@tollbrae", label + kDash + "No deadlines", ""));
    return docgen::write_icalendar(kCaseDiaryName, events);
}

std::string build_firm_calendar(const std::vector<CalendarEvent>& entries, const std::string& name) {
    auto events = dated_only(build_firm_calendar_events(entries));
    if (events.empty())
        events.push_back(placeholder("firm-empty-" + db::new_uuid_v4() + "@tollbrae",
                                     "Tollbrae \xE2\x80\x94 no deadlines",
                                     "Export contained no dated deadlines for this profile."));
    return docgen::write_icalendar(name, events);
}

}  // namespace tb::diary
