/*
 * Decides under which keys and unique values arriving rows are stored here. take_ids compares the
 * wanted ids with the rows here and gives a new UUID where another matter has the id; ids of
 * tables that hang from a parent table go onto a list, which settle_linked_ids later works off
 * through belongs_to_matter. match_referenced sorts the referenced rows into those already here,
 * those repointed at a like row, and those to add. settle_unique_values then takes one row at a
 * time against the unique indexes, with claims shared between calls.
 */
#include "services/matter_travel/ids.hpp"

#include <algorithm>
#include <optional>

#include "db/app_meta.hpp"
#include "services/long_work/undo_journal.hpp"
#include "services/matter_travel/checks.hpp"

namespace tb::travel {

namespace {

// Whether the arriving row (?1) meets a condition on the table's columns.
Result<bool> row_meets(db::Connection& c, const std::vector<Column>& cols, const std::string& where, const Json& row) {
    if (where.empty()) return true;
    // Builds a one-row table out of the row's JSON, its values named as the table's columns, so
    // that a condition such as status = 'open' can be evaluated exactly as an index or a declared
    // match writes it.
    std::string picks;
    for (const auto& col : cols) picks += (picks.empty() ? "" : ", ") + member_of_row(col.name) + " AS " + sql_name(col.name);
    TB_TRY(auto n, c.scalar_int("SELECT EXISTS (SELECT 1 FROM (SELECT " + picks + ") WHERE " + where + ")",
                                row_argument(row)));
    return n != 0;
}

// The rowid identifies the row even where the key is null, which it is whenever the primary key is
// not exactly one column.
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
        // NULL = NULL is not true in SQL, so an absent value finds nothing with "="; NULL IS NULL
        // is true, which lets absent values match.
        sql += (first ? "" : " AND ") + sql_name(col) + (nulls_match ? " IS " : " = ") + member_of_row(col);
        first = false;
    }
    // The parentheses keep an OR inside the condition from splitting the chain of ANDs.
    if (!where.empty()) sql += " AND (" + where + ")";
    // Leaves out the row stored under the arriving row's own key, which is no rival to it. IS is
    // used because a NULL under "=" would make the NOT unknown and drop rows that should be found.
    if (!key.empty()) {
        std::string same;
        for (const auto& k : key) same += (same.empty() ? "" : " AND ") + sql_name(k) + " IS " + member_of_row(k);
        sql += " AND NOT (" + same + ")";
    }
    // With several candidates the lowest rowid is taken, so the answer is stable.
    sql += " ORDER BY rowid LIMIT 1";
    return c.query_opt<RowHere>(sql, [](const db::Row& r) { return RowHere{r.int64(0), value_at(r, 1)}; },
                                row_argument(row));
}

}  // namespace

// Whether the id may be used for this matter: true when no row here has it, or when the row that
// has it is the matter's, directly or through its parent. The table needs a column named id.
Result<bool> belongs_to_matter(db::Connection& c, const OwnedTable& t, const std::string& id,
                               const std::string& matter_id, const std::set<std::string>& parent_keys) {
    TB_TRY(auto local, c.query_opt<Json>("SELECT " + sql_name(t.column) + " FROM " + sql_name(t.name) + " WHERE id = ?1",
                                         [](const db::Row& r) { return value_at(r, 0); }, id));
    if (!local) return true;
    const std::string held = key_text(*local);
    // Without a parent table the column holds the matter's id itself; otherwise it holds a key of
    // the parent table.
    if (t.parent_table.empty()) return held == matter_id;
    // Asked before parent_keys is consulted: a parent key that another matter's row holds here
    // settles the matter, even if the same key is among those given.
    TB_TRY(auto elsewhere, c.scalar_int("SELECT COUNT(*) FROM " + sql_name(t.parent_table) + " WHERE " +
                                            sql_name(t.parent_column) + " = ?1 AND matter_id <> ?2",
                                        held, matter_id));
    if (elsewhere > 0) return false;
    if (parent_keys.count(held)) return true;
    TB_TRY(auto here, c.scalar_int("SELECT COUNT(*) FROM " + sql_name(t.parent_table) + " WHERE " +
                                       sql_name(t.parent_column) + " = ?1 AND matter_id = ?2",
                                   held, matter_id));
    // A row whose parent is neither here for this matter nor in parent_keys counts as not the
    // matter's.
    return here > 0;
}

