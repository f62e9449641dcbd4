// The bridge under hostile local callers: slow headers, oversize bodies,
// requests that read two ways, foreign origins, files outside the program's
// folders and connections that could leak into a child process. Every wait
// here is bounded by a socket timeout, so a fault fails the test instead of
// hanging it.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <thread>

#include "lib/bridge_server.hpp"
#include "lib/platform.hpp"
#include "lib/startup.hpp"
#include "services/docgen/office_convert.hpp"
#include "support/raw_client.hpp"
#include "support/scoped_env.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using tbtest::RawClient;

using tbtest::ScopedEnv;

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

class HostileBridge : public ::testing::Test {
protected:
    void SetUp() override {
        auto st = tb::setup_hook(dir.path() / "data", std::make_shared<tb::EventBus>());
        ASSERT_TRUE(st.ok()) << st.error().message();
        state = std::move(st).value();
        server = std::make_unique<tb::BridgeServer>(state.get(), "secret-token");
        tb::BridgeLimits limits;
        limits.header_deadline = 1500ms;
        limits.json_body_max = 1 << 20;
        limits.upload_body_max = 8 << 20;
        server->set_limits(limits);
        auto p = server->start();
        ASSERT_TRUE(p.ok());
        port = p.value();
    }
    void TearDown() override { server->stop(); }

    std::string host() const { return "127.0.0.1:" + std::to_string(port); }
    httplib::Result get(const std::string& path, httplib::Headers h = {}) {
        httplib::Client c("127.0.0.1", port);
        c.set_read_timeout(5, 0);
        return c.Get(path.c_str(), h);
    }
    httplib::Result post(const std::string& path, const std::string& body, httplib::Headers h = {}) {
        httplib::Client c("127.0.0.1", port);
        c.set_read_timeout(5, 0);
        h.emplace("X-Tollbrae-Token", "secret-token");
        return c.Post(path.c_str(), h, body, "application/json");
    }

    tbtest::TempDir dir;
    std::unique_ptr<tb::AppState> state;
    std::unique_ptr<tb::BridgeServer> server;
    int port = 0;
};

// More trickling clients than a fixed pool of workers has: each sends a
// header line every 300 ms and would hold its worker for good if every line
// renewed the read timeout. The page and a command are still answered while
// they trickle, and each of them is cut off at its deadline.
TEST_F(HostileBridge, SlowHeadersNeitherFreezeTheBridgeNorHoldAWorkerForLong) {
    constexpr int kSlow = 48;
    std::vector<std::unique_ptr<RawClient>> slow;
    for (int i = 0; i < kSlow; ++i) {
        slow.push_back(std::make_unique<RawClient>(port, 10s));
        ASSERT_TRUE(slow.back()->connected());
        slow.back()->send("GET / HTTP/1.1\r\n");
    }
    std::atomic<bool> trickling{true};
    std::thread trickle([&] {
        for (int round = 0; round < 30 && trickling; ++round) {
            std::this_thread::sleep_for(300ms);
            for (auto& c : slow) c->send("X-Slow: " + std::to_string(round) + "\r\n");
        }
    });

    auto page = get("/?token=secret-token");
    auto call = post("/invoke/check_for_updates", "{}");
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->status == 200 || page->status == 404) << page->status;  // 404: built without the front end
    ASSERT_TRUE(call);
    EXPECT_EQ(call->status, 200);

    for (auto& c : slow) {
        bool closed = false;
        c->read_until_closed(closed);
        EXPECT_TRUE(closed) << "a slow client was still held after its deadline";
    }
    trickling = false;
    trickle.join();
}

// A kept-alive connection that sat idle for longer than a request's header
// deadline still has its next request answered: the deadline runs from that
// request's arrival, not from the end of the one before. (The page's own
// browser retries such a dropped request; a script's fetch does not.)
TEST_F(HostileBridge, AKeptAliveConnectionIsAnsweredAfterSittingIdle) {
    RawClient c(port, 10s);
    ASSERT_TRUE(c.connected());
    const std::string request =
        "POST /invoke/check_for_updates HTTP/1.1\r\nHost: " + host() +
        "\r\nX-Tollbrae-Token: secret-token\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}";
    ASSERT_TRUE(c.send(request));
    EXPECT_EQ(c.read_answer(), "HTTP/1.1 200 OK");
    // Idle past the fixture's 1.5-second header deadline, well inside the
    // connection's keep-alive time.
    std::this_thread::sleep_for(2500ms);
    ASSERT_TRUE(c.send(request));
    EXPECT_EQ(c.read_answer(), "HTTP/1.1 200 OK") << "the request after the idle spell was dropped unanswered";
}

