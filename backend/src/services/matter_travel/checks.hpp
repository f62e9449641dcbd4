#pragma once
// What an arriving row must pass before the matter's travel writes it: the
// checks a save through the tool makes (the tool's own, else the types and
// names of the table's columns), the limit of rows a table, and, once the
// rows are in, that every row they point at is here.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "services/matter_travel/rows.hpp"
#include "services/matter_travel/schema.hpp"

namespace tb::travel {

// The row as the tool's save would take it: every member one of the
// table's columns here (one it lacks would be lost), the tool's own check
// where it declares one, with its words; the columns' types for what that
// leaves.
Result<void> check_row(const Registered& w, const std::string& table, const std::vector<Column>& cols, const Json& row);

// The rows of one table a matter's work may bring: far more than a firm
// makes by hand (two hundred thousand time entries on one matter import),
// few enough that a forged package cannot fill the disk with them.
Result<void> check_row_count(const Registered& w, const std::string& table, std::size_t rows);

// Why rows of `table` cannot be the tool's work: the table is another
// tool's, or no tool's, or this installation has no such table.
std::string not_the_tools(const Layout& l, const Registered& w, const std::string& table);

// The rows a work wrote of one table: an SQL condition on `c.rowid` (?1
// bound to `bound`), and the same asked of one rowid.
struct OurRows {
    std::string where;
    std::string bound;
    std::function<bool(std::int64_t)> has;
};
OurRows rows_in(const std::set<std::int64_t>& ours);

// Refuses the work when a row it wrote (`ours`) points at a row this
// installation does not have. Only those rows are looked at, key by key, so
// that a matter's rows are checked without reading every other matter's;
// SQLite's check of the whole table is the fallback. `skipped`: a parent
// table not looked at (the matter's own row, written after the rows of a
// work written in pieces).
Result<void> check_links_of(db::Connection& c, Layout& l, std::string_view tool_id, const std::string& table,
                            const OurRows& ours, std::string_view skipped = {});

}  // namespace tb::travel
