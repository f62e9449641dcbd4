// The calendar file writer: escaping, folding at 75 octets without cutting a
// character, all-day and timed event dates, and the whole file as a golden text.
#include <gtest/gtest.h>

#include "services/docgen/icalendar.hpp"

namespace tbtest {
namespace {

using tb::docgen::CalendarFileEvent;
using tb::docgen::fold_ics_line;
using tb::docgen::ics_escape_text;

TEST(ICalendar, EscapesBackslashSeparatorsAndLineBreaks) {
    const std::pair<std::string, std::string> cases[] = {
        {"a;b,c\\d", "a\\;b\\,c\\\\d"},
        {"line one\nline two", "line one\\nline two"},
        {"crlf\r\nend", "crlf\\nend"},
        {"colon: \"quoted\"", "colon: \"quoted\""},
        {"\\n literal", "\\\\n literal"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(ics_escape_text(in), out) << in;
}

TEST(ICalendar, FoldsLongLinesAt75ThenPieceOf74) {
    const std::string line = "SUMMARY:" + std::string(192, 'x');  // 200 octets
    const std::string folded = fold_ics_line(line);
    const auto first = folded.find("\r\n");
    const auto second = folded.find("\r\n", first + 1);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(first, 75u);
    EXPECT_EQ(second - (first + 3), 74u);
    EXPECT_EQ(folded.size() - (second + 3), 51u);
    EXPECT_EQ(folded.substr(first, 3), "\r\n ");
    EXPECT_EQ(folded.find("\r\n", second + 1), std::string::npos);
    EXPECT_EQ(fold_ics_line(std::string(75, 'y')), std::string(75, 'y'));
}

TEST(ICalendar, FoldingNeverSplitsACharacter) {
    // 73 octets, then "é" (2 octets) would end at 75, "€" (3 octets) straddles it.
    const std::string straddling = std::string(73, 'a') + "\xE2\x82\xAC" + std::string(80, 'b');
    const std::string folded = fold_ics_line(straddling);
    EXPECT_EQ(folded.substr(0, 75), std::string(73, 'a') + "\r\n");
    EXPECT_EQ(folded.substr(75, 4), " \xE2\x82\xAC");
    // Unfolding gives the line back whole.
    std::string unfolded;
    for (std::size_t i = 0; i < folded.size(); ++i) {
        if (folded.compare(i, 3, "\r\n ") == 0) {
            i += 2;
            continue;
        }
        unfolded += folded[i];
    }
    EXPECT_EQ(unfolded, straddling);
    // A long line of two-octet letters: every piece ends on a boundary.
    std::string irish;
    for (int i = 0; i < 100; ++i) irish += "\xC3\xB3";
    const std::string f = fold_ics_line(irish);
    for (std::size_t start = 0;;) {
        const auto end = f.find("\r\n", start);
        const std::string piece = f.substr(start, end == std::string::npos ? std::string::npos : end - start);
        EXPECT_LE(piece.size(), 75u);
        EXPECT_NE(static_cast<unsigned char>(piece.back()), 0xC3u);  // no lead byte left dangling
        if (end == std::string::npos) break;
        start = end + 2;
    }
}

TEST(ICalendar, EventDates) {
    struct Case {
        std::string date;
        std::optional<std::string> time;
        std::string start, end;
    };
    const Case cases[] = {
        {"2025-12-31", std::nullopt, ";VALUE=DATE:20251231", ";VALUE=DATE:20260101"},
        {"2024-02-28", std::nullopt, ";VALUE=DATE:20240228", ";VALUE=DATE:20240229"},
        {"2025-03-05", "09:30", ":20250305T093000", ":20250305T103000"},
        {"2025-03-05", "23:30", ":20250305T233000", ":20250306T003000"},
        {"2025-12-31", "23:15", ":20251231T231500", ":20260101T001500"},
        {"2025-03-05", "9:30", ";VALUE=DATE:20250305", ";VALUE=DATE:20250306"},
        {"2025-03-05", "ab:cd", ":20250305Tabcd00", ":20250305Tabcd00"},
        {"05/03/2025", std::nullopt, ";VALUE=DATE:05/03/2025", ";VALUE=DATE:05/03/2025"},
        // Seconds after the minutes are not written; the hour is from the first four digits.
        {"2025-03-05", "09:30:45", ":20250305T093000", ":20250305T103000"},
        // A signed hour reads as a number: the end carries back into the day before.
        {"2025-03-05", "+9:30", ":20250305T+93000", ":20250305T103000"},
        {"2025-03-01", "-2:00", ":20250301T-20000", ":20250228T230000"},
        // A letter of more than one octet among the first four of the time
        // would be cut in two by the hour and minute: the event is all-day.
        {"2025-03-05", "09:3\xC3\xA9", ";VALUE=DATE:20250305", ";VALUE=DATE:20250306"},
        // A day the calendar lacks: the end is the start, timed or not.
        {"2025-02-30", "09:30", ":20250230T093000", ":20250230T093000"},
        {"2025-02-30", std::nullopt, ";VALUE=DATE:20250230", ";VALUE=DATE:20250230"},
    };
    for (const auto& c : cases) {
        const auto d = tb::docgen::ics_event_dates(c.date, c.time);
        EXPECT_EQ(d.start, c.start) << c.date << " " << c.time.value_or("-");
        EXPECT_EQ(d.end, c.end) << c.date << " " << c.time.value_or("-");
    }
    EXPECT_TRUE(tb::docgen::ics_date_is_valid("2025-02-28"));
    for (const char* bad : {"2025-02-30", "05/03/2025", "2025-3-5", "", "2025-03-05T00:00"})
        EXPECT_FALSE(tb::docgen::ics_date_is_valid(bad)) << bad;
}

TEST(ICalendar, WholeFileGolden) {
    CalendarFileEvent e;
    e.uid = "d1@tollbrae";
    e.summary = "Main St (R1) \xE2\x80\x94 Close; sign, file";
    e.description = "Client file: Main St\nExported from Tollbrae";
    e.categories = "conveyancing";
    e.date = "2025-12-31";
    e.status = "TENTATIVE";
    e.kind = "due";
    e.location = "12 Main St, Cork";
    const auto at = std::chrono::sys_days{std::chrono::year{2025} / 3 / 4} + std::chrono::hours{9} +
                    std::chrono::minutes{5} + std::chrono::seconds{7};
    const std::string text = tb::docgen::write_icalendar("Tollbrae \xE2\x80\x94 Case diary", {e}, at);
    const std::string golden =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Tollbrae//Deadline Diary//EN\r\nCALSCALE:GREGORIAN\r\n"
        "METHOD:PUBLISH\r\nX-WR-CALNAME:Tollbrae \xE2\x80\x94 Case diary\r\nX-WR-TIMEZONE:Europe/Dublin\r\n"
        "X-WR-CALDESC:Firm deadlines from Tollbrae\r\nNAME:Tollbrae \xE2\x80\x94 Case diary\r\n"
        "BEGIN:VEVENT\r\nUID:d1@tollbrae\r\nDTSTAMP:20250304T090507Z\r\nDTSTART;VALUE=DATE:20251231\r\n"
        "DTEND;VALUE=DATE:20260101\r\nSUMMARY:Main St (R1) \xE2\x80\x94 Close\\; sign\\, file\r\n"
        "DESCRIPTION:Client file: Main St\\nExported from Tollbrae\r\nLOCATION:12 Main St\\, Cork\r\n"
        "CATEGORIES:conveyancing\r\nSTATUS:TENTATIVE\r\nTRANSP:OPAQUE\r\nX-QBR-EVENT-KIND:due\r\nEND:VEVENT\r\n"
        "END:VCALENDAR";
    EXPECT_EQ(text, golden);
    // Nothing optional: no DESCRIPTION, LOCATION or CATEGORIES lines.
    CalendarFileEvent bare;
    bare.uid = "x";
    bare.date = "2025-01-01";
    bare.status = "CONFIRMED";
    bare.kind = "due";
    const std::string plain = tb::docgen::write_icalendar("N", {bare}, at);
    for (const char* absent : {"DESCRIPTION", "LOCATION", "CATEGORIES"}) EXPECT_EQ(plain.find(absent), std::string::npos);
    EXPECT_EQ(plain.substr(plain.size() - 13), "END:VCALENDAR");
    // A location given empty still writes its line; the UID goes out as given,
    // so a calendar program matches it with the earlier import.
    bare.uid = "a,b;c\\d@tollbrae";
    bare.location = "";
    const std::string empty_place = tb::docgen::write_icalendar("N", {bare}, at);
    EXPECT_NE(empty_place.find("\r\nUID:a,b;c\\d@tollbrae\r\n"), std::string::npos);
    EXPECT_NE(empty_place.find("\r\nSUMMARY:\r\nLOCATION:\r\nSTATUS:CONFIRMED\r\n"), std::string::npos);
}

}  // namespace
}  // namespace tbtest
