// The "tollbrae" link handler the window registers for the user: its
// desktop entry names this program as one argument, whatever characters
// the folder it was installed in holds, and goes only into the user's own
// folder of applications.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "lib/platform.hpp"
#include "support/scoped_env.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> lines_of(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST(UrlScheme, TheHandlerNamesTheProgramAsOneQuotedArgument) {
    tbtest::TempDir dir;
    // No xdg-mime to find: the test leaves the user's own handlers alone.
    fs::create_directories(dir.path() / "no-programs");
    tbtest::ScopedEnv path("PATH", (dir.path() / "no-programs").string());
    tbtest::ScopedEnv data("XDG_DATA_HOME", (dir.path() / "share").string());
    struct Case {
        std::string program;
        std::string exec;
    };
    const Case cases[] = {
        {"/opt/Tollbrae/tollbrae", R"(Exec="/opt/Tollbrae/tollbrae" %u)"},
        {"/home/ann/My Apps/tollbrae", R"(Exec="/home/ann/My Apps/tollbrae" %u)"},
        // "%" would start a field code.
        {"/home/ann/100% done/tollbrae", R"(Exec="/home/ann/100%% done/tollbrae" %u)"},
        // Reserved inside quotes, escaped by a backslash that the entry's
        // string rule escapes in its turn.
        {"/home/ann/$HOME \"x\" `y`/tollbrae", R"(Exec="/home/ann/\\$HOME \\"x\\" \\`y\\`/tollbrae" %u)"},
        {"/home/ann/a\\b/tollbrae", R"(Exec="/home/ann/a\\\\b/tollbrae" %u)"},
        // A line break cannot end the entry's line and start another key.
        {"/home/ann/x\nExec=other/tollbrae", R"(Exec="/home/ann/x\nExec=other/tollbrae" %u)"},
    };
    const fs::path entry = dir.path() / "share" / "applications" / "tollbrae-url-handler.desktop";
    for (const Case& c : cases) {
        tb::platform::register_url_scheme(c.program);
        std::vector<std::string> execs;
        for (const std::string& line : lines_of(entry))
            if (line.rfind("Exec=", 0) == 0) execs.push_back(line);
        EXPECT_EQ(execs, std::vector<std::string>{c.exec}) << c.program;
        EXPECT_EQ(lines_of(entry).back(), "MimeType=x-scheme-handler/tollbrae;") << c.program;
    }
}

// A relative XDG_DATA_HOME names no folder of the user's (the XDG rule, as
// for the data folder): the entry goes under the home folder, and with no
// home folder known nowhere, never under the folder the program was started in.
TEST(UrlScheme, TheEntryGoesOnlyIntoTheUsersOwnFolderOfApplications) {
    tbtest::TempDir dir;
    fs::create_directories(dir.path() / "no-programs");
    fs::create_directories(dir.path() / "started-in");
    tbtest::ScopedEnv path("PATH", (dir.path() / "no-programs").string());
    tbtest::ScopedEnv no_profile("USERPROFILE", std::nullopt);
    const fs::path before = fs::current_path();
    fs::current_path(dir.path() / "started-in");
    struct Case {
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        std::optional<fs::path> entry;  // where the entry is written, or nowhere
    };
    const fs::path home = dir.path() / "home";
    const Case cases[] = {
        {(dir.path() / "share").string(), home.string(), dir.path() / "share" / "applications"},
        {std::nullopt, home.string(), home / ".local" / "share" / "applications"},
        {"share", home.string(), home / ".local" / "share" / "applications"},
        {"share", std::nullopt, std::nullopt},
        {"share", "relative-home", std::nullopt},
    };
    for (const Case& c : cases) {
        std::error_code ec;
        fs::remove_all(dir.path() / "share", ec);
        fs::remove_all(home, ec);
        // Emptied, not removed: it is the process's working folder.
        for (const auto& e : fs::directory_iterator(dir.path() / "started-in")) fs::remove_all(e.path(), ec);
        const std::string label = c.xdg.value_or("(none)") + " / " + c.home.value_or("(none)");
        {
            tbtest::ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
            tbtest::ScopedEnv home_env("HOME", c.home);
            tb::platform::register_url_scheme("/opt/Tollbrae/tollbrae");
        }
        if (c.entry) {
            EXPECT_TRUE(fs::exists(*c.entry / "tollbrae-url-handler.desktop")) << label;
        } else {
            EXPECT_FALSE(fs::exists(dir.path() / "share")) << label;
            EXPECT_FALSE(fs::exists(home)) << label;
        }
        // Nothing is written where the program was started.
        EXPECT_TRUE(fs::is_empty(dir.path() / "started-in", ec)) << label;
    }
    fs::current_path(before);
}

}  // namespace
