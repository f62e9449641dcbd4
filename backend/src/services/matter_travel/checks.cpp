#include "services/matter_travel/checks.hpp"

#include <algorithm>
#include <map>
#include <optional>

#include "base/iso_date.hpp"
#include "base/text_checks.hpp"
#include "json/json.hpp"

namespace tb::travel {

namespace {

// The checks a save through the tool's own command makes of what it stores,
// made of each arriving row: each value of the column's type (a whole number
// where the table keeps one, money in cents among them), dates that read as
// dates, JSON text that reads as JSON, no control characters, names and
// labels no longer than a title.
// With `label_lengths` false (the tool's own check has judged the row) the
// length of a name is left to it.
Result<void> check_row_values(const std::vector<Column>& cols, const Json& row, bool label_lengths) {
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

// One of `ours` pointing through `fk` at a row the table lacks: the row and
// the key it names.
struct Lacking {
    std::string row, key;
};

// Whether the table whose rows `ours` point at through `fk` lacks a row one
// of them names, and which. Nothing when SQLite's own check of the whole
// table is needed (a key of several columns, a parent whose key is not one
// plain column).
Result<std::optional<std::optional<Lacking>>> lacks_parent(db::Connection& c, Layout& l, const std::string& table,
                                                           const std::vector<ForeignKey>& keys, const ForeignKey& fk,
                                                           const OurRows& ours) {
    using Answer = std::optional<std::optional<Lacking>>;
    for (const auto& other : keys)
        if (other.id == fk.id && &other != &fk) return Answer{};
    std::string to = fk.to;
    if (to.empty()) {
        TB_TRY(auto cols, columns_of(c, l, fk.parent));
        const auto key = primary_key_of(cols);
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

}  // namespace

Result<void> check_row(const Registered& w, const std::string& table, const std::vector<Column>& cols, const Json& row) {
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

Result<void> check_row_count(const Registered& w, const std::string& table, std::size_t rows) {
    if (rows <= published::kMaxRowsATable) return {};
    return unusable(w.tool_id, "it holds " + text::with_thousands(rows) + " rows of " + table + ", more than the " +
                                   text::with_thousands(published::kMaxRowsATable) + " one matter's table may hold");
}

std::string not_the_tools(const Layout& l, const Registered& w, const std::string& table) {
    for (const auto& other : published::registered_matter_works()) {
        if (other.tool_id == w.tool_id) continue;
        bool theirs = table.starts_with(other.prefix);
        for (const auto& link : other.linked) theirs = theirs || link.table == table;
        if (theirs) return "it holds rows of " + table + ", a table of the " + other.tool_id + " tool";
    }
    const bool here = l.table_names && std::find(l.table_names->begin(), l.table_names->end(), table) != l.table_names->end();
    if (here) return "it holds rows of " + table + ", which is not one of its tables";
    return "it holds rows of " + table + ", a table this installation does not have";
}

OurRows rows_in(const std::set<std::int64_t>& ours) {
    return OurRows{"c.rowid IN (SELECT value FROM json_each(?1))",
                   Json(std::vector<std::int64_t>(ours.begin(), ours.end())).dump(),
                   [&ours](std::int64_t rowid) { return ours.count(rowid) > 0; }};
}

Result<void> check_links_of(db::Connection& c, Layout& l, std::string_view tool_id, const std::string& table,
                            const OurRows& ours, std::string_view skipped) {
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

}  // namespace tb::travel
