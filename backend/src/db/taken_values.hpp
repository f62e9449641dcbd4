#pragma once
// A value a caller gives for a column that a unique index keeps to one live
// row (a template's key, a profile's name): one that another row holds
// already is refused in words before the write would meet the index, whose
// own refusal is the database's text ("UNIQUE constraint failed: ...").
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "db/sqlite.hpp"

namespace tb::db {

struct UniqueColumn {
    std::string_view table;   // the program's own names, never a caller's text
    std::string_view column;
    std::string_view rows;    // the rows the index covers: "deleted_at IS NULL", ...
    std::string_view field;   // the value's name in words: "Template key"
    std::string_view thing;   // what holds it: "template"
};

// Validation "<field> "<value>" is already used by another <thing>" when a
// row other than `own_id` of those the index covers holds `value`.
Result<void> refuse_taken(Connection& c, const UniqueColumn& u, const std::string& value, const std::string& own_id);

}  // namespace tb::db