// Collects the wanted ids of all works, reads the rows here once for each table, then decides work
// by work in the order given. Tables are told apart by pointer, so ids of different works are only
// compared when the works share the same OwnedTable objects.
Result<void> take_ids(db::Connection& c, std::span<WorkIds* const> works) {
    std::map<const OwnedTable*, std::set<std::string>> wanted;
    for (WorkIds* w : works)
        for (const auto& [t, ids] : w->wanted) wanted[t].insert(ids.begin(), ids.end());
    std::map<const OwnedTable*, std::map<std::string, Json>> held;  // id -> its `column` here
    for (const auto& [t, ids] : wanted) {
        if (ids.empty()) continue;
        auto& here = held[t];
        // The ids travel as one JSON array, so their number does not run into SQLite's limit on
        // bound parameters.
        TB_TRY_VOID(c.query("SELECT id, " + sql_name(t->column) + " FROM " + sql_name(t->name) +
                                " WHERE id IN (SELECT value FROM json_each(?1))",
                            [&](const db::Row& r) { here.emplace(r.text(0), value_at(r, 1)); },
                            Json(std::vector<std::string>(ids.begin(), ids.end())).dump()));
    }
    // Claimed among the works of different matters: id -> the matter that has it.
    std::map<const OwnedTable*, std::map<std::string, std::string>> claimed;
    // The works.front() call sits inside the lambda, so an empty span never reaches it. Works of a
    // single matter may share an id and need no claims.
    const bool many_matters = std::any_of(works.begin(), works.end(),
                                          [&](const WorkIds* w) { return w->matter_id != works.front()->matter_id; });
    for (WorkIds* w : works) {
        for (const auto& [t, ids] : w->wanted) {
            auto& here = held[t];
            auto& claims = claimed[t];
            for (const auto& id : ids) {
                // new_ids is keyed by the id alone, so an id that already has a replacement keeps
                // it and is counted once.
                if (w->new_ids.count(id)) continue;
                if (many_matters) {
                    // If works of m1 and then m2 want "t7" and no row here has it, m1 claims it
                    // and m2 gets a new UUID. A further work of m1 finds its own matter's claim
                    // and keeps "t7".
                    if (auto claim = claims.find(id); claim != claims.end()) {
                        if (claim->second != w->matter_id) {
                            w->new_ids[id] = db::new_uuid_v4();
                            ++w->taken;
                        }
                        continue;
                    }
                }
                bool ours = true;
                if (auto h = here.find(id); h != here.end()) {
                    // The column names a parent, not a matter, so ownership cannot be told here;
                    // the id waits for settle_linked_ids.
                    if (!t->parent_table.empty()) {
                        w->linked.emplace_back(t, id);
                        continue;
                    }
                    ours = key_text(h->second) == w->matter_id;
                }
                if (!ours) {
                    w->new_ids[id] = db::new_uuid_v4();
                    ++w->taken;
                } else if (many_matters) {
                    claims.emplace(id, w->matter_id);
                }
            }
        }
        // Emptied so that a second call does not decide the same ids again; linked stays filled
        // for the next step.
        w->wanted.clear();
    }
    return {};
}

// Runs after take_ids. parent_keys is looked up by the pair of parent table and parent column; a
// pair without an entry counts as an empty set, so only parents already here can then vouch for
// the row.
Result<void> settle_linked_ids(db::Connection& c, WorkIds& ids,
                               const std::map<std::pair<std::string, std::string>, std::set<std::string>>& parent_keys) {
    static const std::set<std::string> none;
    for (const auto& [t, id] : ids.linked) {
        if (ids.new_ids.count(id)) continue;
        auto keys = parent_keys.find({t->parent_table, t->parent_column});
        TB_TRY(bool ours, belongs_to_matter(c, *t, id, ids.matter_id, keys == parent_keys.end() ? none : keys->second));
        if (!ours) {
            ids.new_ids.emplace(id, db::new_uuid_v4());
            ++ids.taken;
        }
    }
    // Each listed id is now decided, so a repeated call finds nothing to do.
    ids.linked.clear();
    return {};
}

// Whether a link leads to a parent row that comes with the document or is already this matter's
// here. The table must have a parent table, since the query is built from it; a key among
// document_keys needs no query.
Result<bool> hangs_from_matter(db::Connection& c, const OwnedTable& t, const std::string& link,
                               const std::string& matter_id, const std::set<std::string>& document_keys) {
    if (document_keys.count(link)) return true;
    TB_TRY(auto here, c.scalar_int("SELECT COUNT(*) FROM " + sql_name(t.parent_table) + " WHERE " +
                                       sql_name(t.parent_column) + " = ?1 AND matter_id = ?2",
                                   link, matter_id));
    return here > 0;
}

