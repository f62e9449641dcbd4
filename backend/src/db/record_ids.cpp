#include "db/record_ids.hpp"

#include "base/text_checks.hpp"
#include "db/app_meta.hpp"

namespace tb::db {

Result<std::string> id_for_save(std::string_view id) {
    if (id.empty()) return new_uuid_v4();
    TB_TRY_VOID(text::check_plain_id("Id", id));
    return std::string(id);
}

}  // namespace tb::db
