#pragma once
// What the tool's commands take from the signed-in session rather than from
// the request: whose matters a list covers, and whose timer may be touched.
#include <string>

#include "base/error.hpp"
#include "base/shown_value.hpp"
#include "modules/time_billing/db/settings_store.hpp"
#include "modules/time_billing/db/time_store.hpp"
#include "modules/time_billing/records/settings.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/app_state.hpp"
#include "services/session.hpp"

namespace tb::billing {

// With "Restrict reports by profile" on, a solicitor sees their own
// matters only, and nobody signed in sees none; the master sees every
// matter. The viewer a request names widens nothing.
inline MatterScope viewer_scope(const AppState& state, const TrbSettings& settings) {
    const Session s = state.session();
    if (!settings.restrict_reports_by_profile || (s.is_master && s.profile_id)) return MatterScope{};
    return MatterScope{false, s.profile_id};
}

inline Result<MatterScope> scope_of(const AppState& state, db::Connection& c) {
    TB_TRY(TrbSettings settings, load_billing_settings(c));
    return viewer_scope(state, settings);
}

// A matter outside the session's scope reads as no matter at all, for
// writes as for reads: a solicitor who cannot list a matter's time cannot
// record, change or delete it either. With nobody signed in the scope holds
// no matter, which is no fault of the matter: the caller is told to sign in
// (before the matter is looked up, so the answer tells nothing of it).
inline bool nobody_in_scope(const MatterScope& scope) { return !scope.every_matter && !scope.profile_id; }

inline Result<void> require_in_scope(db::Connection& c, const MatterScope& scope, const std::string& matter_id) {
    if (nobody_in_scope(scope))
        return AppError::validation(
            "Nobody is signed in. Choose a profile first: with \"Restrict reports by profile\" on, billing "
            "covers each profile's own matters only.");
    TB_TRY(auto matter, repo::read_matter(c, matter_id));
    if (!scope.every_matter && (!scope.profile_id || matter.profile_id != scope.profile_id))
        return AppError::not_found("Matter not found: " + text::shown_id(matter_id));
    return {};
}

inline Result<void> require_in_scope(const AppState& state, db::Connection& c, const std::string& matter_id) {
    TB_TRY(MatterScope scope, scope_of(state, c));
    return require_in_scope(c, scope, matter_id);
}

// A row (an entry, an invoice) of a matter outside the scope reads as no
// row: "Not found: <what>"; with nobody signed in, the refusal says so.
inline Result<void> require_row_in_scope(db::Connection& c, const MatterScope& scope, const std::string& matter_id,
                                         std::string_view what) {
    if (nobody_in_scope(scope)) return require_in_scope(c, scope, matter_id);
    if (!require_in_scope(c, scope, matter_id).ok()) return AppError::not_found(std::string(what));
    return {};
}

inline Result<void> require_row_in_scope(const AppState& state, db::Connection& c, const std::string& matter_id,
                                         std::string_view what) {
    TB_TRY(MatterScope scope, scope_of(state, c));
    return require_row_in_scope(c, scope, matter_id, what);
}

// For the reads that answer a matter unknown to the store as empty: only a
// restricted session is refused a matter outside its scope.
inline Result<void> require_in_scope_if_restricted(const AppState& state, db::Connection& c,
                                                   const std::string& matter_id) {
    TB_TRY(MatterScope scope, scope_of(state, c));
    if (scope.every_matter) return {};
    return require_in_scope(c, scope, matter_id);
}

// A timer is its profile's: the master may run anyone's, a solicitor only
// their own, and nobody signed in none.
inline Result<void> require_timer_owner(const AppState& state, const std::string& profile_id) {
    return session::check_viewer(state, profile_id, false);
}

}  // namespace tb::billing
