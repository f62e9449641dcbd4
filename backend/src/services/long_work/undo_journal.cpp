#include "services/long_work/undo_journal.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <mutex>

#include <nlohmann/json.hpp>

#include "base/hold_points.hpp"
#include "base/long_work.hpp"
#include "db/app_meta.hpp"
#include "db/background_checkpoint.hpp"
#include "db/matter_marks.hpp"
#include "services/file_recovery.hpp"
#include "services/long_work/write_pieces.hpp"

namespace tb::long_work {

namespace {

// Rows put back or removed at a time when a run is taken back or
// forgotten; a transaction takes as many steps as fit in its time.
constexpr std::size_t kUndoStep = 50;
constexpr std::size_t kForgetStep = 500;

// json_object takes at most 63 pairs: a wider row is kept as several
// objects merged.
constexpr std::size_t kPairsAnObject = 60;

std::string sql_name(std::string_view name) { return db::sql_identifier(name); }
std::string sql_text(std::string_view text) { return db::sql_literal(text); }
// The JSON path of a member named `column`.
std::string member_path(const std::string& column) {
    return sql_text("$." + nlohmann::json(column).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

Result<std::vector<std::string>> columns_of(db::Connection& c, const std::string& table) {
    std::vector<std::string> out;
    TB_TRY_VOID(c.query("PRAGMA table_info(" + sql_name(table) + ")", [&](const db::Row& r) { out.push_back(r.text(1)); }));
    if (out.empty()) return AppError::validation("No table " + table + " to keep rows of");
    return out;
}

// A kept value as it was: a real number from its exact text, anything else
// as JSON holds it.
std::string value_kept(const std::string& column, int param) {
    const std::string p = "?" + std::to_string(param);
    return "CASE WHEN json_type(" + p + ", " + member_path(column) + ") = 'array' THEN CAST(json_extract(" + p + ", " +
           sql_text("$." + nlohmann::json(column).dump() + "[0]") + ") AS REAL) ELSE json_extract(" + p + ", " +
           member_path(column) + ") END";
}

struct UndoEntry {
    std::int64_t seq = 0;
    std::string table;
    std::int64_t row_id = 0, row_last = 0;
    std::optional<std::string> before;
};

// One entry undone: the rows added removed, a kept one put back as it was
// (in place, or again under its rowid when the run removed it).
Result<void> undo_entry(db::Connection& c, const UndoEntry& e) {
    if (!e.before) {
        TB_TRY_VOID(c.execute("DELETE FROM " + sql_name(e.table) + " WHERE rowid BETWEEN ?1 AND ?2", e.row_id,
                              e.row_last));
        return {};
    }
    TB_TRY(auto cols, columns_of(c, e.table));
    TB_TRY(auto here, c.scalar_int("SELECT COUNT(*) FROM " + sql_name(e.table) + " WHERE rowid = ?1", e.row_id));
    std::string sql;
    if (here > 0) {
        sql = "UPDATE " + sql_name(e.table) + " SET ";
        for (std::size_t i = 0; i < cols.size(); ++i)
            sql += (i ? ", " : "") + sql_name(cols[i]) + " = " + value_kept(cols[i], 1);
        sql += " WHERE rowid = ?2";
    } else {
        std::string names = "rowid", values = "?2";
        for (const auto& col : cols) {
            names += ", " + sql_name(col);
            values += ", " + value_kept(col, 1);
        }
        sql = "INSERT INTO " + sql_name(e.table) + " (" + names + ") VALUES (" + values + ")";
    }
    TB_TRY_VOID(c.execute(sql, *e.before, e.row_id));
    return {};
}

// Steps of `step(c)` (which answers whether more remain) in one
// transaction, as many as fit in a piece's time; answers whether more remain.
template <class Step>
Result<bool> timed_piece(db::Connection& c, Step&& step) {
    return db::in_transaction(c, [&](db::Connection& c) -> Result<bool> {
        const auto started = std::chrono::steady_clock::now();
        bool more = false;
        do {
            TB_TRY(more, step(c));
        } while (more && std::chrono::steady_clock::now() - started < kWritePiece);
        return more;
    });
}

// Undoes the newest entries of the run; answers whether any remain. An
// entry that cannot be put back (a row here since points at one the run
// added) is reported and left, so the rest still go back.
Result<bool> undo_piece(db::Connection& c, const std::string& run_id) {
    return timed_piece(c, [&](db::Connection& c) -> Result<bool> {
        std::vector<UndoEntry> entries;
        // Newest first along the table's own order (`+run_id` keeps the index
        // by run out of it): through that index every piece would sort all
        // of the run's entries to take the newest fifty, and taking back a
        // run of two hundred thousand rows would grow with its square.
        TB_TRY_VOID(c.query("SELECT seq, table_name, row_id, row_last, before_json FROM long_work_undo WHERE +run_id = ?1 "
                            "ORDER BY seq DESC LIMIT ?2",
                            [&](const db::Row& r) {
                                entries.push_back(UndoEntry{r.int64(0), r.text(1), r.int64(2), r.int64(3), r.opt_text(4)});
                            },
                            run_id, static_cast<std::int64_t>(kUndoStep)));
        for (const auto& e : entries) {
            TB_TRY_VOID(db::in_contained_savepoint(c, "long_work", [&](db::Connection& inner) { return undo_entry(inner, e); }));
            TB_TRY_VOID(c.execute("DELETE FROM long_work_undo WHERE seq = ?1", e.seq));
        }
        if (entries.size() < kUndoStep) TB_TRY_VOID(c.execute("DELETE FROM long_work_runs WHERE id = ?1", run_id));
        return entries.size() == kUndoStep;
    });
}

Result<bool> forget_piece(db::Connection& c, const std::string& run_id) {
    return timed_piece(c, [&](db::Connection& c) -> Result<bool> {
        TB_TRY(int gone, c.execute("DELETE FROM long_work_undo WHERE seq IN (SELECT seq FROM long_work_undo WHERE run_id "
                                   "= ?1 LIMIT ?2)",
                                   run_id, static_cast<std::int64_t>(kForgetStep)));
        if (static_cast<std::size_t>(gone) < kForgetStep)
            TB_TRY_VOID(c.execute("DELETE FROM long_work_runs WHERE id = ?1", run_id));
        return static_cast<std::size_t>(gone) == kForgetStep;
    });
}

// The run's pieces undone (or forgotten) under the writer, one transaction
// each, the writer let go between them.
template <class Piece>
Result<void> in_pieces(AppState& state, const std::string& run_id, bool keys_off, Piece&& piece) {
    const LongWork long_work;
    const db::ManyShortWrites many;
    for (bool more = true; more;) {
        {
            TB_TRY(auto db, state.lock_db());
            std::optional<ForeignKeysOff> off;
            if (keys_off) {
                off.emplace(db.conn());
                TB_TRY_VOID(off->status());
            }
            TB_TRY(more, piece(db.conn(), run_id));
        }
        many.between_pieces();
    }
    return {};
}

}  // namespace

ForeignKeysOff::ForeignKeysOff(db::Connection& c) : c_(c), status_(c.exec_batch("PRAGMA foreign_keys = OFF")) {}

ForeignKeysOff::~ForeignKeysOff() {
    if (auto on = c_.exec_batch("PRAGMA foreign_keys = ON"); !on.ok())
        std::cerr << "[long_work] could not switch foreign keys back on: " << on.error().message() << "\n";
}

namespace {
std::atomic<std::uint64_t> g_runs{0};

// What the runs of this process have claimed, by what: the run's number.
std::mutex g_claims_mutex;
std::map<std::string, std::uint64_t>& claimed() {
    static std::map<std::string, std::uint64_t> c;
    return c;
}
}  // namespace

UndoJournal::UndoJournal(std::string subject)
    : run_id_(files::process_folder_name()), subject_(std::move(subject)), writing_as_(run_id_), seq_(++g_runs) {}

UndoJournal::~UndoJournal() { drop_claims(); }

bool UndoJournal::claim(const std::string& what) {
    std::lock_guard lk(g_claims_mutex);
    auto [at, added] = claimed().emplace(what, seq_);
    if (!added) return at->second == seq_;
    claims_.push_back(what);
    return true;
}

void UndoJournal::drop_claims() {
    std::lock_guard lk(g_claims_mutex);
    for (const auto& what : claims_)
        if (auto at = claimed().find(what); at != claimed().end() && at->second == seq_) claimed().erase(at);
    claims_.clear();
}


Result<void> UndoJournal::start(db::Connection& c) {
    // Noted by every piece (once it is there, again changes nothing), so
    // that a piece rolled back never leaves the next one's rows without it.
    TB_TRY_VOID(c.execute("INSERT INTO long_work_runs (id, subject, started_at) VALUES (?1, ?2, ?3) ON CONFLICT(id) DO "
                          "NOTHING",
                          run_id_, subject_, db::now_rfc3339()));
    started_ = true;
    return {};
}

Result<const std::string*> UndoJournal::before_image(db::Connection& c, const std::string& table) {
    if (auto it = images_.find(table); it != images_.end()) return &it->second;
    TB_TRY(auto cols, columns_of(c, table));
    std::vector<std::string> objects;
    for (std::size_t from = 0; from < cols.size(); from += kPairsAnObject) {
        std::string pairs;
        for (std::size_t i = from; i < std::min(cols.size(), from + kPairsAnObject); ++i) {
            const std::string name = "t." + sql_name(cols[i]);
            pairs += (pairs.empty() ? "" : ", ") + sql_text(cols[i]) + ", CASE WHEN typeof(" + name +
                     ") = 'real' THEN json_array(quote(" + name + ")) ELSE " + name + " END";
        }
        objects.push_back("json_object(" + pairs + ")");
    }
    // Merged, a NULL member is left out, which reads back as NULL all the same.
    std::string image = objects.front();
    for (std::size_t i = 1; i < objects.size(); ++i) image = "json_patch(" + image + ", " + objects[i] + ")";
    return &images_.emplace(table, std::move(image)).first->second;
}

// Whether the run holds the row of `table` whose rowid is `rowid` (an SQL
// expression): an entry starting at or below it reaches it (entries never
// overlap, so the nearest is the one).
std::string held_by(const std::string& table, const std::string& rowid, const std::string& run) {
    return "COALESCE((SELECT u.row_last FROM long_work_undo AS u WHERE u.run_id = " + run + " AND u.table_name = " +
           sql_text(table) + " AND u.row_id <= " + rowid + " ORDER BY u.row_id DESC LIMIT 1) >= " + rowid + ", 0)";
}

Result<void> UndoJournal::guard(db::Connection& c, const std::string& table) {
    auto it = guards_.find(table);
    if (it == guards_.end())
        it = guards_.emplace(table, "tb_long_work_" + std::to_string(seq_) + "_" + std::to_string(guards_.size())).first;
    const std::string run = sql_text(run_id_);
    const std::string when = "tb_writing_as() IS NOT " + run + " AND " + held_by(table, "OLD.rowid", run);
    const std::string refusal = sql_text(std::string(db::kRefusedInWords) + kHeldRowRefusal);
    for (const char* event : {"UPDATE", "DELETE"}) {
        const std::string name = it->second + "_" + event;
        TB_TRY_VOID(c.exec_batch("CREATE TEMP TRIGGER IF NOT EXISTS " + sql_name(name) + " BEFORE " + event + " ON " +
                                 sql_name(table) + " WHEN " + when + " BEGIN SELECT RAISE(ABORT, " + refusal +
                                 "); END"));
    }
    return {};
}

Result<void> UndoJournal::hold_rows(db::Connection& c, const std::string& table,
                                    const std::function<std::string(std::string_view row)>& condition) {
    const std::string name = "tb_long_work_" + std::to_string(seq_) + "_held_" + std::to_string(++held_tables_);
    const std::string others = "tb_writing_as() IS NOT " + sql_text(run_id_);
    const std::string refusal = sql_text(std::string(db::kRefusedInWords) + kHeldRowRefusal);
    const std::pair<const char*, std::string> events[] = {
        {"INSERT", condition("NEW")},
        {"UPDATE", "(" + condition("OLD") + ") OR (" + condition("NEW") + ")"},
        {"DELETE", condition("OLD")},
    };
    for (const auto& [event, rows] : events) {
        const std::string trigger = name + "_" + event;
        TB_TRY_VOID(c.exec_batch("CREATE TEMP TRIGGER IF NOT EXISTS " + sql_name(trigger) + " BEFORE " + event + " ON " +
                                 sql_name(table) + " WHEN " + others + " AND (" + rows + ") BEGIN SELECT RAISE(ABORT, " +
                                 refusal + "); END"));
        holds_.push_back(trigger);
    }
    return {};
}

Result<void> UndoJournal::release(AppState& state) {
    std::vector<std::string> names = holds_;
    for (const auto& [table, name] : guards_)
        for (const char* event : {"UPDATE", "DELETE"}) names.push_back(name + "_" + event);
    // Removing a trigger costs about what making one does: a run that held
    // many tables lets them go over several short transactions.
    for (std::size_t next = 0; next < names.size();) {
        TB_TRY(auto db, state.lock_db());
        TB_TRY_VOID(db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<void> {
            const auto started = std::chrono::steady_clock::now();
            do {
                TB_TRY_VOID(c.exec_batch("DROP TRIGGER IF EXISTS temp." + sql_name(names[next])));
                ++next;
            } while (next < names.size() && std::chrono::steady_clock::now() - started < kWritePiece);
            return {};
        }));
    }
    guards_.clear();
    holds_.clear();
    drop_claims();
    return {};
}

Result<void> UndoJournal::keep(db::Connection& c, const std::string& table, const std::string& where,
                               const std::string& bound) {
    TB_TRY_VOID(start(c));
    TB_TRY_VOID(guard(c, table));
    TB_TRY(const std::string* image, before_image(c, table));
    TB_TRY_VOID(c.execute("INSERT INTO long_work_undo (run_id, table_name, row_id, row_last, before_json) SELECT ?2, " +
                              sql_text(table) + ", t.rowid, t.rowid, " + *image + " FROM " + sql_name(table) +
                              " AS t WHERE (" + where + ") AND NOT " + held_by(table, "t.rowid", "?2"),
                          bound, run_id_));
    return {};
}

Result<void> UndoJournal::note_written(db::Connection& c, const std::string& table,
                                       const std::vector<std::int64_t>& rowids) {
    if (rowids.empty()) return {};
    TB_TRY_VOID(start(c));
    TB_TRY_VOID(guard(c, table));
    // Those the run holds already (kept before they changed, or added by an
    // earlier write) are left; the rest, in runs of consecutive rowids.
    std::vector<std::int64_t> fresh;
    TB_TRY_VOID(c.query("SELECT w.value FROM json_each(?2) AS w WHERE NOT " + held_by(table, "w.value", "?1"),
                        [&](const db::Row& r) { fresh.push_back(r.int64(0)); }, run_id_, nlohmann::json(rowids).dump()));
    std::sort(fresh.begin(), fresh.end());
    for (std::size_t i = 0; i < fresh.size();) {
        std::size_t j = i;
        while (j + 1 < fresh.size() && fresh[j + 1] == fresh[j] + 1) ++j;
        TB_TRY_VOID(c.execute("INSERT INTO long_work_undo (run_id, table_name, row_id, row_last, before_json) VALUES "
                              "(?1, ?2, ?3, ?4, NULL)",
                              run_id_, table, fresh[i], fresh[j]));
        i = j + 1;
    }
    return {};
}

std::string UndoJournal::holds(const std::string& table, const std::string& alias, int param) const {
    return held_by(table, alias + ".rowid", "?" + std::to_string(param));
}

Result<bool> UndoJournal::holds_row(db::Connection& c, const std::string& table, std::int64_t rowid) const {
    TB_TRY(auto n, c.scalar_int("SELECT " + held_by(table, "?2", "?1"), run_id_, rowid));
    return n != 0;
}

Result<void> UndoJournal::stand(db::Connection& c) {
    if (!started_) return {};
    TB_TRY_VOID(c.execute("UPDATE long_work_runs SET stood_at = ?1 WHERE id = ?2", db::now_rfc3339(), run_id_));
    return {};
}

Result<void> UndoJournal::forget(AppState& state) {
    // The run stood: its rows are free at once, whatever is left of its journal.
    TB_TRY_VOID(release(state));
    if (started_) TB_TRY_VOID(in_pieces(state, run_id_, false, forget_piece));
    started_ = false;
    return {};
}

Result<void> UndoJournal::take_back(AppState& state) {
    // Rows put back as they were are no change made here.
    const db::KeepingVersions keeping;
    // Put back exactly, with no cascade removing a row the journal did not keep.
    if (started_) TB_TRY_VOID(in_pieces(state, run_id_, true, undo_piece));
    started_ = false;
    return release(state);
}

Result<std::size_t> settle_unfinished_runs(db::Connection& c) {
    const db::KeepingVersions keeping;
    struct Run {
        std::string id, subject;
        bool stood = false;
    };
    std::vector<Run> runs;
    TB_TRY_VOID(c.query("SELECT id, subject, stood_at IS NOT NULL FROM long_work_runs ORDER BY started_at",
                        [&](const db::Row& r) { runs.push_back(Run{r.text(0), r.text(1), r.boolean(2)}); }));
    std::size_t settled = 0;
    for (const auto& run : runs) {
        if (files::folder_of_running_process(run.id)) continue;
        if (run.stood) {
            for (bool more = true; more;) {
                TB_TRY(more, forget_piece(c, run.id));
            }
        } else {
            const ForeignKeysOff off(c);
            TB_TRY_VOID(off.status());
            for (bool more = true; more;) {
                TB_TRY(more, undo_piece(c, run.id));
            }
            std::cerr << "[long_work] " << run.subject << " was cut short; what it had written is taken back\n";
        }
        ++settled;
    }
    return settled;
}

}  // namespace tb::long_work
