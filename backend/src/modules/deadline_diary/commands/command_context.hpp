#pragma once
// What the diary's commands take from the signed-in session: the viewer of
// the firm-wide views and the actor of a change are the profile signed in,
// not what a request claims.
#include <optional>
#include <string>

#include "modules/deadline_diary/db/diary_queries.hpp"
#include "services/app_state.hpp"
#include "services/session.hpp"

namespace tb::diary {

inline Viewer session_viewer(const AppState& state) {
    const Session s = state.session();
    return Viewer{s.profile_id, s.is_master && s.profile_id.has_value()};
}

// The signed-in profile acts, whoever a request names; no one while nobody
// is signed in.
inline std::optional<std::string> session_actor(const AppState& state) {
    return session::acting_profile(state);
}

}  // namespace tb::diary
