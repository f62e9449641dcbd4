#pragma once
// Who may work on an intake. The page names the profile an intake is taken
// for, and every draft belongs to the profile that started it; the signed-in
// session decides whether that is allowed, as it does for the matter lists:
// the master may act for any profile, anyone else only for themselves.
// Without this a solicitor could read another fee earner's drafts and client
// directory by sending that profile's id.
#include <optional>
#include <string>

#include "db/sqlite.hpp"
#include "services/app_state.hpp"
#include "base/error.hpp"

namespace tb::intake {

// Validation "Nobody is signed in. Choose a profile first." or "Signed in as
// a different profile." unless the session may act for `profile_id`.
Result<void> require_acting_profile(const AppState& state, const std::string& profile_id);

// The same check against the profile that owns the stored draft (deleted or
// not). An id that names no draft passes, so the command answers its own
// "not found" as before.
Result<void> require_draft_access(db::Connection& c, const AppState& state, const std::string& draft_id);

// Whose drafts a read that names no draft may show: nobody's in particular
// (every profile's) for the master, the signed-in solicitor's own otherwise.
// Validation "Nobody is signed in. Choose a profile first." with nobody
// signed in, as the drafts themselves are refused then.
Result<std::optional<std::string>> drafts_in_view(const AppState& state);

}  // namespace tb::intake
