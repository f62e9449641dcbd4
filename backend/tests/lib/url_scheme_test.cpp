// The "tollbrae" link handler the window registers for the user: its
// desktop entry names this program as one argument, whatever characters
// the folder it was installed in holds.
#include <gtest/gtest.h>

#include <fstream>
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

}  // namespace
