#include "db/record_ids.hpp"

#include <algorithm>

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

}  // namespace tb::db