// Bodies are checked by their declared length before one byte of them is
// read: the token first, then the size. A client that asks before sending
// (Expect: 100-continue) learns it without sending anything.
TEST_F(HostileBridge, BodiesAreRefusedByTheirDeclaredLengthBeforeReading) {
    struct Case {
        std::string path;
        std::string length;
        bool token;
        std::string status;
    };
    const std::vector<Case> cases = {
        {"/invoke/get_matter", "104857600", true, "HTTP/1.1 413 Payload Too Large"},
        {"/invoke/get_matter", "104857600", false, "HTTP/1.1 401 Unauthorized"},
        {"/invoke/get_matter", "99999999999999999999999", true, "HTTP/1.1 413 Payload Too Large"},
        {"/invoke/get_matter", "-5", true, "HTTP/1.1 400 Bad Request"},  // not plain digits
        {"/plugin/opener/open_path", "2097152", true, "HTTP/1.1 413 Payload Too Large"},
        // A command that carries a file's bytes has the larger limit.
        {"/invoke/upload_matter_file", "2097152", true, "HTTP/1.1 100 Continue"},
        {"/invoke/upload_matter_file", "9437184", true, "HTTP/1.1 413 Payload Too Large"},
        {"/invoke/get_matter", "1000", true, "HTTP/1.1 100 Continue"},
    };
    for (const auto& c : cases) {
        RawClient raw(port, 5s);
        ASSERT_TRUE(raw.connected());
        std::string head = "POST " + c.path + " HTTP/1.1\r\nHost: " + host() +
                           "\r\nContent-Type: application/json\r\nExpect: 100-continue\r\nContent-Length: " + c.length +
                           "\r\n";
        if (c.token) head += "X-Tollbrae-Token: secret-token\r\n";
        ASSERT_TRUE(raw.send(head + "\r\n"));
        EXPECT_EQ(raw.status_line(), c.status) << c.path << " " << c.length;
    }

    // Without asking first: the refusal comes at once and the connection
    // closes, so the unsent body is never taken for a next request.
    RawClient raw(port, 5s);
    ASSERT_TRUE(raw.send("POST /invoke/get_matter HTTP/1.1\r\nHost: " + host() +
                         "\r\nX-Tollbrae-Token: secret-token\r\nContent-Length: 104857600\r\n\r\n{\"id\":"));
    bool closed = false;
    std::string answer = raw.read_until_closed(closed);
    EXPECT_EQ(answer.rfind("HTTP/1.1 413", 0), 0u) << answer;
    EXPECT_NE(answer.find("the limit for this request is 1048576 bytes"), std::string::npos);
    EXPECT_TRUE(closed);

}

// A body without a declared length is held to the same limits: a chunked
// one by the sizes its chunks declare, refused as soon as they pass the
// limit; one with no framing at all (read to the end of the connection) and
// one that is compressed (it could inflate past any limit) are refused.
TEST_F(HostileBridge, BodiesWithoutADeclaredLengthAreHeldToTheSameLimits) {
    struct Case {
        std::string headers;
        std::string body;
        std::string status;
        std::string text;
    };
    const std::string chunked = "Transfer-Encoding: chunked\r\n";
    const std::vector<Case> cases = {
        {chunked, "2\r\n{}\r\n0\r\n\r\n", "HTTP/1.1 200 OK", ""},
        {chunked, "1;part=one\r\n{\r\n1\r\n}\r\n0\r\n\r\n", "HTTP/1.1 200 OK", ""},
        // Declares 2 MiB of a 1 MiB limit: refused before the bytes are sent.
        {chunked, "200000\r\n", "HTTP/1.1 413 Payload Too Large", "the limit for this request is 1048576 bytes"},
        // Many small chunks that pass the limit together.
        {chunked, [] {
             std::string b;
             const std::string piece(64 * 1024, ' ');
             for (int i = 0; i < 17; ++i) b += "10000\r\n" + piece + "\r\n";
             return b;
         }(),
         "HTTP/1.1 413 Payload Too Large", "the limit for this request is 1048576 bytes"},
        {"", "{}", "HTTP/1.1 411 Length Required", "Length Required"},
        {"Transfer-Encoding: gzip, chunked\r\n", "", "HTTP/1.1 411 Length Required", "Length Required"},
        {"Content-Encoding: gzip\r\nContent-Length: 20\r\n", "", "HTTP/1.1 415 Unsupported Media Type",
         "send the body without a Content-Encoding"},
    };
    for (const auto& c : cases) {
        RawClient raw(port, 5s);
        ASSERT_TRUE(raw.connected());
        ASSERT_TRUE(raw.send("POST /invoke/check_for_updates HTTP/1.1\r\nHost: " + host() +
                             "\r\nX-Tollbrae-Token: secret-token\r\nConnection: close\r\n" + c.headers + "\r\n"));
        raw.send(c.body);  // may be cut short once the bridge has answered
        bool closed = false;
        const std::string answer = raw.read_until_closed(closed);
        EXPECT_EQ(answer.substr(0, answer.find("\r\n")), c.status) << c.headers << c.body.substr(0, 40);
        EXPECT_NE(answer.find(c.text), std::string::npos) << answer;
        EXPECT_TRUE(closed);
    }
}

