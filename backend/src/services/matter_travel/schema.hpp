#pragma once
// The tables a tool's work on a matter lies in, as this database holds them:
// the tool's own tables (its prefix, its linked tables), their columns, keys,
// unique indexes and links, and what a column means by its name (the rule
// in services/tool_plugin.hpp). Read once a run (`WorkLayout`) rather than
// once a matter or a piece: the schema does not change while the program runs.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "services/published/matter_work.hpp"

namespace tb::travel {

// What a run over many matters has read of the tools' tables (their names,
// columns and links), so that it reads them once rather than once a matter.
// Good for one run.
class WorkLayout {
public:
    WorkLayout();
    ~WorkLayout();
    WorkLayout(const WorkLayout&) = delete;
    WorkLayout& operator=(const WorkLayout&) = delete;
    struct Cache;
    Cache& cache() { return *cache_; }

private:
    std::unique_ptr<Cache> cache_;
};

// The columns of the publishing tools' tables that break the rule by which
// the copier reads a column's meaning from its name (services/tool_plugin.hpp),
// each as "<table>.<column>: <why>", in table and column order.
Result<std::vector<std::string>> column_rule_breaches(db::Connection& c);

// ---- within the matter's travel --------------------------------------------------

using Registered = published::RegisteredMatterWork;

struct Column {
    std::string name;
    bool primary_key = false;
    std::string type;  // as declared, upper case
};

// A unique index of a table other than its primary key, with the condition
// of a partial one.
struct UniqueIndex {
    std::vector<std::string> columns;
    std::string where;  // empty: every row
};

struct ForeignKey {
    std::string parent, from, to;  // `to` empty: the parent's primary key
    std::int64_t id = 0;           // the key's number; a key of several columns has one row each
};

// One table as it holds the matter's rows.
struct OwnedTable {
    std::string name;
    std::string column = "matter_id";      // the matter's id, or the parent row's key
    std::string parent_table, parent_column;  // empty: `column` holds the matter's id
    std::vector<Column> columns;
    bool has_id = false;
    // The matters' rows are found through indexes: by `column`, and (given a
    // parent table) the parent's rows by their `matter_id`.
    bool indexed = false;
};

// What a run has read of the schema, by table and by tool.
struct WorkLayout::Cache {
    std::optional<std::vector<std::string>> table_names;
    std::map<std::string, std::vector<Column>> columns;
    std::map<std::string, std::vector<ForeignKey>> keys;
    std::map<std::string, std::vector<UniqueIndex>> uniques;
    std::map<std::string, std::vector<OwnedTable>> owned;        // by tool id
    std::map<std::string, std::set<std::string>> referenced;     // by tool id
    // Each table's columns that lead an index of it, by table.
    std::optional<std::map<std::string, std::set<std::string>>> index_leads;
};
using Layout = WorkLayout::Cache;

// Table and column names come from this database's own schema, never from a
// document; quoting them still keeps any name one identifier.
std::string sql_name(std::string_view name);
// A text as an SQL literal: the JSON paths of a statement are built from
// column names, quoted as any text would be.
std::string sql_text(std::string_view text);

bool ends_with(std::string_view s, std::string_view end);
// What a column means, by its name (the rule in services/tool_plugin.hpp;
// column_rule_breaches finds the columns that break it).
bool is_key_column(std::string_view name);
bool is_document_column(std::string_view name);
// A flag is named `is_*`, whatever it ends with (`is_critical_path`).
bool is_flag_column(std::string_view name);
bool is_path_column(std::string_view name);
bool is_json_column(std::string_view name);
// A name or label a solicitor types on one line: held to the length of a title.
bool is_label_column(std::string_view name);
bool is_date_column(std::string_view name);
// The moments the program stamps on a row itself (made, changed, deleted).
bool is_stamp_column(std::string_view name);
// "duration_minutes" as a label: "Duration minutes".
std::string column_label(std::string_view name);

std::vector<std::string> primary_key_of(const std::vector<Column>& cols);
bool has_column(const std::vector<Column>& cols, std::string_view name);

Result<std::vector<Column>> columns_of(db::Connection& c, Layout& l, const std::string& table);
Result<std::vector<ForeignKey>> foreign_keys_of(db::Connection& c, Layout& l, const std::string& table);
Result<std::vector<UniqueIndex>> unique_indexes_of(db::Connection& c, Layout& l, const std::string& table);
// The tool's tables as this run sees them.
Result<const std::vector<OwnedTable>*> owned_tables(db::Connection& c, Layout& l, const Registered& w);
// The tables outside the tool that its tables point at, and those that they
// point at in turn (a reconciliation's bank account).
Result<std::set<std::string>> referenced_tables(db::Connection& c, Layout& l, const Registered& w,
                                                const std::vector<OwnedTable>& owned);

// The rows of the table that belong to any of the matters: ?1 is a JSON
// array of their ids.
std::string matters_rows_where(const OwnedTable& t);
// The same of one row named `row` (NEW or OLD in a trigger), the matter's id
// given as an SQL value.
std::string matter_row_is(const OwnedTable& t, std::string_view row, const std::string& matter_id_sql);
// The member of `row` named `column`, as an SQL value.
std::string member_of_row(std::string_view column);

// Why the tool's work cannot be taken, in the words every refusal of it uses
// (for a work that came in a package).
AppError unusable(std::string_view tool_id, const std::string& why);
// The same for a work that came in the sync folder's copy of a matter.
AppError unusable_in_copy(std::string_view tool_id, const std::string& why);
// A refusal of `unusable` said of the sync folder's copy instead: the work
// is checked and written by the one path whatever it came in, so the sync
// names its copy as such when the refusal reaches it. Any other error is
// handed back as it is.
AppError said_of_the_copy(AppError refusal);

}  // namespace tb::travel
