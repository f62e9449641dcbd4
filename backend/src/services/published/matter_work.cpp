#include "services/published/matter_work.hpp"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <span>
#include <tuple>

#include <nlohmann/json.hpp>

#include "base/registry.hpp"
#include "base/utf8.hpp"
#include "db/app_meta.hpp"
#include "json/json.hpp"
#include "records/matter/matter_work.hpp"
#include "repositories/sqlite/tool_data.hpp"

namespace tb::published {

namespace {

using Json = nlohmann::json;

struct OwnedLink {
    std::string table, column, parent_table, parent_column;
};
struct Registered {
    std::string tool_id;
    std::string prefix;
    std::vector<OwnedLink> linked;
};

RegistryOf<Registered>& works() {
    static RegistryOf<Registered> r;
    return r;
}

// `text` between `quote` marks, each one inside doubled.
std::string quoted(std::string_view text, char quote) {
    std::string out(1, quote);
    for (char ch : text) {
        if (ch == quote) out += quote;
        out += ch;
    }
    return out + quote;
}

// Table and column names come from this database's own schema, never from a
// document; quoting them still keeps any name one identifier.
std::string sql_name(std::string_view name) { return quoted(name, '"'); }

// A text as an SQL literal: the JSON paths of a statement are built from
// column names, quoted as any text would be.
std::string sql_text(std::string_view text) { return quoted(text, '\''); }

bool is_key_column(std::string_view name) {
    return name == "id" || (name.size() > 3 && name.substr(name.size() - 3) == "_id");
}
bool is_document_column(std::string_view name) {
    return name.size() >= 14 && name.substr(name.size() - 14) == "matter_file_id";
}
bool is_path_column(std::string_view name) {
    return name == "file_path" || (name.size() > 5 && name.substr(name.size() - 5) == "_path");
}

struct Column {
    std::string name;
    bool primary_key = false;
};

Result<std::vector<Column>> read_columns(db::Connection& c, const std::string& table) {
    std::vector<Column> out;
    TB_TRY_VOID(c.query("PRAGMA table_info(" + sql_name(table) + ")",
                        [&](const db::Row& r) { out.push_back(Column{r.text(1), r.int64(5) > 0}); }));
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
};

}  // namespace

// What a run has read of the schema, by table and by tool.
struct WorkLayout::Cache {
    std::optional<std::vector<std::string>> table_names;
    std::map<std::string, std::vector<Column>> columns;
    std::map<std::string, std::vector<ForeignKey>> keys;
    std::map<std::string, std::vector<OwnedTable>> owned;        // by tool id
    std::map<std::string, std::set<std::string>> referenced;     // by tool id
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

Result<std::vector<OwnedTable>> read_owned_tables(db::Connection& c, Layout& layout, const Registered& w) {
    if (!layout.table_names) {
        std::vector<std::string> all;
        TB_TRY_VOID(c.query("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name",
                            [&](const db::Row& r) { all.push_back(r.text(0)); }));
        layout.table_names = std::move(all);
    }
    const std::vector<std::string>& names = *layout.table_names;
    std::vector<OwnedTable> out;
    auto add = [&](OwnedTable t) -> Result<void> {
        TB_TRY(t.columns, columns_of(c, layout, t.name));
        if (!has_column(t.columns, t.column)) return {};
        t.has_id = has_column(t.columns, "id");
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

Result<void> bind_value(db::Statement& s, int index, const Json& v) {
    if (v.is_null()) return s.bind_at(index, nullptr);
    if (v.is_boolean()) return s.bind_at(index, static_cast<long long>(v.get<bool>() ? 1 : 0));
    if (v.is_number_integer()) return s.bind_at(index, v.get<long long>());
    if (v.is_number()) return s.bind_at(index, v.get<double>());
    if (v.is_string()) return s.bind_at(index, v.get<std::string>());
    return s.bind_at(index, v.dump());
}

// Inserts the row, or (a row of that key being there) brings that row in line
// with it. Only the columns this table has are written.
Result<void> upsert_row(db::Connection& c, const std::string& table, const std::vector<Column>& cols, const Json& row,
                        bool update_existing) {
    std::vector<std::string> names;
    for (const auto& col : cols)
        if (row.contains(col.name)) names.push_back(col.name);
    if (names.empty()) return {};
    std::string sql = "INSERT INTO " + sql_name(table) + " (";
    std::string values, sets;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i) {
            sql += ", ";
            values += ", ";
            sets += ", ";
        }
        sql += sql_name(names[i]);
        values += "?" + std::to_string(i + 1);
        sets += sql_name(names[i]) + " = excluded." + sql_name(names[i]);
    }
    sql += ") VALUES (" + values + ")";
    sql += update_existing ? " ON CONFLICT DO UPDATE SET " + sets : " ON CONFLICT DO NOTHING";
    TB_TRY(db::Statement s, c.prepare(sql));
    for (std::size_t i = 0; i < names.size(); ++i)
        TB_TRY_VOID(bind_value(s, static_cast<int>(i + 1), row.at(names[i])));
    TB_TRY_VOID(s.step());
    return {};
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

// The firm-wide rows the document brings: written only where this
// installation has no row of that key, and only into tables the tool's own
// rows point at. Answers the rows here that stand for them.
Result<RowsOf> add_referenced(db::Connection& c, Layout& l, const Registered& w, const std::vector<OwnedTable>& owned,
                              const matter::MatterWorkDocument& doc) {
    TB_TRY(auto parents, referenced_tables(c, l, w, owned));
    RowsOf out;
    for (const auto& [table, rows] : doc.referenced) {
        if (!parents.count(table)) continue;
        TB_TRY(auto cols, columns_of(c, l, table));
        std::vector<std::string> key;
        for (const auto& col : cols)
            if (col.primary_key) key.push_back(col.name);
        for (const auto& row : rows) {
            TB_TRY_VOID(upsert_row(c, table, cols, row, false));
            if (key.size() != 1 || !row.contains(key.front())) continue;
            TB_TRY(auto at, c.query_opt<std::int64_t>(
                                "SELECT rowid FROM " + sql_name(table) + " WHERE " + sql_name(key.front()) + " = ?1",
                                [](const db::Row& r) { return r.int64(0); }, row.at(key.front()).is_string()
                                                                                 ? row.at(key.front()).get<std::string>()
                                                                                 : row.at(key.front()).dump()));
            if (at) out[table].insert(*at);
        }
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
                               const std::string& matter_id, const matter::MatterWorkDocument& doc) {
    if (auto parents = doc.tables.find(t.parent_table); parents != doc.tables.end())
        for (const auto& p : parents->second)
            if (text_of(p, t.parent_column) == link) return true;
    TB_TRY(auto here, c.scalar_int("SELECT COUNT(*) FROM " + sql_name(t.parent_table) + " WHERE " +
                                       sql_name(t.parent_column) + " = ?1 AND matter_id = ?2",
                                   link, matter_id));
    return here > 0;
}

// The table whose rows `ours` point at through `fk` lacks a row one of
// them names. Nothing when SQLite's own check of the whole table is needed
// (a key of several columns, a parent whose key is not one plain column).
Result<std::optional<bool>> lacks_parent(db::Connection& c, Layout& l, const std::string& table,
                                         const std::vector<ForeignKey>& keys, const ForeignKey& fk,
                                         const std::string& rows_json) {
    for (const auto& other : keys)
        if (other.id == fk.id && &other != &fk) return std::optional<bool>{};
    std::string to = fk.to;
    if (to.empty()) {
        TB_TRY(auto cols, columns_of(c, l, fk.parent));
        std::vector<std::string> key;
        for (const auto& col : cols)
            if (col.primary_key) key.push_back(col.name);
        if (key.size() != 1) return std::optional<bool>{};
        to = key.front();
    }
    TB_TRY(auto lacking, c.scalar_int("SELECT EXISTS (SELECT 1 FROM " + sql_name(table) +
                                          " c WHERE c.rowid IN (SELECT value FROM json_each(?1)) AND c." +
                                          sql_name(fk.from) + " IS NOT NULL AND NOT EXISTS (SELECT 1 FROM " +
                                          sql_name(fk.parent) + " p WHERE p." + sql_name(to) + " = c." +
                                          sql_name(fk.from) + "))",
                                      rows_json));
    return std::optional<bool>{lacking != 0};
}

// Refuses the document when a row it wrote (`ours`, by rowid) points at a
// row this installation does not have. Only those rows are looked at, key
// by key, so that a matter's rows are checked without reading every other
// matter's; SQLite's check of the whole table is the fallback.
Result<void> check_links(db::Connection& c, Layout& l, std::string_view tool_id, const std::string& table,
                         const std::set<std::int64_t>& ours) {
    if (ours.empty()) return {};
    TB_TRY(auto keys, foreign_keys_of(c, l, table));
    std::set<std::string> tables;
    if (l.table_names)
        for (const auto& name : *l.table_names) tables.insert(name);
    const std::string rows_json = Json(std::vector<std::int64_t>(ours.begin(), ours.end())).dump();
    std::optional<std::string> missing;
    bool whole_table = false;
    for (const auto& fk : keys) {
        if (!tables.count(fk.parent)) {
            whole_table = true;
            break;
        }
        TB_TRY(auto lacking, lacks_parent(c, l, table, keys, fk, rows_json));
        if (!lacking) {
            whole_table = true;
            break;
        }
        if (*lacking) {
            missing = fk.parent;
            break;
        }
    }
    if (whole_table)
        TB_TRY_VOID(c.query("PRAGMA foreign_key_check(" + sql_name(table) + ")", [&](const db::Row& r) {
            if (!missing && !r.is_null(1) && ours.count(r.int64(1))) missing = r.text(2);
        }));
    if (missing)
        return unusable(tool_id, "its rows of " + table + " point at rows of " + *missing +
                                     " that this installation does not have");
    return {};
}

}  // namespace

void register_matter_work(const std::string& tool_id, const MatterWork& work) {
    if (work.table_prefix.empty()) return;
    Registered r{tool_id, std::string(work.table_prefix), {}};
    for (const auto& l : work.linked)
        r.linked.push_back(OwnedLink{std::string(l.table), std::string(l.column), std::string(l.parent_table),
                                     std::string(l.parent_column)});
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
    for (const auto& [table, rows] : doc.tables)
        for (const auto& row : rows)
            for (const auto& [key, value] : row.items()) {
                if (!is_document_column(key) || !value.is_string()) continue;
                TB_TRY(auto name, c.scalar_text("SELECT file_name FROM matter_files WHERE id = ?1 AND matter_id = ?2",
                                                value.get<std::string>(), matter_id));
                if (name) doc.document_names[value.get<std::string>()] = *name;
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
};

Result<Incoming> read_incoming(db::Connection& c, Layout& l, const WorkToRestore& in) {
    auto w = works().find(in.tool_id);
    if (!w) return AppError::validation("The tool " + std::string(in.tool_id) + " keeps no work of its own to restore");
    auto parsed = json::from_text<matter::MatterWorkDocument>(in.document_text);
    if (!parsed.ok()) return unusable(in.tool_id, parsed.error().message());
    Incoming out;
    out.in = &in;
    out.doc = std::move(parsed).value();
    if (out.doc.tool_id != in.tool_id) return unusable(in.tool_id, "it holds the work of " + out.doc.tool_id);
    out.w = std::move(*w);
    TB_TRY(out.owned, owned_tables(c, l, out.w));
    for (const auto& t : *out.owned) out.by_name[t.name] = &t;
    for (const auto& [name, rows] : out.doc.tables) {
        if (!out.by_name.count(name)) continue;  // a table this installation does not have
        for (const auto& row : rows)
            if (!row.is_object()) return unusable(in.tool_id, "a row of " + name + " is not an object");
    }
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

// Every row first takes the ids given here and the paths of the files
// placed here, so that each row's link to another reads as written.
void place_here(Incoming& b, const std::map<std::string, std::string>& new_ids) {
    static const PlacedDocuments none;
    const PlacedDocuments& documents = b.in->documents ? *b.in->documents : none;
    for (auto& [name, rows] : b.doc.tables) {
        if (!b.by_name.count(name)) continue;
        for (auto& row : rows)
            for (auto& [key, value] : row.items()) {
                if (!value.is_string()) continue;
                if (is_document_column(key)) {
                    auto file = b.doc.document_names.find(value.get<std::string>());
                    if (file == b.doc.document_names.end()) continue;
                    if (auto here = documents.ids.find(file->second); here != documents.ids.end()) value = here->second;
                } else if (is_key_column(key)) {
                    if (auto moved = new_ids.find(value.get<std::string>()); moved != new_ids.end())
                        value = moved->second;
                } else if (is_path_column(key)) {
                    const std::string file_name = std::filesystem::path(value.get<std::string>()).filename().string();
                    if (auto placed = documents.paths.find(file_name); placed != documents.paths.end())
                        value = placed->second;
                }
            }
    }
}

// Rows of one table with the same columns, from any of the batch's works.
struct RowGroup {
    const OwnedTable* table = nullptr;
    std::string tool_id;  // the first work's, for the error text
    std::vector<std::string> names;
    Json rows = Json::array();
};

// Writes the group's rows with one statement: each row is inserted, or (a
// row of that key being there) that row is brought in line with it. Only the
// columns this table has are written. Answers the rowids written.
Result<void> upsert_group(db::Connection& c, const RowGroup& g, std::set<std::int64_t>& written) {
    std::string cols, picks, sets;
    for (std::size_t i = 0; i < g.names.size(); ++i) {
        const std::string name = sql_name(g.names[i]);
        if (i) {
            cols += ", ";
            picks += ", ";
            sets += ", ";
        }
        cols += name;
        // A JSON path names the member exactly, quotes and all.
        picks += "json_extract(value, " + sql_text("$." + Json(g.names[i]).dump()) + ")";
        sets += name + " = excluded." + name;
    }
    const std::string sql = "INSERT INTO " + sql_name(g.table->name) + " (" + cols + ") SELECT " + picks +
                            " FROM json_each(?1) WHERE true ON CONFLICT DO UPDATE SET " + sets + " RETURNING rowid";
    auto done = c.query(sql, [&](const db::Row& r) { written.insert(r.int64(0)); },
                        g.rows.dump(-1, ' ', false, Json::error_handler_t::replace));
    if (!done.ok())
        return AppError::database("Could not restore the " + g.tool_id + " rows of " + g.table->name + ": " +
                                  done.error().message());
    return {};
}

// The rowids of the table's rows of any of the matters.
Result<std::set<std::int64_t>> rows_of(db::Connection& c, const OwnedTable& t, const std::string& ids_json) {
    std::set<std::int64_t> out;
    TB_TRY_VOID(c.query("SELECT rowid FROM " + sql_name(t.name) + " WHERE " + matters_rows_where(t),
                        [&](const db::Row& r) { out.insert(r.int64(0)); }, ids_json));
    return out;
}

}  // namespace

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
        done.new_ids += static_cast<std::int64_t>(new_ids[i].size());
        place_here(batch[i], new_ids[i]);
    }

    // The rows are written in any order; their links are checked once all are in.
    TB_TRY_VOID(c.exec_batch("PRAGMA defer_foreign_keys = ON"));
    std::vector<RowGroup> groups;
    std::map<std::pair<const OwnedTable*, std::vector<std::string>>, std::size_t> group_at;
    for (auto& b : batch) {
        const std::string& matter_id = b.in->matter_id;
        TB_TRY(b.referenced, add_referenced(c, l, b.w, *b.owned, b.doc));
        for (auto& [name, rows] : b.doc.tables) {
            auto it = b.by_name.find(name);
            if (it == b.by_name.end()) continue;
            const OwnedTable& t = *it->second;
            for (auto& row : rows) {
                // Whatever the document says, its rows are this matter's: a row
                // that hangs from another row must hang from one of this matter's.
                if (t.parent_table.empty()) {
                    row[t.column] = matter_id;
                } else {
                    auto link = text_of(row, t.column);
                    TB_TRY(bool ours, link ? hangs_from_matter(c, t, *link, matter_id, b.doc) : Result<bool>(false));
                    if (!ours) return unusable(b.w.tool_id, "a row of " + name + " belongs to no row of this matter");
                }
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
    for (const auto& b : batch)
        if (b.doc.summary_json)
            TB_TRY_VOID(repo::store_tool_text(c, b.in->matter_id, b.w.tool_id, *b.doc.summary_json));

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
    std::vector<std::tuple<std::string, const OwnedTable*, std::vector<std::int64_t>>> unheld;  // tool, table, rowids
    for (const auto& [tool_id, t] : by_tool) {
        if (t.replaced.empty()) continue;
        const std::string ids_json = Json(t.replaced).dump();
        for (const auto& table : *t.owned) {
            TB_TRY(auto rows, rows_of(c, table, ids_json));
            const auto& kept = written[&table];
            std::vector<std::int64_t> gone;
            for (auto row : rows)
                if (!kept.count(row)) gone.push_back(row);
            if (!gone.empty()) unheld.emplace_back(tool_id, &table, std::move(gone));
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

}  // namespace tb::published