// A request that two readers could take two ways is refused whole, before
// its body is read: a second Host, a body framed both by its length and by
// chunks, or framed twice. A caller that asks before sending the body is
// refused instead of being told to go on.
TEST_F(HostileBridge, RequestsThatReadTwoWaysAreRefused) {
    struct Case {
        std::string headers;
        std::string body;
        std::string status;
        std::string text;
    };
    const std::string host_line = "Host: " + host() + "\r\n";
    const std::string length = "Content-Length: 2\r\n";
    const std::string chunked = "Transfer-Encoding: chunked\r\n";
    const std::string framed = "2\r\n{}\r\n0\r\n\r\n";
    const std::string refused = "HTTP/1.1 400 Bad Request";
    const std::vector<Case> cases = {
        {host_line + length, "{}", "HTTP/1.1 200 OK", ""},
        {host_line + chunked, framed, "HTTP/1.1 200 OK", ""},
        {host_line + host_line + length, "{}", refused, "Bad Request: more than one Host header"},
        {host_line + "Host: evil.example\r\n" + length, "{}", refused, "Bad Request: more than one Host header"},
        {host_line + length + chunked, framed, refused, "Bad Request: both Content-Length and Transfer-Encoding"},
        {host_line + chunked + length, framed, refused, "Bad Request: both Content-Length and Transfer-Encoding"},
        {host_line + length + "Content-Length: 40\r\n", "{}", refused,
         "Bad Request: more than one Content-Length header"},
        {host_line + "Origin: http://" + host() + "\r\nOrigin: http://evil.example\r\n" + length, "{}", refused,
         "Bad Request: more than one Origin header"},
        {host_line + "Transfer-Encoding : chunked\r\n" + length, "{}", refused,
         "Bad Request: white space in a header name"},
        {host_line + "X-Note\t: x\r\n" + length, "{}", refused, "Bad Request: white space in a header name"},
        {host_line + "Content-Length: +2\r\n", "{}", refused, "Bad Request: Content-Length is not a number"},
    };
    const std::string start = "POST /invoke/check_for_updates HTTP/1.1\r\nX-Tollbrae-Token: secret-token\r\n";
    for (const auto& c : cases) {
        RawClient raw(port, 5s);
        ASSERT_TRUE(raw.connected());
        ASSERT_TRUE(raw.send(start + "Connection: close\r\n" + c.headers + "\r\n"));
        raw.send(c.body);  // may be cut short once the bridge has answered
        bool closed = false;
        const std::string answer = raw.read_until_closed(closed);
        EXPECT_EQ(answer.substr(0, answer.find("\r\n")), c.status) << c.headers;
        EXPECT_NE(answer.find(c.text), std::string::npos) << answer;
        EXPECT_TRUE(closed);

        RawClient asking(port, 5s);
        ASSERT_TRUE(asking.connected());
        ASSERT_TRUE(asking.send(start + "Expect: 100-continue\r\n" + c.headers + "\r\n"));
        EXPECT_EQ(asking.status_line(), c.status == refused ? refused : "HTTP/1.1 100 Continue") << c.headers;
    }
}

// A long bad value is echoed by its start and its length only.
TEST_F(HostileBridge, ErrorsDoNotEchoALongValue) {
    const std::string big(200000, 'x');
    auto r = post("/invoke/pick_file", nlohmann::json{{"filters", big}}.dump());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 400);
    EXPECT_EQ(nlohmann::json::parse(r->body).get<std::string>(),
              "invalid args `filters` for command `pick_file`: invalid type: string \"" + std::string(64, 'x') +
                  "\"... (200000 bytes), expected a sequence");
}

