/*
 * Turns deadlines, searches, undertakings and requisitions into the short text lists that letters
 * merge in, and gathers leftover field values as label and value pairs. Each list formatter
 * filters its records, builds one line per kept record in the order given, and hands the lines to
 * join_lines. The two deadline lists share deadline_is_overdue, which compares parsed days rather
 * than text.
 */
#include "services/docgen/summary_lists.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>

#include "base/iso_date.hpp"
#include "services/docgen/docx_fill.hpp"
#include "services/docgen/merge_values.hpp"

namespace tb::docgen {

namespace {
constexpr const char* kNoDate = "\xE2\x80\x94";  // em dash

std::string join_lines(const std::vector<std::string>& lines) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        // The break goes before every line but the first, so the joining adds none at the start or
        // end.
        if (i) out.push_back('\n');
        out += "- " + lines[i];
    }
    return out;
}

// The due date as the diary holds it: the merge lists name their dates as
// stored, as the completion and contract dates beside them do.
std::string deadline_line(const DeadlineItem& d) {
    return d.title + " (" + (d.due_date ? *d.due_date : kNoDate) + ")";
}
}  // namespace

std::string today_utc() {
    using namespace std::chrono;
    // Cutting the system clock down to whole days gives the UTC date, whatever the server's time
    // zone.
    year_month_day ymd{floor<days>(system_clock::now())};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()));
    return buf;
}

bool deadline_is_overdue(const DeadlineItem& d, const std::string& today) {
    if (d.status == "completed") return false;
    // A postponement replaces the due date: due 2027-01-05 but postponed to 2027-02-01, an item is
    // not late on 2027-01-20.
    const auto& eff = d.postponed_to ? d.postponed_to : d.due_date;
    if (!eff) return false;
    // By the day the text names, as the diary reads its own dates: a date
    // written without leading zeros ("2025-3-5") is late there, so it is
    // late here too.
    const auto day = dates::parse_iso_date(*eff);
    const auto now = dates::parse_iso_date(today.empty() ? today_utc() : today);
    // Text that gives no day does not count as late, and an item due today is not late yet.
    return day && now && *day < *now;
}

std::string format_overdue_deadlines(const std::vector<DeadlineItem>& items, const std::string& today) {
    // Settled once before the loop, so every item is judged by the same day even when midnight
    // passes.
    std::string t = today.empty() ? today_utc() : today;
    std::vector<std::string> lines;
    for (const auto& d : items)
        if (deadline_is_overdue(d, t)) lines.push_back(deadline_line(d));
    return join_lines(lines);
}

std::string format_upcoming_deadlines(const std::vector<DeadlineItem>& items, const std::string& today) {
    std::string t = today.empty() ? today_utc() : today;
    std::vector<std::string> lines;
    for (const auto& d : items) {
        // The cap counts kept lines, not records read, and takes the first five in the order
        // given, as nothing here sorts them.
        if (lines.size() == 5) break;
        if (!deadline_is_overdue(d, t)) lines.push_back(deadline_line(d));
    }
    return join_lines(lines);
}

std::string format_outstanding_searches(const std::vector<SearchItem>& items) {
    std::vector<std::string> lines;
    for (const auto& s : items)
        if (s.status == "ordered" || s.status == "issues_found") lines.push_back(s.name);
    return join_lines(lines);
}

std::string format_outstanding_undertakings(const std::vector<UndertakingItem>& items) {
    std::vector<std::string> lines;
    // Only the two closing statuses drop an item, so an unknown or empty status is listed as
    // outstanding.
    for (const auto& u : items)
        if (u.status != "fulfilled" && u.status != "discharged")
            lines.push_back(u.title + " (due " + (u.due_date ? *u.due_date : kNoDate) + ")");
    return join_lines(lines);
}

std::string format_fulfilled_undertakings(const std::vector<UndertakingItem>& items) {
    std::vector<std::string> lines;
    for (const auto& u : items)
        if (u.status == "fulfilled") lines.push_back(u.title);
    return join_lines(lines);
}

std::string format_outstanding_replies(const std::vector<RequisitionItem>& items) {
    std::vector<std::string> lines;
    for (const auto& r : items)
        if (r.stored && (r.status == "pending" || r.status == "raised")) lines.push_back(r.text);
    return join_lines(lines);
}

std::string format_requisitions_summary(const std::vector<RequisitionItem>& items) {
    std::vector<std::string> lines;
    // The raised flag decides, not the status, so an item raised and since answered still appears,
    // as "text [answered]".
    for (const auto& r : items)
        if (r.raised) lines.push_back(r.text + " [" + r.status + "]");
    return join_lines(lines);
}

std::string requisition_status_word(std::string_view status) {
    // "na" is no word: the requisitions checklist shows it as "N/A".
    if (status == "na") return "N/A";
    return code_words(status);
}

std::vector<ParticularPair> collect_particulars(const std::vector<std::pair<std::string, std::string>>& values,
                                                const std::vector<std::string>& already_listed) {
    std::set<std::string> listed(already_listed.begin(), already_listed.end());
    std::vector<ParticularPair> out;
    for (const auto& [k, v] : values) {
        // Tested on the key as stored; only afterwards do underscores become spaces, as
        // settlement_date becomes "settlement date".
        if (v.empty() || listed.count(k)) continue;
        std::string label = k;
        std::replace(label.begin(), label.end(), '_', ' ');
        out.push_back({std::move(label), escape_docx_value(v)});
    }
    return out;
}

}  // namespace tb::docgen
