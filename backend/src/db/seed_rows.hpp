#pragma once
// Small helpers the seeding steps share: one row written from a list of
// column/value pairs, and the revival of fixed-id rows.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"

namespace tb::db::seed {

using Value = std::variant<std::nullptr_t, std::int64_t, double, std::string>;

struct Col {
    std::string name;
    Value value;
    Col(std::string n, std::nullptr_t) : name(std::move(n)), value(nullptr) {}
    Col(std::string n, int v) : name(std::move(n)), value(std::int64_t{v}) {}
    Col(std::string n, std::int64_t v) : name(std::move(n)), value(v) {}
    Col(std::string n, double v) : name(std::move(n)), value(v) {}
    Col(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
    Col(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
    Col(std::string n, std::string_view v) : name(std::move(n)), value(std::string(v)) {}
};
using Cols = std::vector<Col>;

// INSERT INTO table (cols) VALUES (...).
Result<void> insert_row(Connection& c, std::string_view table, const Cols& cols);
// For rows with a fixed id (the first column must be `id`): inserts, or, when
// the id exists (a soft-deleted row of a library the user emptied), brings it
// back live with the seeded values.
Result<void> insert_or_revive(Connection& c, std::string_view table, const Cols& cols);
// A column's declared default text, with the SQL "\n" pairs turned into real
// line breaks (seeded rows hold real line breaks).
Result<std::string> default_text_with_breaks(Connection& c, std::string_view table, std::string_view column);


// ---- the toolkit a tool's seeding step is written with -----------------
// Every step writes only what its guard finds missing, so it runs on every
// start; `now` is the step's time (db::now_rfc3339()).

// Whether the count query (a "SELECT COUNT(*) ..." text) answers 0.
Result<bool> no_rows(Connection& c, const std::string& count_sql);

// Inserts `rows` in order; each gets a random id first (unless `random_id` is
// false and the row names its own), and the step's time in whichever of
// created_at and updated_at the table has.
Result<void> insert_all(Connection& c, std::string_view table, const std::vector<Cols>& rows, const std::string& now,
                        bool random_id = true);

// Adds the registered catalogue's text for `key` to a row: body_template,
// detected_placeholders_json (unless `with_placeholders` is false) and the
// catalogue's further columns; an empty body while no text is known.
void add_text(Cols& cols, std::string_view catalogue, std::string_view key, bool with_placeholders = true);

// A tool's built-in template library: one system row per entry (each entry
// starts with its template_key), sort_order counting from 0, texts from the
// catalogue.
Result<void> seed_templates(Connection& c, std::string_view table, std::string_view catalogue,
                            const std::vector<Cols>& entries, const std::string& now);

// The empty system slot ("custom_blank", "once_off") when no live row holds its key.
Result<void> seed_blank_slot(Connection& c, const std::string& table, const char* key, const char* title,
                             const std::string& now, Cols extra = {});

// Seeded system rows whose text was not known when they were written (the
// catalogue was not registered yet) get it as soon as it is; a row written
// since it was seeded keeps the text it has, an empty one included.
Result<void> fill_missing_texts(Connection& c, const std::string& table, std::string_view catalogue,
                                const char* key_column = "template_key");

// The settings row 'default' with only its id, its time and the given values,
// when the table has none.
Result<void> seed_settings_row(Connection& c, const std::string& table, Cols values, const std::string& now,
                               bool with_created = false);

// The declared default texts of these columns, with real line breaks.
Result<Cols> defaults_with_breaks(Connection& c, const std::string& table, std::initializer_list<const char*> cols);

// A JSON array of texts, compact.
std::string json_array(std::initializer_list<const char*> items);

}  // namespace tb::db::seed