// Previews and the opener reach only documents of the data folder, the
// export folder and the vault; a foreign Origin is refused on reads too.
TEST_F(HostileBridge, AssetsAndTheOpenerStayInsideTheProgramsFolders) {
    const fs::path data = dir.path() / "data";
    const fs::path doc = data / "matters" / "m1" / "files" / "deed.pdf";
    fs::create_directories(doc.parent_path());
    std::ofstream(doc) << "%PDF-1.4 deed";
    const fs::path outside = dir.path() / "elsewhere.pdf";
    std::ofstream(outside) << "%PDF-1.4 elsewhere";
    const fs::path link = data / "matters" / "m1" / "files" / "link.pdf";
    fs::create_symlink(outside, link);
    const fs::path tool = data / "matters" / "m1" / "files" / "run.desktop";
    std::ofstream(tool) << "[Desktop Entry]\nExec=sh -c 'touch /tmp/pwned'\n";
    const fs::path script = data / "matters" / "m1" / "files" / "notes.pdf";
    std::ofstream(script) << "#!/bin/sh\n";
    fs::permissions(script, fs::perms::owner_exec, fs::perm_options::add);

    const httplib::Headers cookie = {{"Cookie", "tollbrae_token=secret-token"}};
    struct Case {
        fs::path path;
        int status;
    };
    const std::vector<Case> assets = {
        {doc, 200},
        {outside, 404},
        {link, 404},
        {"/etc/passwd", 404},
        {data / "tollbrae.db", 404},
        {data / ".tollbrae-instance.json", 404},
        {data / "matters" / ".." / ".." / "elsewhere.pdf", 404},
    };
    for (const auto& c : assets) {
        auto r = get("/asset?path=" + httplib::detail::encode_query_param(c.path.string()), cookie);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, c.status) << c.path;
        if (c.status == 200) EXPECT_EQ(r->body, "%PDF-1.4 deed");
        else EXPECT_EQ(r->body.find(c.path.filename().string()), std::string::npos) << r->body;
    }

    auto foreign = get("/asset?path=" + httplib::detail::encode_query_param(doc.string()),
                       {{"Cookie", "tollbrae_token=secret-token"}, {"Origin", "http://evil.example"}});
    ASSERT_TRUE(foreign);
    EXPECT_EQ(foreign->status, 403);
    auto page = get("/?token=secret-token", {{"Origin", "http://evil.example"}});
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 403);

    const std::vector<Case> opens = {
        {"/etc/passwd", 403},
        {"/usr/bin/xterm", 403},
        {outside, 403},
        {tool, 400},
        {script, 400},
    };
    for (const auto& c : opens) {
        auto r = post("/plugin/opener/open_path", nlohmann::json{{"path", c.path.string()}}.dump());
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, c.status) << c.path;
    }

    // "Reveal in folder" is confined the same way; a path the system cannot
    // take or that names nothing is a plain refusal, never a failure.
    struct Reveal {
        nlohmann::json paths;
        int status;
        std::string text;
    };
    const std::string forbidden = "Forbidden: only files in the data, export or vault folder are revealed";
    const std::vector<Reveal> reveals = {
        {nlohmann::json::array({"/etc/passwd"}), 403, forbidden},
        {"/usr/bin/xterm", 403, forbidden},
        {nlohmann::json::array({outside.string()}), 403, forbidden},
        {nlohmann::json::array({link.string()}), 403, forbidden},
        {nlohmann::json::array({(data / std::string(100000, 'a')).string()}), 403, forbidden},
        {nlohmann::json::array({(data / "matters" / "m1" / "files" / std::string(300, 'b')).string()}), 403,
         forbidden},
        {nlohmann::json::array({(data / "matters" / "m1" / "files" / "gone.pdf").string()}), 400,
         "Not found: no such file or folder"},
        {nlohmann::json::array(), 400, "Validation error: no path to reveal"},
    };
    for (const auto& c : reveals) {
        auto r = post("/plugin/opener/reveal_item_in_dir", nlohmann::json{{"paths", c.paths}}.dump());
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, c.status) << c.paths.dump().substr(0, 100);
        EXPECT_EQ(nlohmann::json::parse(r->body).get<std::string>(), c.text) << c.paths.dump().substr(0, 100);
    }
}

// The programs the back end starts (the office suite for a conversion, the
// desktop's opener) get standard input, output and error and nothing else:
// not a client's connection to the bridge, not the database. Each stand-in
// program has the descriptors it was started with listed from
// /proc/<pid>/fd while the bridge holds a client's connection open.
TEST_F(HostileBridge, AChildOfTheProgramHoldsOnlyItsStandardStreams) {
    // A client whose kept-alive connection the bridge holds open.
    tbtest::RawClient client(port, 10s);
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(client.send("POST /invoke/check_for_updates HTTP/1.1\r\nHost: " + host() +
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
