#pragma once
// The real program in served mode (`tollbrae --serve`) for tests that talk to
// it as a local caller would, and a small query against its database file
// from outside the program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/temp_dir.hpp"

namespace tbtest {

// `tollbrae --serve --data-dir D`, its address read from the line it prints.
// It runs under umask 022 (or the one given), with `home` (when given) as
// its home folder, so the vault and the default backups are the test's own,
// and with the variables of `env` set; with `errors`, what it writes on
// standard error goes to that file.
class Served {
public:
    using Environment = std::vector<std::pair<std::string, std::string>>;
    explicit Served(const std::filesystem::path& data, const std::filesystem::path& home = {}, mode_t mask = 022,
                    const Environment& env = {}, const std::filesystem::path& errors = {}) {
        int out[2];
        if (::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::umask(mask);
            if (!home.empty()) ::setenv("HOME", home.c_str(), 1);
            for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
            ::dup2(out[1], STDOUT_FILENO);
            if (!errors.empty()) {
                const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
                if (fd >= 0) ::dup2(fd, STDERR_FILENO);
            }
            ::close(out[0]);
            ::close(out[1]);
            const std::string bin = std::string(TB_BINARY_DIR) + "/tollbrae";
            ::execl(bin.c_str(), bin.c_str(), "--serve", "--data-dir", data.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        std::string line;
        pollfd p{out[0], POLLIN, 0};
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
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
    pid_t pid() const { return pid_; }
    int port() const { return port_; }
    const std::string& token() const { return token_; }
    void kill(int sig) {
        if (pid_ <= 0) return;
        ::kill(pid_, sig);
        int status;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    // Waits until the program has stopped itself at a point named in its
    // TOLLBRAE_STOP_AT (base/hold_points.hpp): a state, seen by waitpid;
    // false when it ended instead, or did not stop within two minutes.
    bool wait_stopped() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (pid_ > 0 && std::chrono::steady_clock::now() < until) {
            int status = 0;
            const pid_t seen = ::waitpid(pid_, &status, WUNTRACED | WNOHANG);
            if (seen == pid_ && WIFSTOPPED(status)) return true;
            if (seen == pid_ || seen < 0) {
                pid_ = -1;
                return false;
            }
            ::usleep(1000);
        }
        return false;
    }
    httplib::Result invoke(const std::string& command, const nlohmann::json& args, int timeout_s = 10) const {
        httplib::Client c("127.0.0.1", port_);
        c.set_read_timeout(timeout_s, 0);
        return c.Post(("/invoke/" + command).c_str(), {{"X-Tollbrae-Token", token_}}, args.dump(), "application/json");
    }
    // The status and body of a call that must be answered (0 and "" when it is not).
    std::pair<int, std::string> call(const std::string& command, const nlohmann::json& args, int timeout_s = 120) const {
        auto r = invoke(command, args, timeout_s);
        EXPECT_TRUE(r) << command;
        return r ? std::make_pair(r->status, r->body) : std::make_pair(0, std::string());
    }
    // The parsed answer of a call that must succeed (null when it does not).
    nlohmann::json ok(const std::string& command, const nlohmann::json& args, int timeout_s = 120) const {
        auto [status, body] = call(command, args, timeout_s);
        EXPECT_EQ(status, 200) << command << ": " << body;
        return status == 200 ? nlohmann::json::parse(body) : nlohmann::json();
    }

private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::string token_;
};

// The program served on `data` with `home` as its home folder and the
// variables of `env` set, signed in as `profile` (a profile of no PIN).
inline std::unique_ptr<Served> served_signed_in(const std::filesystem::path& data, const std::filesystem::path& home,
                                                const std::string& profile, const Served::Environment& env = {}) {
    auto s = std::make_unique<Served>(data, home, 022, env);
    EXPECT_TRUE(s->ready());
    if (s->ready()) s->ok("sign_in_profile", {{"profileId", profile}});
    return s;
}

// A small query against the database file, from outside the program.
inline std::vector<std::vector<std::string>> rows(const std::filesystem::path& db, const std::string& sql) {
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

// Where a test of what a local caller can reach starts: the served program
// on a new data folder in a temporary folder, a folder of the user's own
// beside it ("mine"), signed in as the seeded fee earner.
struct ServedForACaller {
    TempDir dir;
    std::filesystem::path data = dir.path() / "data";
    std::filesystem::path mine = made(dir.path() / "mine");
    Served served{data, dir.path() / "home"};

    // Whether the program is serving and the sign-in was answered.
    bool signed_in() {
        return served.ready() && served.call("sign_in_profile", {{"profileId", "profile-velmor"}}).first == 200;
    }

private:
    static std::filesystem::path made(const std::filesystem::path& folder) {
        std::filesystem::create_directories(folder);
        return folder;
    }
};

}  // namespace tbtest
