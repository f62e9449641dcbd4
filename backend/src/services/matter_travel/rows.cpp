/*
 * Carries rows between SQLite and JSON objects, and writes, finds and deletes them by table.
 * value_at and bind_stored are the two directions of the same conversion, one used by row_object
 * when reading, the other by upsert_group when writing. Where an undo journal is given,
 * upsert_group and remove_rows hand it the rows about to change before they touch them, and that
 * order must stay. Keys, matter ids and rowids reach the statements as one JSON array each,
 * unpacked by json_each.
 */
#include "services/matter_travel/rows.hpp"

#include <algorithm>
#include <cstdint>

#include "base/utf8.hpp"
#include "db/stored_time.hpp"
#include "services/long_work/undo_journal.hpp"

namespace tb::travel {

// Goes by the type of the stored value, not the column's declared one, as SQLite lets the two
// differ from row to row. A blob takes the default branch and is read as text.
Json value_at(const db::Row& r, int i) {
    // The type is asked before the value is read, because SQLite leaves it undefined once a read
    // has converted the value.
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

// Rewrites stamp columns in place. One that is missing, null or a number is left as it is.
void stamps_in_stored_form(const std::vector<Column>& cols, Json& row) {
    for (const auto& col : cols) {
        if (!is_stamp_column(col.name)) continue;
        auto it = row.find(col.name);
        if (it == row.end() || !it->is_string()) continue;
        *it = db::in_stored_form(it->get_ref<const std::string&>());
    }
}

// `first` skips leading columns a query added for itself, as the matter id in rows_of_matters. If
// two columns share a name, the later one stands.
Json row_object(const db::Row& r, int first) {
    Json row = Json::object();
    for (int i = first; i < r.column_count(); ++i) row[r.column_name(i)] = value_at(r, i);
    return row;
}

// Does not convert: a number under the key gives none, just like a missing key. Use key_text where
// a numeric key must count.
std::optional<std::string> text_of(const Json& row, const std::string& key) {
    auto it = row.find(key);
    if (it == row.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// The number 7 and the text "7" give the same key, so links and ids can be compared whichever way
// they were stored.
std::string key_text(const Json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

// A name for messages. Without a text `id` it joins the primary key's values, so a key of "a" and
// 3 reads a, 3.
std::string row_name(const Json& row, const std::vector<Column>& cols) {
    if (auto id = text_of(row, "id")) return *id;
    std::string out;
    for (const auto& k : primary_key_of(cols))
        if (auto it = row.find(k); it != row.end()) out += (out.empty() ? "" : ", ") + key_text(*it);
    return out.empty() ? "without a key" : out;
}

// Bytes that are not UTF-8 are replaced, since a plain dump would throw on them.
std::string row_argument(const Json& row) { return row.dump(-1, ' ', false, Json::error_handler_t::replace); }

namespace {

// A stored value as the row's document holds it: text, a number, NULL, and
// a nested object or list as its JSON text.
int bind_stored(sqlite3_stmt* s, int i, const Json& v) {
    switch (v.type()) {
        case Json::value_t::null: return sqlite3_bind_null(s, i);
        // SQLite has no boolean type, so true and false are stored as 1 and 0.
        case Json::value_t::boolean: return sqlite3_bind_int64(s, i, v.get<bool>() ? 1 : 0);
        case Json::value_t::number_integer: return sqlite3_bind_int64(s, i, v.get<std::int64_t>());
        case Json::value_t::number_unsigned: {
            // SQLite integers are signed. 9223372036854775807 still binds as an integer; one more
            // would turn negative in the cast, so it is bound as a floating-point number, at the
            // cost of exact digits.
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

// The rows of the group as they are now kept in the journal, by primary key.
Result<void> keep_group(db::Connection& c, const RowGroup& g, const std::vector<std::string>& key,
                        long_work::UndoJournal& journal) {
    // A key of one column gives a flat list such as ["a","b"]; a key of several gives a list of
    // lists, [["a",1],["b",2]].
    Json keys = Json::array();
    for (const auto& row : g.rows) {
        if (key.size() == 1) {
            // A row without its key puts null in the list, which IN matches to no row.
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
        // For a key of columns a and b this builds (a, b) IN (SELECT json_extract(value, '$[0]'),
        // json_extract(value, '$[1]') ...), so values are compared as pairs and not column by
        // column.
        std::string names, picks;
        for (std::size_t i = 0; i < key.size(); ++i) {
            names += (i ? ", " : "") + sql_name(key[i]);
            picks += std::string(i ? ", " : "") + "json_extract(value, '$[" + std::to_string(i) + "]')";
        }
        where = "(" + names + ") IN (SELECT " + picks + " FROM json_each(?1))";
    }
    return journal.keep(c, g.table->name, where, keys.dump(-1, ' ', false, Json::error_handler_t::replace));
}

}  // namespace

// One prepared statement serves the whole group, with the columns in `g.names`. The first row that
// fails or is refused ends the work with an error; rows before it have been written by then, and
// nothing here takes them back.
Result<void> upsert_group(db::Connection& c, const RowGroup& g, std::set<std::int64_t>& written,
                          long_work::UndoJournal* journal) {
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
        // Key columns are left out of the update, as they are what the conflict matched on.
        if (std::find(key.begin(), key.end(), g.names[i]) == key.end())
            sets += (sets.empty() ? "" : ", ") + name + " = excluded." + name;
    }
    for (const auto& k : key) target += (target.empty() ? "" : ", ") + sql_name(k);
    // A row of keys alone is still answered, so that it counts as written.
    if (sets.empty() && !key.empty()) sets = sql_name(key.front()) + " = excluded." + sql_name(key.front());
    // The row of that key is brought in line only while it is this matter's.
    const bool guarded = t.parent_table.empty() && has_column(t.columns, t.column);
    // IS, unlike =, also holds between two NULLs. When the guard fails, the update is skipped and
    // RETURNING gives no row, which the check after the loop reads as a refusal. A table reached
    // through a parent table gets no guard from this statement.
    const std::string guard =
        guarded ? " WHERE " + sql_name(t.name) + "." + sql_name(t.column) + " IS excluded." + sql_name(t.column) : "";
    // Without a primary key there is nothing to conflict on, so the rows are simply inserted, and
    // writing the same group twice adds them twice.
    const std::string upsert = key.empty() ? "" : " ON CONFLICT(" + target + ") DO UPDATE SET " + sets + guard;
    const std::string sql =
        "INSERT INTO " + sql_name(t.name) + " (" + cols + ") VALUES (" + params + ")" + upsert + " RETURNING rowid";
    auto failed = [&](const AppError& e) {
        return AppError::database("Could not restore the " + g.tool_id + " rows of " + t.name + ": " + e.message());
    };
    // Must come before the first insert, after which the old values are gone. A table without a
    // key is passed over, because its plain insert replaces no row.
    if (journal && !key.empty()) TB_TRY_VOID(keep_group(c, g, key, *journal));
    auto st = c.prepare(sql);
    if (!st.ok()) return failed(st.error());
    sqlite3_stmt* raw = st.value().raw();
    std::vector<std::int64_t> now_written;
    for (const auto& row : g.rows) {
        sqlite3_reset(raw);
        for (std::size_t i = 0; i < g.names.size(); ++i) {
            const auto it = row.find(g.names[i]);
            // A reset keeps the earlier bindings, so every parameter is bound anew; a column this
            // row lacks becomes NULL instead of taking the previous row's value.
            const int rc = bind_stored(raw, static_cast<int>(i + 1), it == row.end() ? Json() : *it);
            if (rc != SQLITE_OK) return failed(c.fail(raw));
        }
        bool answered = false;
        // Stepped until no row is left, so that the statement has finished before the next reset.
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
    // The rowids go to one place only: with a journal, `written` is left untouched, so a caller
    // must not look there for them.
    if (journal) TB_TRY_VOID(journal->note_written(c, t.name, now_written));
    else written.insert(now_written.begin(), now_written.end());
    return {};
}

Result<std::set<std::int64_t>> rows_of(db::Connection& c, const OwnedTable& t, const std::string& ids_json) {
    std::set<std::int64_t> out;
    TB_TRY_VOID(c.query("SELECT rowid FROM " + sql_name(t.name) + " WHERE " + matters_rows_where(t),
                        [&](const db::Row& r) { out.insert(r.int64(0)); }, ids_json));
    return out;
}

Result<std::vector<std::set<std::int64_t>>> rows_of_each(db::Connection& c, const std::vector<const OwnedTable*>& tables,
                                                        const std::string& ids_json,
                                                        const long_work::UndoJournal* unless_held) {
    // Answers line up with `tables` by position; a table with no rows of these matters keeps an
    // empty set.
    std::vector<std::set<std::int64_t>> out(tables.size());
    // Well within SQLite's limit on the parts of a compound statement.
    constexpr std::size_t kTablesAStatement = 200;
    // With 450 tables the statements cover 0 to 199, 200 to 399 and 400 to 449.
    for (std::size_t from = 0; from < tables.size(); from += kTablesAStatement) {
        const std::size_t to = std::min(tables.size(), from + kTablesAStatement);
        std::string sql = "WITH ids(id) AS MATERIALIZED (SELECT value FROM json_each(?1)) ";
        for (std::size_t i = from; i < to; ++i) {
            const OwnedTable& t = *tables[i];
            // The table's position is selected as a constant, so that each row of the combined
            // answer says which set it belongs to.
            sql += (i > from ? " UNION ALL SELECT " : "SELECT ") + std::to_string(i) + ", t.rowid FROM ";
            // The 2 is the number of the parameter that takes the run's id, which is bound below
            // only when a journal is given.
            const std::string unheld = unless_held ? "NOT " + unless_held->holds(t.name, "t", 2) : std::string();
            if (!t.indexed)
                sql += sql_name(t.name) + " AS t WHERE t." + matters_rows_where(t) + (unheld.empty() ? "" : " AND " + unheld);
            else if (t.parent_table.empty())
                sql += "ids JOIN " + sql_name(t.name) + " AS t ON t." + sql_name(t.column) + " = ids.id" +
                       (unheld.empty() ? "" : " WHERE " + unheld);
            else
                sql += "ids JOIN " + sql_name(t.parent_table) + " AS p ON p.matter_id = ids.id JOIN " + sql_name(t.name) +
                       " AS t ON t." + sql_name(t.column) + " = p." + sql_name(t.parent_column) +
                       (unheld.empty() ? "" : " WHERE " + unheld);
        }
        // A row reached through two parent rows comes back twice from the join; the set keeps it
        // once.
        auto note = [&](const db::Row& r) { out[static_cast<std::size_t>(r.int64(0))].insert(r.int64(1)); };
        if (unless_held) TB_TRY_VOID(c.query(sql, note, ids_json, unless_held->run_id()));
        else TB_TRY_VOID(c.query(sql, note, ids_json));
    }
    return out;
}

Result<void> remove_rows(db::Connection& c, const std::string& tool_id, const std::string& table,
                         std::span<const std::int64_t> rowids, long_work::UndoJournal* journal) {
    // With no rowids neither the journal nor the table is touched.
    if (rowids.empty()) return {};
    const std::string list = Json(std::vector<std::int64_t>(rowids.begin(), rowids.end())).dump();
    // The journal gets the same condition and list as the delete, and gets them first, while the
    // rows can still be read.
    if (journal) TB_TRY_VOID(journal->keep(c, table, "rowid IN (SELECT value FROM json_each(?1))", list));
    auto removed = c.execute("DELETE FROM " + sql_name(table) + " WHERE rowid IN (SELECT value FROM json_each(?1))", list);
    if (!removed.ok())
        return AppError::database("Could not restore the " + tool_id + " rows of " + table + ": " +
                                  removed.error().message());
    return {};
}

}  // namespace tb::travel
