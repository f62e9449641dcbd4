#pragma once
// Long work written in short pieces. Whatever can be read and worked out
// beforehand is, on a reader; the writes then go in transactions that each
// hold the writer for a few milliseconds, so a save sent meanwhile (the
// writer's lock is handed over in the order it was asked for) waits for one
// piece, never for the whole run. Each piece is whole: its items, and
// whatever `end` adds for them, commit together or not at all.
#include <chrono>
#include <cstddef>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "services/app_state.hpp"

namespace tb {

// How long a piece may hold the writer before it commits (the item under
// way is finished first).
inline constexpr std::chrono::milliseconds kWritePiece{2};

// Writes items 0 .. count-1 in order: each piece runs `begin(c)`, then
// `one(c, i)` for as many items as fit in its time, then `end(c)`, in one
// transaction. The first failure ends the run with its error; pieces
// committed before it stay.
template <class Begin, class One, class End>
Result<void> write_in_pieces(AppState& state, std::size_t count, Begin&& begin, One&& one, End&& end) {
    for (std::size_t next = 0; next < count;) {
        TB_TRY(auto db, state.lock_db());
        std::size_t i = next;
        TB_TRY_VOID(db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<void> {
            const auto started = std::chrono::steady_clock::now();
            TB_TRY_VOID(begin(c));
            do {
                TB_TRY_VOID(one(c, i));
                ++i;
            } while (i < count && std::chrono::steady_clock::now() - started < kWritePiece);
            return end(c);
        }));
        next = i;
    }
    return {};
}

}  // namespace tb
