#pragma once
// Long work written in many short transactions that must stand whole or not
// at all: a package far larger than one short write imported in pieces. A
// save slips in between the pieces, so each piece commits on its own; what
// each one changes is kept here first (the rows as they were, or a note that
// the piece added them), in the piece's own transaction. The run stands only
// with its last transaction (`stand`); until then a refusal, a failure or a
// crash at any point is undone from what was kept, rows put back exactly as
// they were (`take_back`, or a later start's `settle_unfinished_runs`).
//
// The journal's tables are the core's (`long_work_runs`, `long_work_undo`);
// the rows kept may be any table's, named by the caller from this database's
// own schema.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "services/app_state.hpp"

namespace tb::long_work {

// Where a piece of a journaled run has committed and the next one is not yet
// written (tests hold it there, or stop the run there).
inline constexpr const char* kPieceCommittedHold = "long_work.piece_committed";

// What a command is told when it would change or remove a row a run not yet
// finished has written or kept: answering it would be a save that taking
// the run back (a refusal at its end, or a start after a crash) undoes.
inline constexpr const char* kHeldRowRefusal =
    "These records are being written by an import or a sync run that has not finished; nothing was changed. Try "
    "again in a moment.";

// The foreign keys of the writer's connection switched off while in scope,
// for the pieces of a run whose rows may point at rows a later piece brings:
// its links are checked once every piece is in (and SQLite's cascades never
// remove a row the journal did not keep). Taken outside any transaction.
class ForeignKeysOff {
public:
    explicit ForeignKeysOff(db::Connection& c);
    ~ForeignKeysOff();
    ForeignKeysOff(const ForeignKeysOff&) = delete;
    ForeignKeysOff& operator=(const ForeignKeysOff&) = delete;
    Result<void> status() const { return status_; }

private:
    db::Connection& c_;
    Result<void> status_;
};

// While a run is open, the rows it has written or kept are its own: another
// command's update or removal of one (slipping in between two pieces) is
// refused in words, by triggers of the writer's connection that the run
// makes for each table it touches and removes when it stands or is taken
// back. The run's own writes are told apart by the thread that makes them:
// the journal's scope is the run's thread, whose writes go as the run.
class UndoJournal {
public:
    // A new run about `subject` ("the import of matter <id>"), named after
    // this process, writing as the run on this thread while it lives.
    explicit UndoJournal(std::string subject);
    ~UndoJournal();
    UndoJournal(const UndoJournal&) = delete;
    UndoJournal& operator=(const UndoJournal&) = delete;

    const std::string& run_id() const { return run_id_; }
    bool started() const { return started_; }

    // In each piece's transaction, before its first change: notes the run.
    Result<void> start(db::Connection& c);
    // Keeps the rows of `table` that `where` selects (an SQL condition on the
    // table's columns, ?1 bound to `bound`), as they are, before the piece
    // changes or removes them. A row the run already kept or added is not
    // kept again: the journal holds it as it was before the run.
    Result<void> keep(db::Connection& c, const std::string& table, const std::string& where, const std::string& bound);
    // Notes rows the piece wrote, by rowid: those not kept before it are
    // rows it added, which taking the run back removes (noted as runs of
    // rowids, as one write gives them).
    Result<void> note_written(db::Connection& c, const std::string& table, const std::vector<std::int64_t>& rowids);
    // An SQL condition on `alias`.rowid: the row is one the run wrote or
    // kept of `table` (its run id bound as ?`param`).
    std::string holds(const std::string& table, const std::string& alias, int param) const;
    // The same asked of one row.
    Result<bool> holds_row(db::Connection& c, const std::string& table, std::int64_t rowid) const;
    // Holds besides every row of `table` that `condition` names (an SQL
    // condition on the row called `row`, NEW or OLD), whoever wrote it and
    // whether the run has touched it yet: another command's insert of such a
    // row, or its change or removal of one, is refused in words until the
    // run stands or is taken back. For the rows of a matter that the run's
    // later pieces and its last transaction write or remove, which would
    // otherwise write over or remove a save answered in between. In the
    // caller's transaction, which it lengthens by a fraction of a
    // millisecond a table.
    Result<void> hold_rows(db::Connection& c, const std::string& table,
                           const std::function<std::string(std::string_view row)>& condition);
    // Claims `what` (a matter the run holds whole) for this run until it
    // lets its rows go: false when another run of this process holds it, as
    // two runs holding the same rows would each refuse the other's pieces.
    bool claim(const std::string& what);

    // In the run's last transaction: the run stands.
    Result<void> stand(db::Connection& c);
    // After the run stood, the rows it held set free and its journal
    // removed, a piece at a time.
    Result<void> forget(AppState& state);
    // The run taken back, a piece at a time: every row it changed as it was,
    // every row it added removed, newest first. Nothing to do for a run that
    // never started.
    Result<void> take_back(AppState& state);

private:
    Result<const std::string*> before_image(db::Connection& c, const std::string& table);
    // The guard of `table`'s rows the run holds, made once it writes there
    // (again after a savepoint that made it was rolled back).
    Result<void> guard(db::Connection& c, const std::string& table);
    // The guards removed, once the run's rows are its own no more, as many
    // a transaction as fit in a piece's time.
    Result<void> release(AppState& state);
    std::string run_id_;
    std::string subject_;
    db::WritingAs writing_as_;
    std::uint64_t seq_;
    bool started_ = false;
    std::map<std::string, std::string> images_;  // table -> the expression of a row as kept
    std::map<std::string, std::string> guards_;  // table -> the name its triggers start with
    std::vector<std::string> holds_;             // the triggers of hold_rows, by name
    std::size_t held_tables_ = 0;
    std::vector<std::string> claims_;
    void drop_claims();
};

// At start-up: the runs of processes no longer running, taken back (or
// their journal only removed, when they stood). Answers how many were
// settled; each is reported on standard error.
Result<std::size_t> settle_unfinished_runs(db::Connection& c);

}  // namespace tb::long_work
