/*
 * Learns from SQLite's own catalogue which tables hold a tool's rows and how they are keyed,
 * indexed and linked, and sorts columns by the form of their names. The read_ functions query the
 * catalogue, while columns_of, owned_tables and their siblings stand in front of them and keep the
 * answers in the Layout the caller passes, so one Layout must stay with one database. The rest
 * turns an OwnedTable into SQL conditions and words the refusals of a work. column_rule_breaches
 * runs the name rules over the registered tools' tables with a layout of its own.
 */
#include "services/matter_travel/schema.hpp"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

namespace tb::travel {

std::string sql_name(std::string_view name) { return db::sql_identifier(name); }
std::string sql_text(std::string_view text) { return db::sql_literal(text); }

bool ends_with(std::string_view s, std::string_view end) {
    // Strictly longer: a name that is nothing but the ending does not match, so "_date" alone is
    // no date column while "due_date" is.
    return s.size() > end.size() && s.substr(s.size() - end.size()) == end;
}

bool is_key_column(std::string_view name) {
    return name == "id" || (name.size() > 3 && name.substr(name.size() - 3) == "_id");
}
bool is_document_column(std::string_view name) {
    // "matter_file_id" is itself 14 characters, so the bare name counts as well as a longer one
    // such as "source_matter_file_id". Whatever matches here is a key column too.
    return name.size() >= 14 && name.substr(name.size() - 14) == "matter_file_id";
}
bool is_flag_column(std::string_view name) { return name.starts_with("is_"); }
bool is_path_column(std::string_view name) {
    return !is_flag_column(name) &&
           (name == "file_path" || (name.size() > 5 && name.substr(name.size() - 5) == "_path"));
}
bool is_json_column(std::string_view name) { return name.size() > 5 && name.substr(name.size() - 5) == "_json"; }
bool is_label_column(std::string_view name) {
    return name == "name" || name == "title" || name == "label" || name == "description" || name == "reference" ||
           name == "display_name" || ends_with(name, "_name") || ends_with(name, "_label") || ends_with(name, "_title");
}
bool is_date_column(std::string_view name) { return name == "date" || ends_with(name, "_date"); }
bool is_stamp_column(std::string_view name) {
    return name == "created_at" || name == "updated_at" || name == "deleted_at";
}

std::string column_label(std::string_view name) {
    std::string out(name);
    for (auto& ch : out)
        if (ch == '_') ch = ' ';
    // The cast to unsigned char matters: toupper is undefined for a negative char, which a byte of
    // a non-ASCII name can be.
    if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    return out;
}

std::vector<std::string> primary_key_of(const std::vector<Column>& cols) {
    std::vector<std::string> key;
    // The key's columns come in the table's column order, not the order the key declares: with
    // columns a, b and PRIMARY KEY (b, a) the result is a, b. An empty result means that no column
    // is marked as key.
    for (const auto& col : cols)
        if (col.primary_key) key.push_back(col.name);
    return key;
}

bool has_column(const std::vector<Column>& cols, std::string_view name) {
    for (const auto& col : cols)
        if (col.name == name) return true;
    return false;
}

namespace {

Result<std::vector<Column>> read_columns(db::Connection& c, const std::string& table) {
    std::vector<Column> out;
    // table_info gives the name in column 1, the declared type in 2 and the place in the primary
    // key in 5, counted from 1, with 0 for a column outside the key. An unknown table gives no
    // rows and so an empty list, not an error.
    TB_TRY_VOID(c.query("PRAGMA table_info(" + sql_name(table) + ")", [&](const db::Row& r) {
        std::string type = r.is_null(2) ? std::string() : r.text(2);
        for (auto& ch : type) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        out.push_back(Column{r.text(1), r.int64(5) > 0, std::move(type)});
    }));
    return out;
}

// The condition of a partial index as its statement gives it: what follows
// WHERE after the list of columns.
std::string index_condition(const std::string& sql) {
    auto open = sql.find('(');
    if (open == std::string::npos) return {};
    int depth = 0;
    std::size_t close = std::string::npos;
    // Counts depth so that the list ends at its own bracket: in "ON t (a, f(b)) WHERE c = 1" the
    // bracket after b only brings the depth from 2 to 1, and the next one closes the list.
    for (std::size_t i = open; i < sql.size(); ++i) {
        if (sql[i] == '(') ++depth;
        else if (sql[i] == ')' && --depth == 0) {
            close = i;
            break;
        }
    }
    if (close == std::string::npos) return {};
    std::string rest = sql.substr(close + 1);
    // The search runs on an upper-case copy, which keeps every offset the same, and the cut is
    // made in the text as written, so that literals in the condition keep their case.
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
        // Column 2 of index_list is the unique flag, 3 the origin ("pk" for the index behind a
        // primary key) and 4 the partial flag. Indexes made by a UNIQUE constraint are kept along
        // with those made by CREATE UNIQUE INDEX.
        if (r.int64(2) != 0 && r.text(3) != "pk") listed.push_back(Listed{r.text(1), r.int64(4) != 0});
    }));
    std::vector<UniqueIndex> out;
    for (const auto& l : listed) {
        UniqueIndex u;
        bool plain = true;
        TB_TRY_VOID(c.query("PRAGMA index_info(" + sql_name(l.name) + ")", [&](const db::Row& r) {
            // index_info gives a negative column number and no name for an expression or the
            // rowid.
            if (r.int64(1) < 0 || r.is_null(2)) plain = false;
            else u.columns.push_back(r.text(2));
        }));
        // The whole index is dropped, not just the unnamed part: a unique index on (a, lower(b))
        // reported as (a) would claim that a alone may not repeat.
        if (!plain || u.columns.empty()) continue;
        if (l.partial) {
            TB_TRY(auto sql, c.scalar_text("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?1", l.name));
            if (!sql) continue;
            u.where = index_condition(*sql);
            // An empty condition stands for an index over every row, so a partial index whose
            // condition was not found must not be passed on as one.
            if (u.where.empty()) continue;
        }
        out.push_back(std::move(u));
    }
    return out;
}

