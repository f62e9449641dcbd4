#pragma once
// Work on a matter's bundle that reads its documents' files, copies them,
// draws the index or merges the bundle, done so that no save waits behind
// it. In three steps:
//   1. `read(reader)` on a reader: what the work is made from, with the
//      `stamp` it was read at;
//   2. `make(source)` with the writer free: the files read, copied and
//      flushed, the PDFs counted, drawn or merged;
//   3. `store(c, source, made)` in a short write transaction, only when
//      `stamp(c)` still reads as it did in the first step.
// An attempt whose source changed meanwhile stores nothing, keeps nothing
// of what it made (its `made` goes with it) and is made again from a new
// reading; one that kept changing through three attempts is given up with
// `kept_changing`.
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "base/error.hpp"
#include "base/hold_points.hpp"
#include "base/long_work.hpp"
#include "db/sqlite.hpp"
#include "services/app_state.hpp"
#include "services/read_db.hpp"

namespace tb::court_bundle {

// Where the work is made and nothing of it is stored yet (tests hold it there).
inline constexpr const char* kBundleMadeHold = "court_bundle.made";

// How often work made from what changed meanwhile is made again.
inline constexpr int kMadeAttempts = 3;

template <class Read, class Make, class Stamp, class Store,
          class Source = std::decay_t<decltype(std::declval<Read&>()(std::declval<db::Connection&>()).value())>,
          class Made = std::decay_t<decltype(std::declval<Make&>()(std::declval<Source&>()).value())>,
          class Answer = decltype(std::declval<Store&>()(std::declval<db::Connection&>(), std::declval<Source&>(),
                                                         std::declval<Made&>()))>
Answer made_outside_writer(AppState& state, const std::string& kept_changing, Read&& read, Make&& make, Stamp&& stamp,
                           Store&& store) {
    const LongWork long_work;
    for (int attempt = 0; attempt < kMadeAttempts; ++attempt) {
        std::optional<Source> source;
        {
            TB_TRY(auto reader, read_db(state));
            TB_TRY(auto read_now, read(reader.conn()));
            source.emplace(std::move(read_now));
        }
        TB_TRY(auto made, make(*source));
        hold_points::reach(kBundleMadeHold);
        TB_TRY(auto db, state.lock_db());
        bool stale = false;
        auto stored = db::in_transaction(db.conn(), [&](db::Connection& c) -> Answer {
            TB_TRY(std::string now, stamp(c));
            if (now != source->stamp) {
                stale = true;
                return AppError::other(kept_changing);
            }
            return store(c, *source, made);
        });
        if (!stale) return stored;
    }
    return AppError::other(kept_changing);
}

}  // namespace tb::court_bundle
