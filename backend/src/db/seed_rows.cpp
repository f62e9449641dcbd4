#include "db/seed_rows.hpp"

#include "db/row_readers.hpp"

namespace tb::db::seed {

namespace {
Result<void> run(Connection& c, const std::string& sql, const Cols& cols) {
    TB_TRY(sqlite3_stmt * s, c.prepare(sql));
    int i = 1;
    for (const auto& col : cols) {
        std::visit([&](const auto& v) { bind_one(s, i, v); }, col.value);
        ++i;
    }
    int rc = sqlite3_step(s);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) return c.fail(s);
    sqlite3_reset(s);
    return {};
}

std::string insert_sql(std::string_view table, const Cols& cols) {
    std::string names, params;
    for (std::size_t i = 0; i < cols.size(); ++i) {
        if (i) {
            names += ", ";
            params += ", ";
        }
        names += cols[i].name;
        params += "?" + std::to_string(i + 1);
    }
    return "INSERT INTO " + std::string(table) + " (" + names + ") VALUES (" + params + ")";
}
}  // namespace

Result<void> insert_row(Connection& c, std::string_view table, const Cols& cols) {
    return run(c, insert_sql(table, cols), cols);
}

Result<void> insert_or_revive(Connection& c, std::string_view table, const Cols& cols) {
    std::string sql = insert_sql(table, cols) + " ON CONFLICT(id) DO UPDATE SET ";
    for (std::size_t i = 1; i < cols.size(); ++i) sql += cols[i].name + " = excluded." + cols[i].name + ", ";
    sql += "deleted_at = NULL, sync_version = " + std::string(table) + ".sync_version + 1";
    return run(c, sql, cols);
}

Result<std::string> default_text_with_breaks(Connection& c, std::string_view table, std::string_view column) {
    TB_TRY(auto dflt, read_single(c, "SELECT dflt_value FROM pragma_table_info(?1) WHERE name = ?2", col_opt_text,
                                  table, column));
    std::string lit = dflt.value_or("");
    std::string text;
    if (lit.size() >= 2 && lit.front() == '\'' && lit.back() == '\'') {
        for (std::size_t i = 1; i + 1 < lit.size(); ++i) {
            text += lit[i];
            if (lit[i] == '\'' && lit[i + 1] == '\'') ++i;
        }
    } else {
        text = lit;
    }
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace tb::db::seed