Result<std::vector<ForeignKey>> read_foreign_keys(db::Connection& c, const std::string& table) {
    std::vector<ForeignKey> out;
    TB_TRY_VOID(c.query("PRAGMA foreign_key_list(" + sql_name(table) + ")", [&](const db::Row& r) {
        // Column 4 is null when the key names no parent column, which becomes the empty `to`. Rows
        // that share the number in column 0 are the parts of one key.
        out.push_back(ForeignKey{r.text(2), r.text(3), r.opt_text(4).value_or(""), r.int64(0)});
    }));
    return out;
}

Result<std::vector<OwnedTable>> read_owned_tables(db::Connection& c, Layout& layout, const Registered& w) {
    if (!layout.table_names) {
        std::vector<std::string> all;
        TB_TRY_VOID(c.query("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name",
                            [&](const db::Row& r) { all.push_back(r.text(0)); }));
        // Stored only once the query has succeeded, so a failed read leaves the cache unset and
        // the next call tries again.
        layout.table_names = std::move(all);
    }
    if (!layout.index_leads) {
        std::map<std::string, std::set<std::string>> leads;
        // Only an index's first column (seqno 0) lets rows be looked up by that column alone: an
        // index on (matter_id, name) counts for matter_id and not for name.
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
        // A table without the linking column cannot be tied to a matter and is passed over without
        // an error, for instance one with the tool's prefix but no matter_id.
        if (!has_column(t.columns, t.column)) return {};
        t.has_id = has_column(t.columns, "id");
        // Both steps of the lookup need an index when the link goes through a parent: one from the
        // matter to the parent's rows, one from those to this table's.
        t.indexed = leads_index(t.name, t.column) && (t.parent_table.empty() || leads_index(t.parent_table, "matter_id"));
        out.push_back(std::move(t));
        return {};
    };
    for (const auto& name : names)
        if (name.starts_with(w.prefix)) TB_TRY_VOID(add(OwnedTable{name}));
    // A linked table that the tool registers but this database does not hold is skipped rather
    // than failing the read.
    std::set<std::string> present(names.begin(), names.end());
    for (const auto& l : w.linked)
        if (present.count(l.table)) TB_TRY_VOID(add(OwnedTable{l.table, l.column, l.parent_table, l.parent_column}));
    return out;
}

