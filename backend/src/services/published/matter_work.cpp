#include "services/published/matter_work.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <tuple>

#include <nlohmann/json.hpp>

#include "base/file_names.hpp"
#include "base/iso_date.hpp"
#include "base/registry.hpp"
#include "base/text_checks.hpp"
#include "base/utf8.hpp"
#include "db/app_meta.hpp"
#include "json/json.hpp"
#include "records/matter/matter_work.hpp"
#include "repositories/sqlite/matter_files.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/tool_data.hpp"
#include "services/long_work/undo_journal.hpp"
#include "services/long_work/write_pieces.hpp"
#include "services/read_db.hpp"
#include "db/background_checkpoint.hpp"
#include "base/hold_points.hpp"
#include "base/long_work.hpp"

namespace tb::published {

namespace {

using Json = nlohmann::json;

struct OwnedLink {
    std::string table, column, parent_table, parent_column;
};
struct OwnedMatch {
    std::string table;
    std::vector<std::string> columns;
    std::string where;
};
struct OwnedRenewal {
    std::string table, column, label;
    Result<std::string> (*renew)(db::Connection&) = nullptr;
};
struct Registered {
    std::string tool_id;
    std::string prefix;
    std::vector<OwnedLink> linked;
    std::vector<OwnedMatch> matched;
    std::vector<std::pair<std::string, std::string>> own_flags;  // table, column
    std::vector<OwnedRenewal> renewed;
    std::set<std::string> kept_here;
    std::map<std::string, Result<void> (*)(const Json&)> checks;  // by table
};

RegistryOf<Registered>& works() {
    static RegistryOf<Registered> r;
    return r;
}

// Table and column names come from this database's own schema, never from a
// document; quoting them still keeps any name one identifier.
std::string sql_name(std::string_view name) { return db::sql_identifier(name); }

// A text as an SQL literal: the JSON paths of a statement are built from
// column names, quoted as any text would be.
std::string sql_text(std::string_view text) { return db::sql_literal(text); }

// What a column means, by its name (the rule in services/tool_plugin.hpp;
// column_rule_breaches finds the columns that break it).
bool is_key_column(std::string_view name) {
    return name == "id" || (name.size() > 3 && name.substr(name.size() - 3) == "_id");
}
bool is_document_column(std::string_view name) {
    return name.size() >= 14 && name.substr(name.size() - 14) == "matter_file_id";
}
// A flag is named `is_*`, whatever it ends with (`is_critical_path`).
bool is_flag_column(std::string_view name) { return name.starts_with("is_"); }
bool is_path_column(std::string_view name) {
    return !is_flag_column(name) &&
           (name == "file_path" || (name.size() > 5 && name.substr(name.size() - 5) == "_path"));
}
bool is_json_column(std::string_view name) { return name.size() > 5 && name.substr(name.size() - 5) == "_json"; }

struct Column {
    std::string name;
    bool primary_key = false;
    std::string type;  // as declared, upper case
};

Result<std::vector<Column>> read_columns(db::Connection& c, const std::string& table) {
    std::vector<Column> out;
    TB_TRY_VOID(c.query("PRAGMA table_info(" + sql_name(table) + ")", [&](const db::Row& r) {
        std::string type = r.is_null(2) ? std::string() : r.text(2);
        for (auto& ch : type) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        out.push_back(Column{r.text(1), r.int64(5) > 0, std::move(type)});
    }));
    return out;
}

std::vector<std::string> primary_key_of(const std::vector<Column>& cols) {
    std::vector<std::string> key;
    for (const auto& col : cols)
        if (col.primary_key) key.push_back(col.name);
    return key;
}

// A unique index of a table other than its primary key, with the condition
// of a partial one.
struct UniqueIndex {
    std::vector<std::string> columns;
    std::string where;  // empty: every row
};

// The condition of a partial index as its statement gives it: what follows
// WHERE after the list of columns.
std::string index_condition(const std::string& sql) {
    auto open = sql.find('(');
    if (open == std::string::npos) return {};
    int depth = 0;
    std::size_t close = std::string::npos;
    for (std::size_t i = open; i < sql.size(); ++i) {
        if (sql[i] == '(') ++depth;
        else if (sql[i] == ')' && --depth == 0) {
            close = i;
            break;
        }
    }
    if (close == std::string::npos) return {};
    std::string rest = sql.substr(close + 1);
    std::string upper = rest;
    for (auto& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    auto at = upper.find("WHERE");
    if (at == std::string::npos) return {};
    rest = rest.substr(at + 5);
    while (!rest.empty() && (rest.back() == ';' || std::isspace(static_cast<unsigned char>(rest.back())))) rest.pop_back();
    return rest;
}

// Indexes on expressions are left to the database's own check.
Result<std::vector<UniqueIndex>> read_unique_indexes(db::Connection& c, const std::string& table) {
    struct Listed {
        std::string name;
        bool partial = false;
    };
    std::vector<Listed> listed;
    TB_TRY_VOID(c.query("PRAGMA index_list(" + sql_name(table) + ")", [&](const db::Row& r) {
        if (r.int64(2) != 0 && r.text(3) != "pk") listed.push_back(Listed{r.text(1), r.int64(4) != 0});
    }));
    std::vector<UniqueIndex> out;
    for (const auto& l : listed) {
        UniqueIndex u;
        bool plain = true;
        TB_TRY_VOID(c.query("PRAGMA index_info(" + sql_name(l.name) + ")", [&](const db::Row& r) {
            if (r.int64(1) < 0 || r.is_null(2)) plain = false;
            else u.columns.push_back(r.text(2));
        }));
        if (!plain || u.columns.empty()) continue;
        if (l.partial) {
            TB_TRY(auto sql, c.scalar_text("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?1", l.name));
            if (!sql) continue;
            u.where = index_condition(*sql);
            if (u.where.empty()) continue;
        }
        out.push_back(std::move(u));
    }
    return out;
}

bool has_column(const std::vector<Column>& cols, std::string_view name) {
    for (const auto& col : cols)
        if (col.name == name) return true;
    return false;
}

struct ForeignKey {
    std::string parent, from, to;  // `to` empty: the parent's primary key
    std::int64_t id = 0;           // the key's number; a key of several columns has one row each
};

Result<std::vector<ForeignKey>> read_foreign_keys(db::Connection& c, const std::string& table) {
    std::vector<ForeignKey> out;
    TB_TRY_VOID(c.query("PRAGMA foreign_key_list(" + sql_name(table) + ")", [&](const db::Row& r) {
        out.push_back(ForeignKey{r.text(2), r.text(3), r.opt_text(4).value_or(""), r.int64(0)});
    }));
    return out;
}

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

}  // namespace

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

WorkLayout::WorkLayout() : cache_(std::make_unique<Cache>()) {}
WorkLayout::~WorkLayout() = default;

namespace {

using Layout = WorkLayout::Cache;

Result<std::vector<Column>> columns_of(db::Connection& c, Layout& l, const std::string& table) {
    if (auto it = l.columns.find(table); it != l.columns.end()) return it->second;
    TB_TRY(auto cols, read_columns(c, table));
    return l.columns.emplace(table, std::move(cols)).first->second;
}

Result<std::vector<ForeignKey>> foreign_keys_of(db::Connection& c, Layout& l, const std::string& table) {
    if (auto it = l.keys.find(table); it != l.keys.end()) return it->second;
    TB_TRY(auto keys, read_foreign_keys(c, table));
    return l.keys.emplace(table, std::move(keys)).first->second;
}

Result<std::vector<UniqueIndex>> unique_indexes_of(db::Connection& c, Layout& l, const std::string& table) {
    if (auto it = l.uniques.find(table); it != l.uniques.end()) return it->second;
    TB_TRY(auto found, read_unique_indexes(c, table));
    return l.uniques.emplace(table, std::move(found)).first->second;
}

Result<std::vector<OwnedTable>> read_owned_tables(db::Connection& c, Layout& layout, const Registered& w) {
    if (!layout.table_names) {
        std::vector<std::string> all;
        TB_TRY_VOID(c.query("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name",
                            [&](const db::Row& r) { all.push_back(r.text(0)); }));
        layout.table_names = std::move(all);
    }
    if (!layout.index_leads) {
        std::map<std::string, std::set<std::string>> leads;
        TB_TRY_VOID(c.query("SELECT m.name, i.name FROM sqlite_master AS m JOIN pragma_index_list(m.name) AS l "
                            "JOIN pragma_index_info(l.name) AS i WHERE m.type = 'table' AND i.seqno = 0 AND "
                            "i.name IS NOT NULL",
                            [&](const db::Row& r) { leads[r.text(0)].insert(r.text(1)); }));
        layout.index_leads = std::move(leads);
    }
    auto leads_index = [&](const std::string& table, const std::string& column) {
        auto it = layout.index_leads->find(table);
        return it != layout.index_leads->end() && it->second.count(column) > 0;
    };
    const std::vector<std::string>& names = *layout.table_names;
    std::vector<OwnedTable> out;
    auto add = [&](OwnedTable t) -> Result<void> {
        TB_TRY(t.columns, columns_of(c, layout, t.name));
        if (!has_column(t.columns, t.column)) return {};
        t.has_id = has_column(t.columns, "id");
        t.indexed = leads_index(t.name, t.column) && (t.parent_table.empty() || leads_index(t.parent_table, "matter_id"));
        out.push_back(std::move(t));
        return {};
    };
    for (const auto& name : names)
        if (name.starts_with(w.prefix)) TB_TRY_VOID(add(OwnedTable{name}));
    std::set<std::string> present(names.begin(), names.end());
    for (const auto& l : w.linked)
        if (present.count(l.table)) TB_TRY_VOID(add(OwnedTable{l.table, l.column, l.parent_table, l.parent_column}));
    return out;
}

// The tool's tables as this run sees them.
Result<const std::vector<OwnedTable>*> owned_tables(db::Connection& c, Layout& l, const Registered& w) {
    if (auto it = l.owned.find(w.tool_id); it != l.owned.end()) return &it->second;
    TB_TRY(auto owned, read_owned_tables(c, l, w));
    return &l.owned.emplace(w.tool_id, std::move(owned)).first->second;
}

// The rows of the table that belong to any of the matters: ?1 is a JSON
// array of their ids.
std::string matters_rows_where(const OwnedTable& t) {
    if (t.parent_table.empty()) return sql_name(t.column) + " IN (SELECT value FROM json_each(?1))";
    return sql_name(t.column) + " IN (SELECT " + sql_name(t.parent_column) + " FROM " + sql_name(t.parent_table) +
           " WHERE matter_id IN (SELECT value FROM json_each(?1)))";
}

Json value_at(const db::Row& r, int i) {
    switch (sqlite3_column_type(r.raw(), i)) {
        case SQLITE_NULL: return nullptr;
        case SQLITE_INTEGER: return r.int64(i);
        case SQLITE_FLOAT: return r.real(i);
        default: {
            // A document is UTF-8 throughout: bytes that are not (none this
            // program writes) go as replacement characters, not as a failure.
            std::string t = r.text(i);
            return utf8::is_valid(t) ? t : utf8::sanitize(t);
        }
    }
}

// The row's columns from `first` on.
Json row_object(const db::Row& r, int first = 0) {
    Json row = Json::object();
    for (int i = first; i < r.column_count(); ++i) row[r.column_name(i)] = value_at(r, i);
    return row;
}

template <class... A>
Result<std::vector<Json>> read_rows(db::Connection& c, const std::string& sql, const A&... args) {
    std::vector<Json> out;
    TB_TRY_VOID(c.query(sql, [&](const db::Row& r) { out.push_back(row_object(r)); }, args...));
    return out;
}

std::optional<std::string> text_of(const Json& row, const std::string& key) {
    auto it = row.find(key);
    if (it == row.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

AppError unusable(std::string_view tool_id, const std::string& why) {
    return AppError::validation("The " + std::string(tool_id) + " work in this package cannot be used: " + why);
}

// The tables outside the tool that its tables point at, and those that they
// point at in turn (a reconciliation's bank account).
Result<std::set<std::string>> read_referenced_tables(db::Connection& c, Layout& l, const std::vector<OwnedTable>& owned) {
    std::set<std::string> own_names, found;
    for (const auto& t : owned) own_names.insert(t.name);
    std::vector<std::string> visit(own_names.begin(), own_names.end());
    while (!visit.empty()) {
        const std::string table = visit.back();
        visit.pop_back();
        TB_TRY(auto keys, foreign_keys_of(c, l, table));
        for (const auto& fk : keys)
            if (!own_names.count(fk.parent) && fk.parent != "matters" && found.insert(fk.parent).second)
                visit.push_back(fk.parent);
    }
    return found;
}

Result<std::set<std::string>> referenced_tables(db::Connection& c, Layout& l, const Registered& w,
                                                const std::vector<OwnedTable>& owned) {
    if (auto it = l.referenced.find(w.tool_id); it != l.referenced.end()) return it->second;
    TB_TRY(auto found, read_referenced_tables(c, l, owned));
    return l.referenced.emplace(w.tool_id, std::move(found)).first->second;
}

// The firm-wide rows the matter's rows point at (a bank account, a fee
// earner, a template), and the rows those point at, so that the other side
// can hold them too.
Result<void> gather_referenced(db::Connection& c, Layout& l, const std::vector<OwnedTable>& owned,
                               matter::MatterWorkDocument& doc) {
    std::set<std::string> own_names;
    for (const auto& t : owned) own_names.insert(t.name);
    std::map<std::string, std::set<std::string>> seen;  // table -> keys taken
    std::map<std::string, std::vector<Json>> visit;
    for (const auto& t : owned)
        if (auto rows = doc.tables.find(t.name); rows != doc.tables.end()) visit[t.name] = rows->second;
    while (!visit.empty()) {
        std::map<std::string, std::vector<Json>> next;
        for (const auto& [table, rows] : visit) {
            TB_TRY(auto keys, foreign_keys_of(c, l, table));
            for (const auto& fk : keys) {
                if (own_names.count(fk.parent) || fk.parent == "matters") continue;
                const std::string to = fk.to.empty() ? "id" : fk.to;
                for (const auto& row : rows) {
                    auto it = row.find(fk.from);
                    if (it == row.end() || it->is_null()) continue;
                    const std::string key = it->is_string() ? it->get<std::string>() : it->dump();
                    if (!seen[fk.parent].insert(key).second) continue;
                    TB_TRY(auto found, read_rows(c, "SELECT * FROM " + sql_name(fk.parent) + " WHERE " + sql_name(to) +
                                                        " = ?1",
                                                 key));
                    for (auto& f : found) {
                        doc.referenced[fk.parent].push_back(f);
                        next[fk.parent].push_back(std::move(f));
                    }
                }
            }
        }
        visit = std::move(next);
    }
    return {};
}

using RowsOf = std::map<std::string, std::set<std::int64_t>>;  // table -> rowids

// A key's value as text, whatever its JSON type.
std::string key_text(const Json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

// How a row is named in a message: its id, else its primary key's values.
std::string row_name(const Json& row, const std::vector<Column>& cols) {
    if (auto id = text_of(row, "id")) return *id;
    std::string out;
    for (const auto& k : primary_key_of(cols))
        if (auto it = row.find(k); it != row.end()) out += (out.empty() ? "" : ", ") + key_text(*it);
    return out.empty() ? "without a key" : out;
}

// "duration_minutes" as a label: "Duration minutes".
std::string column_label(std::string_view name) {
    std::string out(name);
    for (auto& ch : out)
        if (ch == '_') ch = ' ';
    if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    return out;
}

bool ends_with(std::string_view s, std::string_view end) {
    return s.size() > end.size() && s.substr(s.size() - end.size()) == end;
}

// A name or label a solicitor types on one line: held to the length of a title.
bool is_label_column(std::string_view name) {
    return name == "name" || name == "title" || name == "label" || name == "description" || name == "reference" ||
           name == "display_name" || ends_with(name, "_name") || ends_with(name, "_label") || ends_with(name, "_title");
}
bool is_date_column(std::string_view name) { return name == "date" || ends_with(name, "_date"); }

// The checks a save through the tool's own command makes of what it stores,
// made of each arriving row: each value of the column's type (a whole number
// where the table keeps one, money in cents among them), dates that read as
// dates, JSON text that reads as JSON, no control characters, names and
// labels no longer than a title.
// With `label_lengths` false (the tool's own check has judged the row) the
// length of a name is left to it.
Result<void> check_row_values(const std::vector<Column>& cols, const Json& row, bool label_lengths = true) {
    for (const auto& col : cols) {
        auto it = row.find(col.name);
        if (it == row.end() || it->is_null()) continue;
        const Json& v = *it;
        const std::string label = column_label(col.name);
        const std::string& type = col.type;
        if (type.find("INT") != std::string::npos) {
            if (v.is_boolean()) continue;
            auto read = json::from_value<std::int64_t>(v);
            if (!read.ok()) return AppError::validation(label + ": " + read.error().detail());
        } else if (type.find("REAL") != std::string::npos || type.find("FLOA") != std::string::npos ||
                   type.find("DOUB") != std::string::npos) {
            auto read = json::from_value<double>(v);
            if (!read.ok()) return AppError::validation(label + ": " + read.error().detail());
        } else if (type.find("TEXT") != std::string::npos || type.find("CHAR") != std::string::npos ||
                   type.find("CLOB") != std::string::npos) {
            auto read = json::from_value<std::string>(v);
            if (!read.ok()) return AppError::validation(label + ": " + read.error().detail());
            const std::string& stored = read.value();
            if (col.name == "id" || ends_with(col.name, "_id")) TB_TRY_VOID(text::check_id_text(label, stored));
            else if (label_lengths && is_label_column(col.name)) TB_TRY_VOID(text::check_title_text(label, stored));
            else TB_TRY_VOID(text::check_name_text(label, stored));
            // JSON text that does not read would fail the tool's every read of the row.
            if (is_json_column(col.name) && !stored.empty() && Json::parse(stored, nullptr, false).is_discarded())
                return AppError::validation(label + " must be JSON text");
            if (is_date_column(col.name) && !stored.empty()) {
                auto day = dates::leading_iso_date(stored);
                if (!day || !dates::parse_iso_date(*day))
                    return AppError::validation(label + " must be a date (YYYY-MM-DD)");
            }
        }
    }
    return {};
}

// The row as the tool's save would take it: every member one of the
// table's columns here (one it lacks would be lost), the tool's own check
// where it declares one, with its words; the columns' types for what that
// leaves.
Result<void> check_row(const Registered& w, const std::string& table, const std::vector<Column>& cols,
                       const Json& row) {
    for (const auto& [member, value] : row.items())
        if (!has_column(cols, member))
            return unusable(w.tool_id, "its row " + row_name(row, cols) + " of " + table + " holds " + member +
                                           ", a column this installation's " + table + " does not have");
    auto refused = [&](const AppError& e) {
        return unusable(w.tool_id, "its row " + row_name(row, cols) + " of " + table + " is refused: " + e.detail());
    };
    const auto own = w.checks.find(table);
    const bool declared = own != w.checks.end() && own->second;
    if (declared)
        if (auto checked = own->second(row); !checked.ok()) return refused(checked.error());
    if (auto checked = check_row_values(cols, row, !declared); !checked.ok()) return refused(checked.error());
    return {};
}

// Why rows of `table` cannot be the tool's work: the table is another
// tool's, or no tool's, or this installation has no such table.
std::string not_the_tools(const Layout& l, const Registered& w, const std::string& table) {
    for (const auto& other : works().all()) {
        if (other.tool_id == w.tool_id) continue;
        bool theirs = table.starts_with(other.prefix);
        for (const auto& link : other.linked) theirs = theirs || link.table == table;
        if (theirs) return "it holds rows of " + table + ", a table of the " + other.tool_id + " tool";
    }
    const bool here = l.table_names && std::find(l.table_names->begin(), l.table_names->end(), table) != l.table_names->end();
    if (here) return "it holds rows of " + table + ", which is not one of its tables";
    return "it holds rows of " + table + ", a table this installation does not have";
}

// The rows of one table a matter's work may bring: far more than a firm
// makes by hand (two hundred thousand time entries on one matter import),
// few enough that a forged package cannot fill the disk with them.
Result<void> check_row_count(const Registered& w, const std::string& table, std::size_t rows) {
    if (rows <= kMaxRowsATable) return {};
    return unusable(w.tool_id, "it holds " + text::with_thousands(rows) + " rows of " + table + ", more than the " +
                                   text::with_thousands(kMaxRowsATable) + " one matter's table may hold");
}

// The member of `row` named `column`, as an SQL value.
std::string member_of_row(std::string_view column) {
    return "json_extract(?1, " + sql_text("$." + Json(std::string(column)).dump()) + ")";
}

// Whether the arriving row (?1) meets a condition on the table's columns.
Result<bool> row_meets(db::Connection& c, const std::vector<Column>& cols, const std::string& where, const Json& row) {
    if (where.empty()) return true;
    std::string picks;
    for (const auto& col : cols) picks += (picks.empty() ? "" : ", ") + member_of_row(col.name) + " AS " + sql_name(col.name);
    TB_TRY(auto n, c.scalar_int("SELECT EXISTS (SELECT 1 FROM (SELECT " + picks + ") WHERE " + where + ")",
                                row.dump(-1, ' ', false, Json::error_handler_t::replace)));
    return n != 0;
}

struct RowHere {
    std::int64_t rowid = 0;
    Json key;  // its primary key's value (a key of one column)
};

// A row here, other than the one of the arriving row's primary key, with the
// arriving row's values in `columns` and meeting `where`. With `nulls_match`
// an absent value matches an absent one (a declared match); a unique index
// holds absent values apart.
Result<std::optional<RowHere>> row_here_like(db::Connection& c, const std::string& table, const std::vector<Column>& cols,
                                             const std::vector<std::string>& columns, const std::string& where,
                                             const Json& row, bool nulls_match) {
    const auto key = primary_key_of(cols);
    std::string sql = "SELECT rowid, " + (key.size() == 1 ? sql_name(key.front()) : std::string("NULL")) + " FROM " +
                      sql_name(table) + " WHERE ";
    bool first = true;
    for (const auto& col : columns) {
        sql += (first ? "" : " AND ") + sql_name(col) + (nulls_match ? " IS " : " = ") + member_of_row(col);
        first = false;
    }
    if (!where.empty()) sql += " AND (" + where + ")";
    if (!key.empty()) {
        std::string same;
        for (const auto& k : key) same += (same.empty() ? "" : " AND ") + sql_name(k) + " IS " + member_of_row(k);
        sql += " AND NOT (" + same + ")";
    }
    sql += " ORDER BY rowid LIMIT 1";
    return c.query_opt<RowHere>(sql, [](const db::Row& r) { return RowHere{r.int64(0), value_at(r, 1)}; },
                                row.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// Of the firm-wide rows the document brings (each checked as a save would),
// those this installation holds under another id (by a declared match, else
// by a unique key of their table) stand for the row here: `repointed` maps
// the document's key to the key here. The others are to be added, where
// missing (`adding`).
Result<void> match_referenced(db::Connection& c, Layout& l, const Registered& w, const std::vector<OwnedTable>& owned,
                              matter::MatterWorkDocument& doc, std::map<std::string, std::vector<Json>>& adding,
                              std::map<std::string, std::string>& repointed) {
    TB_TRY(auto parents, referenced_tables(c, l, w, owned));
    for (auto& [table, rows] : doc.referenced) {
        if (!parents.count(table))
            return unusable(w.tool_id, "it brings rows of " + table + ", a table its own tables do not point at");
        TB_TRY_VOID(check_row_count(w, table, rows.size()));
        TB_TRY(auto cols, columns_of(c, l, table));
        TB_TRY(auto uniques, unique_indexes_of(c, l, table));
        const auto key = primary_key_of(cols);
        for (auto& row : rows) {
            if (!row.is_object()) return unusable(w.tool_id, "a row of " + table + " is not an object");
            TB_TRY_VOID(check_row(w, table, cols, row));
            if (key.size() == 1 && row.contains(key.front()) && !row.at(key.front()).is_null()) {
                TB_TRY(auto same, c.scalar_int("SELECT COUNT(*) FROM " + sql_name(table) + " WHERE " +
                                                   sql_name(key.front()) + " = ?1",
                                               key_text(row.at(key.front()))));
                if (same > 0) continue;  // the same row is here
                std::optional<RowHere> here;
                for (const auto& m : w.matched) {
                    if (m.table != table) continue;
                    TB_TRY(bool meets, row_meets(c, cols, m.where, row));
                    if (!meets) continue;
                    TB_TRY(here, row_here_like(c, table, cols, m.columns, m.where, row, true));
                    if (here) break;
                }
                for (const auto& u : uniques) {
                    if (here) break;
                    bool all_there = true;
                    for (const auto& col : u.columns)
                        if (!row.contains(col) || row.at(col).is_null()) all_there = false;
                    if (!all_there) continue;
                    TB_TRY(bool meets, row_meets(c, cols, u.where, row));
                    if (!meets) continue;
                    TB_TRY(here, row_here_like(c, table, cols, u.columns, u.where, row, false));
                }
                if (here && !here->key.is_null()) {
                    repointed[key_text(row.at(key.front()))] = key_text(here->key);
                    continue;
                }
            }
            adding[table].push_back(row);
        }
    }
    return {};
}

// The firm-wide rows to be added, each only where this installation has no
// row of its key; a flag this installation keeps its own comes in off while
// a row here has it on. Answers the rows written.
Result<RowsOf> add_referenced(db::Connection& c, Layout& l, const Registered& w,
                              const std::map<std::string, std::vector<Json>>& adding,
                              long_work::UndoJournal* journal = nullptr) {
    RowsOf out;
    for (const auto& [table, rows] : adding) {
        TB_TRY(auto cols, columns_of(c, l, table));
        const auto key = primary_key_of(cols);
        const bool soft_deleted = has_column(cols, "deleted_at");
        for (Json row : rows) {
            for (const auto& [flag_table, flag] : w.own_flags) {
                if (flag_table != table || !row.contains(flag)) continue;
                const Json& v = row.at(flag);
                if (!(v.is_boolean() ? v.get<bool>() : v.is_number() && v.get<double>() != 0)) continue;
                TB_TRY(auto held, c.scalar_int("SELECT COUNT(*) FROM " + sql_name(table) + " WHERE " + sql_name(flag) +
                                               " <> 0" + (soft_deleted ? " AND deleted_at IS NULL" : "")));
                if (held > 0) row[flag] = 0;
            }
            std::vector<std::string> names;
            for (const auto& col : cols)
                if (row.contains(col.name)) names.push_back(col.name);
            if (names.empty()) continue;
            std::string sql = "INSERT INTO " + sql_name(table) + " (", values;
            for (std::size_t i = 0; i < names.size(); ++i) {
                sql += (i ? ", " : "") + sql_name(names[i]);
                values += (i ? ", " : "") + member_of_row(names[i]);
            }
            sql += ") SELECT " + values + " WHERE true";
            if (!key.empty()) {
                sql += " ON CONFLICT(";
                for (std::size_t i = 0; i < key.size(); ++i) sql += (i ? ", " : "") + sql_name(key[i]);
                sql += ") DO NOTHING";
            }
            sql += " RETURNING rowid";
            auto done = c.query(sql, [&](const db::Row& r) { out[table].insert(r.int64(0)); },
                                row.dump(-1, ' ', false, Json::error_handler_t::replace));
            if (!done.ok())
                return unusable(w.tool_id, "its row " + row_name(row, cols) + " of " + table +
                                               " cannot be added here: " + done.error().detail());
        }
        if (journal)
            if (auto added = out.find(table); added != out.end())
                TB_TRY_VOID(journal->note_written(c, table, std::vector<std::int64_t>(added->second.begin(),
                                                                                      added->second.end())));
    }
    return out;
}

// Whether the local row of this id is the matter's own (or free to take).
Result<bool> belongs_to_matter(db::Connection& c, const OwnedTable& t, const std::string& id,
                               const std::string& matter_id, const std::set<std::string>& parent_keys) {
    TB_TRY(auto local, c.query_opt<Json>("SELECT " + sql_name(t.column) + " FROM " + sql_name(t.name) + " WHERE id = ?1",
                                         [](const db::Row& r) { return value_at(r, 0); }, id));
    if (!local) return true;
    const std::string held = local->is_string() ? local->get<std::string>() : local->dump();
    if (t.parent_table.empty()) return held == matter_id;
    TB_TRY(auto elsewhere, c.scalar_int("SELECT COUNT(*) FROM " + sql_name(t.parent_table) + " WHERE " +
                                            sql_name(t.parent_column) + " = ?1 AND matter_id <> ?2",
                                        held, matter_id));
    if (elsewhere > 0) return false;
    if (parent_keys.count(held)) return true;
    TB_TRY(auto here, c.scalar_int("SELECT COUNT(*) FROM " + sql_name(t.parent_table) + " WHERE " +
                                       sql_name(t.parent_column) + " = ?1 AND matter_id = ?2",
                                   held, matter_id));
    return here > 0;
}

// Whether `link` names a row of the parent table that is the matter's: one
// the document brings (its ids as written here) or one already here.
Result<bool> hangs_from_matter(db::Connection& c, const OwnedTable& t, const std::string& link,
                               const std::string& matter_id, const std::set<std::string>& document_keys) {
    if (document_keys.count(link)) return true;
    TB_TRY(auto here, c.scalar_int("SELECT COUNT(*) FROM " + sql_name(t.parent_table) + " WHERE " +
                                       sql_name(t.parent_column) + " = ?1 AND matter_id = ?2",
                                   link, matter_id));
    return here > 0;
}

// The keys the document's rows of `table` hold in `column`.
std::set<std::string> keys_in(const matter::MatterWorkDocument& doc, const std::string& table, const std::string& column) {
    std::set<std::string> out;
    if (auto rows = doc.tables.find(table); rows != doc.tables.end())
        for (const auto& row : rows->second)
            if (auto key = text_of(row, column)) out.insert(*key);
    return out;
}

// One of `ours` pointing through `fk` at a row the table lacks: the row and
// the key it names.
struct Lacking {
    std::string row, key;
};

// Whether the table whose rows `ours` point at through `fk` lacks a row one
// of them names, and which. Nothing when SQLite's own check of the whole
// table is needed (a key of several columns, a parent whose key is not one
// plain column).
// The rows a work wrote of one table: an SQL condition on `c.rowid` (?1
// bound to `bound`), and the same asked of one rowid.
struct OurRows {
    std::string where;
    std::string bound;
    std::function<bool(std::int64_t)> has;
};

OurRows rows_in(const std::set<std::int64_t>& ours) {
    return OurRows{"c.rowid IN (SELECT value FROM json_each(?1))",
                   Json(std::vector<std::int64_t>(ours.begin(), ours.end())).dump(),
                   [&ours](std::int64_t rowid) { return ours.count(rowid) > 0; }};
}

Result<std::optional<std::optional<Lacking>>> lacks_parent(db::Connection& c, Layout& l, const std::string& table,
                                                           const std::vector<ForeignKey>& keys, const ForeignKey& fk,
                                                           const OurRows& ours) {
    using Answer = std::optional<std::optional<Lacking>>;
    for (const auto& other : keys)
        if (other.id == fk.id && &other != &fk) return Answer{};
    std::string to = fk.to;
    if (to.empty()) {
        TB_TRY(auto cols, columns_of(c, l, fk.parent));
        std::vector<std::string> key;
        for (const auto& col : cols)
            if (col.primary_key) key.push_back(col.name);
        if (key.size() != 1) return Answer{};
        to = key.front();
    }
    TB_TRY(auto cols, columns_of(c, l, table));
    const std::string named = has_column(cols, "id") ? "c.id" : "c.rowid";
    TB_TRY(auto lacking, c.query_opt<Lacking>(
                             "SELECT " + named + ", c." + sql_name(fk.from) + " FROM " + sql_name(table) +
                                 " c WHERE (" + ours.where + ") AND c." + sql_name(fk.from) +
                                 " IS NOT NULL AND NOT EXISTS (SELECT 1 FROM " + sql_name(fk.parent) + " p WHERE p." +
                                 sql_name(to) + " = c." + sql_name(fk.from) + ") LIMIT 1",
                             [](const db::Row& r) { return Lacking{key_text(value_at(r, 0)), key_text(value_at(r, 1))}; },
                             ours.bound));
    return Answer{lacking};
}

// Refuses the document when a row it wrote (`ours`, by rowid) points at a
// row this installation does not have. Only those rows are looked at, key
// by key, so that a matter's rows are checked without reading every other
// matter's; SQLite's check of the whole table is the fallback.
// `skipped`: a parent table not looked at (the matter's own row, written
// after the rows of a work written in pieces).
Result<void> check_links_of(db::Connection& c, Layout& l, std::string_view tool_id, const std::string& table,
                            const OurRows& ours, std::string_view skipped = {}) {
    TB_TRY(auto keys, foreign_keys_of(c, l, table));
    std::set<std::string> tables;
    if (l.table_names)
        for (const auto& name : *l.table_names) tables.insert(name);
    std::optional<std::string> missing;
    bool whole_table = false;
    for (const auto& fk : keys) {
        if (!skipped.empty() && fk.parent == skipped) continue;
        if (!tables.count(fk.parent)) {
            whole_table = true;
            break;
        }
        TB_TRY(auto lacking, lacks_parent(c, l, table, keys, fk, ours));
        if (!lacking) {
            whole_table = true;
            break;
        }
        if (*lacking) {
            const Lacking& one = **lacking;
            return unusable(tool_id, "its row " + one.row + " of " + table + " points at the row " + one.key + " of " +
                                         fk.parent + ", which neither the package nor this installation holds");
        }
    }
    if (whole_table)
        TB_TRY_VOID(c.query("PRAGMA foreign_key_check(" + sql_name(table) + ")", [&](const db::Row& r) {
            if (!missing && !r.is_null(1) && r.text(2) != skipped && ours.has(r.int64(1))) missing = r.text(2);
        }));
    if (missing)
        return unusable(tool_id, "its rows of " + table + " point at rows of " + *missing +
                                     " that neither the package nor this installation holds");
    return {};
}

Result<void> check_links(db::Connection& c, Layout& l, std::string_view tool_id, const std::string& table,
                         const std::set<std::int64_t>& ours) {
    if (ours.empty()) return {};
    return check_links_of(c, l, tool_id, table, rows_in(ours));
}

}  // namespace

void register_matter_work(const std::string& tool_id, const MatterWork& work) {
    if (work.table_prefix.empty()) return;
    Registered r{tool_id, std::string(work.table_prefix), {}, {}, {}, {}, {}, {}};
    for (const auto& l : work.linked)
        r.linked.push_back(OwnedLink{std::string(l.table), std::string(l.column), std::string(l.parent_table),
                                     std::string(l.parent_column)});
    for (const auto& m : work.matched) {
        OwnedMatch owned{std::string(m.table), {}, std::string(m.where)};
        for (auto col : m.columns) owned.columns.emplace_back(col);
        r.matched.push_back(std::move(owned));
    }
    for (const auto& f : work.own_flags) r.own_flags.emplace_back(std::string(f.table), std::string(f.column));
    for (const auto& v : work.renewed)
        r.renewed.push_back(OwnedRenewal{std::string(v.table), std::string(v.column), std::string(v.label), v.renew});
    for (auto t : work.kept_here) r.kept_here.emplace(t);
    for (const auto& k : work.checked) r.checks[std::string(k.table)] = k.check;
    works().put(tool_id, std::move(r));
}

bool publishes_matter_work(std::string_view tool_id) { return works().find(tool_id).has_value(); }

std::vector<std::string> matter_work_tool_ids() {
    std::vector<std::string> out;
    for (const auto& w : works().all()) out.push_back(w.tool_id);
    return out;
}

namespace {

// Every matter's rows of one table, by matter id, read with one statement for
// all of them; each matter's rows in the order they were written.
Result<void> rows_of_matters(db::Connection& c, const OwnedTable& t, const std::string& ids_json,
                             std::map<std::string, std::map<std::string, std::vector<Json>>>& out) {
    const std::string table = sql_name(t.name);
    std::string sql;
    if (t.parent_table.empty()) {
        sql = "SELECT " + sql_name(t.column) + ", * FROM " + table + " WHERE " + sql_name(t.column) +
              " IN (SELECT value FROM json_each(?1)) ORDER BY rowid";
    } else {
        // A row hanging from rows of several matters is each one's.
        sql = "SELECT p.matter_id, t.* FROM " + table + " t JOIN " + sql_name(t.parent_table) + " p ON p." +
              sql_name(t.parent_column) + " = t." + sql_name(t.column) +
              " WHERE p.matter_id IN (SELECT value FROM json_each(?1)) GROUP BY p.matter_id, t.rowid ORDER BY t.rowid";
    }
    return c.query(
        sql, [&](const db::Row& r) { out[r.text(0)][t.name].push_back(row_object(r, 1)); }, ids_json);
}

// The tool's document for one matter from its rows and summary; none when
// it keeps nothing for the matter.
Result<std::optional<std::string>> work_document(db::Connection& c, Layout& l, const Registered& w,
                                                 const std::vector<OwnedTable>& owned, const std::string& matter_id,
                                                 std::optional<std::string> summary,
                                                 std::map<std::string, std::vector<Json>> tables) {
    matter::MatterWorkDocument doc;
    doc.tool_id = w.tool_id;
    doc.matter_id = matter_id;
    doc.summary_json = std::move(summary);
    doc.tables = std::move(tables);
    if (doc.tables.empty() && !doc.summary_json) return std::optional<std::string>{};
    TB_TRY_VOID(gather_referenced(c, l, owned, doc));
    // The documents the rows name, in their columns or within a stored
    // JSON document of theirs (a bundle's items).
    std::set<std::string> named;
    std::function<void(const Json&)> walk = [&](const Json& v) {
        if (v.is_array())
            for (const auto& e : v) walk(e);
        if (!v.is_object()) return;
        for (const auto& [key, value] : v.items()) {
            if (is_document_column(key) && value.is_string()) named.insert(value.get<std::string>());
            else if (value.is_structured()) walk(value);
        }
    };
    for (const auto& [table, rows] : doc.tables)
        for (const auto& row : rows)
            for (const auto& [key, value] : row.items()) {
                if (!value.is_string()) continue;
                if (is_document_column(key)) named.insert(value.get<std::string>());
                else if (ends_with(key, "_json")) walk(Json::parse(value.get<std::string>(), nullptr, false));
            }
    for (const auto& id : named) {
        TB_TRY(auto name, c.scalar_text("SELECT file_name FROM matter_files WHERE id = ?1 AND matter_id = ?2", id,
                                        matter_id));
        if (name) doc.document_names[id] = *name;
    }
    return std::optional<std::string>{json::to_text(doc)};
}

using WorksByMatter = std::map<std::string, std::map<std::string, std::string>>;

// One tool's work on each of the matters, into `out` under the tool's id.
Result<void> tool_work_of(db::Connection& c, Layout& l, const Registered& w, const std::vector<std::string>& ids,
                          const std::string& ids_json, WorksByMatter& out) {
    TB_TRY(const std::vector<OwnedTable>* owned, owned_tables(c, l, w));
    std::map<std::string, std::string> summaries;
    TB_TRY_VOID(c.query(
        "SELECT matter_id, data_json FROM matter_tool_data WHERE tool_id = ?1 AND deleted_at IS NULL AND matter_id IN "
        "(SELECT value FROM json_each(?2)) ORDER BY rowid",
        [&](const db::Row& r) { summaries.emplace(r.text(0), r.text(1)); }, w.tool_id, ids_json));
    std::map<std::string, std::map<std::string, std::vector<Json>>> rows;
    for (const auto& t : *owned) TB_TRY_VOID(rows_of_matters(c, t, ids_json, rows));
    for (const auto& id : ids) {
        std::optional<std::string> summary;
        if (auto s = summaries.find(id); s != summaries.end()) summary = std::move(s->second);
        std::map<std::string, std::vector<Json>> tables;
        if (auto r = rows.find(id); r != rows.end()) tables = std::move(r->second);
        if (tables.empty() && !summary) continue;
        TB_TRY(auto work, work_document(c, l, w, *owned, id, std::move(summary), std::move(tables)));
        if (work) out[id].emplace(w.tool_id, std::move(*work));
    }
    return {};
}

std::string ids_text(const std::vector<std::string>& ids) { return Json(ids).dump(); }

}  // namespace

Result<std::optional<std::string>> read_matter_work(db::Connection& c, std::string_view tool_id,
                                                    const std::string& matter_id) {
    WorkLayout layout;
    return read_matter_work(c, tool_id, matter_id, layout);
}

Result<std::optional<std::string>> read_matter_work(db::Connection& c, std::string_view tool_id,
                                                    const std::string& matter_id, WorkLayout& layout) {
    auto w = works().find(tool_id);
    if (!w) return std::optional<std::string>{};
    WorksByMatter found;
    const std::vector<std::string> ids{matter_id};
    TB_TRY_VOID(tool_work_of(c, layout.cache(), *w, ids, ids_text(ids), found));
    if (auto m = found.find(matter_id); m != found.end())
        if (auto t = m->second.find(w->tool_id); t != m->second.end()) return std::optional<std::string>{t->second};
    return std::optional<std::string>{};
}

Result<std::map<std::string, std::string>> read_all_matter_work(db::Connection& c, const std::string& matter_id) {
    WorkLayout layout;
    TB_TRY(auto found, read_all_matter_work_of(c, {matter_id}, layout));
    if (auto m = found.find(matter_id); m != found.end()) return std::move(m->second);
    return std::map<std::string, std::string>{};
}

Result<std::map<std::string, std::map<std::string, std::string>>> read_all_matter_work_of(
    db::Connection& c, const std::vector<std::string>& matter_ids, WorkLayout& layout) {
    std::vector<std::string> ids = matter_ids;
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    WorksByMatter out;
    if (ids.empty()) return out;
    const std::string ids_json = ids_text(ids);
    for (const auto& w : works().all()) TB_TRY_VOID(tool_work_of(c, layout.cache(), w, ids, ids_json, out));
    return out;
}

Result<std::vector<std::string>> files_named_by_work(db::Connection& c, const std::string& matter_id) {
    WorkLayout layout;
    Layout& l = layout.cache();
    const std::string ids_json = ids_text({matter_id});
    std::set<std::string> named;
    auto note = [&](const db::Row& r) {
        if (!r.is_null(0))
            if (std::string path = r.text(0); !path.empty()) named.insert(std::move(path));
    };
    for (const auto& w : works().all()) {
        TB_TRY(const std::vector<OwnedTable>* owned, owned_tables(c, l, w));
        for (const auto& t : *owned)
            for (const auto& col : t.columns) {
                const std::string rows = " FROM " + sql_name(t.name) + " WHERE " + matters_rows_where(t);
                if (is_path_column(col.name)) {
                    TB_TRY_VOID(c.query("SELECT " + sql_name(col.name) + rows, note, ids_json));
                } else if (is_json_column(col.name)) {
                    // Paths within the stored document, under keys named as a path column is.
                    TB_TRY_VOID(c.query("SELECT j.value FROM (SELECT " + sql_name(col.name) + " AS doc" + rows +
                                            ") AS d, json_tree(CASE WHEN json_valid(d.doc) THEN d.doc ELSE 'null' END) "
                                            "AS j WHERE j.type = 'text' AND (j.key = 'file_path' OR (j.key LIKE '%\\_path' "
                                            "ESCAPE '\\' AND j.key NOT LIKE 'is\\_%' ESCAPE '\\'))",
                                        note, ids_json));
                }
            }
    }
    return std::vector<std::string>(named.begin(), named.end());
}

namespace {

bool contains(std::string_view name, std::string_view part) { return name.find(part) != std::string_view::npos; }

// Why the column breaks the rule, or none.
std::optional<std::string> column_breach(const Column& col, const std::vector<ForeignKey>& keys) {
    const std::string& name = col.name;
    const std::string& type = col.type;
    for (const auto& fk : keys)
        if (fk.from == name && !is_key_column(name))
            return "points at rows of " + fk.parent + " but is not named id or *_id";
    if (is_key_column(name) && type != "TEXT" && type != "INTEGER" && !type.empty())
        return "is named as a key but holds " + type;
    if (ends_with(name, "_ids")) return "holds a list of keys but is not named *_ids_json";
    if (is_flag_column(name) && type != "INTEGER") return "is named as a flag but holds " + (type.empty() ? "any type" : type);
    const bool path_named = is_path_column(name);
    if (path_named && type != "TEXT") return "is named as a file path but holds " + (type.empty() ? "any type" : type);
    if (!path_named && !is_json_column(name) && !is_flag_column(name) &&
        (contains(name, "path") || contains(name, "folder") || ends_with(name, "_dir") || ends_with(name, "_file")))
        return "holds a file path but is not named *_path";
    if (is_json_column(name) && type != "TEXT") return "is named as JSON text but holds " + (type.empty() ? "any type" : type);
    return std::nullopt;
}

}  // namespace

Result<std::vector<std::string>> column_rule_breaches(db::Connection& c) {
    WorkLayout layout;
    Layout& l = layout.cache();
    std::set<std::string> tables;
    for (const auto& w : works().all()) {
        TB_TRY(const std::vector<OwnedTable>* owned, owned_tables(c, l, w));
        for (const auto& t : *owned) tables.insert(t.name);
    }
    std::vector<std::string> out;
    for (const auto& table : tables) {
        TB_TRY(auto cols, columns_of(c, l, table));
        TB_TRY(auto keys, foreign_keys_of(c, l, table));
        for (const auto& col : cols)
            if (auto why = column_breach(col, keys)) out.push_back(table + "." + col.name + ": " + *why);
    }
    return out;
}

bool is_matter_work_document(std::string_view text) {
    const Json v = Json::parse(text, nullptr, false);
    return v.is_object() && v.contains("matter_work_format");
}

std::vector<std::string> tools_sent_empty(const std::vector<std::string>& listed, const std::set<std::string>& sent) {
    std::vector<std::string> out;
    for (const auto& tool_id : listed)
        if (!sent.count(tool_id) && publishes_matter_work(tool_id) &&
            std::find(out.begin(), out.end(), tool_id) == out.end())
            out.push_back(tool_id);
    return out;
}

std::string empty_matter_work(std::string_view tool_id, const std::string& matter_id) {
    matter::MatterWorkDocument doc;
    doc.tool_id = std::string(tool_id);
    doc.matter_id = matter_id;
    return json::to_text(doc);
}

namespace {

// One work of a batch as it is being restored.
struct Incoming {
    const WorkToRestore* in = nullptr;
    Registered w;
    const std::vector<OwnedTable>* owned = nullptr;
    std::map<std::string, const OwnedTable*> by_name;
    matter::MatterWorkDocument doc;
    RowsOf referenced;
    std::map<std::string, std::vector<Json>> adding;  // firm-wide rows to add, by table
    PlacedDocuments documents;                          // the matter's documents here
    std::vector<std::string> renewals;                  // what the activity says of renewed values
};

// The matter's current documents here, by file name, and its files folder.
Result<PlacedDocuments> documents_here(db::Connection& c, const std::string& matter_id) {
    PlacedDocuments out;
    TB_TRY_VOID(c.query("SELECT file_name, file_path, id FROM matter_files WHERE matter_id = ?1 AND deleted_at IS NULL "
                        "AND is_current = 1 ORDER BY rowid",
                        [&](const db::Row& r) {
                            out.paths.emplace(r.text(0), r.text(1));
                            out.ids.emplace(r.text(0), r.text(2));
                        },
                        matter_id));
    return out;
}

// The data folder is the database file's.
std::string files_folder_here(db::Connection& c, const std::string& matter_id) {
    const char* file = sqlite3_db_filename(c.raw(), "main");
    if (!file || !*file) return {};
    return files::path_text(repo::matter_files_dir(std::filesystem::path(file).parent_path(), matter_id));
}

Result<Incoming> read_incoming(db::Connection& c, Layout& l, const WorkToRestore& in) {
    auto w = works().find(in.tool_id);
    if (!w) return AppError::validation("The tool " + std::string(in.tool_id) + " keeps no work of its own to restore");
    Incoming out;
    out.in = &in;
    if (in.document) {
        out.doc = *in.document;
    } else {
        auto parsed = json::from_text<matter::MatterWorkDocument>(in.document_text);
        if (!parsed.ok()) return unusable(in.tool_id, parsed.error().message());
        out.doc = std::move(parsed).value();
    }
    if (out.doc.tool_id != in.tool_id) return unusable(in.tool_id, "it holds the work of " + out.doc.tool_id);
    out.w = std::move(*w);
    TB_TRY(out.owned, owned_tables(c, l, out.w));
    for (const auto& t : *out.owned) out.by_name[t.name] = &t;
    for (const auto& [name, rows] : out.doc.tables) {
        auto t = out.by_name.find(name);
        if (t == out.by_name.end()) return unusable(in.tool_id, not_the_tools(l, out.w, name));
        TB_TRY_VOID(check_row_count(out.w, name, rows.size()));
        for (const auto& row : rows) {
            if (!row.is_object()) return unusable(in.tool_id, "a row of " + name + " is not an object");
            TB_TRY_VOID(check_row(out.w, name, t->second->columns, row));
        }
    }
    if (in.documents) {
        out.documents = *in.documents;
    } else {
        TB_TRY(out.documents, documents_here(c, in.matter_id));
    }
    if (out.documents.folder.empty()) out.documents.folder = files_folder_here(c, in.matter_id);
    return out;
}

// Which row ids of the batch are taken here by another matter's rows,
// decided before anything moves: one look-up a table for the whole batch. An
// id two matters of the batch both bring stays with the first.
Result<std::vector<std::map<std::string, std::string>>> taken_ids(db::Connection& c, std::vector<Incoming>& batch) {
    std::map<const OwnedTable*, std::set<std::string>> wanted;
    for (auto& b : batch)
        for (const auto& [name, rows] : b.doc.tables) {
            auto it = b.by_name.find(name);
            if (it == b.by_name.end() || !it->second->has_id) continue;
            for (const auto& row : rows)
                if (auto id = text_of(row, "id"); id && !id->empty()) wanted[it->second].insert(*id);
        }
    std::map<const OwnedTable*, std::map<std::string, Json>> held;  // id -> its `column` here
    for (const auto& [t, ids] : wanted) {
        auto& here = held[t];
        TB_TRY_VOID(c.query("SELECT id, " + sql_name(t->column) + " FROM " + sql_name(t->name) +
                                " WHERE id IN (SELECT value FROM json_each(?1))",
                            [&](const db::Row& r) { here.emplace(r.text(0), value_at(r, 1)); },
                            Json(std::vector<std::string>(ids.begin(), ids.end())).dump()));
    }
    std::map<const OwnedTable*, std::map<std::string, std::string>> claimed;  // id -> the batch's matter that has it
    std::vector<std::map<std::string, std::string>> out(batch.size());
    for (std::size_t i = 0; i < batch.size(); ++i) {
        Incoming& b = batch[i];
        const std::string& matter_id = b.in->matter_id;
        auto& new_ids = out[i];
        for (const auto& [name, rows] : b.doc.tables) {
            auto it = b.by_name.find(name);
            if (it == b.by_name.end() || !it->second->has_id) continue;
            const OwnedTable& t = *it->second;
            std::set<std::string> parent_keys;
            if (!t.parent_table.empty())
                if (auto parents = b.doc.tables.find(t.parent_table); parents != b.doc.tables.end())
                    for (const auto& p : parents->second)
                        if (auto key = text_of(p, t.parent_column)) parent_keys.insert(*key);
            for (const auto& row : rows) {
                auto id = text_of(row, "id");
                if (!id || id->empty() || new_ids.count(*id)) continue;
                bool ours = true;
                auto& claims = claimed[&t];
                if (auto claim = claims.find(*id); claim != claims.end()) {
                    ours = claim->second == matter_id;
                } else if (auto here = held[&t].find(*id); here != held[&t].end()) {
                    if (t.parent_table.empty()) {
                        const Json& v = here->second;
                        ours = (v.is_string() ? v.get<std::string>() : v.dump()) == matter_id;
                    } else {
                        TB_TRY(ours, belongs_to_matter(c, t, *id, matter_id, parent_keys));
                    }
                }
                if (ours) claims.emplace(*id, matter_id);
                else new_ids[*id] = db::new_uuid_v4();
            }
        }
    }
    return out;
}

// The last part of a stored path, whichever separator it was written with.
std::string stored_file_name(const std::string& path) {
    const auto cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// A stored path as it reads here: the matter's document of that name (or
// the one the row names), else where the file would be in the matter's
// folder here, so that the tool finds it missing.
std::string path_here(const std::string& stored, const PlacedDocuments& documents,
                      const std::optional<std::string>& document_name) {
    if (stored.empty()) return stored;
    if (auto carried = documents.by_path.find(stored); carried != documents.by_path.end()) return carried->second;
    if (document_name)
        if (auto placed = documents.paths.find(*document_name); placed != documents.paths.end()) return placed->second;
    const std::string name = stored_file_name(stored);
    if (auto placed = documents.paths.find(name); placed != documents.paths.end()) return placed->second;
    if (documents.folder.empty()) return stored;
    const std::filesystem::path folder(documents.folder);
    if (files::path_is_inside(folder, stored)) return stored;
    auto plain = files::plain_file_name(name);
    return files::path_text(folder / (plain && *plain == name ? name : std::string("missing-file")));
}

// The object's links to the matter's documents, pointed at the document of
// that name here; answers the name of the document it names.
std::optional<std::string> place_document_links(Json& object, const matter::MatterWorkDocument& doc,
                                                const PlacedDocuments& documents) {
    std::optional<std::string> named;
    for (auto& [key, value] : object.items())
        if (is_document_column(key) && value.is_string())
            if (auto file = doc.document_names.find(value.get<std::string>()); file != doc.document_names.end()) {
                named = file->second;
                if (auto here = documents.ids.find(file->second); here != documents.ids.end()) value = here->second;
            }
    return named;
}

// Within a stored JSON document (a bundle's sections and items), the paths
// and the links to the matter's documents take their places here too; the
// ids of the document's own entries are its own and stay.
void place_nested(Json& v, const matter::MatterWorkDocument& doc, const PlacedDocuments& documents) {
    if (v.is_array()) {
        for (auto& e : v) place_nested(e, doc, documents);
        return;
    }
    if (!v.is_object()) return;
    const std::optional<std::string> named = place_document_links(v, doc, documents);
    for (auto& [key, value] : v.items()) {
        if (value.is_string() && is_path_column(key)) value = path_here(value.get<std::string>(), documents, named);
        else if (value.is_structured()) place_nested(value, doc, documents);
    }
}

// Every row first takes the ids given here (a row's own, taken by another
// matter, and the firm-wide rows it points at, held here under ids of their
// own) and the paths of the files placed here, so that each row's link to
// another reads as written.
void place_row(Json& row, const matter::MatterWorkDocument& doc, const PlacedDocuments& documents,
               const std::map<std::string, std::string>& new_ids) {
    const std::optional<std::string> named = place_document_links(row, doc, documents);
    for (auto& [key, value] : row.items()) {
        if (!value.is_string() || is_document_column(key)) continue;
        if (is_key_column(key)) {
            if (auto moved = new_ids.find(value.get<std::string>()); moved != new_ids.end()) value = moved->second;
        } else if (is_path_column(key)) {
            value = path_here(value.get<std::string>(), documents, named);
        } else if (is_json_column(key)) {
            Json nested = Json::parse(value.get<std::string>(), nullptr, false);
            if (!nested.is_structured()) continue;
            // A list of ids (an invoice's time entries) follows the rows it names.
            if (ends_with(key, "_ids_json") && nested.is_array()) {
                bool moved_any = false;
                for (auto& e : nested)
                    if (e.is_string())
                        if (auto moved = new_ids.find(e.get<std::string>()); moved != new_ids.end()) {
                            e = moved->second;
                            moved_any = true;
                        }
                if (moved_any) value = nested.dump(-1, ' ', false, Json::error_handler_t::replace);
                continue;
            }
            const std::string before = nested.dump();
            place_nested(nested, doc, documents);
            if (nested.dump() != before) value = nested.dump(-1, ' ', false, Json::error_handler_t::replace);
        }
    }
}

void place_here(Incoming& b, const std::map<std::string, std::string>& new_ids) {
    for (auto& [name, rows] : b.doc.tables) {
        if (!b.by_name.count(name)) continue;
        for (auto& row : rows) place_row(row, b.doc, b.documents, new_ids);
    }
    for (auto& [name, rows] : b.adding)
        for (auto& row : rows) place_row(row, b.doc, b.documents, new_ids);
}

// Rows of one table with the same columns, from any of the batch's works.
struct RowGroup {
    const OwnedTable* table = nullptr;
    std::string tool_id;  // the first work's, for the error text
    std::vector<std::string> names;
    Json rows = Json::array();
};

// A stored value as the row's document holds it: text, a number, NULL, and
// a nested object or list as its JSON text.
int bind_stored(sqlite3_stmt* s, int i, const Json& v) {
    switch (v.type()) {
        case Json::value_t::null: return sqlite3_bind_null(s, i);
        case Json::value_t::boolean: return sqlite3_bind_int64(s, i, v.get<bool>() ? 1 : 0);
        case Json::value_t::number_integer: return sqlite3_bind_int64(s, i, v.get<std::int64_t>());
        case Json::value_t::number_unsigned: {
            const auto u = v.get<std::uint64_t>();
            if (u <= static_cast<std::uint64_t>(INT64_MAX)) return sqlite3_bind_int64(s, i, static_cast<std::int64_t>(u));
            return sqlite3_bind_double(s, i, static_cast<double>(u));
        }
        case Json::value_t::number_float: return sqlite3_bind_double(s, i, v.get<double>());
        case Json::value_t::string: {
            const auto& text = v.get_ref<const std::string&>();
            if (utf8::is_valid(text)) return db::bind_one(s, i, text);
            return db::bind_one(s, i, utf8::sanitize(text));
        }
        default: return db::bind_one(s, i, v.dump(-1, ' ', false, Json::error_handler_t::replace));
    }
}

// Writes the group's rows with one statement, prepared once and run for each
// row: each row is inserted, or (the row of that primary key being there,
// the matter's own) that row is brought in line with it; a row of that key
// another matter holds is never touched (the work is refused), nor is any
// other clash, which fails the statement. Only the columns this table has
// are written. Answers the rowids written. With a journal, the rows there
// are kept as they were first, and the rows written are noted.
Result<void> upsert_group(db::Connection& c, const RowGroup& g, std::set<std::int64_t>& written,
                          long_work::UndoJournal* journal = nullptr) {
    const OwnedTable& t = *g.table;
    const auto key = primary_key_of(t.columns);
    std::string cols, params, sets, target;
    for (std::size_t i = 0; i < g.names.size(); ++i) {
        const std::string name = sql_name(g.names[i]);
        if (i) {
            cols += ", ";
            params += ", ";
        }
        cols += name;
        params += "?" + std::to_string(i + 1);
        if (std::find(key.begin(), key.end(), g.names[i]) == key.end())
            sets += (sets.empty() ? "" : ", ") + name + " = excluded." + name;
    }
    for (const auto& k : key) target += (target.empty() ? "" : ", ") + sql_name(k);
    // A row of keys alone is still answered, so that it counts as written.
    if (sets.empty() && !key.empty()) sets = sql_name(key.front()) + " = excluded." + sql_name(key.front());
    // The row of that key is brought in line only while it is this matter's.
    const bool guarded = t.parent_table.empty() && has_column(t.columns, t.column);
    const std::string guard =
        guarded ? " WHERE " + sql_name(t.name) + "." + sql_name(t.column) + " IS excluded." + sql_name(t.column) : "";
    const std::string upsert = key.empty() ? "" : " ON CONFLICT(" + target + ") DO UPDATE SET " + sets + guard;
    const std::string sql =
        "INSERT INTO " + sql_name(t.name) + " (" + cols + ") VALUES (" + params + ")" + upsert + " RETURNING rowid";
    auto failed = [&](const AppError& e) {
        return AppError::database("Could not restore the " + g.tool_id + " rows of " + t.name + ": " + e.message());
    };
    if (journal && !key.empty()) {
        Json keys = Json::array();
        for (const auto& row : g.rows) {
            if (key.size() == 1) {
                keys.push_back(row.contains(key.front()) ? row.at(key.front()) : Json());
                continue;
            }
            Json values = Json::array();
            for (const auto& k : key) values.push_back(row.contains(k) ? row.at(k) : Json());
            keys.push_back(std::move(values));
        }
        std::string where;
        if (key.size() == 1) {
            where = sql_name(key.front()) + " IN (SELECT value FROM json_each(?1))";
        } else {
            std::string names, picks;
            for (std::size_t i = 0; i < key.size(); ++i) {
                names += (i ? ", " : "") + sql_name(key[i]);
                picks += std::string(i ? ", " : "") + "json_extract(value, '$[" + std::to_string(i) + "]')";
            }
            where = "(" + names + ") IN (SELECT " + picks + " FROM json_each(?1))";
        }
        TB_TRY_VOID(journal->keep(c, t.name, where, keys.dump(-1, ' ', false, Json::error_handler_t::replace)));
    }
    auto st = c.prepare(sql);
    if (!st.ok()) return failed(st.error());
    sqlite3_stmt* raw = st.value().raw();
    std::vector<std::int64_t> now_written;
    for (const auto& row : g.rows) {
        sqlite3_reset(raw);
        for (std::size_t i = 0; i < g.names.size(); ++i) {
            const auto it = row.find(g.names[i]);
            const int rc = bind_stored(raw, static_cast<int>(i + 1), it == row.end() ? Json() : *it);
            if (rc != SQLITE_OK) return failed(c.fail(raw));
        }
        bool answered = false;
        while (true) {
            auto more = st.value().step();
            if (!more.ok()) return failed(more.error());
            if (!more.value()) break;
            answered = true;
            now_written.push_back(sqlite3_column_int64(raw, 0));
        }
        if (!answered && !key.empty())
            return unusable(g.tool_id, "its row " + row_name(row, t.columns) + " of " + t.name +
                                           " is held here by another matter");
    }
    written.insert(now_written.begin(), now_written.end());
    if (journal) TB_TRY_VOID(journal->note_written(c, t.name, now_written));
    return {};
}

// The rowids of the table's rows of any of the matters.
Result<std::set<std::int64_t>> rows_of(db::Connection& c, const OwnedTable& t, const std::string& ids_json) {
    std::set<std::int64_t> out;
    TB_TRY_VOID(c.query("SELECT rowid FROM " + sql_name(t.name) + " WHERE " + matters_rows_where(t),
                        [&](const db::Row& r) { out.insert(r.int64(0)); }, ids_json));
    return out;
}

// The same for many tables with one statement: the matters' ids are read
// once, and each table's rows are looked up by them (found by a scan where
// no index leads to them). By the tables' places in `tables`.
Result<std::vector<std::set<std::int64_t>>> rows_of_each(db::Connection& c, const std::vector<const OwnedTable*>& tables,
                                                        const std::string& ids_json) {
    std::vector<std::set<std::int64_t>> out(tables.size());
    // Well within SQLite's limit on the parts of a compound statement.
    constexpr std::size_t kTablesAStatement = 200;
    for (std::size_t from = 0; from < tables.size(); from += kTablesAStatement) {
        const std::size_t to = std::min(tables.size(), from + kTablesAStatement);
        std::string sql = "WITH ids(id) AS MATERIALIZED (SELECT value FROM json_each(?1)) ";
        for (std::size_t i = from; i < to; ++i) {
            const OwnedTable& t = *tables[i];
            sql += (i > from ? " UNION ALL SELECT " : "SELECT ") + std::to_string(i) + ", t.rowid FROM ";
            if (!t.indexed)
                sql += sql_name(t.name) + " AS t WHERE t." + matters_rows_where(t);
            else if (t.parent_table.empty())
                sql += "ids JOIN " + sql_name(t.name) + " AS t ON t." + sql_name(t.column) + " = ids.id";
            else
                sql += "ids JOIN " + sql_name(t.parent_table) + " AS p ON p.matter_id = ids.id JOIN " + sql_name(t.name) +
                       " AS t ON t." + sql_name(t.column) + " = p." + sql_name(t.parent_column);
        }
        TB_TRY_VOID(c.query(sql, [&](const db::Row& r) { out[static_cast<std::size_t>(r.int64(0))].insert(r.int64(1)); },
                            ids_json));
    }
    return out;
}

}  // namespace

// Unique values the batch's rows have taken so far, by table, index and
// values: the key of the row that took them.
using Claims = std::map<std::string, std::string>;

// A unique key another row here already holds (an invoice number, the
// running timer of a profile) never turns the row into an update of that
// one. A row of this matter that the document no longer holds gives way to
// the arriving one, as an edit where the copy was made would have it; a
// declared value is renewed (the next free number here, which the
// matter's activity records), and a row of which this installation keeps its
// own is left out. Any other clash refuses the work. Answers whether the row
// is written.
// The work a row being settled belongs to.
struct Settling {
    const Registered& w;
    const std::string& matter_id;
    std::vector<std::string>& renewals;  // what the matter's activity says of renewed values
    // Whether the matter's row here (its key's text, its rowid) is one the
    // work brings or has written, which never gives way.
    std::function<Result<bool>(const std::string& key, std::int64_t rowid)> arriving;
    long_work::UndoJournal* journal = nullptr;  // keeps a row that gives way
};

Result<bool> settle_unique_values(db::Connection& c, Layout& l, const Settling& b, const OwnedTable& t, Json& row,
                                  Claims& claimed) {
    TB_TRY(auto uniques, unique_indexes_of(c, l, t.name));
    if (uniques.empty()) return true;
    const auto key = primary_key_of(t.columns);
    std::string own_key;
    for (const auto& k : key)
        if (auto it = row.find(k); it != row.end()) own_key += key_text(*it) + "\x1f";
    const std::string ids_json = Json(std::vector<std::string>{b.matter_id}).dump();
    for (const auto& u : uniques) {
        for (int attempt = 0;; ++attempt) {
            bool all_there = true;
            Json values = Json::array();
            for (const auto& col : u.columns) {
                if (!row.contains(col) || row.at(col).is_null()) all_there = false;
                else values.push_back(row.at(col));
            }
            if (!all_there) break;  // absent values never clash
            TB_TRY(bool applies, row_meets(c, t.columns, u.where, row));
            if (!applies) break;
            const std::string claim = t.name + "\x1f" + Json(u.columns).dump() + "\x1f" + values.dump();
            bool clash = false;
            if (auto taken = claimed.find(claim); taken != claimed.end()) clash = taken->second != own_key;
            if (!clash) {
                TB_TRY(auto here, row_here_like(c, t.name, t.columns, u.columns, u.where, row, false));
                if (here) {
                    TB_TRY(auto mine, c.scalar_int("SELECT COUNT(*) FROM " + sql_name(t.name) + " WHERE rowid = ?2 AND " +
                                                       matters_rows_where(t),
                                                   ids_json, here->rowid));
                    bool gives_way = mine > 0;
                    if (gives_way) {
                        TB_TRY(const bool arrives, b.arriving(key_text(here->key), here->rowid));
                        gives_way = !arrives;
                    }
                    if (gives_way) {
                        if (b.journal)
                            TB_TRY_VOID(b.journal->keep(c, t.name, "rowid = CAST(?1 AS INTEGER)",
                                                        std::to_string(here->rowid)));
                        TB_TRY_VOID(c.execute("DELETE FROM " + sql_name(t.name) + " WHERE rowid = ?1", here->rowid));
                    } else {
                        clash = true;
                    }
                }
            }
            if (!clash) {
                claimed[claim] = own_key;
                break;
            }
            const OwnedRenewal* renewal = nullptr;
            for (const auto& r : b.w.renewed)
                if (r.table == t.name && std::find(u.columns.begin(), u.columns.end(), r.column) != u.columns.end())
                    renewal = &r;
            if (renewal && renewal->renew && attempt < 1000) {
                const std::string was = key_text(row.at(renewal->column));
                // The row as this installation already holds it keeps the value it has here.
                std::optional<Json> held;
                if (key.size() == 1 && row.contains(key.front())) {
                    TB_TRY(held, c.query_opt<Json>("SELECT " + sql_name(renewal->column) + " FROM " + sql_name(t.name) +
                                                       " WHERE " + sql_name(key.front()) + " = ?1",
                                                   [](const db::Row& r) { return value_at(r, 0); },
                                                   key_text(row.at(key.front()))));
                }
                if (attempt == 0 && held && !held->is_null() && *held != row.at(renewal->column)) {
                    row[renewal->column] = *held;
                    continue;
                }
                TB_TRY(std::string next, renewal->renew(c));
                row[renewal->column] = next;
                b.renewals.push_back(std::string(renewal->label) + " " + was +
                                     " is already used by another matter here; this matter's arrived as " + next);
                continue;
            }
            if (b.w.kept_here.count(t.name)) return false;
            std::string held_values;
            for (std::size_t i = 0; i < u.columns.size(); ++i)
                held_values += (i ? ", " : "") + column_label(u.columns[i]) + " " + key_text(values[i]);
            return unusable(b.w.tool_id, "its row " + row_name(row, t.columns) + " of " + t.name + " holds " +
                                             held_values + ", which another row here already holds");
        }
    }
    return true;
}

Result<RestoredWork> restore_matter_works(db::Connection& c, std::span<const WorkToRestore> works_in,
                                          WorkLayout& layout) {
    Layout& l = layout.cache();
    RestoredWork done;
    std::vector<Incoming> batch;
    batch.reserve(works_in.size());
    // A tool that keeps nothing for a matter brings no rows: it only has the
    // matter's rows here removed, below.
    std::vector<const WorkToRestore*> emptied;
    for (const auto& in : works_in) {
        if (in.keeps_nothing) {
            emptied.push_back(&in);
            continue;
        }
        TB_TRY(Incoming b, read_incoming(c, l, in));
        batch.push_back(std::move(b));
    }
    TB_TRY(auto new_ids, taken_ids(c, batch));
    for (std::size_t i = 0; i < batch.size(); ++i) {
        Incoming& b = batch[i];
        done.new_ids += static_cast<std::int64_t>(new_ids[i].size());
        // The firm-wide rows held here under ids of their own are pointed at.
        std::map<std::string, std::string> repointed;
        TB_TRY_VOID(match_referenced(c, l, b.w, *b.owned, b.doc, b.adding, repointed));
        for (auto& [from, to] : repointed) new_ids[i].emplace(from, to);
        place_here(b, new_ids[i]);
    }

    // The rows are written in any order; their links are checked once all are in.
    TB_TRY_VOID(c.exec_batch("PRAGMA defer_foreign_keys = ON"));
    std::vector<RowGroup> groups;
    std::map<std::pair<const OwnedTable*, std::vector<std::string>>, std::size_t> group_at;
    Claims claimed;
    for (auto& b : batch) {
        const std::string& matter_id = b.in->matter_id;
        TB_TRY(b.referenced, add_referenced(c, l, b.w, b.adding));
        for (auto& [name, rows] : b.doc.tables) {
            auto it = b.by_name.find(name);
            if (it == b.by_name.end()) continue;
            const OwnedTable& t = *it->second;
            std::set<std::string> arriving_keys;
            if (const auto key = primary_key_of(t.columns); key.size() == 1)
                for (const auto& row : rows)
                    if (auto k = row.find(key.front()); k != row.end()) arriving_keys.insert(key_text(*k));
            const std::set<std::string> parents =
                t.parent_table.empty() ? std::set<std::string>{} : keys_in(b.doc, t.parent_table, t.parent_column);
            for (auto& row : rows) {
                // Whatever the document says, its rows are this matter's: a row
                // that hangs from another row must hang from one of this matter's.
                if (t.parent_table.empty()) {
                    row[t.column] = matter_id;
                } else {
                    auto link = text_of(row, t.column);
                    TB_TRY(bool ours, link ? hangs_from_matter(c, t, *link, matter_id, parents) : Result<bool>(false));
                    if (!ours) return unusable(b.w.tool_id, "a row of " + name + " belongs to no row of this matter");
                }
                const Settling settling{b.w, matter_id, b.renewals,
                                        [&](const std::string& key, std::int64_t) -> Result<bool> {
                                            return arriving_keys.count(key) > 0;
                                        }};
                TB_TRY(bool kept, settle_unique_values(c, l, settling, t, row, claimed));
                if (!kept) continue;
                ++done.rows;
                std::vector<std::string> names;
                for (const auto& col : t.columns)
                    if (row.contains(col.name)) names.push_back(col.name);
                if (names.empty()) continue;
                auto key = std::make_pair(&t, names);
                auto at = group_at.find(key);
                if (at == group_at.end()) {
                    at = group_at.emplace(std::move(key), groups.size()).first;
                    groups.push_back(RowGroup{&t, b.w.tool_id, std::move(names)});
                }
                groups[at->second].rows.push_back(std::move(row));
            }
        }
    }
    std::map<const OwnedTable*, std::set<std::int64_t>> written;
    for (const auto& g : groups) TB_TRY_VOID(upsert_group(c, g, written[g.table]));
    for (const auto& b : batch) {
        if (b.doc.summary_json)
            TB_TRY_VOID(repo::store_tool_text(c, b.in->matter_id, b.w.tool_id, *b.doc.summary_json));
        for (const auto& said : b.renewals)
            TB_TRY_VOID(repo::record_matter_activity(c, b.in->matter_id, std::nullopt, "value_renewed", said, std::nullopt));
    }

    // By tool: the matters of the batch, and those whose rows the package
    // replaces (a row deleted where the newer copy was made goes here too).
    struct OfTool {
        const std::vector<OwnedTable>* owned = nullptr;
        std::vector<std::string> matters, replaced;  // `matters`: those whose work brought rows to check
        std::set<std::string> tables;                // the tables the works hold rows of
    };
    std::map<std::string, OfTool> by_tool;
    for (const auto& b : batch) {
        OfTool& t = by_tool[b.w.tool_id];
        t.owned = b.owned;
        t.matters.push_back(b.in->matter_id);
        if (b.in->replaces) t.replaced.push_back(b.in->matter_id);
        for (const auto& [name, rows] : b.doc.tables)
            if (b.by_name.count(name)) t.tables.insert(name);
    }
    for (const WorkToRestore* in : emptied) {
        const std::string tool_id(in->tool_id);
        auto at = by_tool.find(tool_id);
        if (at == by_tool.end()) {
            auto w = works().find(tool_id);
            if (!w) return AppError::validation("The tool " + tool_id + " keeps no work of its own to restore");
            TB_TRY(const std::vector<OwnedTable>* owned, owned_tables(c, l, *w));
            at = by_tool.emplace(tool_id, OfTool{owned, {}, {}, {}}).first;
        }
        if (in->replaces) at->second.replaced.push_back(in->matter_id);
    }
    // Which rows go is settled before any goes: a row hanging from one of
    // the matter's rows is found through that row.
    // The tables of all the tools that replace the same matters are read together.
    std::vector<std::tuple<std::string, const OwnedTable*, std::vector<std::int64_t>>> unheld;  // tool, table, rowids
    {
        std::map<std::string, std::vector<std::pair<std::string, const OwnedTable*>>> by_matters;  // ids -> tool, table
        std::vector<std::string> order;
        for (const auto& [tool_id, t] : by_tool) {
            if (t.replaced.empty()) continue;
            const std::string ids_json = Json(t.replaced).dump();
            auto& tables = by_matters[ids_json];
            if (tables.empty()) order.push_back(ids_json);
            for (const auto& table : *t.owned) tables.emplace_back(tool_id, &table);
        }
        for (const auto& ids_json : order) {
            const auto& tables = by_matters[ids_json];
            std::vector<const OwnedTable*> read;
            for (const auto& [tool_id, table] : tables) read.push_back(table);
            TB_TRY(auto rows, rows_of_each(c, read, ids_json));
            for (std::size_t i = 0; i < tables.size(); ++i) {
                const auto& kept = written[tables[i].second];
                std::vector<std::int64_t> gone;
                for (auto row : rows[i])
                    if (!kept.count(row)) gone.push_back(row);
                if (!gone.empty()) unheld.emplace_back(tables[i].first, tables[i].second, std::move(gone));
            }
        }
    }
    for (const auto& [tool_id, table, gone] : unheld) {
        auto removed = c.execute("DELETE FROM " + sql_name(table->name) + " WHERE rowid IN (SELECT value FROM json_each(?1))",
                                 Json(gone).dump());
        if (!removed.ok())
            return AppError::database("Could not restore the " + tool_id + " rows of " + table->name + ": " +
                                      removed.error().message());
    }

    // Checked here, not left to the commit: a document that cannot stand is
    // refused with its reason and takes nothing else with it.
    for (const auto& [tool_id, t] : by_tool) {
        if (t.matters.empty()) continue;
        const std::string ids_json = Json(t.matters).dump();
        for (const auto& table : *t.owned) {
            if (!t.tables.count(table.name)) continue;
            TB_TRY(auto rows, rows_of(c, table, ids_json));
            TB_TRY_VOID(check_links(c, l, tool_id, table.name, rows));
        }
    }
    std::map<std::string, std::pair<std::string, std::set<std::int64_t>>> referenced;  // table -> tool, rowids
    for (const auto& b : batch)
        for (const auto& [table, rows] : b.referenced) {
            auto& r = referenced.emplace(table, std::make_pair(b.w.tool_id, std::set<std::int64_t>{})).first->second;
            r.second.insert(rows.begin(), rows.end());
        }
    for (const auto& [table, r] : referenced) TB_TRY_VOID(check_links(c, l, r.first, table, r.second));
    return done;
}

Result<RestoredWork> restore_matter_work(db::Connection& c, std::string_view tool_id, const std::string& matter_id,
                                         std::string_view document_text, const PlacedDocuments& documents,
                                         WorkLayout* layout, bool replaces) {
    std::optional<WorkLayout> own_layout;
    if (!layout) layout = &own_layout.emplace();
    const WorkToRestore one{tool_id, matter_id, document_text, &documents, replaces};
    return restore_matter_works(c, std::span<const WorkToRestore>(&one, 1), *layout);
}

// ---- a work restored in pieces -------------------------------------------------

struct WorkInPieces::State {
    Registered w;
    std::string matter_id;
    std::string ids_json;  // [matter id]
    bool replaces = false;
    Layout& l;
    const std::vector<OwnedTable>* owned = nullptr;
    std::map<std::string, const OwnedTable*> by_name;
    std::map<std::string, std::size_t> counts;  // rows checked, by table
    std::size_t rows = 0;
    // The document less its rows; what its rows point at here.
    matter::MatterWorkDocument doc;
    PlacedDocuments documents;
    std::map<std::string, std::string> new_ids;
    // The document's keys in the tables a linked table hangs from, by
    // table and column (as they arrive here, once checked).
    std::map<std::pair<std::string, std::string>, std::set<std::string>> parent_keys;
    // Ids of linked rows that a row here holds: whether it is the matter's
    // is known once every parent has been seen.
    std::vector<std::pair<const OwnedTable*, std::string>> linked_ids;
    std::map<std::string, std::vector<Json>> adding;  // firm-wide rows to add, by table
    bool referenced_added = false;
    RowsOf referenced;  // the firm-wide rows added, written without a journal
    Claims claimed;
    std::vector<std::string> renewals;
    std::set<std::string> tables_written;
    // Written without a journal (in the caller's one transaction), by table.
    std::map<const OwnedTable*, std::set<std::int64_t>> written;
    bool keys_deferred = false;

    State(Layout& layout) : l(layout) {}

    Result<void> own_tables(db::Connection& c) {
        if (owned) return {};
        TB_TRY(owned, owned_tables(c, l, w));
        for (const auto& t : *owned) by_name[t.name] = &t;
        return {};
    }
    AppError refused(const std::string& why) const { return unusable(w.tool_id, why); }
};

WorkInPieces::WorkInPieces(std::string_view tool_id, std::string matter_id, bool replaces, WorkLayout& layout)
    : state_(std::make_unique<State>(layout.cache())) {
    State& s = *state_;
    if (auto w = works().find(tool_id)) s.w = std::move(*w);
    else s.w.tool_id = std::string(tool_id);
    s.matter_id = std::move(matter_id);
    s.ids_json = Json(std::vector<std::string>{s.matter_id}).dump();
    s.replaces = replaces;
}

WorkInPieces::~WorkInPieces() = default;

std::size_t WorkInPieces::rows() const {
    std::size_t n = state_->rows;
    for (const auto& [table, rows] : state_->doc.referenced) n += rows.size();
    return n;
}

Result<void> WorkInPieces::check(db::Connection& reader, const std::string& table, std::vector<Json>& rows) {
    State& s = *state_;
    if (s.w.prefix.empty()) return AppError::validation("The tool " + s.w.tool_id + " keeps no work of its own to restore");
    TB_TRY_VOID(s.own_tables(reader));
    auto it = s.by_name.find(table);
    if (it == s.by_name.end()) return s.refused(not_the_tools(s.l, s.w, table));
    const OwnedTable& t = *it->second;
    std::size_t& counted = s.counts[table];
    counted += rows.size();
    s.rows += rows.size();
    TB_TRY_VOID(check_row_count(s.w, table, counted));
    for (const auto& row : rows) {
        if (!row.is_object()) return s.refused("a row of " + table + " is not an object");
        TB_TRY_VOID(check_row(s.w, table, t.columns, row));
    }
    // The keys a linked table's rows may hang from.
    for (const auto& other : *s.owned)
        if (other.parent_table == table)
            for (const auto& row : rows)
                if (auto key = text_of(row, other.parent_column))
                    s.parent_keys[{table, other.parent_column}].insert(*key);
    if (!t.has_id) return {};
    // Ids another matter's rows hold here take new ones, decided before any
    // piece is written, so that every piece names the others' rows alike.
    std::vector<std::string> ids;
    for (const auto& row : rows)
        if (auto id = text_of(row, "id"); id && !id->empty()) ids.push_back(*id);
    if (ids.empty()) return {};
    std::vector<std::pair<std::string, Json>> held;
    TB_TRY_VOID(reader.query("SELECT id, " + sql_name(t.column) + " FROM " + sql_name(t.name) +
                                 " WHERE id IN (SELECT value FROM json_each(?1))",
                             [&](const db::Row& r) { held.emplace_back(r.text(0), value_at(r, 1)); }, Json(ids).dump()));
    for (const auto& [id, owner] : held) {
        if (!t.parent_table.empty()) {
            s.linked_ids.emplace_back(&t, id);
        } else if (key_text(owner) != s.matter_id) {
            s.new_ids.emplace(id, db::new_uuid_v4());
        }
    }
    return {};
}

Result<void> WorkInPieces::checked(db::Connection& reader, matter::MatterWorkDocument header,
                                   const PlacedDocuments& documents) {
    State& s = *state_;
    if (s.w.prefix.empty()) return AppError::validation("The tool " + s.w.tool_id + " keeps no work of its own to restore");
    if (header.tool_id != s.w.tool_id) return s.refused("it holds the work of " + header.tool_id);
    TB_TRY_VOID(s.own_tables(reader));
    s.doc = std::move(header);
    s.doc.tables.clear();
    s.documents = documents;
    if (s.documents.folder.empty()) s.documents.folder = files_folder_here(reader, s.matter_id);
    for (const auto& [t, id] : s.linked_ids) {
        const auto& keys = s.parent_keys[{t->parent_table, t->parent_column}];
        TB_TRY(bool ours, belongs_to_matter(reader, *t, id, s.matter_id, keys));
        if (!ours) s.new_ids.emplace(id, db::new_uuid_v4());
    }
    s.linked_ids.clear();
    // The parents' keys as their rows arrive here.
    for (auto& [at, keys] : s.parent_keys) {
        std::set<std::string> placed;
        for (const auto& key : keys) {
            auto moved = s.new_ids.find(key);
            placed.insert(moved == s.new_ids.end() ? key : moved->second);
        }
        keys = std::move(placed);
    }
    std::map<std::string, std::string> repointed;
    TB_TRY_VOID(match_referenced(reader, s.l, s.w, *s.owned, s.doc, s.adding, repointed));
    for (auto& [from, to] : repointed) s.new_ids.emplace(from, to);
    for (auto& [name, rows] : s.adding)
        for (auto& row : rows) place_row(row, s.doc, s.documents, s.new_ids);
    return {};
}

Result<void> WorkInPieces::write(db::Connection& c, const std::string& table, std::vector<Json>& rows,
                                 long_work::UndoJournal* journal) {
    State& s = *state_;
    TB_TRY_VOID(s.own_tables(c));
    if (!journal && !s.keys_deferred) {
        // In one transaction the links are checked once every row is in.
        TB_TRY_VOID(c.exec_batch("PRAGMA defer_foreign_keys = ON"));
        s.keys_deferred = true;
    }
    if (!s.referenced_added) {
        TB_TRY(s.referenced, add_referenced(c, s.l, s.w, s.adding, journal));
        s.referenced_added = true;
    }
    auto it = s.by_name.find(table);
    if (it == s.by_name.end()) return s.refused(not_the_tools(s.l, s.w, table));
    const OwnedTable& t = *it->second;
    s.tables_written.insert(table);
    for (auto& row : rows) place_row(row, s.doc, s.documents, s.new_ids);
    std::set<std::string> arriving_keys;
    const auto key = primary_key_of(t.columns);
    if (key.size() == 1)
        for (const auto& row : rows)
            if (auto k = row.find(key.front()); k != row.end()) arriving_keys.insert(key_text(*k));
    std::set<std::int64_t>& written = s.written[&t];
    // A row of the matter here gives way to an arriving one, unless it
    // arrives too or a piece before wrote it.
    const Settling settling{s.w, s.matter_id, s.renewals,
                            [&](const std::string& k, std::int64_t rowid) -> Result<bool> {
                                if (arriving_keys.count(k) || written.count(rowid)) return true;
                                if (!journal) return false;
                                return journal->holds_row(c, t.name, rowid);
                            },
                            journal};
    const std::set<std::string> no_keys;
    const std::set<std::string>& parents =
        t.parent_table.empty() ? no_keys : s.parent_keys[{t.parent_table, t.parent_column}];
    std::vector<RowGroup> groups;
    std::map<std::vector<std::string>, std::size_t> group_at;
    for (auto& row : rows) {
        if (t.parent_table.empty()) {
            row[t.column] = s.matter_id;
        } else {
            auto link = text_of(row, t.column);
            TB_TRY(bool ours, link ? hangs_from_matter(c, t, *link, s.matter_id, parents) : Result<bool>(false));
            if (!ours) return s.refused("a row of " + table + " belongs to no row of this matter");
        }
        TB_TRY(bool kept, settle_unique_values(c, s.l, settling, t, row, s.claimed));
        if (!kept) continue;
        std::vector<std::string> names;
        for (const auto& col : t.columns)
            if (row.contains(col.name)) names.push_back(col.name);
        if (names.empty()) continue;
        auto at = group_at.find(names);
        if (at == group_at.end()) {
            at = group_at.emplace(names, groups.size()).first;
            groups.push_back(RowGroup{&t, s.w.tool_id, std::move(names)});
        }
        groups[at->second].rows.push_back(std::move(row));
    }
    for (const auto& g : groups) {
        std::set<std::int64_t> now;
        TB_TRY_VOID(upsert_group(c, g, now, journal));
        // Without a journal the rows written are remembered here; with one,
        // the journal remembers them.
        if (!journal) written.insert(now.begin(), now.end());
    }
    return {};
}

Result<WorkInPieces::Unheld> WorkInPieces::unheld(db::Connection& reader, const long_work::UndoJournal& journal) {
    State& s = *state_;
    Unheld out;
    if (!s.replaces) return out;
    TB_TRY_VOID(s.own_tables(reader));
    for (const auto& t : *s.owned) {
        // The matter's rows no piece wrote: gone where the newer copy was made.
        std::vector<std::int64_t> gone;
        TB_TRY_VOID(reader.query("SELECT c.rowid FROM " + sql_name(t.name) + " AS c WHERE c." + matters_rows_where(t) +
                                     " AND NOT " + journal.holds(t.name, "c", 2),
                                 [&](const db::Row& r) { gone.push_back(r.int64(0)); }, s.ids_json, journal.run_id()));
        if (!gone.empty()) out.emplace_back(t.name, std::move(gone));
    }
    return out;
}

Result<void> WorkInPieces::remove(db::Connection& c, long_work::UndoJournal& journal, const std::string& table,
                                  std::span<const std::int64_t> rowids) {
    State& s = *state_;
    const std::string list = Json(std::vector<std::int64_t>(rowids.begin(), rowids.end())).dump();
    TB_TRY_VOID(journal.keep(c, table, "rowid IN (SELECT value FROM json_each(?1))", list));
    auto removed = c.execute("DELETE FROM " + sql_name(table) + " WHERE rowid IN (SELECT value FROM json_each(?1))", list);
    if (!removed.ok())
        return AppError::database("Could not restore the " + s.w.tool_id + " rows of " + table + ": " +
                                  removed.error().message());
    return {};
}

Result<void> WorkInPieces::check_links(db::Connection& c, const long_work::UndoJournal* journal) {
    State& s = *state_;
    TB_TRY_VOID(s.own_tables(c));
    // Pieces written with a journal lay their rows before the matter's own
    // row, which the work's last transaction writes.
    const std::string_view skipped = journal ? std::string_view("matters") : std::string_view();
    for (const auto& t : *s.owned) {
        if (!s.tables_written.count(t.name)) continue;
        const OurRows ours{"c." + matters_rows_where(t), s.ids_json, [&](std::int64_t rowid) {
                               auto n = c.scalar_int("SELECT COUNT(*) FROM " + sql_name(t.name) + " AS c WHERE c.rowid = ?2 "
                                                     "AND c." + matters_rows_where(t),
                                                     s.ids_json, rowid);
                               return n.ok() && n.value() > 0;
                           }};
        TB_TRY_VOID(check_links_of(c, s.l, s.w.tool_id, t.name, ours, skipped));
    }
    if (journal) {
        for (const auto& [table, rows] : s.adding) {
            const OurRows ours{journal->holds(table, "c", 1), journal->run_id(), [&](std::int64_t rowid) {
                                   auto held = journal->holds_row(c, table, rowid);
                                   return held.ok() && held.value();
                               }};
            TB_TRY_VOID(check_links_of(c, s.l, s.w.tool_id, table, ours, skipped));
        }
    } else {
        for (const auto& [table, rows] : s.referenced)
            if (!rows.empty()) TB_TRY_VOID(check_links_of(c, s.l, s.w.tool_id, table, rows_in(rows)));
    }
    return {};
}

Result<RestoredWork> WorkInPieces::finish(db::Connection& c, long_work::UndoJournal* journal) {
    State& s = *state_;
    TB_TRY_VOID(s.own_tables(c));
    if (!s.referenced_added) {
        // A work of no rows still brings its firm-wide rows.
        TB_TRY(s.referenced, add_referenced(c, s.l, s.w, s.adding, journal));
        s.referenced_added = true;
    }
    if (!journal) {
        // In the one transaction: the rows the newer copy no longer holds go,
        // then every link is checked, as restore_matter_works does.
        if (s.replaces)
            for (const auto& t : *s.owned) {
                TB_TRY(auto rows, rows_of(c, t, s.ids_json));
                const auto& kept = s.written[&t];
                std::vector<std::int64_t> gone;
                for (auto row : rows)
                    if (!kept.count(row)) gone.push_back(row);
                if (gone.empty()) continue;
                auto removed = c.execute("DELETE FROM " + sql_name(t.name) +
                                             " WHERE rowid IN (SELECT value FROM json_each(?1))",
                                         Json(gone).dump());
                if (!removed.ok())
                    return AppError::database("Could not restore the " + s.w.tool_id + " rows of " + t.name + ": " +
                                              removed.error().message());
            }
        TB_TRY_VOID(check_links(c, nullptr));
    }
    if (s.doc.summary_json) TB_TRY_VOID(repo::store_tool_text(c, s.matter_id, s.w.tool_id, *s.doc.summary_json));
    for (const auto& said : s.renewals)
        TB_TRY_VOID(repo::record_matter_activity(c, s.matter_id, std::nullopt, "value_renewed", said, std::nullopt));
    RestoredWork done;
    done.rows = static_cast<std::int64_t>(s.rows);
    done.new_ids = static_cast<std::int64_t>(s.new_ids.size());
    return done;
}

Result<void> write_works_in_pieces(AppState& state, long_work::UndoJournal& journal,
                                   std::span<WorkInPieces* const> works, std::size_t piece, const PieceStream& stream,
                                   const std::function<Result<void>(db::Connection&)>& before_first) {
    const LongWork long_work;
    const db::ManyShortWrites many;
    // One transaction under the writer: `body(c)` answers whether there is
    // more to write, and is asked again while the piece's time lasts.
    auto in_a_piece = [&](const std::function<Result<bool>(db::Connection&)>& body) -> Result<bool> {
        bool more = false;
        {
            TB_TRY(auto db, state.lock_db());
            // A row may come before one it points at; the links are checked
            // once every piece is in, and no cascade removes a row the
            // journal did not keep.
            long_work::ForeignKeysOff off(db.conn());
            TB_TRY_VOID(off.status());
            TB_TRY_VOID(db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<void> {
                if (!journal.started()) TB_TRY_VOID(before_first(c));
                TB_TRY_VOID(journal.start(c));
                const auto started = std::chrono::steady_clock::now();
                do {
                    TB_TRY(more, body(c));
                } while (more && std::chrono::steady_clock::now() - started < kWritePiece);
                return {};
            }));
        }
        hold_points::reach(long_work::kPieceCommittedHold);
        return more;
    };
    // The rows a few at a time, so that a piece ends soon after its time.
    constexpr std::size_t kRowsAStep = 16;
    TB_TRY_VOID(stream([&](std::size_t work, const std::string& table, std::vector<Json>& rows) -> Result<void> {
        std::size_t next = 0;
        for (bool more = !rows.empty(); more;) {
            TB_TRY(more, in_a_piece([&](db::Connection& c) -> Result<bool> {
                const std::size_t to = std::min(rows.size(), next + kRowsAStep);
                std::vector<Json> step(std::make_move_iterator(rows.begin() + static_cast<std::ptrdiff_t>(next)),
                                       std::make_move_iterator(rows.begin() + static_cast<std::ptrdiff_t>(to)));
                TB_TRY_VOID(works[work]->write(c, table, step, &journal));
                next = to;
                return next < rows.size();
            }));
        }
        return {};
    }));
    for (WorkInPieces* w : works) {
        WorkInPieces::Unheld gone;
        {
            TB_TRY(auto reader, read_db(state));
            TB_TRY(gone, w->unheld(reader.conn(), journal));
        }
        for (const auto& [table, rowids] : gone)
            for (std::size_t from = 0; from < rowids.size(); from += piece) {
                const auto part = std::span(rowids).subspan(from, std::min(piece, rowids.size() - from));
                TB_TRY_VOID(in_a_piece([&](db::Connection& c) -> Result<bool> {
                    TB_TRY_VOID(w->remove(c, journal, table, part));
                    return false;
                }));
            }
    }
    TB_TRY(auto reader, read_db(state));
    for (WorkInPieces* w : works) TB_TRY_VOID(w->check_links(reader.conn(), &journal));
    return {};
}

}  // namespace tb::published
