#pragma once
// The frame of every farm command that writes: its work under the lock in
// one transaction, and the announcement of the matter's changed farm record
// (matter stamped, vault mirror, sync outbox) inside it.
#include <string>
#include <utility>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "services/app_state.hpp"

namespace tb::farm {

template <class F>
auto in_write(AppState& state, F&& body) -> decltype(body(std::declval<db::Connection&>())) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), std::forward<F>(body));
}

Result<void> announce_aft_change(db::Connection& c, AppState& state, const std::string& matter_id);

}  // namespace tb::farm
