#pragma once
// How the tool's commands that write run: under the lock, in one
// transaction, so a refusal part-way leaves nothing behind.
#include <utility>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "services/app_state.hpp"

namespace tb::declarations {

template <class F>
auto in_write(AppState& state, F&& body) -> decltype(body(std::declval<db::Connection&>())) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), std::forward<F>(body));
}

template <class F>
auto in_read(AppState& state, F&& body) -> decltype(body(std::declval<db::Connection&>())) {
    TB_TRY(auto db, state.lock_db());
    return body(db.conn());
}

}  // namespace tb::declarations
