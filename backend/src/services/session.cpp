/*
 * Signing in or out replaces the whole session in AppState, and the guards test a local copy of
 * it, so a profile id and master flag checked together come from one read.
 */
#include "services/session.hpp"

#include <map>
#include <mutex>

namespace tb::session {

namespace {
constexpr const char* kNobodySignedIn = "Nobody is signed in. Choose a profile first.";
constexpr const char* kAnotherProfile = "Signed in as a different profile.";
}  // namespace

void sign_in_master(AppState& state, std::string master_profile_id) {
    state.set_session(Session{std::move(master_profile_id), true});
}

void sign_in_profile(AppState& state, std::string profile_id) {
    state.set_session(Session{std::move(profile_id), false});
}

void sign_out(AppState& state) { state.set_session(Session{}); }

Result<void> require_master(const AppState& state, std::string_view action) {
    Session s = state.session();
    // The flag alone is not enough: a session marked master without a profile id is refused.
    if (s.is_master && s.profile_id) return {};
    return AppError::validation("Master access is required to " + std::string(action) + ". Sign in as Master.");
}

Result<void> require_master_to_change_archive_restriction(const AppState& state, bool stored, bool sent) {
    // Equal values pass before the session is read, so true to true succeeds even with nobody
    // signed in.
    if (stored == sent) return {};
    return require_master(state, "change \"restrict archive by profile\"");
}

Result<void> check_viewer(const AppState& state, const std::optional<std::string>& viewer_profile_id,
                          bool viewer_is_master) {
    Session s = state.session();
    if (!s.profile_id) return AppError::validation(kNobodySignedIn);
    // A master claim is settled here by the session alone; viewer_profile_id is ignored.
    if (viewer_is_master) return require_master(state, "view every profile's work");
    if (s.is_master || !viewer_profile_id || *viewer_profile_id == *s.profile_id) return {};
    return AppError::validation(kAnotherProfile);
}

Result<std::optional<std::string>> recorded_actor(const AppState& state, const std::optional<std::string>& given) {
    const Session s = state.session();
    if (!s.profile_id) return std::optional<std::string>{};
    // The master gets no exemption here, unlike in check_viewer: signed in as "a", naming "b" is
    // refused.
    if (given && *given != *s.profile_id) return AppError::validation(kAnotherProfile);
    return s.profile_id;
}

std::optional<std::string> acting_profile(const AppState& state) {
    return state.session().profile_id;
}

}  // namespace tb::session
