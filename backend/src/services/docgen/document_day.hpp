#pragma once
// The day a tool's documents are dated with: today in UTC (the "date" merge
// field, the date in output file names, a checklist's date line), read from
// the program's clock (db/clock.hpp). Tests hold it at a fixed day with
// `ScopedDocumentDay`, or fix the clock, so dated names and texts are
// predictable.
#include <chrono>
#include <optional>
#include <string>

namespace tb::docgen {

std::chrono::sys_days document_day();
// The day written with a strftime format ("%d %B %Y", "%Y%m%d"), with the
// English month names whatever the machine's locale.
std::string document_day_text(const char* format);
// The day as a document's own date prints it, "%d %B %Y" with the day in two
// digits ("05 March 2026"), the month named in English whatever the locale.
std::string document_day_words();

class ScopedDocumentDay {
public:
    explicit ScopedDocumentDay(std::chrono::year_month_day day);
    ~ScopedDocumentDay();
    ScopedDocumentDay(const ScopedDocumentDay&) = delete;
    ScopedDocumentDay& operator=(const ScopedDocumentDay&) = delete;

private:
    std::optional<std::chrono::sys_days> previous_;
};

}  // namespace tb::docgen
