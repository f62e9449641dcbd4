#include "db/seed_rows.hpp"

#include <nlohmann/json.hpp>

#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "db/seed_texts.hpp"

namespace tb::db::seed {

namespace {
Result<void> run(Connection& c, const std::string& sql, const Cols& cols) {
    TB_TRY(Statement s, c.prepare(sql));
    int i = 1;
    for (const auto& col : cols) {
        TB_TRY_VOID(std::visit([&](const auto& v) { return s.bind_at(i, v); }, col.value));
        ++i;
    }
    TB_TRY_VOID(s.step());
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
    TB_TRY(auto found, read_single_opt(c, "SELECT dflt_value FROM pragma_table_info(?1) WHERE name = ?2",
                                       col_opt_text, table, column));
    if (!found) {
        // The table or the column is gone (a damaged or partly migrated file):
        // let SQLite name which ("no such table: sdd_settings"), so the start
        // does not stop on a bare "Query returned no rows".
        TB_TRY_VOID(c.prepare("SELECT " + std::string(column) + " FROM " + std::string(table)));
        return AppError::database("no such column: " + std::string(column));
    }
    std::string lit = found->value_or("");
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

namespace {
Result<bool> has_column(Connection& c, std::string_view table, std::string_view column) {
    TB_TRY(auto n, read_count(c, "SELECT COUNT(*) FROM pragma_table_info(?1) WHERE name = ?2", table, column));
    return n > 0;
}

// Adds the step's time to the time columns the table has.
Result<void> add_times(Connection& c, std::string_view table, Cols& cols, const std::string& now, bool created = true) {
    for (const char* col : {"created_at", "updated_at"}) {
        if (!created && std::string_view(col) == "created_at") continue;
        TB_TRY(bool has, has_column(c, table, col));
        if (has) cols.emplace_back(col, now);
    }
    return {};
}

}  // namespace

Result<bool> no_rows(Connection& c, const std::string& count_sql) {
    TB_TRY(auto n, read_count(c, count_sql));
    return n == 0;
}

// Inserts `rows` in order; each gets a random id (unless it names one), the
// step's time and, when `order_from` is set, sort_order counting from it.
Result<void> insert_all(Connection& c, std::string_view table, const std::vector<Cols>& rows,
                        const std::string& now, bool random_id) {
    for (const auto& r : rows) {
        Cols cols;
        if (random_id) cols.emplace_back("id", new_uuid_v4());
        cols.insert(cols.end(), r.begin(), r.end());
        TB_TRY_VOID(add_times(c, table, cols, now));
        TB_TRY_VOID(insert_row(c, table, cols));
    }
    return {};
}

// Adds the catalogue's text (body, detected placeholders, further columns) to a row.
void add_text(Cols& cols, std::string_view catalogue, std::string_view key, bool with_placeholders) {
    auto t = builtin_text(catalogue, key);
    cols.emplace_back("body_template", t ? t->body : std::string());
    if (with_placeholders)
        cols.emplace_back("detected_placeholders_json", t ? t->detected_placeholders_json : std::string("[]"));
    if (t)
        for (const auto& [k, v] : t->extra_columns) cols.emplace_back(k, v);
}

// A tool's built-in template library: one system row per entry, in order.
Result<void> seed_templates(Connection& c, std::string_view table, std::string_view catalogue,
                            const std::vector<Cols>& entries, const std::string& now) {
    std::vector<Cols> rows;
    int order = 0;
    for (const auto& e : entries) {
        Cols r = e;  // template_key first
        r.emplace_back("is_system", 1);
        r.emplace_back("source_type", "builtin_text");
        r.emplace_back("sort_order", order++);
        add_text(r, catalogue, std::get<std::string>(e.front().value));
        rows.push_back(std::move(r));
    }
    return insert_all(c, table, rows, now);
}

// The empty system slot ("custom_blank", "once_off") when no live row holds its key.
Result<void> seed_blank_slot(Connection& c, const std::string& table, const char* key, const char* title,
                             const std::string& now, Cols extra) {
    TB_TRY(bool missing, no_rows(c, "SELECT COUNT(*) FROM " + table + " WHERE template_key = '" + key +
                                     "' AND deleted_at IS NULL"));
    if (!missing) return {};
    Cols r{{"template_key", key}, {"title", title}};
    r.insert(r.end(), extra.begin(), extra.end());
    r.emplace_back("body_template", "");
    r.emplace_back("matter_types_json", "[]");
    r.emplace_back("is_system", 1);
    r.emplace_back("source_type", "builtin_text");
    r.emplace_back("sort_order", 9999);
    return insert_all(c, table, {r}, now);
}

// Seeded rows whose text was not known when they were written (the tool had
// not registered its catalogue yet) get it as soon as it is. Only a row never
// written since it was seeded is such a row: a built-in template the firm
// emptied, or replaced with its own Word file, has an empty text too, and
// filling it at the next start would undo the firm's change.
Result<void> fill_missing_texts(Connection& c, const std::string& table, std::string_view catalogue,
                                const char* key_column) {
    if (!has_builtin_texts(catalogue)) return {};
    const std::string unseeded =
        " WHERE is_system = 1 AND deleted_at IS NULL AND body_template = '' AND updated_at = created_at";
    TB_TRY(auto keys, c.query_all<std::string>("SELECT " + std::string(key_column) + " FROM " + table + unseeded,
                                               [](const Row& r) { return r.text(0); }));
    for (const auto& key : keys) {
        auto t = builtin_text(catalogue, key);
        if (!t || t->body.empty()) continue;
        Cols set{{"body_template", t->body}};
        if (table.find("library") == std::string::npos)
            set.emplace_back("detected_placeholders_json", t->detected_placeholders_json);
        for (const auto& [k, v] : t->extra_columns) set.emplace_back(k, v);
        std::string sql = "UPDATE " + table + " SET ";
        for (std::size_t i = 0; i < set.size(); ++i) sql += (i ? ", " : "") + set[i].name + " = ?" + std::to_string(i + 1);
        sql += unseeded + " AND " + std::string(key_column) + " = ?" + std::to_string(set.size() + 1);
        TB_TRY(Statement s, c.prepare(sql));
        int i = 1;
        for (const auto& col : set) TB_TRY_VOID(std::visit([&](const auto& v) { return s.bind_at(i++, v); }, col.value));
        TB_TRY_VOID(s.bind_at(i, key));
        TB_TRY_VOID(s.step());
    }
    return {};
}

// A settings row that holds only its id, its time and the given values.
Result<void> seed_settings_row(Connection& c, const std::string& table, Cols values, const std::string& now,
                               bool with_created) {
    TB_TRY(bool missing, no_rows(c, "SELECT COUNT(*) FROM " + table + " WHERE id = 'default'"));
    if (!missing) return {};
    Cols r{{"id", "default"}};
    r.insert(r.end(), values.begin(), values.end());
    TB_TRY_VOID(add_times(c, table, r, now, with_created));
    return insert_row(c, table, r);
}

Result<Cols> defaults_with_breaks(Connection& c, const std::string& table, std::initializer_list<const char*> cols) {
    Cols out;
    for (const char* col : cols) {
        TB_TRY(std::string text, seed::default_text_with_breaks(c, table, col));
        out.emplace_back(col, std::move(text));
    }
    return out;
}

std::string json_array(std::initializer_list<const char*> items) {
    nlohmann::json a = nlohmann::json::array();
    for (const char* s : items) a.push_back(s);
    return a.dump();
}

}  // namespace tb::db::seed
