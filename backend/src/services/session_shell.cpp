// The sign-in desk of the running window. A solicitor picks a card and works
// as that profile (no PIN); master rights come only from `verify_master_pin`.
// The page reaches these under /plugin/session/<op>:
//   sign_in  {profileId}  -> the session      sign_out {} -> null
//   current  {}           -> the session or null
#include <nlohmann/json.hpp>

#include "lib/plugins.hpp"
#include "repositories/sqlite/profiles.hpp"
#include "services/session.hpp"

namespace tb {
namespace {

nlohmann::json session_value(const AppState& state) {
    Session s = state.session();
    if (!s.profile_id) return nullptr;
    return {{"profileId", *s.profile_id}, {"isMaster", s.is_master}};
}

Result<nlohmann::json> sign_in(AppState& state, const nlohmann::json& body) {
    auto it = body.find("profileId");
    if (it == body.end() || !it->is_string() || it->get<std::string>().empty())
        return AppError::validation("profileId is required");
    std::string id = it->get<std::string>();
    {
        TB_TRY(auto db, state.lock_db());
        TB_TRY(auto profile, repo::get_profile_record(db.conn(), id));
        if (profile.deleted_at) return AppError::not_found("Profile not found");
        if (profile.is_master) return AppError::validation("The master profile signs in with the master PIN.");
    }
    session::sign_in_profile(state, id);
    return session_value(state);
}

const PluginOperation sign_in_op{"session/sign_in", sign_in};
const PluginOperation sign_out_op{"session/sign_out", [](AppState& state, const nlohmann::json&) -> Result<nlohmann::json> {
                                      session::sign_out(state);
                                      return nlohmann::json(nullptr);
                                  }};
const PluginOperation current_op{"session/current", [](AppState& state, const nlohmann::json&) -> Result<nlohmann::json> {
                                     return session_value(state);
                                 }};

}  // namespace
}  // namespace tb
