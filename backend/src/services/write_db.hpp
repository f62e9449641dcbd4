#pragma once
// The frame of a command that writes: the writer's lock, then the body in one
// transaction, committed only when the body succeeds, so a refusal part-way
// leaves nothing behind. Reads go through `read_db` instead.
#include <utility>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "services/app_state.hpp"

namespace tb {

template <class F>
auto in_write(AppState& state, F&& body) -> decltype(body(std::declval<db::Connection&>())) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), std::forward<F>(body));
}

}  // namespace tb
