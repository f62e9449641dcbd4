#include "services/matter_travel/write.hpp"

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "base/hold_points.hpp"
#include "base/long_work.hpp"
#include "db/background_checkpoint.hpp"
#include "db/writer_trace.hpp"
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

// One tool's work on one matter as it arrives: what its rows are checked
// against, and what writing them has settled so far.
struct Arrival {
    Registered w;
    bool known = false;  // the tool publishes its work here
    bool replaces = false;
    WorkIds ids;  // the matter's id among them
    const std::vector<OwnedTable>* owned = nullptr;
    std::map<std::string, const OwnedTable*> by_name;
    std::map<std::string, std::size_t> counts;  // rows checked, by table
    std::size_t rows = 0;
    std::int64_t written_rows = 0;
    std::size_t removed = 0;
    // The document less its rows.
    matter::MatterWorkDocument header;
    PlacedDocuments documents;
    // The document's keys in the tables a linked table hangs from, by
    // table and column (as they arrive here, once checked).
    std::map<std::pair<std::string, std::string>, std::set<std::string>> parent_keys;
    std::map<std::string, std::vector<Json>> adding;  // firm-wide rows to add, by table
    bool referenced_added = false;
    RowsOf referenced;  // the firm-wide rows added
    std::vector<std::string> renewals;
    std::set<std::string> tables_written;

    const std::string& matter_id() const { return ids.matter_id; }
    AppError refused(const std::string& why) const { return unusable(w.tool_id, why); }
};

// What the works written together share: the unique values their rows
// have taken, and (written without a journal) the rows written, by table.
struct Together {
    explicit Together(Layout& layout) : l(layout) {}
    Layout& l;
    Claims claimed;
    std::map<std::string, std::set<std::int64_t>> written;
    bool keys_deferred = false;
};

Arrival arrival_of(std::string_view tool_id, std::string matter_id, bool replaces) {
    Arrival a;
    if (auto w = published::registered_matter_work(tool_id)) {
        a.w = std::move(*w);
        a.known = true;
    } else {
        a.w.tool_id = std::string(tool_id);
    }
    a.ids.matter_id = std::move(matter_id);
    a.replaces = replaces;
    return a;
}

AppError unknown_tool(const Arrival& a) {
    return AppError::validation("The tool " + a.w.tool_id + " keeps no work of its own to restore");
}

Result<void> open(db::Connection& c, Layout& l, Arrival& a) {
    if (a.owned) return {};
    if (!a.known) return unknown_tool(a);
    TB_TRY(a.owned, owned_tables(c, l, a.w));
    for (const auto& t : *a.owned) a.by_name[t.name] = &t;
    return {};
}

// ---- 1. check ---------------------------------------------------------------------

// One table's rows (all of them, or a piece) as the tool's save checks them;
// their ids are noted for the look-up that follows (take_ids).
Result<void> check_rows(db::Connection& c, Layout& l, Arrival& a, const std::string& table, const std::vector<Json>& rows) {
    TB_TRY_VOID(open(c, l, a));
    auto it = a.by_name.find(table);
    if (it == a.by_name.end()) return a.refused(not_the_tools(l, a.w, table));
    const OwnedTable& t = *it->second;
    std::size_t& counted = a.counts[table];
    counted += rows.size();
    a.rows += rows.size();
    TB_TRY_VOID(check_row_count(a.w, table, counted));
    for (const auto& row : rows) {
        if (!row.is_object()) return a.refused("a row of " + table + " is not an object");
        TB_TRY_VOID(check_row(a.w, table, t.columns, row));
    }
    // The keys a linked table's rows may hang from.
    for (const auto& other : *a.owned)
        if (other.parent_table == table)
            for (const auto& row : rows)
                if (auto key = text_of(row, other.parent_column))
                    a.parent_keys[{table, other.parent_column}].insert(*key);
    if (!t.has_id) return {};
    auto& wanted = a.ids.wanted[&t];
    for (const auto& row : rows)
        if (auto id = text_of(row, "id"); id && !id->empty()) wanted.push_back(*id);
    return {};
}

