/*
 * Checks the signed-in session against a profile, named directly or found as a draft's owner.
 */
#include "modules/matter_intake/commands/access.hpp"

#include "services/session.hpp"

namespace tb::intake {

Result<void> require_acting_profile(const AppState& state, const std::string& profile_id) {
    return session::check_viewer(state, profile_id, false);
}

Result<void> require_draft_access(db::Connection& c, const AppState& state, const std::string& draft_id) {
    TB_TRY(auto owner, c.scalar_text("SELECT profile_id FROM intake_drafts WHERE id = ?1", draft_id));
    // With no owner found there is no profile to compare, but the session check still runs.
    if (!owner) return session::check_viewer(state, std::nullopt, false);
    return require_acting_profile(state, *owner);
}

Result<std::optional<std::string>> drafts_in_view(const AppState& state) {
    TB_TRY_VOID(session::check_viewer(state, std::nullopt, false));
    const Session s = state.session();
    // None here is a successful answer meaning no limit by profile; callers must not take it for a
    // failure.
    if (s.is_master) return std::optional<std::string>{};
    return s.profile_id;
}

}  // namespace tb::intake