// Each row ends in one of three ways: skipped because its key is here, entered in repointed
// because a like row is here under another key, or put in adding. With "p1" arriving and a like
// row "p9" here, repointed maps "p1" to "p9" and the row is not added. A table that the tool's own
// tables do not reference refuses the work.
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
            // Without a single, present key there is nothing to look up or repoint from, so the
            // row goes straight to adding.
            if (key.size() == 1 && row.contains(key.front()) && !row.at(key.front()).is_null()) {
                TB_TRY(auto same, c.scalar_int("SELECT COUNT(*) FROM " + sql_name(table) + " WHERE " +
                                                   sql_name(key.front()) + " = ?1",
                                               key_text(row.at(key.front()))));
                // Equality of the key is enough: other values are not compared, and the row here
                // stays as it is.
                if (same > 0) continue;  // the same row is here
                std::optional<RowHere> here;
                // Declared matches are tried before unique indexes, and the first row found ends
                // the search.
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
                    // A unique index never treats NULLs as equal, so a row lacking one of its
                    // columns cannot clash on it.
                    for (const auto& col : u.columns)
                        if (!row.contains(col) || row.at(col).is_null()) all_there = false;
                    if (!all_there) continue;
                    TB_TRY(bool meets, row_meets(c, cols, u.where, row));
                    if (!meets) continue;
                    TB_TRY(here, row_here_like(c, table, cols, u.columns, u.where, row, false));
                }
                // A row found without a key gives nothing to repoint to, so the arriving row is
                // added instead.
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

// True means every unique index is settled, possibly after the row took a new value or a row here
// was deleted; false means a clash remains in a table listed in kept_here. Any other clash refuses
// the work. The caller passes the same claims for successive rows, so that arriving rows are also
// checked against each other.
Result<bool> settle_unique_values(db::Connection& c, Layout& l, const Settling& b, const OwnedTable& t, Json& row,
                                  Claims& claimed) {
    TB_TRY(auto uniques, unique_indexes_of(c, l, t.name));
    if (uniques.empty()) return true;
    const auto key = primary_key_of(t.columns);
    // The separator keeps keys of several columns apart: "ab" with "c" does not read the same as
    // "a" with "bc".
    std::string own_key;
    for (const auto& k : key)
        if (auto it = row.find(k); it != row.end()) own_key += key_text(*it) + "\x1f";
    const std::string ids_json = Json(std::vector<std::string>{b.matter_id}).dump();
    for (const auto& u : uniques) {
        // A changed value can meet another clash or move the row out of a partial index, so after
        // each renewal the values, the condition and the claim are worked out afresh.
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
            // Dumping the values as JSON keeps types apart, so the number 1 and the text "1" are
            // different claims.
            const std::string claim = t.name + "\x1f" + Json(u.columns).dump() + "\x1f" + values.dump();
            bool clash = false;
            // A claim made under the row's own key is no clash.
            if (auto taken = claimed.find(claim); taken != claimed.end()) clash = taken->second != own_key;
            if (!clash) {
                TB_TRY(auto here, row_here_like(c, t.name, t.columns, u.columns, u.where, row, false));
                if (here) {
                    TB_TRY(auto mine, c.scalar_int("SELECT COUNT(*) FROM " + sql_name(t.name) + " WHERE rowid = ?2 AND " +
                                                       matters_rows_where(t),
                                                   ids_json, here->rowid));
                    // A row here is deleted only if it is this matter's and b.arriving answers
                    // false for it; otherwise the clash stands and the arriving row has to change
                    // or be turned away.
                    bool gives_way = mine > 0;
                    if (gives_way) {
                        TB_TRY(const bool arrives, b.arriving(key_text(here->key), here->rowid));
                        gives_way = !arrives;
                    }
                    if (gives_way) {
                        // The journal must take the row before the DELETE, while it can still be
                        // read.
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
            // A renewal helps only if its column is part of the clashing index; with several, the
            // last one listed is used.
            const Registered::Renewal* renewal = nullptr;
            for (const auto& r : b.w.renewed)
                if (r.table == t.name && std::find(u.columns.begin(), u.columns.end(), r.column) != u.columns.end())
                    renewal = &r;
            // The limit ends the loop should renew keep giving values that are taken; the clash
            // then falls through to the outcomes below.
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
                // Tried on the first attempt only. If the arriving row has number 12, taken
                // elsewhere, and the row under its key here has 15, it takes 15 and is checked
                // again; if 15 clashes too, the next attempt calls renew instead of setting 15
                // forever.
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
            // values runs parallel to the index's columns, since a clash is only reached when none
            // of them was absent.
            for (std::size_t i = 0; i < u.columns.size(); ++i)
                held_values += (i ? ", " : "") + column_label(u.columns[i]) + " " + key_text(values[i]);
            return unusable(b.w.tool_id, "its row " + row_name(row, t.columns) + " of " + t.name + " holds " +
                                             held_values + ", which another row here already holds");
        }
    }
    return true;
}

}  // namespace tb::travel