// ---- 2. checked -------------------------------------------------------------------

// The rest of the document, once every row is checked: the linked rows'
// ids settled, the firm-wide rows matched to this installation's own.
// Without `documents`, the matter's documents here.
Result<void> take_header(db::Connection& c, Layout& l, Arrival& a, matter::MatterWorkDocument header,
                         const PlacedDocuments* documents) {
    if (!a.known) return unknown_tool(a);
    if (header.tool_id != a.w.tool_id) return a.refused("it holds the work of " + header.tool_id);
    TB_TRY_VOID(open(c, l, a));
    a.header = std::move(header);
    a.header.tables.clear();
    if (documents) {
        a.documents = *documents;
    } else {
        TB_TRY(a.documents, documents_here(c, a.matter_id()));
    }
    if (a.documents.folder.empty()) a.documents.folder = files_folder_here(c, a.matter_id());
    TB_TRY_VOID(settle_linked_ids(c, a.ids, a.parent_keys));
    // The parents' keys as their rows arrive here.
    for (auto& [at, keys] : a.parent_keys) {
        std::set<std::string> placed;
        for (const auto& key : keys) {
            auto moved = a.ids.new_ids.find(key);
            placed.insert(moved == a.ids.new_ids.end() ? key : moved->second);
        }
        keys = std::move(placed);
    }
    std::map<std::string, std::string> repointed;
    TB_TRY_VOID(match_referenced(c, l, a.w, *a.owned, a.header, a.adding, repointed));
    for (auto& [from, to] : repointed) a.ids.new_ids.emplace(from, to);
    for (auto& [name, rows] : a.adding)
        for (auto& row : rows) place_row(row, a.header, a.documents, a.ids.new_ids);
    return {};
}

// ---- 3. write ---------------------------------------------------------------------

