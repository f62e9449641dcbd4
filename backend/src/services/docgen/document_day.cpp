#include "services/docgen/document_day.hpp"

#include "base/iso_date.hpp"
#include "db/clock.hpp"

#include <ctime>
#include <mutex>

namespace tb::docgen {

namespace {
std::mutex& fixed_mutex() {
    static std::mutex m;
    return m;
}
std::optional<std::chrono::sys_days>& fixed_day() {
    static std::optional<std::chrono::sys_days> d;
    return d;
}
}  // namespace

std::chrono::sys_days document_day() {
    {
        std::lock_guard lock(fixed_mutex());
        if (fixed_day()) return *fixed_day();
    }
    // The program's clock, the one the day in a document's file name reads,
    // so that a test fixing it fixes both.
    return std::chrono::floor<std::chrono::days>(db::now());
}

std::string document_day_text(const char* format) {
    const std::chrono::year_month_day ymd{document_day()};
    std::tm tm{};
    tm.tm_year = static_cast<int>(ymd.year()) - 1900;
    tm.tm_mon = static_cast<int>(static_cast<unsigned>(ymd.month())) - 1;
    tm.tm_mday = static_cast<int>(static_cast<unsigned>(ymd.day()));
    char buf[64];
    // strftime in the C locale: English month names.
    std::size_t n = std::strftime(buf, sizeof buf, format, &tm);
    return std::string(buf, n);
}

std::string document_day_words() { return dates::long_date_words_two_digit_day(document_day()); }

ScopedDocumentDay::ScopedDocumentDay(std::chrono::year_month_day day) {
    std::lock_guard lock(fixed_mutex());
    previous_ = fixed_day();
    fixed_day() = std::chrono::sys_days(day);
}

ScopedDocumentDay::~ScopedDocumentDay() {
    std::lock_guard lock(fixed_mutex());
    fixed_day() = previous_;
}

}  // namespace tb::docgen
