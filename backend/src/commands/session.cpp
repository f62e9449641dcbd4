// Signing in and out at this desk. A solicitor picks a card and works as that
// profile (no PIN); master rights come only from `verify_master_pin`. The back
// end keeps the session for the running process and checks master-only work
// against it, never against what a call claims.
#include <optional>

#include "base/shown_value.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "records/profiles/session.hpp"
#include "repositories/sqlite/profiles.hpp"
#include "services/session.hpp"

namespace tb {
namespace {

std::optional<profiles::BackendSession> session_value(const AppState& state) {
    Session s = state.session();
    if (!s.profile_id) return std::nullopt;
    return profiles::BackendSession{*s.profile_id, s.is_master};
}

Result<profiles::BackendSession> sign_in_profile(AppState& state, std::string profile_id) {
    {
        TB_TRY(auto db, state.lock_db());
        TB_TRY(auto profile, repo::get_profile_record(db.conn(), profile_id));
        if (profile.deleted_at) return AppError::not_found("Profile not found: " + text::shown_id(profile_id));
        if (profile.is_master) return AppError::validation("The master profile signs in with the master PIN.");
    }
    session::sign_in_profile(state, profile_id);
    return profiles::BackendSession{profile_id, false};
}

Result<void> sign_out_profile(AppState& state) {
    session::sign_out(state);
    return {};
}

std::optional<profiles::BackendSession> get_current_session(AppState& state) { return session_value(state); }

}  // namespace

TB_COMMANDS(session) {
    reg.command("sign_in_profile", sign_in_profile, "profileId");
    reg.command("sign_out_profile", sign_out_profile);
    reg.command("get_current_session", get_current_session);
}

}  // namespace tb
