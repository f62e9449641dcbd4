#pragma once
// How the tool's commands run: those that write under the lock in one
// transaction (services/write_db.hpp), those that read under the lock.
#include <utility>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "services/app_state.hpp"
#include "services/write_db.hpp"

namespace tb::declarations {

template <class F>
auto in_read(AppState& state, F&& body) -> decltype(body(std::declval<db::Connection&>())) {
    TB_TRY(auto db, state.lock_db());
    return body(db.conn());
}

}  // namespace tb::declarations
