/*
 * Brings times to the one text form rows keep, by parsing and reformatting or by swapping the
 * suffix.
 */
#include "db/stored_time.hpp"

#include "db/app_meta.hpp"

namespace tb::db {

std::string in_stored_form(std::string_view text) {
    if (auto t = parse_rfc3339(text)) return format_rfc3339(*t);
    return std::string(text);
}

std::string stored_form(const json::UtcDateTime& t) {
    std::string text = json::format_date_time(t);
    // "10:00:00Z" ends up as "10:00:00+00:00"; other endings stay.
    if (!text.empty() && text.back() == 'Z') {
        text.pop_back();
        text += "+00:00";
    }
    return text;
}

}  // namespace tb::db
