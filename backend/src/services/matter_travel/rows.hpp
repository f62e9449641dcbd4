#pragma once
// A tool's rows as the matter's travel holds them (one JSON object a row, a
// member a column, as the table stores it), read from their tables and
// written back: many rows of one table with one prepared statement, the
// rows of a matter found by one statement for many tables.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "services/matter_travel/schema.hpp"

namespace tb::long_work {
class UndoJournal;
}  // namespace tb::long_work

namespace tb::travel {

using Json = nlohmann::json;
using RowsOf = std::map<std::string, std::set<std::int64_t>>;  // table -> rowids

// A column's stored value as JSON holds it.
Json value_at(const db::Row& r, int i);
// The row's columns from `first` on.
Json row_object(const db::Row& r, int first = 0);

template <class... A>
Result<std::vector<Json>> read_rows(db::Connection& c, const std::string& sql, const A&... args) {
    std::vector<Json> out;
    TB_TRY_VOID(c.query(sql, [&](const db::Row& r) { out.push_back(row_object(r)); }, args...));
    return out;
}

// The member as text; none when absent or not text.
std::optional<std::string> text_of(const Json& row, const std::string& key);
// A key's value as text, whatever its JSON type.
std::string key_text(const Json& v);
// How a row is named in a message: its id, else its primary key's values.
std::string row_name(const Json& row, const std::vector<Column>& cols);
// The row as one SQL argument (?1 of member_of_row).
std::string row_argument(const Json& row);
// The row's stamps (is_stamp_column) in the form this program writes them
// (db::in_stored_form), so that lists sorted by them stand in time order
// beside the rows made here.
void stamps_in_stored_form(const std::vector<Column>& cols, Json& row);

// Rows of one table with the same columns, from any of the works written together.
struct RowGroup {
    const OwnedTable* table = nullptr;
    std::string tool_id;  // the first work's, for the error text
    std::vector<std::string> names;
    Json rows = Json::array();
};

// Writes the group's rows with one statement, prepared once and run for each
// row: each row is inserted, or (the row of that primary key being there,
// the matter's own) that row is brought in line with it; a row of that key
// another matter holds is never touched (the work is refused), nor is any
// other clash, which fails the statement. Only the columns this table has
// are written. Adds the rowids written to `written`. With a journal, the
// rows there are kept as they were first, and the rows written are noted.
Result<void> upsert_group(db::Connection& c, const RowGroup& g, std::set<std::int64_t>& written,
                          long_work::UndoJournal* journal);

// The rowids of the table's rows of any of the matters (?1 of matters_rows_where).
Result<std::set<std::int64_t>> rows_of(db::Connection& c, const OwnedTable& t, const std::string& ids_json);

// The same for many tables with one statement: the matters' ids are read
// once, and each table's rows are looked up by them (found by a scan where
// no index leads to them). By the tables' places in `tables`. With
// `unless_held`, the rows the run has written or kept are left out.
Result<std::vector<std::set<std::int64_t>>> rows_of_each(db::Connection& c, const std::vector<const OwnedTable*>& tables,
                                                        const std::string& ids_json,
                                                        const long_work::UndoJournal* unless_held = nullptr);

// The rows of `table` of these rowids removed (kept in the journal first,
// given one); the tool's name is for the error text.
Result<void> remove_rows(db::Connection& c, const std::string& tool_id, const std::string& table,
                         std::span<const std::int64_t> rowids, long_work::UndoJournal* journal);

}  // namespace tb::travel
