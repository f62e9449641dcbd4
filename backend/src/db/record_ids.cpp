#include "db/record_ids.hpp"

#include <algorithm>
#include <string>

#include "base/text_checks.hpp"
#include "db/app_meta.hpp"

namespace tb::db {

Result<std::string> id_for_save(std::string_view id) {
    if (id.empty()) return new_uuid_v4();
    TB_TRY_VOID(text::check_plain_id("Id", id));
    return std::string(id);
}

Result<void> ids_once(std::vector<std::string_view> ids) {
    std::sort(ids.begin(), ids.end());
    if (std::adjacent_find(ids.begin(), ids.end()) != ids.end())
        return AppError::validation("Two entries of one list have the same id");
    return {};
}

std::string repeated_id(std::string_view stored, std::size_t occurrence, std::size_t attempt) {
    // The two numbers first, so no stored id (whatever it holds) can make
    // the name of another repeat.
    return name_based_uuid(std::to_string(occurrence) + ":" + std::to_string(attempt) + ":" + std::string(stored));
}

}  // namespace tb::db
