#include "services/defect_register/firm_fields.hpp"

#include "db/row_readers.hpp"

namespace tb::defect_register {

bool register_has_matter(db::Connection& c, std::string_view meta_table, const std::string& matter_id) {
    auto seen = db::read_single(c,
                                "SELECT COUNT(*) > 0 FROM " + std::string(meta_table) +
                                    " WHERE matter_id = ?1 AND deleted_at IS NULL",
                                db::col_flag, matter_id);
    return seen.ok() && seen.value();
}

}  // namespace tb::defect_register
