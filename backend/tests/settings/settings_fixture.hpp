/*
 * Points the process's home variables at a temporary folder for one test, opens an installation
 * under it, and puts the environment back afterwards.
 */
#pragma once
// A migrated and seeded installation in a temporary folder whose HOME is a
// folder of its own (export folders and the token key land there).
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "services/session.hpp"
#include "support/command_fixture.hpp"

namespace tbtest {

class SettingsFixture : public CommandFixture {
protected:
    void SetUp() override {
        save_env("HOME", old_home_);
        save_env("USERPROFILE", old_userprofile_);
        save_env("XDG_CONFIG_HOME", old_xdg_);
        home_ = dir_.path() / "home";
        std::filesystem::create_directories(home_);
        ::setenv("HOME", home_.c_str(), 1);
        ::unsetenv("USERPROFILE");
        ::unsetenv("XDG_CONFIG_HOME");
        // HOME is already switched, so paths the opening takes from it fall in the temporary
        // folder; a fatal failure here still leads to TearDown.
        ASSERT_NO_FATAL_FAILURE(open_installation(dir_.path() / "data"));
    }
    void TearDown() override {
        // Goes first, so the state is destroyed while HOME still names the test's folder.
        state_.reset();
        restore_env("HOME", old_home_);
        restore_env("USERPROFILE", old_userprofile_);
        restore_env("XDG_CONFIG_HOME", old_xdg_);
    }

    void as_master() { tb::session::sign_in_master(*state_, "profile-master"); }
    void as_solicitor() { tb::session::sign_in_profile(*state_, "profile-velmor"); }

    std::filesystem::path home_;

private:
    static void save_env(const char* k, std::optional<std::string>& slot) {
        // Copied at once: the pointer from getenv may not survive a later setenv.
        if (const char* v = std::getenv(k)) slot = v;
    }
    static void restore_env(const char* k, const std::optional<std::string>& v) {
        if (v) ::setenv(k, v->c_str(), 1);
        else ::unsetenv(k);
    }
    // Empty means the variable was unset and is unset again; one set to "" is held as "" and set
    // back.
    std::optional<std::string> old_home_, old_userprofile_, old_xdg_;
};

}  // namespace tbtest