Result<std::set<std::string>> read_referenced_tables(db::Connection& c, Layout& l, const std::vector<OwnedTable>& owned) {
    std::set<std::string> own_names, found;
    for (const auto& t : owned) own_names.insert(t.name);
    std::vector<std::string> visit(own_names.begin(), own_names.end());
    // Walks the links outwards from the tool's own tables. A table is queued only when it first
    // enters `found`, so links that form a circle still come to an end. "matters" is neither
    // reported nor followed, which keeps the walk from going on through whatever it points at.
    while (!visit.empty()) {
        // A copy, since pop_back destroys the element it came from.
        const std::string table = visit.back();
        visit.pop_back();
        TB_TRY(auto keys, foreign_keys_of(c, l, table));
        for (const auto& fk : keys)
            if (!own_names.count(fk.parent) && fk.parent != "matters" && found.insert(fk.parent).second)
                visit.push_back(fk.parent);
    }
    return found;
}

bool contains(std::string_view name, std::string_view part) { return name.find(part) != std::string_view::npos; }

// Why the column breaks the rule, or none.
std::optional<std::string> column_breach(const Column& col, const std::vector<ForeignKey>& keys) {
    const std::string& name = col.name;
    const std::string& type = col.type;
    // The checks run in order and the first breach is the one reported, so a column has at most
    // one reason at a time.
    for (const auto& fk : keys)
        if (fk.from == name && !is_key_column(name))
            return "points at rows of " + fk.parent + " but is not named id or *_id";
    // A key may be declared without a type, whereas the flag, path and JSON checks below refuse an
    // empty one.
    if (is_key_column(name) && type != "TEXT" && type != "INTEGER" && !type.empty())
        return "is named as a key but holds " + type;
    if (ends_with(name, "_ids")) return "holds a list of keys but is not named *_ids_json";
    if (is_flag_column(name) && type != "INTEGER") return "is named as a flag but holds " + (type.empty() ? "any type" : type);
    const bool path_named = is_path_column(name);
    if (path_named && type != "TEXT") return "is named as a file path but holds " + (type.empty() ? "any type" : type);
    // Catches names that hint at a path without the agreed ending: "export_dir" is reported,
    // "export_path" is not. JSON and flag columns are exempt, so "paths_json" and
    // "is_critical_path" pass.
    if (!path_named && !is_json_column(name) && !is_flag_column(name) &&
        (contains(name, "path") || contains(name, "folder") || ends_with(name, "_dir") || ends_with(name, "_file")))
        return "holds a file path but is not named *_path";
    if (is_json_column(name) && type != "TEXT") return "is named as JSON text but holds " + (type.empty() ? "any type" : type);
    return std::nullopt;
}

}  // namespace

WorkLayout::WorkLayout() : cache_(std::make_unique<Cache>()) {}
// Defined here, where Cache is a complete type: the header's class only declares it, and
// unique_ptr needs the full type to delete it.
WorkLayout::~WorkLayout() = default;

