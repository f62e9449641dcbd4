#include "db/stored_time.hpp"

#include "db/app_meta.hpp"

namespace tb::db {

std::string in_stored_form(std::string_view text) {
    if (auto t = parse_rfc3339(text)) return format_rfc3339(*t);
    return std::string(text);
}

}  // namespace tb::db
