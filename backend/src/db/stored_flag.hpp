#pragma once
// A lenient reader for a flag column, beside the strict ones of
// row_readers.hpp (and defined with them).
#include "base/error.hpp"
#include "db/sqlite.hpp"

namespace tb::db {

// A flag column a hand edit, an import or an older build may have left as
// text, for a record whose list should not fail on one such cell: a number
// reads as true when non-zero; the text "1", "true", "0" or "false" (any
// case) as what it spells; any other value (other text, NULL, a blob) as
// `fallback`, the column's default. Only a column index past the row is an
// error.
Result<bool> col_flag_or(const Row& r, int i, bool fallback);

}  // namespace tb::db
