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

#include "db/sqlite.hpp"
#include "lib/error.hpp"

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

}  // namespace tb::db::seed
