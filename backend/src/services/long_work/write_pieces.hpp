#pragma once
// Long work written in short pieces. Whatever can be read and worked out
// beforehand is, on a reader; the writes then go in transactions that each
// hold the writer for a few milliseconds, so a save sent meanwhile (the
// writer's lock is handed over in the order it was asked for) waits for one
// piece, never for the whole run. Each piece is whole: its items, and
// whatever `end` adds for them, commit together or not at all.
//
// A piece ends either when its time is up (write_in_pieces: items written one
// at a time) or at a fixed number of items (write_in_batches: items written
// together, a statement for many). Inside a piece, write_together_or_each
// writes a set of items all at once and, when that fails, each on its own,
// so that one bad item is passed over rather than failing its neighbours.
#include <chrono>
#include <cstddef>
#include <optional>

#include "base/error.hpp"
#include "base/long_work.hpp"
#include "db/background_checkpoint.hpp"
#include "db/sqlite.hpp"
#include "services/app_state.hpp"

namespace tb {

// How long a piece may hold the writer before it commits (the item under
// way is finished first).
inline constexpr std::chrono::milliseconds kWritePiece{2};

// How a run in pieces treats the write-ahead log between them.
enum class LogBetweenPieces {
    // As any commit: the background checkpoint copies it and starts it again
    // when it finds a moment.
    as_any_commit,
    // Work that writes megabytes, piece after piece: the log is not started
    // again meanwhile (that would copy what the pieces added with the writer
    // held, every save beside it waiting), and once it is long the run waits
    // between two pieces, the writer free, while it is copied and started
    // again (db/background_checkpoint: ManyShortWrites).
    started_again_between,
};

// The loop every run in pieces shares: `piece(c, from)` writes items from
// `from` on in one transaction under the writer, and answers the item after
// the last one it wrote (always past `from`). The writer is let go between
// pieces. The first failure ends the run with its error; pieces committed
// before it stay.
template <class Piece>
Result<void> write_each_piece(AppState& state, std::size_t count, Piece&& piece,
                              LogBetweenPieces log = LogBetweenPieces::as_any_commit) {
    const LongWork long_work;
    std::optional<db::ManyShortWrites> many;
    if (log == LogBetweenPieces::started_again_between) many.emplace();
    for (std::size_t next = 0; next < count;) {
        {
            TB_TRY(auto db, state.lock_db());
            TB_TRY(next, db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<std::size_t> {
                return piece(c, next);
            }));
        }
        if (many && next < count) many->between_pieces();
    }
    return {};
}

// Writes items 0 .. count-1 in order: each piece runs `begin(c)`, then
// `one(c, i)` for as many items as fit in its time (`piece_time`; a run
// whose items each take about that long may ask for less), then `end(c)`,
// in one transaction. The first failure ends the run with its error; pieces
// committed before it stay.
template <class Begin, class One, class End>
Result<void> write_in_pieces(AppState& state, std::size_t count, Begin&& begin, One&& one, End&& end,
                             std::chrono::microseconds piece_time = kWritePiece) {
    return write_each_piece(state, count, [&](db::Connection& c, std::size_t from) -> Result<std::size_t> {
        const auto started = std::chrono::steady_clock::now();
        std::size_t i = from;
        TB_TRY_VOID(begin(c));
        do {
            TB_TRY_VOID(one(c, i));
            ++i;
        } while (i < count && std::chrono::steady_clock::now() - started < piece_time);
        TB_TRY_VOID(end(c));
        return i;
    });
}

// Writes items 0 .. count-1 in pieces of `size` items (the last may be
// shorter): `piece(c, from, to)` writes items [from, to) together, in one
// transaction. For work whose statements each cover many items, so that a
// piece's cost is known by its count rather than its time.
template <class Piece>
Result<void> write_in_batches(AppState& state, std::size_t count, std::size_t size, Piece&& piece,
                              LogBetweenPieces log = LogBetweenPieces::as_any_commit) {
    if (size == 0) size = 1;
    return write_each_piece(
        state, count,
        [&](db::Connection& c, std::size_t from) -> Result<std::size_t> {
            const std::size_t to = count - from < size ? count : from + size;
            TB_TRY_VOID(piece(c, from, to));
            return to;
        },
        log);
}

// Items 0 .. count-1 inside the caller's transaction: first all of them by
// `together(c)`, in a savepoint; when that fails it is undone and each item
// is written by `one(c, i)` in a savepoint of its own, an item that fails
// undone alone and handed to `passed_over(i, error)`. Answers how many
// items were written. Only failing to open or commit a savepoint itself is
// an error.
template <class Together, class One, class PassedOver>
Result<std::size_t> write_together_or_each(db::Connection& c, std::size_t count, Together&& together, One&& one,
                                           PassedOver&& passed_over) {
    if (count == 0) return std::size_t{0};
    {
        TB_TRY(auto all, db::Transaction::begin(c));
        if (auto r = together(c); r.ok()) {
            TB_TRY_VOID(all.commit());
            return count;
        }
        all.rollback();
    }
    std::size_t written = 0;
    for (std::size_t i = 0; i < count; ++i) {
        TB_TRY(auto sp, db::Transaction::begin(c));
        auto r = one(c, i);
        if (!r.ok()) {
            sp.rollback();
            passed_over(i, r.error());
            continue;
        }
        TB_TRY_VOID(sp.commit());
        ++written;
    }
    return written;
}

}  // namespace tb
