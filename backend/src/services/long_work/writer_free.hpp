#pragma once
// Work whose long part (documents filled, converted, merged or drawn; files
// read, copied and written) is done with the database writer free, so that
// no save waits behind it. In three steps:
//   1. `read(c)`: what the work is made from, on a reader, or in a short
//      write transaction where a first look may set a record up;
//   2. `make(source)` with the writer free;
//   3. `store(c, source, made)` in a short write transaction, which stores
//      the result only when what it was made from still reads as it did.
// A step that finds what the work was made from changed meanwhile answers
// `changed_while_made()`, having stored nothing. The work is then made again
// from a fresh first step, three attempts in all; the third attempt's answer
// is given whatever it is.
//
// What an attempt made is let go only after the writer is: whatever its
// destructor removes (the files of work not stored) is never removed while a
// save waits.
//
// The tools' own shapes of this (an export, a Generate, a batch of them, the
// court bundle's workspace) are written on it.
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "base/error.hpp"
#include "base/hold_points.hpp"
#include "base/long_work.hpp"
#include "db/sqlite.hpp"
#include "services/app_state.hpp"
#include "services/long_work/made_from.hpp"
#include "services/read_db.hpp"

namespace tb::long_work {

// Where the first step runs.
enum class ReadFirst {
    on_reader,       // a read transaction of its own
    in_short_write,  // a write transaction, let go before the work is made
};

struct WriterFree {
    ReadFirst read = ReadFirst::on_reader;
    // Where the work is made and nothing of it stored yet (tests hold it
    // there); none when null.
    const char* made_hold = nullptr;
    // The words for work that kept changing through every attempt, in the
    // tool's own terms; when empty, the change itself is answered.
    std::string_view kept_changing = {};
};

// How many times work made from what changed meanwhile is made, in all.
inline constexpr int kWriterFreeAttempts = 3;

// The second step of work whose first step makes it whole (a Generate makes
// its document on the reader it reads from).
struct MadeByReading {};
inline constexpr auto made_by_reading = [](const auto&) -> Result<MadeByReading> { return MadeByReading{}; };

// The attempts themselves; made_with_writer_free below gives their answer.
template <class Source, class Made, class Answer, class Read, class Make, class Store>
Answer made_in_attempts(AppState& state, const WriterFree& how, Read& read, Make& make, Store& store) {
    const LongWork long_work;
    for (int attempt = 1;; ++attempt) {
        const auto again = [&](const AppError& e) {
            return attempt < kWriterFreeAttempts && is_changed_while_made(e);
        };
        // Declared before the writer is taken for the third step, so that
        // they are let go after it.
        std::optional<Source> source;
        std::optional<Made> made;
        {
            std::optional<Result<Source>> read_now;
            if (how.read == ReadFirst::on_reader) {
                TB_TRY(auto reader, read_db(state));
                read_now.emplace(read(reader.conn()));
            } else {
                TB_TRY(auto db, state.lock_db());
                read_now.emplace(db::in_transaction(db.conn(), [&](db::Connection& c) { return read(c); }));
            }
            if (!read_now->ok()) {
                if (again(read_now->error())) continue;
                return std::move(*read_now).error();
            }
            source.emplace(std::move(*read_now).value());
        }
        {
            auto made_now = make(*source);
            if (!made_now.ok()) {
                if (again(made_now.error())) continue;
                return std::move(made_now).error();
            }
            made.emplace(std::move(made_now).value());
        }
        if (how.made_hold) hold_points::reach(how.made_hold);
        TB_TRY(auto db, state.lock_db());
        Answer stored = db::in_transaction(db.conn(), [&](db::Connection& c) { return store(c, *source, *made); });
        if (stored.ok() || !again(stored.error())) return stored;
    }
}

template <class Read, class Make, class Store,
          class Source = std::decay_t<decltype(std::declval<Read&>()(std::declval<db::Connection&>()).value())>,
          class Made = std::decay_t<decltype(std::declval<Make&>()(std::declval<Source&>()).value())>,
          class Answer = decltype(std::declval<Store&>()(std::declval<db::Connection&>(), std::declval<Source&>(),
                                                         std::declval<Made&>()))>
Answer made_with_writer_free(AppState& state, WriterFree how, Read&& read, Make&& make, Store&& store) {
    Answer answer = made_in_attempts<Source, Made, Answer>(state, how, read, make, store);
    if (!how.kept_changing.empty() && !answer.ok() && is_changed_while_made(answer.error()))
        return AppError::other(std::string(how.kept_changing));
    return answer;
}

}  // namespace tb::long_work