// The firm-wide rows to be added, each only where this installation has no
// row of its key; a flag this installation keeps its own comes in off while
// a row here has it on. Notes the rows written.
Result<void> bring_referenced(db::Connection& c, Layout& l, Arrival& a, long_work::UndoJournal* journal) {
    if (a.referenced_added) return {};
    for (const auto& [table, rows] : a.adding) {
        TB_TRY(auto cols, columns_of(c, l, table));
        const auto key = primary_key_of(cols);
        const bool soft_deleted = has_column(cols, "deleted_at");
        for (Json row : rows) {
            stamps_in_stored_form(cols, row);
            for (const auto& [flag_table, flag] : a.w.own_flags) {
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
            auto done = c.query(sql, [&](const db::Row& r) { a.referenced[table].insert(r.int64(0)); }, row_argument(row));
            if (!done.ok())
                return a.refused("its row " + row_name(row, cols) + " of " + table +
                                 " cannot be added here: " + done.error().detail());
        }
        if (journal)
            if (auto added = a.referenced.find(table); added != a.referenced.end())
                TB_TRY_VOID(journal->note_written(c, table, std::vector<std::int64_t>(added->second.begin(),
                                                                                      added->second.end())));
    }
    a.referenced_added = true;
    return {};
}

// Rows of one table of one work, written with others.
struct Piece {
    Arrival* a = nullptr;
    const std::string* table = nullptr;
    std::vector<Json>* rows = nullptr;
};

// The pieces' rows placed here, each made the matter's and its unique
// values settled, then written by one statement for all the rows of a
// table with the same columns (whichever work they are of). With a
// journal, each row changed is kept first; without one, the caller's
// transaction checks the links once every row is in.
Result<void> write_pieces(db::Connection& c, Together& run, std::span<const Piece> pieces,
                          long_work::UndoJournal* journal) {
    if (!journal && !run.keys_deferred) {
        // In one transaction the links are checked once every row is in.
        TB_TRY_VOID(c.exec_batch("PRAGMA defer_foreign_keys = ON"));
        run.keys_deferred = true;
    }
    static const std::set<std::string> no_keys;
    std::vector<RowGroup> groups;
    std::map<std::pair<const OwnedTable*, std::vector<std::string>>, std::size_t> group_at;
    for (const Piece& p : pieces) {
        Arrival& a = *p.a;
        TB_TRY_VOID(open(c, run.l, a));
        TB_TRY_VOID(bring_referenced(c, run.l, a, journal));
        auto it = a.by_name.find(*p.table);
        if (it == a.by_name.end()) return a.refused(not_the_tools(run.l, a.w, *p.table));
        const OwnedTable& t = *it->second;
        a.tables_written.insert(t.name);
        std::vector<Json>& rows = *p.rows;
        for (auto& row : rows) {
            place_row(row, a.header, a.documents, a.ids.new_ids);
            stamps_in_stored_form(t.columns, row);
        }
        std::set<std::string> arriving_keys;
        if (const auto key = primary_key_of(t.columns); key.size() == 1)
            for (const auto& row : rows)
                if (auto k = row.find(key.front()); k != row.end()) arriving_keys.insert(key_text(*k));
        const std::set<std::int64_t>& written = run.written[t.name];
        // A row of the matter here gives way to an arriving one, unless it
        // arrives too or the run has written it already.
        const Settling settling{a.w, a.matter_id(), a.renewals,
                                [&](const std::string& k, std::int64_t rowid) -> Result<bool> {
                                    if (arriving_keys.count(k) || written.count(rowid)) return true;
                                    if (!journal) return false;
                                    return journal->holds_row(c, t.name, rowid);
                                },
                                journal};
        const std::set<std::string>& parents =
            t.parent_table.empty() ? no_keys : a.parent_keys[{t.parent_table, t.parent_column}];
        for (auto& row : rows) {
            // Whatever the document says, its rows are this matter's: a row
            // that hangs from another row must hang from one of this matter's.
            if (t.parent_table.empty()) {
                row[t.column] = a.matter_id();
            } else {
                auto link = text_of(row, t.column);
                TB_TRY(bool ours, link ? hangs_from_matter(c, t, *link, a.matter_id(), parents) : Result<bool>(false));
                if (!ours) return a.refused("a row of " + t.name + " belongs to no row of this matter");
            }
            TB_TRY(bool kept, settle_unique_values(c, run.l, settling, t, row, run.claimed));
            if (!kept) continue;
            ++a.written_rows;
            std::vector<std::string> names;
            for (const auto& col : t.columns)
                if (row.contains(col.name)) names.push_back(col.name);
            if (names.empty()) continue;
            auto group = std::make_pair(&t, names);
            auto at = group_at.find(group);
            if (at == group_at.end()) {
                at = group_at.emplace(std::move(group), groups.size()).first;
                groups.push_back(RowGroup{&t, a.w.tool_id, std::move(names)});
            }
            groups[at->second].rows.push_back(std::move(row));
        }
    }
    for (const auto& g : groups) TB_TRY_VOID(upsert_group(c, g, run.written[g.table->name], journal));
    return {};
}

// ---- 4. the rows a newer copy no longer holds --------------------------------------

struct Unheld {
    std::string tool_id;
    const OwnedTable* table = nullptr;
    std::vector<std::int64_t> rowids;
};

// Of the works that replace their matter's rows, the matter's rows of the
// tool's tables that the run has not written (by the journal, or else by
// what `run` remembers): gone where the newer copy was made. Which rows go
// is settled before any goes: a row hanging from one of the matter's rows
// is found through that row. The tables of all the tools that replace the
// same matters are read together.
Result<std::vector<Unheld>> unheld_rows(db::Connection& c, Together& run, std::span<Arrival* const> arrivals,
                                        const long_work::UndoJournal* journal) {
    struct OfTool {
        const std::vector<OwnedTable>* owned = nullptr;
        std::vector<std::string> replaced;
    };
    std::map<std::string, OfTool> by_tool;
    for (Arrival* a : arrivals) {
        if (!a->replaces) continue;
        TB_TRY_VOID(open(c, run.l, *a));
        OfTool& t = by_tool[a->w.tool_id];
        t.owned = a->owned;
        t.replaced.push_back(a->matter_id());
    }
    std::map<std::string, std::vector<std::pair<std::string, const OwnedTable*>>> by_matters;  // ids -> tool, table
    std::vector<std::string> order;
    for (const auto& [tool_id, t] : by_tool) {
        const std::string ids_json = Json(t.replaced).dump();
        auto& tables = by_matters[ids_json];
        if (tables.empty()) order.push_back(ids_json);
        for (const auto& table : *t.owned) tables.emplace_back(tool_id, &table);
    }
    std::vector<Unheld> out;
    for (const auto& ids_json : order) {
        const auto& tables = by_matters[ids_json];
        std::vector<const OwnedTable*> read;
        for (const auto& [tool_id, table] : tables) read.push_back(table);
        TB_TRY(auto rows, rows_of_each(c, read, ids_json, journal));
        for (std::size_t i = 0; i < tables.size(); ++i) {
            std::vector<std::int64_t> gone;
            if (journal) {
                gone.assign(rows[i].begin(), rows[i].end());
            } else {
                const auto& kept = run.written[tables[i].second->name];
                for (auto row : rows[i])
                    if (!kept.count(row)) gone.push_back(row);
            }
            if (!gone.empty()) out.push_back(Unheld{tables[i].first, tables[i].second, std::move(gone)});
        }
    }
    return out;
}

// ---- 5. links ---------------------------------------------------------------------

// Checked here, not left to the commit: a work that cannot stand is refused
// with its reason and takes nothing else with it. Every row of the matters
// in the tables the works wrote, and the firm-wide rows they added. Pieces
// written with a journal lay their rows before the matter's own row, which
// the run's last transaction writes.
Result<void> check_links(db::Connection& c, Together& run, std::span<Arrival* const> arrivals,
                         const long_work::UndoJournal* journal) {
    const std::string_view skipped = journal ? std::string_view("matters") : std::string_view();
    struct OfTool {
        const std::vector<OwnedTable>* owned = nullptr;
        std::vector<std::string> matters;
        std::set<std::string> tables;
    };
    std::map<std::string, OfTool> by_tool;
    for (Arrival* a : arrivals) {
        if (a->tables_written.empty()) continue;
        OfTool& t = by_tool[a->w.tool_id];
        t.owned = a->owned;
        t.matters.push_back(a->matter_id());
        t.tables.insert(a->tables_written.begin(), a->tables_written.end());
    }
    for (const auto& [tool_id, t] : by_tool) {
        const std::string ids_json = Json(t.matters).dump();
        for (const auto& table : *t.owned) {
            if (!t.tables.count(table.name)) continue;
            // Read only when SQLite's check of the whole table is needed.
            std::optional<std::set<std::int64_t>> rowids;
            const OurRows ours{"c." + matters_rows_where(table), ids_json, [&](std::int64_t rowid) {
                                   if (!rowids) {
                                       auto read = rows_of(c, table, ids_json);
                                       rowids = read.ok() ? std::move(read).value() : std::set<std::int64_t>{};
                                   }
                                   return rowids->count(rowid) > 0;
                               }};
            TB_TRY_VOID(check_links_of(c, run.l, tool_id, table.name, ours, skipped));
        }
    }
    std::map<std::string, std::pair<std::string, std::set<std::int64_t>>> referenced;  // table -> tool, rowids
    for (Arrival* a : arrivals)
        for (const auto& [table, rows] : a->referenced) {
            auto& r = referenced.emplace(table, std::make_pair(a->w.tool_id, std::set<std::int64_t>{})).first->second;
            r.second.insert(rows.begin(), rows.end());
        }
    for (const auto& [table, r] : referenced)
        if (!r.second.empty()) TB_TRY_VOID(check_links_of(c, run.l, r.first, table, rows_in(r.second), skipped));
    return {};
}

// ---- 6. finish --------------------------------------------------------------------

Result<void> finish_work(db::Connection& c, const Arrival& a) {
    if (a.header.summary_json) TB_TRY_VOID(repo::store_tool_text(c, a.matter_id(), a.w.tool_id, *a.header.summary_json));
    for (const auto& said : a.renewals)
        TB_TRY_VOID(repo::record_matter_activity(c, a.matter_id(), std::nullopt, "value_renewed", said, std::nullopt));
    return {};
}

// Steps 4 and 5 in the caller's transaction, for works written whole.
Result<void> replace_and_check(db::Connection& c, Together& run, std::span<Arrival* const> arrivals) {
    TB_TRY(auto gone, unheld_rows(c, run, arrivals, nullptr));
    for (const auto& g : gone) {
        TB_TRY_VOID(remove_rows(c, g.tool_id, g.table->name, g.rowids, nullptr));
        // Counted for a work written on its own (WorkInPieces::removed).
        if (arrivals.size() == 1) arrivals.front()->removed += g.rowids.size();
    }
    return check_links(c, run, arrivals, nullptr);
}

// Step 1 for one work written whole: its document (as read, or read from
// its text), then every row as the tool's save checks it.
Result<void> check_whole(db::Connection& c, Layout& l, const WorkToRestore& in, Arrival& a,
                         matter::MatterWorkDocument& document) {
    if (!a.known) return unknown_tool(a);
    if (in.document) {
        document = *in.document;
    } else {
        auto parsed = json::from_text<matter::MatterWorkDocument>(in.document_text);
        if (!parsed.ok()) return unusable(in.tool_id, parsed.error().detail());
        document = std::move(parsed).value();
    }
    if (document.tool_id != in.tool_id) return a.refused("it holds the work of " + document.tool_id);
    for (const auto& [name, rows] : document.tables) TB_TRY_VOID(check_rows(c, l, a, name, rows));
    return {};
}

}  // namespace

