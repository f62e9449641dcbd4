#pragma once
// Who is signed in for the running process, the master-only guard, and the
// back-off on wrong PIN guesses.
//
// The session lives in AppState and is set only here:
//   sign_in_master    after a PIN check succeeded (or while no PIN exists)
//   sign_in_profile   when a solicitor profile is selected (never master)
//   sign_out          after a wrong master PIN
#include <optional>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "base/pin_throttle.hpp"
#include "services/app_state.hpp"

namespace tb::session {

void sign_in_master(AppState& state, std::string master_profile_id);

// Where a master PIN check has counted its guess and let the writer go,
// before it works out the PIN's slow hash (tests hold it there).
inline constexpr const char* kPinCheckHold = "session.pin_check";
void sign_in_profile(AppState& state, std::string profile_id);
void sign_out(AppState& state);

// Validation "Master access is required to <action>. Sign in as Master."
// unless the session is the master's.
Result<void> require_master(const AppState& state, std::string_view action);

// A tool's "restrict archive by profile" decides who sees whose documents:
// only the master may lift or set it, so a save that changes it asks as
// require_master does; one that leaves it as stored asks nothing.
Result<void> require_master_to_change_archive_restriction(const AppState& state, bool stored, bool sent);

// Checks the viewer that a request claims (`viewerProfileId`,
// `viewerIsMaster`) against the session, for commands that scope their data
// by profile. The master may view as anyone; anyone else only as themselves.
//   nobody signed in          Validation "Nobody is signed in. Choose a profile first."
//   master claimed, not held  Validation "Master access is required to view every profile's work. Sign in as Master."
//   another profile claimed   Validation "Signed in as a different profile."
Result<void> check_viewer(const AppState& state, const std::optional<std::string>& viewer_profile_id,
                          bool viewer_is_master);

// Who a filed or generated document (its audit line, its activity line and
// its time entry) or an invoice is put down to, from the profile a request
// names: the session's own, since the page sends it and any other caller of
// the bridge could name a colleague.
//   signed in, nothing named or itself named  the signed-in profile
//   signed in, another id named               Validation "Signed in as a different profile."
//   nobody signed in (the command line)       no one: a name that cannot be
//                                             checked is not stored as the actor
Result<std::optional<std::string>> recorded_actor(const AppState& state, const std::optional<std::string>& given);

// The profile a change is recorded against: the one signed in, whatever a
// request names (so no name is asked for); no one while nobody is signed in
// (the command line), since a name nobody checked would let an audit line
// credit someone else.
std::optional<std::string> acting_profile(const AppState& state);

}  // namespace tb::session
