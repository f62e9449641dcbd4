/*
 * Looks for another row holding the value and turns a hit into a validation error.
 */
#include "db/taken_values.hpp"

#include "db/row_readers.hpp"

namespace tb::db {

Result<void> refuse_taken(Connection& c, const UniqueColumn& u, const std::string& value, const std::string& own_id) {
    // Names cannot be bound as parameters, so they are joined in; the parentheses keep an OR
    // inside `rows` from bypassing the id test.
    const std::string sql = "SELECT COUNT(*) > 0 FROM " + std::string(u.table) + " WHERE " + std::string(u.column) +
                            " = ?1 AND id <> ?2 AND (" + std::string(u.rows) + ")";
    TB_TRY(bool taken, read_single(c, sql, col_flag, value, own_id));
    if (taken)
        return AppError::validation(std::string(u.field) + " \"" + value + "\" is already used by another " +
                                    std::string(u.thing));
    return {};
}

}  // namespace tb::db