Result<void> check_matter_works(db::Connection& reader, std::span<const WorkToRestore> works, WorkLayout& layout) {
    Layout& l = layout.cache();
    for (const WorkToRestore& in : works) {
        if (in.keeps_nothing) continue;
        Arrival a = arrival_of(in.tool_id, in.matter_id, in.replaces);
        matter::MatterWorkDocument document;
        TB_TRY_VOID(check_whole(reader, l, in, a, document));
    }
    return {};
}

Result<RestoredWork> restore_matter_works(db::Connection& c, std::span<const WorkToRestore> works_in,
                                          WorkLayout& layout) {
    Layout& l = layout.cache();
    Together run(l);
    std::vector<Arrival> arrivals;
    arrivals.reserve(works_in.size());
    std::vector<matter::MatterWorkDocument> documents(works_in.size());
    for (std::size_t i = 0; i < works_in.size(); ++i) {
        const WorkToRestore& in = works_in[i];
        arrivals.push_back(arrival_of(in.tool_id, in.matter_id, in.replaces));
        Arrival& a = arrivals.back();
        // A tool that keeps nothing for a matter brings no rows: it only has
        // the matter's rows here removed.
        if (in.keeps_nothing) continue;
        TB_TRY_VOID(check_whole(c, l, in, a, documents[i]));
    }
    std::vector<WorkIds*> ids;
    for (std::size_t i = 0; i < arrivals.size(); ++i)
        if (!works_in[i].keeps_nothing) ids.push_back(&arrivals[i].ids);
    TB_TRY_VOID(take_ids(c, ids));
    std::vector<std::map<std::string, std::vector<Json>>> tables(works_in.size());
    for (std::size_t i = 0; i < arrivals.size(); ++i) {
        if (works_in[i].keeps_nothing) continue;
        tables[i] = std::move(documents[i].tables);
        TB_TRY_VOID(take_header(c, l, arrivals[i], std::move(documents[i]), works_in[i].documents));
        TB_TRY_VOID(bring_referenced(c, l, arrivals[i], nullptr));
    }
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < arrivals.size(); ++i)
        for (auto& [name, rows] : tables[i]) pieces.push_back(Piece{&arrivals[i], &name, &rows});
    TB_TRY_VOID(write_pieces(c, run, pieces, nullptr));

    std::vector<Arrival*> all;
    for (auto& a : arrivals) all.push_back(&a);
    TB_TRY_VOID(replace_and_check(c, run, all));
    RestoredWork done;
    for (std::size_t i = 0; i < arrivals.size(); ++i) {
        if (works_in[i].keeps_nothing) continue;
        TB_TRY_VOID(finish_work(c, arrivals[i]));
        done.rows += arrivals[i].written_rows;
        done.new_ids += static_cast<std::int64_t>(arrivals[i].ids.taken);
    }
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
    State(Layout& layout, Arrival arriving) : run(layout), a(std::move(arriving)) {}
    Together run;
    Arrival a;
    bool keeps_nothing = false;
};

