/*
 * Reads what registered tools keep for one or more matters and turns it into one JSON text per
 * tool and matter. The public readers all end in tool_work_of, which fetches summaries and rows
 * for the whole list of ids together, deals them out by matter and hands each share to
 * work_document. That step adds the firm-wide rows and file names the share points at, then
 * serialises it. The table layout is cached in a WorkLayout, which a caller can pass in and so
 * share between calls. The last functions recognise such a document, find the tools sent with
 * nothing, and build an empty one.
 */
#include "services/matter_travel/read.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "json/json.hpp"
#include "records/matter/matter_work.hpp"
#include "services/matter_travel/documents.hpp"
#include "services/matter_travel/rows.hpp"

namespace tb::travel {

namespace {

// The firm-wide rows the matter's rows point at (a bank account, a fee
// earner, a template), and the rows those point at, so that the other side
// can hold them too.
Result<void> gather_referenced(db::Connection& c, Layout& l, const std::vector<OwnedTable>& owned,
                               matter::MatterWorkDocument& doc) {
    // Links into the tool's own tables are not followed, since the rows of those tables that
    // belong to the matter are already in `doc.tables`.
    std::set<std::string> own_names;
    for (const auto& t : owned) own_names.insert(t.name);
    // Kept across all rounds of the loop below, so that tables pointing at each other, or a row
    // pointing at itself, cannot keep it running.
    std::map<std::string, std::set<std::string>> seen;  // table -> keys taken
    std::map<std::string, std::vector<Json>> visit;
    for (const auto& t : owned)
        if (auto rows = doc.tables.find(t.name); rows != doc.tables.end()) visit[t.name] = rows->second;
    // Each round follows the links of the rows the round before found. If an invoice names bank
    // account 7 and that account names a branch, the first round adds the account, the second the
    // branch, and the loop ends once a round finds nothing new.
    while (!visit.empty()) {
        std::map<std::string, std::vector<Json>> next;
        for (const auto& [table, rows] : visit) {
            TB_TRY(auto keys, foreign_keys_of(c, l, table));
            for (const auto& fk : keys) {
                if (own_names.count(fk.parent) || fk.parent == "matters") continue;
                // SQLite reports no parent column for a foreign key declared without one; the link
                // is then taken to name `id`.
                const std::string to = fk.to.empty() ? "id" : fk.to;
                for (const auto& row : rows) {
                    auto it = row.find(fk.from);
                    if (it == row.end() || it->is_null()) continue;
                    const std::string key = key_text(*it);
                    // The key is noted before the read, so a link to a row that is not there is
                    // looked up once and then left out of the document without an error.
                    if (!seen[fk.parent].insert(key).second) continue;
                    TB_TRY(auto found, read_rows(c, "SELECT * FROM " + sql_name(fk.parent) + " WHERE " + sql_name(to) +
                                                        " = ?1",
                                                 key));
                    for (auto& f : found) {
                        // The copy for the document comes first, because the next line moves the
                        // row away.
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

// Every matter's rows of one table, by matter id, read with one statement for
// all of them; each matter's rows in the order they were written.
Result<void> rows_of_matters(db::Connection& c, const OwnedTable& t, const std::string& ids_json,
                             std::map<std::string, std::map<std::string, std::vector<Json>>>& out) {
    const std::string table = sql_name(t.name);
    // Both forms put the matter's id in column 0 and the table's own columns after it, which is
    // what the callback below relies on.
    std::string sql;
    if (t.parent_table.empty()) {
        // The table carries the matter's id itself, so no join is needed.
        sql = "SELECT " + sql_name(t.column) + ", * FROM " + table + " WHERE " + sql_name(t.column) +
              " IN (SELECT value FROM json_each(?1)) ORDER BY rowid";
    } else {
        // A row hanging from rows of several matters is each one's.
        sql = "SELECT p.matter_id, t.* FROM " + table + " t JOIN " + sql_name(t.parent_table) + " p ON p." +
              sql_name(t.parent_column) + " = t." + sql_name(t.column) +
              " WHERE p.matter_id IN (SELECT value FROM json_each(?1)) GROUP BY p.matter_id, t.rowid ORDER BY t.rowid";
    }
    // Reading from column 1 keeps the added matter id out of the row. A matter without rows gets
    // no entry in `out`, which tool_work_of takes as an empty set of tables.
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
    // A summary without rows, or rows without a summary, is still work worth a document; only the
    // lack of both gives none.
    if (doc.tables.empty() && !doc.summary_json) return std::optional<std::string>{};
    TB_TRY_VOID(gather_referenced(c, l, owned, doc));
    for (const auto& id : documents_named(doc.tables)) {
        // The matter's id is part of the look-up, so a document id that belongs to another matter,
        // or to no file, travels without a name.
        TB_TRY(auto name, c.scalar_text("SELECT file_name FROM matter_files WHERE id = ?1 AND matter_id = ?2", id,
                                        matter_id));
        if (name) doc.document_names[id] = *name;
    }
    return std::optional<std::string>{json::to_text(doc)};
}

using WorksByMatter = std::map<std::string, std::map<std::string, std::string>>;

// Each row of a table the tool reads otherwise than it stores, as its read
// gives it (published::RowRead).
void rows_as_read(const Registered& w, std::map<std::string, std::vector<Json>>& tables) {
    // The rows are changed in place. A table without a registered read, or with an empty one,
    // keeps its rows as stored.
    for (auto& [table, rows] : tables)
        if (auto read = w.reads.find(table); read != w.reads.end() && read->second)
            for (auto& row : rows) read->second(row);
}

// One tool's work on each of the matters, into `out` under the tool's id.
Result<void> tool_work_of(db::Connection& c, Layout& l, const Registered& w, const std::vector<std::string>& ids,
                          const std::string& ids_json, WorksByMatter& out, RowsAs rows_as = RowsAs::stored) {
    TB_TRY(const std::vector<OwnedTable>* owned, owned_tables(c, l, w));
    std::map<std::string, std::string> summaries;
    // Summaries marked deleted are passed over. As emplace does not replace, the one with the
    // lowest rowid stands if a matter has several.
    TB_TRY_VOID(c.query(
        "SELECT matter_id, data_json FROM matter_tool_data WHERE tool_id = ?1 AND deleted_at IS NULL AND matter_id IN "
        "(SELECT value FROM json_each(?2)) ORDER BY rowid",
        [&](const db::Row& r) { summaries.emplace(r.text(0), r.text(1)); }, w.tool_id, ids_json));
    std::map<std::string, std::map<std::string, std::vector<Json>>> rows;
    // Every owned table is read for all matters before any document is built, so the number of
    // these statements depends on the tables and not on the matters.
    for (const auto& t : *owned) TB_TRY_VOID(rows_of_matters(c, t, ids_json, rows));
    // Summary and rows are moved out of the maps here, so an id is meant to appear once in `ids`;
    // read_all_matter_work_of drops repeats before calling.
    for (const auto& id : ids) {
        std::optional<std::string> summary;
        if (auto s = summaries.find(id); s != summaries.end()) summary = std::move(s->second);
        std::map<std::string, std::vector<Json>> tables;
        if (auto r = rows.find(id); r != rows.end()) tables = std::move(r->second);
        if (tables.empty() && !summary) continue;
        // This comes before work_document, so that the firm-wide rows and document names are
        // gathered from the rows in the form they travel in.
        if (rows_as == RowsAs::read) rows_as_read(w, tables);
        TB_TRY(auto work, work_document(c, l, w, *owned, id, std::move(summary), std::move(tables)));
        if (work) out[id].emplace(w.tool_id, std::move(*work));
    }
    return {};
}

// The ids as one JSON array, such as ["a","b"], which json_each unpacks in the statements: a
// single bound value serves however long the list is.
std::string ids_text(const std::vector<std::string>& ids) { return Json(ids).dump(); }

}  // namespace

// The layout lives for this call alone; a caller reading several tools does better to pass its own
// to the overload below.
Result<std::optional<std::string>> read_matter_work(db::Connection& c, std::string_view tool_id,
                                                    const std::string& matter_id) {
    WorkLayout layout;
    return read_matter_work(c, tool_id, matter_id, layout);
}

// Rows go out as stored here, since tool_work_of is called without a choice of form. A tool that
// is not registered gives none, not an error.
Result<std::optional<std::string>> read_matter_work(db::Connection& c, std::string_view tool_id,
                                                    const std::string& matter_id, WorkLayout& layout) {
    auto w = published::registered_matter_work(tool_id);
    if (!w) return std::optional<std::string>{};
    WorksByMatter found;
    const std::vector<std::string> ids{matter_id};
    TB_TRY_VOID(tool_work_of(c, layout.cache(), *w, ids, ids_text(ids), found));
    if (auto m = found.find(matter_id); m != found.end())
        if (auto t = m->second.find(w->tool_id); t != m->second.end()) return std::optional<std::string>{t->second};
    return std::optional<std::string>{};
}

// A matter for which no tool keeps anything gives an empty map.
Result<std::map<std::string, std::string>> read_all_matter_work(db::Connection& c, const std::string& matter_id,
                                                                RowsAs rows_as) {
    WorkLayout layout;
    TB_TRY(auto found, read_all_matter_work_of(c, {matter_id}, layout, rows_as));
    if (auto m = found.find(matter_id); m != found.end()) return std::move(m->second);
    return std::map<std::string, std::string>{};
}

Result<std::map<std::string, std::map<std::string, std::string>>> read_all_matter_work_of(
    db::Connection& c, const std::vector<std::string>& matter_ids, WorkLayout& layout, RowsAs rows_as) {
    // Sorted first because unique only removes neighbours: b, a, b becomes a, b, b and then a, b.
    std::vector<std::string> ids = matter_ids;
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    WorksByMatter out;
    // An empty list is answered without running a statement.
    if (ids.empty()) return out;
    const std::string ids_json = ids_text(ids);
    // The first tool that fails ends the whole read with its error; works already gathered are not
    // returned.
    for (const auto& w : published::registered_matter_works())
        TB_TRY_VOID(tool_work_of(c, layout.cache(), w, ids, ids_json, out, rows_as));
    return out;
}

// Parsing with exceptions off turns broken text into a discarded value, which is not an object, so
// malformed input answers false instead of throwing.
bool is_matter_work_document(std::string_view text) {
    const Json v = Json::parse(text, nullptr, false);
    return v.is_object() && v.contains("matter_work_format");
}

// Keeps the order of `listed` and names a repeated tool once: with a, b, b, c listed and a sent,
// the answer is b, c, provided both publish here.
std::vector<std::string> tools_sent_empty(const std::vector<std::string>& listed, const std::set<std::string>& sent) {
    std::vector<std::string> out;
    for (const auto& tool_id : listed)
        if (!sent.count(tool_id) && published::publishes_matter_work(tool_id) &&
            std::find(out.begin(), out.end(), tool_id) == out.end())
            out.push_back(tool_id);
    return out;
}

// Only the two ids are set, leaving summary and tables empty. Whether the tool is registered is
// not checked here.
std::string empty_matter_work(std::string_view tool_id, const std::string& matter_id) {
    matter::MatterWorkDocument doc;
    doc.tool_id = std::string(tool_id);
    doc.matter_id = matter_id;
    return json::to_text(doc);
}

}  // namespace tb::travel
