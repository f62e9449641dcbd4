#pragma once
// The letters commands' common step: work under the lock in one transaction.
#include <utility>

#include "db/sqlite.hpp"
#include "services/app_state.hpp"

namespace tb::letters {

template <class F>
auto in_write(AppState& state, F&& body) -> decltype(body(std::declval<db::Connection&>())) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), std::forward<F>(body));
}

}  // namespace tb::letters