Result<std::vector<Column>> columns_of(db::Connection& c, Layout& l, const std::string& table) {
    // The caller gets a copy, so changing it leaves the cache as it was. A later change of the
    // table is not seen through the same layout.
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

Result<const std::vector<OwnedTable>*> owned_tables(db::Connection& c, Layout& l, const Registered& w) {
    // The pointer leads into the map itself. Entries of a std::map stay in place as others are
    // added, so it holds through later calls for other tools, but not beyond the layout's life.
    if (auto it = l.owned.find(w.tool_id); it != l.owned.end()) return &it->second;
    TB_TRY(auto owned, read_owned_tables(c, l, w));
    return &l.owned.emplace(w.tool_id, std::move(owned)).first->second;
}

Result<std::set<std::string>> referenced_tables(db::Connection& c, Layout& l, const Registered& w,
                                                const std::vector<OwnedTable>& owned) {
    // The answer is kept by tool id alone and `owned` is not looked at again, so it must be the
    // list of that same tool's tables.
    if (auto it = l.referenced.find(w.tool_id); it != l.referenced.end()) return it->second;
    TB_TRY(auto found, read_referenced_tables(c, l, owned));
    return l.referenced.emplace(w.tool_id, std::move(found)).first->second;
}

std::string matters_rows_where(const OwnedTable& t) {
    // The matters' ids travel as one bound JSON array, so the statement's text is the same for one
    // matter or many, and an empty array matches no rows.
    if (t.parent_table.empty()) return sql_name(t.column) + " IN (SELECT value FROM json_each(?1))";
    return sql_name(t.column) + " IN (SELECT " + sql_name(t.parent_column) + " FROM " + sql_name(t.parent_table) +
           " WHERE matter_id IN (SELECT value FROM json_each(?1)))";
}

std::string matter_row_is(const OwnedTable& t, std::string_view row, const std::string& matter_id_sql) {
    // `row` and `matter_id_sql` go into the statement as they stand, so the id must already be an
    // SQL expression such as NEW.id or a quoted literal, not a raw value.
    const std::string link = std::string(row) + "." + sql_name(t.column);
    if (t.parent_table.empty()) return link + " = " + matter_id_sql;
    return "EXISTS (SELECT 1 FROM " + sql_name(t.parent_table) + " AS p WHERE p." + sql_name(t.parent_column) + " = " +
           link + " AND p.matter_id = " + matter_id_sql + ")";
}

std::string member_of_row(std::string_view column) {
    // Quoted twice: dump() makes the name a JSON string, so that a dot in it does not split the
    // path, and sql_text then makes the whole path an SQL literal. For "title" the path is
    // $."title".
    return "json_extract(?1, " + sql_text("$." + nlohmann::json(std::string(column)).dump()) + ")";
}

namespace {

// refusal builds its text from these pieces and said_of_the_copy recognises it by them, so they
// must stay the only source of both.
constexpr std::string_view kRefusalStart = "The ";
constexpr std::string_view kInPackage = " work in this package cannot be used: ";
constexpr std::string_view kInCopy = " work in this copy cannot be used: ";

AppError refusal(std::string_view tool_id, std::string_view carried_in, std::string_view why) {
    std::string text(kRefusalStart);
    text.append(tool_id).append(carried_in).append(why);
    return AppError::validation(std::move(text));
}

}  // namespace

AppError unusable(std::string_view tool_id, const std::string& why) { return refusal(tool_id, kInPackage, why); }

AppError unusable_in_copy(std::string_view tool_id, const std::string& why) { return refusal(tool_id, kInCopy, why); }

AppError said_of_the_copy(AppError e) {
    if (e.kind() != AppError::Kind::Validation) return e;
    const std::string_view text = e.detail();
    if (text.substr(0, kRefusalStart.size()) != kRefusalStart) return e;
    const auto at = text.find(kInPackage);
    // The tool id must lie between the two pieces. With the start 4 characters long, a match at 4
    // means an empty id, and one at 3 (the two sharing a space) would make the length below wrap
    // around.
    if (at == std::string_view::npos || at <= kRefusalStart.size()) return e;
    // A tool id is one word: the words begin the text, never stand inside a reason.
    const std::string_view tool_id = text.substr(kRefusalStart.size(), at - kRefusalStart.size());
    if (tool_id.find(' ') != std::string_view::npos) return e;
    // "The costs work in this package cannot be used: no rows" becomes "The costs work in this
    // copy cannot be used: no rows", with the reason carried over unchanged.
    return refusal(tool_id, kInCopy, text.substr(at + kInPackage.size()));
}

Result<std::vector<std::string>> column_rule_breaches(db::Connection& c) {
    WorkLayout layout;
    Layout& l = layout.cache();
    // A set, so that a table owned by more than one tool is checked once and the breaches come out
    // in table name order.
    std::set<std::string> tables;
    for (const auto& w : published::registered_matter_works()) {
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

}  // namespace tb::travel
