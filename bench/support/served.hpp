#pragma once
// What the benches that start the program share: starting a process and
// timing it, `tollbrae --serve` on a data folder, a kept-alive client of its
// bridge and timed calls (the pairing of two sides is support/paired.hpp).
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "paired.hpp"

extern char** environ;

namespace tbbench {

namespace fs = std::filesystem;

// Starts a program and waits for it; answers the wall time in ms, or a
// negative number when it failed. Its output goes to /dev/null, or, with
// `out`, is read whole into it through a pipe (as a client of the bridge
// reads an answer), the reading timed with the rest.
inline double run_process(const std::vector<std::string>& argv, std::string* out = nullptr) {
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int pipe_fds[2] = {-1, -1};
    if (out && pipe(pipe_fds) != 0) return -1;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (out) {
        posix_spawn_file_actions_adddup2(&fa, pipe_fds[1], 1);
        posix_spawn_file_actions_addclose(&fa, pipe_fds[0]);
    } else {
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    auto t = Clock::now();
    int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (out) {
        close(pipe_fds[1]);
        out->clear();
        char buf[1 << 16];
        for (ssize_t n; rc == 0 && (n = read(pipe_fds[0], buf, sizeof buf)) > 0;) out->append(buf, static_cast<std::size_t>(n));
        close(pipe_fds[0]);
    }
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    double ms = ms_since(t);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

inline long status_kb(pid_t pid, const char* field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field) + 1);
    return -1;
}

// The processor time all of a process's threads have used, in ns.
inline unsigned long long cpu_ns(pid_t pid) {
    unsigned long long total = 0;
    std::error_code ec;
    for (fs::directory_iterator it("/proc/" + std::to_string(pid) + "/task", ec), end; !ec && it != end;
         it.increment(ec)) {
        std::ifstream in(it->path() / "schedstat");
        unsigned long long ns = 0;
        if (in >> ns) total += ns;
    }
    return total;
}

// Waits until a process has settled: under a millisecond of processor time
// in 20 ms (a thread that ended meanwhile takes its time with it, so a
// fall counts as not settled), up to five seconds. The work a command left
// running after its answer (the checkpoint of its writes, the vault's
// copies) has then stopped using the processor, though a disk may still be
// flushing (settle_after_vault_copies).
inline void wait_until_quiet(pid_t pid) {
    for (int tries = 0; tries < 250; ++tries) {
        const unsigned long long before = cpu_ns(pid);
        usleep(20000);
        const unsigned long long after = cpu_ns(pid);
        if (after >= before && after - before < 1000000) return;
    }
}

// The program built beside the running bench.
inline fs::path program_beside() { return fs::read_symlink("/proc/self/exe").parent_path() / "tollbrae"; }

// `tollbrae --serve` on the book's folder, as the user starts it.
struct Served {
    pid_t pid = -1;
    int port = 0;
    std::string token;
};

// With `errors`, what it writes on standard error is appended to that file
// (the writer trace of a process started with TOLLBRAE_WRITER_TRACE set).
inline Served serve(const fs::path& program, const fs::path& data_dir, const fs::path& errors = {}) {
    Served s;
    int out[2];
    if (pipe(out) != 0) return s;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    if (!errors.empty()) posix_spawn_file_actions_addopen(&fa, 2, errors.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    std::string prog = program.string(), dir = data_dir.string();
    char* argv[] = {prog.data(), const_cast<char*>("--serve"), const_cast<char*>("--data-dir"), dir.data(), nullptr};
    if (posix_spawn(&s.pid, prog.c_str(), &fa, nullptr, argv, environ) != 0) s.pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    close(out[1]);
    std::string line;
    char ch;
    while (s.pid > 0 && read(out[0], &ch, 1) == 1 && ch != '\n') line += ch;
    close(out[0]);
    // http://127.0.0.1:<port>/?token=<token>
    auto colon = line.rfind(':');
    auto slash = line.find('/', colon);
    auto tok = line.find("token=");
    if (colon == std::string::npos || slash == std::string::npos || tok == std::string::npos) return s;
    s.port = std::atoi(line.substr(colon + 1, slash - colon - 1).c_str());
    s.token = line.substr(tok + 6);
    return s;
}

// The holds of the writer in a served program's writer trace (the file
// given to `serve`): each hold's time in ms, by what held it, longest last.
inline std::map<std::string, std::vector<double>> holds_in_trace(const fs::path& trace) {
    std::map<std::string, std::vector<double>> out;
    std::ifstream in(trace, std::ios::binary);
    const std::string held = "[writer] held ", by = " by ";
    for (std::string line; std::getline(in, line);) {
        const auto at = line.find(by);
        if (line.rfind(held, 0) != 0 || at == std::string::npos) continue;
        out[line.substr(at + by.size())].push_back(std::atof(line.c_str() + held.size()));
    }
    for (auto& [what, ms] : out) std::sort(ms.begin(), ms.end());
    return out;
}

inline std::unique_ptr<httplib::Client> client(const Served& s) {
    auto c = std::make_unique<httplib::Client>("127.0.0.1", s.port);
    c->set_keep_alive(true);
    c->set_tcp_nodelay(true);
    c->set_read_timeout(60);
    c->set_default_headers({{"X-Tollbrae-Token", s.token}});
    return c;
}

// One command over the connection; the time in ms, negative on failure.
inline double timed_call(httplib::Client& c, const std::string& command, const std::string& body, std::size_t* bytes = nullptr) {
    auto t = Clock::now();
    auto r = c.Post(("/invoke/" + command).c_str(), body, "application/json");
    double ms = ms_since(t);
    if (!r) {
        std::fprintf(stderr, "[bench] %s: no answer (%s)\n", command.c_str(), httplib::to_string(r.error()).c_str());
        return -1;
    }
    if (r->status != 200) {
        std::fprintf(stderr, "[bench] %s: HTTP %d %.200s\n", command.c_str(), r->status, r->body.c_str());
        return -1;
    }
    if (bytes) *bytes = r->body.size();
    return ms;
}

// Readies the served process for timed saves, so that no round starts in
// the wake of the one before: the vault's copies of the saves sent so far
// are written first, then the process settles (wait_until_quiet). Each copy
// is flushed to disk, so a vault catching up on hundreds of saves spends its
// time waiting for the disk, which a quiet processor does not show; the
// data-safety status writes every copy still waiting before it answers.
// False when the status fails.
inline bool settle_after_vault_copies(const Served& s, httplib::Client& c) {
    if (timed_call(c, "data_safety_get_status", "{}") < 0) return false;
    wait_until_quiet(s.pid);
    return true;
}

// Readies the served process for saves "alone": it settles after the long
// command (settle_after_vault_copies), then `c` sends one save that is not
// counted, since the first save after a quiet spell wakes the process from
// idle, which no save sent during the long command pays. False when the
// status or that save fails.
inline bool settle_for_saves_alone(const Served& s, httplib::Client& c, const std::string& save_body) {
    return settle_after_vault_copies(s, c) && timed_call(c, "update_matter", save_body) >= 0;
}

}  // namespace tbbench