WorkInPieces::WorkInPieces(std::string_view tool_id, std::string matter_id, bool replaces, WorkLayout& layout)
    : state_(std::make_unique<State>(layout.cache(), arrival_of(tool_id, std::move(matter_id), replaces))) {}

std::unique_ptr<WorkInPieces> WorkInPieces::nothing(std::string_view tool_id, std::string matter_id,
                                                    WorkLayout& layout) {
    auto w = std::make_unique<WorkInPieces>(tool_id, std::move(matter_id), true, layout);
    w->state_->keeps_nothing = true;
    return w;
}

WorkInPieces::~WorkInPieces() = default;

std::size_t WorkInPieces::rows() const {
    std::size_t n = state_->a.rows;
    for (const auto& [table, rows] : state_->a.header.referenced) n += rows.size();
    return n;
}

std::size_t WorkInPieces::removed() const { return state_->a.removed; }

Result<void> WorkInPieces::check(db::Connection& reader, const std::string& table, std::vector<Json>& rows) {
    State& s = *state_;
    TB_TRY_VOID(check_rows(reader, s.run.l, s.a, table, rows));
    WorkIds* ids[] = {&s.a.ids};
    return take_ids(reader, ids);
}

Result<void> WorkInPieces::checked(db::Connection& reader, matter::MatterWorkDocument header,
                                   const PlacedDocuments& documents) {
    State& s = *state_;
    return take_header(reader, s.run.l, s.a, std::move(header), &documents);
}

