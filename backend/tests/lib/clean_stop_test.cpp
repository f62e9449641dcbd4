// A served process stopped cleanly (SIGTERM, Ctrl-C, a closed terminal)
// after a run of saves closes its database: no write-ahead log is left
// beside it, and every save it acknowledged is in the database file; so
// does a start that cannot serve. A start that finds a long log a crash left
// copies it in before it serves.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/program_run.hpp"
#include "support/served_program.hpp"
#include "support/temp_dir.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::uintmax_t size_or_zero(const fs::path& p) {
    std::error_code ec;
    const auto n = fs::file_size(p, ec);
    return ec ? 0 : n;
}

constexpr const char* kMatter =
    "INSERT INTO matters (id, title, primary_tool_id, created_at, updated_at) VALUES ('m1', 'Quay St', "
    "'contract-for-sale', '2025-01-01T00:00:00+00:00', '2025-01-01T00:00:00+00:00')";

// A data folder made by a first start and stopped, holding one matter.
bool made_with_a_matter(const fs::path& data, const fs::path& home) {
    Served first(data, home);
    if (!first.ready()) return false;
    rows(data / "tollbrae.db", kMatter);
    first.kill(SIGTERM);
    return true;
}

// Saves `count` new titles of the matter over one kept-alive connection;
// the number acknowledged.
int save_titles(const Served& served, int count) {
    httplib::Client c("127.0.0.1", served.port());
    c.set_keep_alive(true);
    c.set_tcp_nodelay(true);  // each request in one round trip, not one delayed acknowledgement each
    c.set_read_timeout(60, 0);
    int acknowledged = 0;
    for (int i = 1; i <= count; ++i) {
        const std::string body = json{{"input", {{"id", "m1"}, {"title", "Quay St, take " + std::to_string(i)}}}}.dump();
        auto r = c.Post("/invoke/update_matter", {{"X-Tollbrae-Token", served.token()}}, body, "application/json");
        if (!r || r->status != 200) break;
        ++acknowledged;
    }
    return acknowledged;
}

// A data folder a first start made and stopped, holding one matter, and
// the paths of its database and write-ahead log.
struct StoppedFolder {
    TempDir dir;
    fs::path data = dir.path() / "data";
    fs::path home = dir.path() / "home";
    fs::path db = data / "tollbrae.db";
    fs::path wal = data / "tollbrae.db-wal";
};

TEST(CleanStop, ASigtermAfterManySavesLeavesNoLogAndLosesNoSave) {
    StoppedFolder f;
    ASSERT_TRUE(made_with_a_matter(f.data, f.home));
    auto& [dir, data, home, db, wal] = f;
    Served served(data, home);
    ASSERT_TRUE(served.ready());
    constexpr int kSaves = 20000;
    ASSERT_EQ(save_titles(served, kSaves), kSaves);
    // The run left a log of its saves (the test would prove nothing otherwise).
    EXPECT_GT(size_or_zero(wal), 0u);
    served.kill(SIGTERM);
    EXPECT_EQ(size_or_zero(wal), 0u) << "a log of " << size_or_zero(wal) << " bytes is left";
    EXPECT_EQ(rows(db, "SELECT title FROM matters WHERE id = 'm1'").at(0).at(0),
              "Quay St, take " + std::to_string(kSaves));
}

// Ctrl-C, and SIGHUP when the terminal it was started from closes, stop the
// program as SIGTERM does.
TEST(CleanStop, CtrlCAndAClosedTerminalStopAsSigtermDoes) {
    for (const int sig : {SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        StoppedFolder f;
        ASSERT_TRUE(made_with_a_matter(f.data, f.home));
        Served served(f.data, f.home);
        ASSERT_TRUE(served.ready());
        ASSERT_EQ(save_titles(served, 200), 200);
        EXPECT_GT(size_or_zero(f.wal), 0u);
        served.kill(sig);
        EXPECT_EQ(size_or_zero(f.wal), 0u) << "a log of " << size_or_zero(f.wal) << " bytes is left";
        EXPECT_EQ(rows(f.db, "SELECT title FROM matters WHERE id = 'm1'").at(0).at(0), "Quay St, take 200");
    }
}

// A start that cannot serve (its port is taken) ends with its error, having
// closed the database it set up as any stop does: no log is left beside it.
TEST(CleanStop, AStartThatCannotServeLeavesNoLog) {
    // The port held by a listening socket of the test's own.
    const int held = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(held, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof at;
    ASSERT_EQ(::bind(held, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    ASSERT_EQ(::listen(held, 1), 0);
    ASSERT_EQ(::getsockname(held, reinterpret_cast<sockaddr*>(&at), &len), 0);
    StoppedFolder f;
    const std::string args =
        "--serve --port " + std::to_string(ntohs(at.sin_port)) + " --data-dir '" + f.data.string() + "'";
    const std::string home = "HOME='" + f.home.string() + "'";
    const ProgramRun run = run_program_at(std::string(TB_BINARY_DIR) + "/tollbrae", home, args);
    ::close(held);
    EXPECT_EQ(run.exit_code, 101) << run.out;
    EXPECT_GT(size_or_zero(f.db), 0u) << run.out;
    EXPECT_EQ(size_or_zero(f.wal), 0u) << "a log of " << size_or_zero(f.wal) << " bytes is left";
}

// A start whose set-up fails (here its data folder cannot be made) ends at
// once with exit code 101 and the error's own words on standard error; it
// never serves, so no command is ever answered.
TEST(CleanStop, AStartWhoseSetUpFailsEndsWithTheErrorAndServesNothing) {
    TempDir dir;
    const fs::path not_a_folder = dir.path() / "a-file";
    std::ofstream(not_a_folder) << "not a folder";
    const fs::path data = not_a_folder / "data";
    // Bounded, so that a start that serves all the same fails the test
    // rather than waiting for a stop that never comes.
    const std::string env = "HOME='" + dir.path().string() + "' timeout 120";
    const ProgramRun run = run_program_at(std::string(TB_BINARY_DIR) + "/tollbrae", env,
                                          "--serve --data-dir '" + data.string() + "'");
    EXPECT_EQ(run.exit_code, 101) << run.out;
    EXPECT_NE(run.out.find("set-up failed: IO error: " + data.string() + ": Not a directory"), std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("http://"), std::string::npos) << run.out;
}

TEST(CleanStop, AStartCopiesInALongLogACrashLeftBeforeItServes) {
    StoppedFolder f;
    ASSERT_TRUE(made_with_a_matter(f.data, f.home));
    auto& [dir, data, home, db, wal] = f;
    {
        Served crashing(data, home);
        ASSERT_TRUE(crashing.ready());
        // Saves until the log is long, then a crash: nothing closes the database.
        while (size_or_zero(wal) < (8u << 20)) ASSERT_EQ(save_titles(crashing, 500), 500);
        crashing.kill(SIGKILL);
    }
    ASSERT_GE(size_or_zero(wal), 8u << 20);
    Served after(data, home);
    ASSERT_TRUE(after.ready());
    EXPECT_LT(size_or_zero(wal), 1u << 20) << "the long log was not copied in at the start";
    auto title = after.invoke("get_matter", {{"id", "m1"}});
    ASSERT_TRUE(title);
    EXPECT_EQ(title->status, 200) << title->body;
    after.kill(SIGTERM);
}

}  // namespace
}  // namespace tbtest
