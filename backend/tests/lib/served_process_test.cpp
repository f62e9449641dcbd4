// The real program in served mode (`tollbrae --serve`) on 127.0.0.1: hostile
// local callers, and kill -9 in the middle of uploads. Every wait is bounded
// (socket timeouts, a fixed number of rounds), so a fault fails the test
// rather than hanging it.
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "base/file_names.hpp"
#include "support/raw_client.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;
using tbtest::RawClient;

// `tollbrae --serve --data-dir D`, its address read from the line it prints.
class Served {
public:
    explicit Served(const fs::path& data) {
        int out[2];
        if (::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            const std::string bin = std::string(TB_BINARY_DIR) + "/tollbrae";
            ::execl(bin.c_str(), bin.c_str(), "--serve", "--data-dir", data.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        std::string line;
        pollfd p{out[0], POLLIN, 0};
        const auto until = std::chrono::steady_clock::now() + 60s;
        while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
            if (::poll(&p, 1, 1000) <= 0) continue;
            char buf[256];
            ssize_t n = ::read(out[0], buf, sizeof buf);
            if (n <= 0) break;
            line.append(buf, static_cast<std::size_t>(n));
        }
        ::close(out[0]);
        // http://127.0.0.1:<port>/?token=<token>
        auto colon = line.find(':', line.find("127.0.0.1"));
        auto tok = line.find("token=");
        if (colon == std::string::npos || tok == std::string::npos) return;
        port_ = std::atoi(line.c_str() + colon + 1);
        token_ = line.substr(tok + 6, line.find('\n') - tok - 6);
    }
    ~Served() { kill(SIGKILL); }
    Served(const Served&) = delete;
    Served& operator=(const Served&) = delete;

    bool ready() const { return port_ > 0 && !token_.empty(); }
    int port() const { return port_; }
    const std::string& token() const { return token_; }
    void kill(int sig) {
        if (pid_ <= 0) return;
        ::kill(pid_, sig);
        int status;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    httplib::Result invoke(const std::string& command, const json& args) const {
        httplib::Client c("127.0.0.1", port_);
        c.set_read_timeout(10, 0);
        return c.Post(("/invoke/" + command).c_str(), {{"X-Tollbrae-Token", token_}}, args.dump(), "application/json");
    }

private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::string token_;
};

// A small query against the database file, from outside the program.
std::vector<std::vector<std::string>> rows(const fs::path& db, const std::string& sql) {
    std::vector<std::vector<std::string>> out;
    sqlite3* c = nullptr;
    if (sqlite3_open_v2(db.c_str(), &c, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return out;
    sqlite3_busy_timeout(c, 5000);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(c, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                auto t = sqlite3_column_text(st, i);
                row.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
            }
            out.push_back(std::move(row));
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(c);
    return out;
}

TEST(ServedProcess, HoldsAgainstHostileLocalCallers) {
    tbtest::TempDir dir;
    Served served(dir.path() / "data");
    ASSERT_TRUE(served.ready());
    EXPECT_EQ(fs::status(dir.path() / "data").permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(dir.path() / "data" / "tollbrae.db").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // More trickling clients than a fixed pool of workers: the page and a
    // command are still answered.
    std::vector<std::unique_ptr<RawClient>> slow;
    for (int i = 0; i < 48; ++i) {
        slow.push_back(std::make_unique<RawClient>(served.port(), 10s));
        ASSERT_TRUE(slow.back()->connected());
        slow.back()->send("GET / HTTP/1.1\r\n");
    }
    std::atomic<bool> trickling{true};
    std::thread trickle([&] {
        // Longer than the page client waits: only a bridge that serves
        // others meanwhile answers it.
        for (int round = 0; round < 60 && trickling; ++round) {
            std::this_thread::sleep_for(250ms);
            for (auto& c : slow) c->send("X-Slow: " + std::to_string(round) + "\r\n");
        }
    });
    httplib::Client page("127.0.0.1", served.port());
    page.set_read_timeout(5, 0);
    auto got = page.Get(("/?token=" + served.token()).c_str());
    auto answered = served.invoke("check_for_updates", json::object());
    trickling = false;
    trickle.join();
    slow.clear();
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->status == 200 || got->status == 404) << got->status;
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->status, 200);

    // An oversize body is refused by its declared length, before it is sent.
    RawClient big(served.port(), 5s);
    ASSERT_TRUE(big.send("POST /invoke/get_matter HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(served.port()) +
                         "\r\nX-Tollbrae-Token: " + served.token() +
                         "\r\nExpect: 100-continue\r\nContent-Length: 104857600\r\n\r\n"));
    EXPECT_EQ(big.status_line(), "HTTP/1.1 413 Payload Too Large");

    // A FIFO is not read (it would block until someone writes to it).
    const fs::path fifo = dir.path() / "pipe.pdf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto read_fifo = served.invoke("read_file_as_data_url", {{"path", fifo.string()}});
    ASSERT_TRUE(read_fifo) << "the bridge did not answer";
    EXPECT_EQ(read_fifo->status, 400);

    // A file outside the program's folders is not served.
    httplib::Client assets("127.0.0.1", served.port());
    assets.set_read_timeout(5, 0);
    for (const fs::path& outside : {fs::path("/etc/passwd"), dir.path() / "data" / "tollbrae.db"}) {
        auto r = assets.Get(("/asset?path=" + httplib::detail::encode_query_param(outside.string()) +
                             "&token=" + served.token())
                                .c_str());
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 404) << outside;
    }
}

// kill -9 while uploads are on their way, again and again: after the next
// start every row names a whole file, every answered upload has its row,
// and no file is left without a row outside "recovered".
TEST(ServedProcess, KilledDuringUploadsLosesNothingAndLeavesNothingUnnamed) {
    tbtest::TempDir dir;
    const fs::path data = dir.path() / "data";
    const fs::path db = data / "tollbrae.db";
    {
        Served first(data);
        ASSERT_TRUE(first.ready());
        rows(db, "INSERT INTO matters (id, title, primary_tool_id, created_at, updated_at) VALUES ('m1', 'Quay St', "
                 "'contract-for-sale', '2025-01-01T00:00:00+00:00', '2025-01-01T00:00:00+00:00')");
        first.kill(SIGTERM);
    }
    ASSERT_EQ(rows(db, "SELECT COUNT(*) FROM matters WHERE id = 'm1'").at(0).at(0), "1");

    // 48 KiB of content per upload: big enough that a kill lands mid-copy now and then.
    std::string body(48 * 1024, '\0');
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('A' + (i * 7919) % 26);
    const std::string encoded = tb::files::base64_encode(body);
    std::set<std::string> acknowledged;
    std::mutex ack_m;
    for (int round = 0; round < 6; ++round) {
        Served served(data);
        ASSERT_TRUE(served.ready()) << "round " << round;
        std::atomic<bool> go{true};
        std::vector<std::thread> senders;
        for (int t = 0; t < 4; ++t) {
            senders.emplace_back([&, t] {
                httplib::Client c("127.0.0.1", served.port());
                c.set_read_timeout(5, 0);
                for (int n = 0; go && n < 200; ++n) {
                    json args = {{"input", {{"matter_id", "m1"}, {"source_path", "Scan.pdf"}}},
                                 {"content", {{"file_name", "Scan " + std::to_string(t) + ".pdf"},
                                              {"content_base64", encoded}}}};
                    auto r = c.Post("/invoke/upload_matter_file", {{"X-Tollbrae-Token", served.token()}},
                                    args.dump(), "application/json");
                    if (!r) break;
                    if (r->status == 200) {
                        std::lock_guard lk(ack_m);
                        acknowledged.insert(json::parse(r->body)["id"].get<std::string>());
                    }
                }
            });
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(60 + 70 * round));
        served.kill(SIGKILL);
        go = false;
        for (auto& s : senders) s.join();
    }

    // The start after the last kill tidies up.
    testing::internal::CaptureStderr();
    {
        Served after(data);
        ASSERT_TRUE(after.ready());
        after.kill(SIGTERM);
    }
    testing::internal::GetCapturedStderr();

    ASSERT_FALSE(acknowledged.empty()) << "no upload got through before the kills";
    std::set<std::string> ids;
    std::set<std::string> named;
    for (const auto& r : rows(db, "SELECT id, file_path, file_size FROM matter_files")) {
        ids.insert(r[0]);
        named.insert(fs::path(r[1]).filename().string());
        std::error_code ec;
        EXPECT_TRUE(fs::is_regular_file(r[1], ec)) << r[1];
        EXPECT_EQ(std::to_string(fs::file_size(r[1], ec)), r[2]) << r[1];
    }
    for (const auto& id : acknowledged) EXPECT_TRUE(ids.count(id)) << "answered upload lost: " << id;
    for (const auto& e : fs::recursive_directory_iterator(data)) {
        if (!e.is_regular_file()) continue;
        const fs::path rel = fs::relative(e.path(), data);
        const std::string first = rel.begin()->string();
        if (first == "recovered" || rel.parent_path().empty()) continue;  // the data folder's own files
        const std::string name = e.path().filename().string();
        EXPECT_EQ(name.find(".tb-copy-"), std::string::npos) << rel;
        if (first == "matters") EXPECT_TRUE(named.count(name)) << "no row names " << rel;
        else if (first == "uploads") ADD_FAILURE() << "staging left behind: " << rel;
    }
}

}  // namespace