Result<void> WorkInPieces::write(db::Connection& c, const std::string& table, std::vector<Json>& rows,
                                 long_work::UndoJournal* journal) {
    State& s = *state_;
    const Piece piece{&s.a, &table, &rows};
    return write_pieces(c, s.run, std::span(&piece, 1), journal);
}

Result<RestoredWork> WorkInPieces::finish(db::Connection& c, long_work::UndoJournal* journal) {
    State& s = *state_;
    if (!s.keeps_nothing) {
        TB_TRY_VOID(open(c, s.run.l, s.a));
        // A work of no rows still brings its firm-wide rows.
        TB_TRY_VOID(bring_referenced(c, s.run.l, s.a, journal));
    }
    if (!journal) {
        Arrival* one[] = {&s.a};
        TB_TRY_VOID(replace_and_check(c, s.run, one));
    }
    TB_TRY_VOID(finish_work(c, s.a));
    return RestoredWork{s.a.written_rows, static_cast<std::int64_t>(s.a.ids.taken)};
}

namespace {

// A set of rows a run holds: those of `table` that `condition` names.
struct Hold {
    std::string table;
    std::function<std::string(std::string_view row)> condition;
};

// What a run in pieces holds of each matter its works write
// (UndoJournal::hold_rows): the matter's own row first, then its
// documents', tools' summaries and attachments, which the run's last
// transaction writes, then every row of the works' tables that is the
// matter's.
Result<std::vector<Hold>> holds_of(db::Connection& c, long_work::UndoJournal& journal,
                                   std::span<WorkInPieces* const> works) {
    std::vector<Hold> out;
    std::set<std::string> matters;
    std::set<std::pair<std::string, std::string>> tables;  // matter, table
    for (WorkInPieces* w : works) {
        const std::string& id = w->state().a.matter_id();
        if (!matters.insert(id).second) continue;
        // Another run writing the same matter would refuse this one's
        // pieces, and this one its: the later one is refused now.
        if (!journal.claim("matter " + id)) return AppError::validation(long_work::kHeldRowRefusal);
        const std::string matter = sql_text(id);
        out.push_back(Hold{"matters", [matter](std::string_view row) { return std::string(row) + ".id = " + matter; }});
        for (const char* table : {"matter_files", "matter_tool_data", "matter_attached_tools"})
            out.push_back(Hold{table, [matter](std::string_view row) { return std::string(row) + ".matter_id = " + matter; }});
    }
    for (WorkInPieces* w : works) {
        WorkInPieces::State& s = w->state();
        TB_TRY_VOID(open(c, s.run.l, s.a));
        const std::string matter = sql_text(s.a.matter_id());
        for (const OwnedTable& t : *s.a.owned)
            if (tables.emplace(s.a.matter_id(), t.name).second)
                out.push_back(Hold{t.name, [&t, matter](std::string_view row) { return matter_row_is(t, row, matter); }});
    }
    return out;
}

}  // namespace

