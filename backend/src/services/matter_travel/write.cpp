#include "services/matter_travel/write.hpp"

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

#include <nlohmann/json.hpp>

#include "base/hold_points.hpp"
#include "base/long_work.hpp"
#include "db/app_meta.hpp"
#include "db/background_checkpoint.hpp"
#include "json/json.hpp"
#include "records/matter/matter_work.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/tool_data.hpp"
#include "services/long_work/undo_journal.hpp"
#include "services/long_work/write_pieces.hpp"
#include "services/matter_travel/checks.hpp"
#include "services/matter_travel/ids.hpp"
#include "services/matter_travel/rows.hpp"
#include "services/read_db.hpp"

namespace tb::travel {

namespace {

Result<RowsOf> add_referenced(db::Connection& c, Layout& l, const Registered& w,
                              const std::map<std::string, std::vector<Json>>& adding,
                              long_work::UndoJournal* journal = nullptr) {
    RowsOf out;
    for (const auto& [table, rows] : adding) {
        TB_TRY(auto cols, columns_of(c, l, table));
        const auto key = primary_key_of(cols);
        const bool soft_deleted = has_column(cols, "deleted_at");
        for (Json row : rows) {
            for (const auto& [flag_table, flag] : w.own_flags) {
                if (flag_table != table || !row.contains(flag)) continue;
                const Json& v = row.at(flag);
                if (!(v.is_boolean() ? v.get<bool>() : v.is_number() && v.get<double>() != 0)) continue;
                TB_TRY(auto held, c.scalar_int("SELECT COUNT(*) FROM " + sql_name(table) + " WHERE " + sql_name(flag) +
                                               " <> 0" + (soft_deleted ? " AND deleted_at IS NULL" : "")));
                if (held > 0) row[flag] = 0;
            }
            std::vector<std::string> names;
            for (const auto& col : cols)
                if (row.contains(col.name)) names.push_back(col.name);
            if (names.empty()) continue;
            std::string sql = "INSERT INTO " + sql_name(table) + " (", values;
            for (std::size_t i = 0; i < names.size(); ++i) {
                sql += (i ? ", " : "") + sql_name(names[i]);
                values += (i ? ", " : "") + member_of_row(names[i]);
            }
            sql += ") SELECT " + values + " WHERE true";
            if (!key.empty()) {
                sql += " ON CONFLICT(";
                for (std::size_t i = 0; i < key.size(); ++i) sql += (i ? ", " : "") + sql_name(key[i]);
                sql += ") DO NOTHING";
            }
            sql += " RETURNING rowid";
            auto done = c.query(sql, [&](const db::Row& r) { out[table].insert(r.int64(0)); },
                                row.dump(-1, ' ', false, Json::error_handler_t::replace));
            if (!done.ok())
                return unusable(w.tool_id, "its row " + row_name(row, cols) + " of " + table +
                                               " cannot be added here: " + done.error().detail());
        }
        if (journal)
            if (auto added = out.find(table); added != out.end())
                TB_TRY_VOID(journal->note_written(c, table, std::vector<std::int64_t>(added->second.begin(),
                                                                                      added->second.end())));
    }
    return out;
}



// The keys the document's rows of `table` hold in `column`.
std::set<std::string> keys_in(const matter::MatterWorkDocument& doc, const std::string& table, const std::string& column) {
    std::set<std::string> out;
    if (auto rows = doc.tables.find(table); rows != doc.tables.end())
        for (const auto& row : rows->second)
            if (auto key = text_of(row, column)) out.insert(*key);
    return out;
}

// One of `ours` pointing through `fk` at a row the table lacks: the row and

Result<void> check_links_in(db::Connection& c, Layout& l, std::string_view tool_id, const std::string& table,
                            const std::set<std::int64_t>& ours) {
    if (ours.empty()) return {};
    return check_links_of(c, l, tool_id, table, rows_in(ours));
}

// One work of a batch as it is being restored.
struct Incoming {
    const WorkToRestore* in = nullptr;
    Registered w;
    const std::vector<OwnedTable>* owned = nullptr;
    std::map<std::string, const OwnedTable*> by_name;
    matter::MatterWorkDocument doc;
    RowsOf referenced;
    std::map<std::string, std::vector<Json>> adding;  // firm-wide rows to add, by table
    PlacedDocuments documents;                          // the matter's documents here
    std::vector<std::string> renewals;                  // what the activity says of renewed values
};


Result<Incoming> read_incoming(db::Connection& c, Layout& l, const WorkToRestore& in) {
    auto w = published::registered_matter_work(in.tool_id);
    if (!w) return AppError::validation("The tool " + std::string(in.tool_id) + " keeps no work of its own to restore");
    Incoming out;
    out.in = &in;
    if (in.document) {
        out.doc = *in.document;
    } else {
        auto parsed = json::from_text<matter::MatterWorkDocument>(in.document_text);
        if (!parsed.ok()) return unusable(in.tool_id, parsed.error().message());
        out.doc = std::move(parsed).value();
    }
    if (out.doc.tool_id != in.tool_id) return unusable(in.tool_id, "it holds the work of " + out.doc.tool_id);
    out.w = std::move(*w);
    TB_TRY(out.owned, owned_tables(c, l, out.w));
    for (const auto& t : *out.owned) out.by_name[t.name] = &t;
    for (const auto& [name, rows] : out.doc.tables) {
        auto t = out.by_name.find(name);
        if (t == out.by_name.end()) return unusable(in.tool_id, not_the_tools(l, out.w, name));
        TB_TRY_VOID(check_row_count(out.w, name, rows.size()));
        for (const auto& row : rows) {
            if (!row.is_object()) return unusable(in.tool_id, "a row of " + name + " is not an object");
            TB_TRY_VOID(check_row(out.w, name, t->second->columns, row));
        }
    }
    if (in.documents) {
        out.documents = *in.documents;
    } else {
        TB_TRY(out.documents, documents_here(c, in.matter_id));
    }
    if (out.documents.folder.empty()) out.documents.folder = files_folder_here(c, in.matter_id);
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


void place_here(Incoming& b, const std::map<std::string, std::string>& new_ids) {
    for (auto& [name, rows] : b.doc.tables) {
        if (!b.by_name.count(name)) continue;
        for (auto& row : rows) place_row(row, b.doc, b.documents, new_ids);
    }
    for (auto& [name, rows] : b.adding)
        for (auto& row : rows) place_row(row, b.doc, b.documents, new_ids);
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
        Incoming& b = batch[i];
        done.new_ids += static_cast<std::int64_t>(new_ids[i].size());
        // The firm-wide rows held here under ids of their own are pointed at.
        std::map<std::string, std::string> repointed;
        TB_TRY_VOID(match_referenced(c, l, b.w, *b.owned, b.doc, b.adding, repointed));
        for (auto& [from, to] : repointed) new_ids[i].emplace(from, to);
        place_here(b, new_ids[i]);
    }

    // The rows are written in any order; their links are checked once all are in.
    TB_TRY_VOID(c.exec_batch("PRAGMA defer_foreign_keys = ON"));
    std::vector<RowGroup> groups;
    std::map<std::pair<const OwnedTable*, std::vector<std::string>>, std::size_t> group_at;
    Claims claimed;
    for (auto& b : batch) {
        const std::string& matter_id = b.in->matter_id;
        TB_TRY(b.referenced, add_referenced(c, l, b.w, b.adding));
        for (auto& [name, rows] : b.doc.tables) {
            auto it = b.by_name.find(name);
            if (it == b.by_name.end()) continue;
            const OwnedTable& t = *it->second;
            std::set<std::string> arriving_keys;
            if (const auto key = primary_key_of(t.columns); key.size() == 1)
                for (const auto& row : rows)
                    if (auto k = row.find(key.front()); k != row.end()) arriving_keys.insert(key_text(*k));
            const std::set<std::string> parents =
                t.parent_table.empty() ? std::set<std::string>{} : keys_in(b.doc, t.parent_table, t.parent_column);
            for (auto& row : rows) {
                // Whatever the document says, its rows are this matter's: a row
                // that hangs from another row must hang from one of this matter's.
                if (t.parent_table.empty()) {
                    row[t.column] = matter_id;
                } else {
                    auto link = text_of(row, t.column);
                    TB_TRY(bool ours, link ? hangs_from_matter(c, t, *link, matter_id, parents) : Result<bool>(false));
                    if (!ours) return unusable(b.w.tool_id, "a row of " + name + " belongs to no row of this matter");
                }
                const Settling settling{b.w, matter_id, b.renewals,
                                        [&](const std::string& key, std::int64_t) -> Result<bool> {
                                            return arriving_keys.count(key) > 0;
                                        }};
                TB_TRY(bool kept, settle_unique_values(c, l, settling, t, row, claimed));
                if (!kept) continue;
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
    for (const auto& g : groups) TB_TRY_VOID(upsert_group(c, g, written[g.table], nullptr));
    for (const auto& b : batch) {
        if (b.doc.summary_json)
            TB_TRY_VOID(repo::store_tool_text(c, b.in->matter_id, b.w.tool_id, *b.doc.summary_json));
        for (const auto& said : b.renewals)
            TB_TRY_VOID(repo::record_matter_activity(c, b.in->matter_id, std::nullopt, "value_renewed", said, std::nullopt));
    }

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
            auto w = published::registered_matter_work(tool_id);
            if (!w) return AppError::validation("The tool " + tool_id + " keeps no work of its own to restore");
            TB_TRY(const std::vector<OwnedTable>* owned, owned_tables(c, l, *w));
            at = by_tool.emplace(tool_id, OfTool{owned, {}, {}, {}}).first;
        }
        if (in->replaces) at->second.replaced.push_back(in->matter_id);
    }
    // Which rows go is settled before any goes: a row hanging from one of
    // the matter's rows is found through that row.
    // The tables of all the tools that replace the same matters are read together.
    std::vector<std::tuple<std::string, const OwnedTable*, std::vector<std::int64_t>>> unheld;  // tool, table, rowids
    {
        std::map<std::string, std::vector<std::pair<std::string, const OwnedTable*>>> by_matters;  // ids -> tool, table
        std::vector<std::string> order;
        for (const auto& [tool_id, t] : by_tool) {
            if (t.replaced.empty()) continue;
            const std::string ids_json = Json(t.replaced).dump();
            auto& tables = by_matters[ids_json];
            if (tables.empty()) order.push_back(ids_json);
            for (const auto& table : *t.owned) tables.emplace_back(tool_id, &table);
        }
        for (const auto& ids_json : order) {
            const auto& tables = by_matters[ids_json];
            std::vector<const OwnedTable*> read;
            for (const auto& [tool_id, table] : tables) read.push_back(table);
            TB_TRY(auto rows, rows_of_each(c, read, ids_json));
            for (std::size_t i = 0; i < tables.size(); ++i) {
                const auto& kept = written[tables[i].second];
                std::vector<std::int64_t> gone;
                for (auto row : rows[i])
                    if (!kept.count(row)) gone.push_back(row);
                if (!gone.empty()) unheld.emplace_back(tables[i].first, tables[i].second, std::move(gone));
            }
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
            TB_TRY_VOID(check_links_in(c, l, tool_id, table.name, rows));
        }
    }
    std::map<std::string, std::pair<std::string, std::set<std::int64_t>>> referenced;  // table -> tool, rowids
    for (const auto& b : batch)
        for (const auto& [table, rows] : b.referenced) {
            auto& r = referenced.emplace(table, std::make_pair(b.w.tool_id, std::set<std::int64_t>{})).first->second;
            r.second.insert(rows.begin(), rows.end());
        }
    for (const auto& [table, r] : referenced) TB_TRY_VOID(check_links_in(c, l, r.first, table, r.second));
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

// ---- a work restored in pieces -------------------------------------------------

struct WorkInPieces::State {
    Registered w;
    std::string matter_id;
    std::string ids_json;  // [matter id]
    bool replaces = false;
    Layout& l;
    const std::vector<OwnedTable>* owned = nullptr;
    std::map<std::string, const OwnedTable*> by_name;
    std::map<std::string, std::size_t> counts;  // rows checked, by table
    std::size_t rows = 0;
    // The document less its rows; what its rows point at here.
    matter::MatterWorkDocument doc;
    PlacedDocuments documents;
    std::map<std::string, std::string> new_ids;
    // The document's keys in the tables a linked table hangs from, by
    // table and column (as they arrive here, once checked).
    std::map<std::pair<std::string, std::string>, std::set<std::string>> parent_keys;
    // Ids of linked rows that a row here holds: whether it is the matter's
    // is known once every parent has been seen.
    std::vector<std::pair<const OwnedTable*, std::string>> linked_ids;
    std::map<std::string, std::vector<Json>> adding;  // firm-wide rows to add, by table
    bool referenced_added = false;
    RowsOf referenced;  // the firm-wide rows added, written without a journal
    Claims claimed;
    std::vector<std::string> renewals;
    std::set<std::string> tables_written;
    // Written without a journal (in the caller's one transaction), by table.
    std::map<const OwnedTable*, std::set<std::int64_t>> written;
    bool keys_deferred = false;

    State(Layout& layout) : l(layout) {}

    Result<void> own_tables(db::Connection& c) {
        if (owned) return {};
        TB_TRY(owned, owned_tables(c, l, w));
        for (const auto& t : *owned) by_name[t.name] = &t;
        return {};
    }
    AppError refused(const std::string& why) const { return unusable(w.tool_id, why); }
};

WorkInPieces::WorkInPieces(std::string_view tool_id, std::string matter_id, bool replaces, WorkLayout& layout)
    : state_(std::make_unique<State>(layout.cache())) {
    State& s = *state_;
    if (auto w = published::registered_matter_work(tool_id)) s.w = std::move(*w);
    else s.w.tool_id = std::string(tool_id);
    s.matter_id = std::move(matter_id);
    s.ids_json = Json(std::vector<std::string>{s.matter_id}).dump();
    s.replaces = replaces;
}

WorkInPieces::~WorkInPieces() = default;

std::size_t WorkInPieces::rows() const {
    std::size_t n = state_->rows;
    for (const auto& [table, rows] : state_->doc.referenced) n += rows.size();
    return n;
}

Result<void> WorkInPieces::check(db::Connection& reader, const std::string& table, std::vector<Json>& rows) {
    State& s = *state_;
    if (s.w.prefix.empty()) return AppError::validation("The tool " + s.w.tool_id + " keeps no work of its own to restore");
    TB_TRY_VOID(s.own_tables(reader));
    auto it = s.by_name.find(table);
    if (it == s.by_name.end()) return s.refused(not_the_tools(s.l, s.w, table));
    const OwnedTable& t = *it->second;
    std::size_t& counted = s.counts[table];
    counted += rows.size();
    s.rows += rows.size();
    TB_TRY_VOID(check_row_count(s.w, table, counted));
    for (const auto& row : rows) {
        if (!row.is_object()) return s.refused("a row of " + table + " is not an object");
        TB_TRY_VOID(check_row(s.w, table, t.columns, row));
    }
    // The keys a linked table's rows may hang from.
    for (const auto& other : *s.owned)
        if (other.parent_table == table)
            for (const auto& row : rows)
                if (auto key = text_of(row, other.parent_column))
                    s.parent_keys[{table, other.parent_column}].insert(*key);
    if (!t.has_id) return {};
    // Ids another matter's rows hold here take new ones, decided before any
    // piece is written, so that every piece names the others' rows alike.
    std::vector<std::string> ids;
    for (const auto& row : rows)
        if (auto id = text_of(row, "id"); id && !id->empty()) ids.push_back(*id);
    if (ids.empty()) return {};
    std::vector<std::pair<std::string, Json>> held;
    TB_TRY_VOID(reader.query("SELECT id, " + sql_name(t.column) + " FROM " + sql_name(t.name) +
                                 " WHERE id IN (SELECT value FROM json_each(?1))",
                             [&](const db::Row& r) { held.emplace_back(r.text(0), value_at(r, 1)); }, Json(ids).dump()));
    for (const auto& [id, owner] : held) {
        if (!t.parent_table.empty()) {
            s.linked_ids.emplace_back(&t, id);
        } else if (key_text(owner) != s.matter_id) {
            s.new_ids.emplace(id, db::new_uuid_v4());
        }
    }
    return {};
}

Result<void> WorkInPieces::checked(db::Connection& reader, matter::MatterWorkDocument header,
                                   const PlacedDocuments& documents) {
    State& s = *state_;
    if (s.w.prefix.empty()) return AppError::validation("The tool " + s.w.tool_id + " keeps no work of its own to restore");
    if (header.tool_id != s.w.tool_id) return s.refused("it holds the work of " + header.tool_id);
    TB_TRY_VOID(s.own_tables(reader));
    s.doc = std::move(header);
    s.doc.tables.clear();
    s.documents = documents;
    if (s.documents.folder.empty()) s.documents.folder = files_folder_here(reader, s.matter_id);
    for (const auto& [t, id] : s.linked_ids) {
        const auto& keys = s.parent_keys[{t->parent_table, t->parent_column}];
        TB_TRY(bool ours, belongs_to_matter(reader, *t, id, s.matter_id, keys));
        if (!ours) s.new_ids.emplace(id, db::new_uuid_v4());
    }
    s.linked_ids.clear();
    // The parents' keys as their rows arrive here.
    for (auto& [at, keys] : s.parent_keys) {
        std::set<std::string> placed;
        for (const auto& key : keys) {
            auto moved = s.new_ids.find(key);
            placed.insert(moved == s.new_ids.end() ? key : moved->second);
        }
        keys = std::move(placed);
    }
    std::map<std::string, std::string> repointed;
    TB_TRY_VOID(match_referenced(reader, s.l, s.w, *s.owned, s.doc, s.adding, repointed));
    for (auto& [from, to] : repointed) s.new_ids.emplace(from, to);
    for (auto& [name, rows] : s.adding)
        for (auto& row : rows) place_row(row, s.doc, s.documents, s.new_ids);
    return {};
}

Result<void> WorkInPieces::write(db::Connection& c, const std::string& table, std::vector<Json>& rows,
                                 long_work::UndoJournal* journal) {
    State& s = *state_;
    TB_TRY_VOID(s.own_tables(c));
    if (!journal && !s.keys_deferred) {
        // In one transaction the links are checked once every row is in.
        TB_TRY_VOID(c.exec_batch("PRAGMA defer_foreign_keys = ON"));
        s.keys_deferred = true;
    }
    if (!s.referenced_added) {
        TB_TRY(s.referenced, add_referenced(c, s.l, s.w, s.adding, journal));
        s.referenced_added = true;
    }
    auto it = s.by_name.find(table);
    if (it == s.by_name.end()) return s.refused(not_the_tools(s.l, s.w, table));
    const OwnedTable& t = *it->second;
    s.tables_written.insert(table);
    for (auto& row : rows) place_row(row, s.doc, s.documents, s.new_ids);
    std::set<std::string> arriving_keys;
    const auto key = primary_key_of(t.columns);
    if (key.size() == 1)
        for (const auto& row : rows)
            if (auto k = row.find(key.front()); k != row.end()) arriving_keys.insert(key_text(*k));
    std::set<std::int64_t>& written = s.written[&t];
    // A row of the matter here gives way to an arriving one, unless it
    // arrives too or a piece before wrote it.
    const Settling settling{s.w, s.matter_id, s.renewals,
                            [&](const std::string& k, std::int64_t rowid) -> Result<bool> {
                                if (arriving_keys.count(k) || written.count(rowid)) return true;
                                if (!journal) return false;
                                return journal->holds_row(c, t.name, rowid);
                            },
                            journal};
    const std::set<std::string> no_keys;
    const std::set<std::string>& parents =
        t.parent_table.empty() ? no_keys : s.parent_keys[{t.parent_table, t.parent_column}];
    std::vector<RowGroup> groups;
    std::map<std::vector<std::string>, std::size_t> group_at;
    for (auto& row : rows) {
        if (t.parent_table.empty()) {
            row[t.column] = s.matter_id;
        } else {
            auto link = text_of(row, t.column);
            TB_TRY(bool ours, link ? hangs_from_matter(c, t, *link, s.matter_id, parents) : Result<bool>(false));
            if (!ours) return s.refused("a row of " + table + " belongs to no row of this matter");
        }
        TB_TRY(bool kept, settle_unique_values(c, s.l, settling, t, row, s.claimed));
        if (!kept) continue;
        std::vector<std::string> names;
        for (const auto& col : t.columns)
            if (row.contains(col.name)) names.push_back(col.name);
        if (names.empty()) continue;
        auto at = group_at.find(names);
        if (at == group_at.end()) {
            at = group_at.emplace(names, groups.size()).first;
            groups.push_back(RowGroup{&t, s.w.tool_id, std::move(names)});
        }
        groups[at->second].rows.push_back(std::move(row));
    }
    for (const auto& g : groups) {
        std::set<std::int64_t> now;
        TB_TRY_VOID(upsert_group(c, g, now, journal));
        // Without a journal the rows written are remembered here; with one,
        // the journal remembers them.
        if (!journal) written.insert(now.begin(), now.end());
    }
    return {};
}

Result<WorkInPieces::Unheld> WorkInPieces::unheld(db::Connection& reader, const long_work::UndoJournal& journal) {
    State& s = *state_;
    Unheld out;
    if (!s.replaces) return out;
    TB_TRY_VOID(s.own_tables(reader));
    for (const auto& t : *s.owned) {
        // The matter's rows no piece wrote: gone where the newer copy was made.
        std::vector<std::int64_t> gone;
        TB_TRY_VOID(reader.query("SELECT c.rowid FROM " + sql_name(t.name) + " AS c WHERE c." + matters_rows_where(t) +
                                     " AND NOT " + journal.holds(t.name, "c", 2),
                                 [&](const db::Row& r) { gone.push_back(r.int64(0)); }, s.ids_json, journal.run_id()));
        if (!gone.empty()) out.emplace_back(t.name, std::move(gone));
    }
    return out;
}

Result<void> WorkInPieces::remove(db::Connection& c, long_work::UndoJournal& journal, const std::string& table,
                                  std::span<const std::int64_t> rowids) {
    State& s = *state_;
    const std::string list = Json(std::vector<std::int64_t>(rowids.begin(), rowids.end())).dump();
    TB_TRY_VOID(journal.keep(c, table, "rowid IN (SELECT value FROM json_each(?1))", list));
    auto removed = c.execute("DELETE FROM " + sql_name(table) + " WHERE rowid IN (SELECT value FROM json_each(?1))", list);
    if (!removed.ok())
        return AppError::database("Could not restore the " + s.w.tool_id + " rows of " + table + ": " +
                                  removed.error().message());
    return {};
}

Result<void> WorkInPieces::check_links(db::Connection& c, const long_work::UndoJournal* journal) {
    State& s = *state_;
    TB_TRY_VOID(s.own_tables(c));
    // Pieces written with a journal lay their rows before the matter's own
    // row, which the work's last transaction writes.
    const std::string_view skipped = journal ? std::string_view("matters") : std::string_view();
    for (const auto& t : *s.owned) {
        if (!s.tables_written.count(t.name)) continue;
        const OurRows ours{"c." + matters_rows_where(t), s.ids_json, [&](std::int64_t rowid) {
                               auto n = c.scalar_int("SELECT COUNT(*) FROM " + sql_name(t.name) + " AS c WHERE c.rowid = ?2 "
                                                     "AND c." + matters_rows_where(t),
                                                     s.ids_json, rowid);
                               return n.ok() && n.value() > 0;
                           }};
        TB_TRY_VOID(check_links_of(c, s.l, s.w.tool_id, t.name, ours, skipped));
    }
    if (journal) {
        for (const auto& [table, rows] : s.adding) {
            const OurRows ours{journal->holds(table, "c", 1), journal->run_id(), [&](std::int64_t rowid) {
                                   auto held = journal->holds_row(c, table, rowid);
                                   return held.ok() && held.value();
                               }};
            TB_TRY_VOID(check_links_of(c, s.l, s.w.tool_id, table, ours, skipped));
        }
    } else {
        for (const auto& [table, rows] : s.referenced)
            if (!rows.empty()) TB_TRY_VOID(check_links_of(c, s.l, s.w.tool_id, table, rows_in(rows)));
    }
    return {};
}

Result<RestoredWork> WorkInPieces::finish(db::Connection& c, long_work::UndoJournal* journal) {
    State& s = *state_;
    TB_TRY_VOID(s.own_tables(c));
    if (!s.referenced_added) {
        // A work of no rows still brings its firm-wide rows.
        TB_TRY(s.referenced, add_referenced(c, s.l, s.w, s.adding, journal));
        s.referenced_added = true;
    }
    if (!journal) {
        // In the one transaction: the rows the newer copy no longer holds go,
        // then every link is checked, as restore_matter_works does.
        if (s.replaces)
            for (const auto& t : *s.owned) {
                TB_TRY(auto rows, rows_of(c, t, s.ids_json));
                const auto& kept = s.written[&t];
                std::vector<std::int64_t> gone;
                for (auto row : rows)
                    if (!kept.count(row)) gone.push_back(row);
                if (gone.empty()) continue;
                auto removed = c.execute("DELETE FROM " + sql_name(t.name) +
                                             " WHERE rowid IN (SELECT value FROM json_each(?1))",
                                         Json(gone).dump());
                if (!removed.ok())
                    return AppError::database("Could not restore the " + s.w.tool_id + " rows of " + t.name + ": " +
                                              removed.error().message());
            }
        TB_TRY_VOID(check_links(c, nullptr));
    }
    if (s.doc.summary_json) TB_TRY_VOID(repo::store_tool_text(c, s.matter_id, s.w.tool_id, *s.doc.summary_json));
    for (const auto& said : s.renewals)
        TB_TRY_VOID(repo::record_matter_activity(c, s.matter_id, std::nullopt, "value_renewed", said, std::nullopt));
    RestoredWork done;
    done.rows = static_cast<std::int64_t>(s.rows);
    done.new_ids = static_cast<std::int64_t>(s.new_ids.size());
    return done;
}

Result<void> write_works_in_pieces(AppState& state, long_work::UndoJournal& journal,
                                   std::span<WorkInPieces* const> works, std::size_t piece, const PieceStream& stream,
                                   const std::function<Result<void>(db::Connection&)>& before_first) {
    const LongWork long_work;
    const db::ManyShortWrites many;
    // One transaction under the writer: `body(c)` answers whether there is
    // more to write, and is asked again while the piece's time lasts.
    auto in_a_piece = [&](const std::function<Result<bool>(db::Connection&)>& body) -> Result<bool> {
        bool more = false;
        {
            TB_TRY(auto db, state.lock_db());
            // A row may come before one it points at; the links are checked
            // once every piece is in, and no cascade removes a row the
            // journal did not keep.
            long_work::ForeignKeysOff off(db.conn());
            TB_TRY_VOID(off.status());
            TB_TRY_VOID(db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<void> {
                if (!journal.started()) TB_TRY_VOID(before_first(c));
                TB_TRY_VOID(journal.start(c));
                const auto started = std::chrono::steady_clock::now();
                do {
                    TB_TRY(more, body(c));
                } while (more && std::chrono::steady_clock::now() - started < kWritePiece);
                return {};
            }));
        }
        hold_points::reach(long_work::kPieceCommittedHold);
        return more;
    };
    // The rows a few at a time, so that a piece ends soon after its time.
    constexpr std::size_t kRowsAStep = 16;
    TB_TRY_VOID(stream([&](std::size_t work, const std::string& table, std::vector<Json>& rows) -> Result<void> {
        std::size_t next = 0;
        for (bool more = !rows.empty(); more;) {
            TB_TRY(more, in_a_piece([&](db::Connection& c) -> Result<bool> {
                const std::size_t to = std::min(rows.size(), next + kRowsAStep);
                std::vector<Json> step(std::make_move_iterator(rows.begin() + static_cast<std::ptrdiff_t>(next)),
                                       std::make_move_iterator(rows.begin() + static_cast<std::ptrdiff_t>(to)));
                TB_TRY_VOID(works[work]->write(c, table, step, &journal));
                next = to;
                return next < rows.size();
            }));
        }
        return {};
    }));
    for (WorkInPieces* w : works) {
        WorkInPieces::Unheld gone;
        {
            TB_TRY(auto reader, read_db(state));
            TB_TRY(gone, w->unheld(reader.conn(), journal));
        }
        for (const auto& [table, rowids] : gone)
            for (std::size_t from = 0; from < rowids.size(); from += piece) {
                const auto part = std::span(rowids).subspan(from, std::min(piece, rowids.size() - from));
                TB_TRY_VOID(in_a_piece([&](db::Connection& c) -> Result<bool> {
                    TB_TRY_VOID(w->remove(c, journal, table, part));
                    return false;
                }));
            }
    }
    TB_TRY(auto reader, read_db(state));
    for (WorkInPieces* w : works) TB_TRY_VOID(w->check_links(reader.conn(), &journal));
    return {};
}


}  // namespace tb::travel
