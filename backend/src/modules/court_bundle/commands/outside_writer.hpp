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
// `kept_changing` (services/long_work/writer_free.hpp).
#include <string>
#include <utility>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "services/app_state.hpp"
#include "services/long_work/made_from.hpp"
#include "services/long_work/writer_free.hpp"

namespace tb::court_bundle {

// Where the work is made and nothing of it is stored yet (tests hold it there).
inline constexpr const char* kBundleMadeHold = "court_bundle.made";

template <class Read, class Make, class Stamp, class Store>
auto made_outside_writer(AppState& state, const std::string& kept_changing, Read&& read, Make&& make, Stamp&& stamp,
                         Store&& store) {
    using namespace long_work;
    return made_with_writer_free(
        state, WriterFree{ReadFirst::on_reader, kBundleMadeHold, kept_changing}, std::forward<Read>(read),
        std::forward<Make>(make),
        [&](db::Connection& c, auto& source, auto& made_now) -> decltype(store(c, source, made_now)) {
            TB_TRY(std::string now, stamp(c));
            if (now != source.stamp) return changed_while_made();
            return store(c, source, made_now);
        });
}

}  // namespace tb::court_bundle
