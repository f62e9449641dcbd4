#pragma once
// Who acts and who views, as the signed-in session says: the profile and
// master arguments the page sends are never trusted.
#include <optional>
#include <string>

#include "modules/client_account/db/ledger.hpp"
#include "services/app_state.hpp"

namespace tb::client_account {

inline std::optional<std::string> session_actor(const AppState& state) { return state.session().profile_id; }

inline Viewer session_viewer(const AppState& state) {
    const Session s = state.session();
    return Viewer{s.profile_id, s.is_master};
}

}  // namespace tb::client_account