Result<void> write_works_in_pieces(AppState& state, long_work::UndoJournal& journal,
                                   std::span<WorkInPieces* const> works, std::size_t piece, const PieceStream& stream,
                                   const std::function<Result<void>(db::Connection&)>& before_first) {
    const LongWork long_work;
    const db::ManyShortWrites many;
    // Asked again, and the matters held, before anything is written: in
    // transactions as short as any piece (each table held costs about a
    // tenth of a millisecond), the matter's own row in the first.
    std::vector<Hold> holds;
    std::size_t next_hold = 0;
    for (bool first = true; first || next_hold < holds.size(); first = false) {
        const db::writer_trace::Label label("work in pieces, asked again and the matters held");
        TB_TRY(auto db, state.lock_db());
        TB_TRY_VOID(db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<void> {
            const auto started = std::chrono::steady_clock::now();
            if (first) {
                TB_TRY_VOID(before_first(c));
                TB_TRY_VOID(journal.start(c));
                TB_TRY(holds, holds_of(c, journal, works));
            }
            while (next_hold < holds.size()) {
                const Hold& h = holds[next_hold++];
                TB_TRY_VOID(journal.hold_rows(c, h.table, h.condition));
                if (std::chrono::steady_clock::now() - started >= kWritePiece) break;
            }
            return {};
        }));
    }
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
                TB_TRY_VOID(journal.start(c));
                const auto started = std::chrono::steady_clock::now();
                do {
                    TB_TRY(more, body(c));
                } while (more && std::chrono::steady_clock::now() - started < kWritePiece);
                return {};
            }));
        }
        hold_points::reach(long_work::kPieceCommittedHold);
        many.between_pieces();
        return more;
    };
    // The rows a few at a time, so that a piece ends soon after its time.
    constexpr std::size_t kRowsAStep = 16;
    TB_TRY_VOID(stream([&](std::size_t work, const std::string& table, std::vector<Json>& rows) -> Result<void> {
        const db::writer_trace::Label label("work in pieces, a piece of rows");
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
        WorkInPieces::State& s = w->state();
        Arrival* one[] = {&s.a};
        std::vector<Unheld> gone;
        const db::writer_trace::Label label("work in pieces, the rows a newer copy no longer holds removed");
        {
            TB_TRY(auto reader, read_db(state));
            TB_TRY(gone, unheld_rows(reader.conn(), s.run, one, &journal));
        }
        for (const auto& g : gone)
            for (std::size_t from = 0; from < g.rowids.size(); from += piece) {
                const auto part = std::span(g.rowids).subspan(from, std::min(piece, g.rowids.size() - from));
                TB_TRY_VOID(in_a_piece([&](db::Connection& c) -> Result<bool> {
                    TB_TRY_VOID(remove_rows(c, g.tool_id, g.table->name, part, &journal));
                    return false;
                }));
                s.a.removed += part.size();
            }
    }
    TB_TRY(auto reader, read_db(state));
    for (WorkInPieces* w : works) {
        WorkInPieces::State& s = w->state();
        Arrival* one[] = {&s.a};
        TB_TRY_VOID(check_links(reader.conn(), s.run, one, &journal));
    }
    return {};
}

}  // namespace tb::travel
