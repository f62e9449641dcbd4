#pragma once
// A bench's own profile folder. The program keeps its data-safety vault, its
// backups, its exports and its key under the user's profile folder; a bench
// that starts it, in its own process or served, points the profile inside
// the folder it removes when it ends, before anything starts, so that no run
// writes into the profile of whoever runs it (and the vault a run counts and
// copies into is its own, not one every earlier run has grown). Answers the
// profile folder.
#include <stdlib.h>

#include <filesystem>
#include <system_error>

namespace tbbench {

inline std::filesystem::path keep_profile_inside(const std::filesystem::path& folder) {
    const std::filesystem::path home = folder / "home";
    std::error_code ec;
    std::filesystem::create_directories(home, ec);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("USERPROFILE", home.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("XDG_DATA_HOME");
    return home;
}

}  // namespace tbbench
