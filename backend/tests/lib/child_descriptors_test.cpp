// The programs the back end starts (the office suite for a conversion, the
// desktop's opener) get standard input, output and error and nothing else:
// not a client's connection to the bridge, not the database. Each stand-in
// program lists the descriptors it was started with from /proc/<pid>/fd
// while the bridge holds a client's connection open.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "lib/bridge_server.hpp"
#include "lib/platform.hpp"
#include "lib/startup.hpp"
#include "services/docgen/office_convert.hpp"
#include "support/raw_client.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Sets an environment variable for one test, putting the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* v = std::getenv(name)) old_ = v;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// A shell script that has `ls -l` of its own descriptor folder written to
// `listing` (whole, by a rename), then runs `rest`. The listing is written
// by a child shell, so the script's own streams are not redirected while
// they are listed.
void write_lister(const fs::path& script, const fs::path& listing, const std::string& rest) {
    std::ofstream(script) << "#!/bin/sh\nsh -c \"ls -l /proc/$$/fd > '" << listing.string() << ".part'\"\nmv '"
                          << listing.string() << ".part' '" << listing.string() << "'\n"
                          << rest << "\n";
    fs::permissions(script, fs::perms::owner_all);
}

// Descriptor number to what it names, from `ls -l` lines "... 3 -> socket:[123]".
std::map<int, std::string> read_listing(const fs::path& listing) {
    std::map<int, std::string> out;
    std::ifstream in(listing);
    for (std::string line; std::getline(in, line);) {
        const auto arrow = line.find(" -> ");
        if (arrow == std::string::npos) continue;
        const auto space = line.rfind(' ', arrow - 1);
        out[std::stoi(line.substr(space + 1, arrow - space - 1))] = line.substr(arrow + 4);
    }
    return out;
}

class ChildDescriptors : public ::testing::Test {
protected:
    void SetUp() override {
        auto st = tb::run_setup_hook(dir.path() / "data", std::make_shared<tb::EventBus>());
        ASSERT_TRUE(st.ok()) << st.error().message();
        state = std::move(st).value();
        server = std::make_unique<tb::BridgeServer>(state.get(), "secret-token");
        auto p = server->start();
        ASSERT_TRUE(p.ok());
        port = p.value();
    }
    void TearDown() override { server->stop(); }

    tbtest::TempDir dir;
    std::unique_ptr<tb::AppState> state;
    std::unique_ptr<tb::BridgeServer> server;
    int port = 0;
};

TEST_F(ChildDescriptors, AChildHoldsOnlyItsStandardStreams) {
    // A client whose kept-alive connection the bridge holds open.
    tbtest::RawClient client(port, 10s);
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(client.send("POST /invoke/check_for_updates HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                            "\r\nX-Tollbrae-Token: secret-token\r\nContent-Length: 2\r\n\r\n{}"));
    ASSERT_EQ(client.status_line(), "HTTP/1.1 200 OK");

    const fs::path bin = dir.path() / "bin";
    fs::create_directories(bin);
    const fs::path work = dir.path() / "work";
    fs::create_directories(work);
    std::ofstream(work / "letter.docx") << "docx bytes";

    struct Case {
        std::string child;
        fs::path script;
        std::function<void()> start;
    };
    const fs::path office = bin / "soffice";
    const fs::path opener = bin / "xdg-open";
    ScopedEnv soffice_env("TOLLBRAE_SOFFICE", office.string());
    ScopedEnv path_env("PATH", bin.string() + ":/usr/bin:/bin");
    const std::vector<Case> cases = {
        {"the office suite", office,
         [&] {
             auto r = tb::docgen::convert_docx_to_pdf(work / "letter.docx");
             EXPECT_TRUE(r.ok()) << r.error().message();
         }},
        {"the opener", opener,
         [&] {
             auto r = tb::platform::open_url("https://www.courts.ie/");
             EXPECT_TRUE(r.ok()) << r.error().message();
         }},
    };
    write_lister(office, dir.path() / "the office suite.txt",
                 "printf '%%PDF-1.4 fake' > '" + (work / "letter.pdf").string() + "'");
    write_lister(opener, dir.path() / "the opener.txt", "");

    for (const auto& c : cases) {
        const fs::path listing = dir.path() / (c.child + ".txt");
        c.start();
        // The opener runs detached: its listing is waited for.
        for (auto until = std::chrono::steady_clock::now() + 20s;
             !fs::exists(listing) && std::chrono::steady_clock::now() < until;)
            std::this_thread::sleep_for(10ms);
        ASSERT_TRUE(fs::exists(listing)) << c.child << " did not start";
        const auto fds = read_listing(listing);
        ASSERT_TRUE(fds.count(0) && fds.count(1) && fds.count(2)) << c.child;
        for (const auto& [fd, target] : fds) {
            EXPECT_EQ(target.find("socket:"), std::string::npos) << c.child << " holds " << fd << " -> " << target;
            EXPECT_EQ(target.find("tollbrae.db"), std::string::npos) << c.child << " holds " << fd << " -> " << target;
            // Besides its standard streams the shell holds its own script
            // and its copies of those streams, nothing of the program's.
            if (fd > 2) {
                const bool own = fs::path(target) == fs::canonical(c.script) || target == fds.at(0) ||
                                 target == fds.at(1) || target == fds.at(2);
                EXPECT_TRUE(own) << c.child << " holds " << fd << " -> " << target;
            }
        }
    }
}

}  // namespace
