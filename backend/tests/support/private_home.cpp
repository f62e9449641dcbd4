// The whole test program runs with a home folder of its own: the default
// export folder, the data-safety vault with its backups and the token key all
// live under the home folder, and no test may write into the developer's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/temp_dir.hpp"

namespace {

class PrivateHome : public ::testing::Environment {
public:
    void SetUp() override {
        dir_.emplace();
        keep("HOME", home_);
        keep("USERPROFILE", userprofile_);
        keep("XDG_CONFIG_HOME", xdg_);
        ::setenv("HOME", dir_->path().c_str(), 1);
        ::unsetenv("USERPROFILE");
        ::unsetenv("XDG_CONFIG_HOME");
    }
    void TearDown() override {
        put_back("HOME", home_);
        put_back("USERPROFILE", userprofile_);
        put_back("XDG_CONFIG_HOME", xdg_);
        dir_.reset();
    }

private:
    static void keep(const char* k, std::optional<std::string>& slot) {
        if (const char* v = std::getenv(k)) slot = v;
    }
    static void put_back(const char* k, const std::optional<std::string>& v) {
        if (v) ::setenv(k, v->c_str(), 1);
        else ::unsetenv(k);
    }
    std::optional<tbtest::TempDir> dir_;
    std::optional<std::string> home_, userprofile_, xdg_;
};

[[maybe_unused]] const auto* const registered = ::testing::AddGlobalTestEnvironment(new PrivateHome);

}  // namespace
