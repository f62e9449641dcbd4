#pragma once
// A migrated and seeded installation in a temporary folder, with commands
// called through the dispatcher.
#include <string>

#include "services/session.hpp"
#include "support/command_fixture.hpp"

namespace tbtest {

class ProfilesFixture : public CommandFixture {
protected:
    void as_master() { tb::session::sign_in_master(*state_, "profile-master"); }

    // A solicitor picks a card on the sign-in screen.
    tb::Result<nlohmann::json> sign_in(const std::string& profile_id) {
        auto a = call("sign_in_profile", {{"profileId", profile_id}});
        if (!a.ok) return tb::AppError::other(a.error_text());
        return nlohmann::json::parse(a.json);
    }
};

}  // namespace tbtest
