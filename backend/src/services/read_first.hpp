#pragma once
// A read that may have to store something the first time it is made: a
// matter's starting row, or what the matter hub adds to a tool's document.
// Nearly every call finds it stored already; those are answered from a
// reader, so they neither wait behind a save nor make one wait. Only a call
// that finds something to store takes the writer, and there reads everything
// again in one transaction: another caller may have stored it meanwhile, and
// what is stored is never made twice nor replaced.
#include <utility>

#include "base/error.hpp"
#include "base/hold_points.hpp"
#include "db/sqlite.hpp"
#include "services/app_state.hpp"
#include "services/read_db.hpp"

namespace tb {

// Where a read has found something to store and has let its reader go, but
// not yet taken the writer (tests hold a first opening there while another
// stores it).
inline constexpr const char* kReadFoundStoreHold = "read_first.found_store";

// `read(c)`, on a reader, answers a `Result<std::optional<T>>`: the answer,
// or none when something must be stored first. `store(c)` then gives the
// answer from a write transaction.
template <class Read, class Store>
auto read_unless_storing(AppState& state, Read&& read, Store&& store)
    -> decltype(store(std::declval<db::Connection&>())) {
    {
        TB_TRY(auto reader, read_db(state));
        TB_TRY(auto answered, read(reader.conn()));
        if (answered) return std::move(*answered);
    }
    hold_points::reach(kReadFoundStoreHold);
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), store);
}

}  // namespace tb
