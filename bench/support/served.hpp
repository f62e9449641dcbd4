#pragma once
// What the benches that start the program share: starting a process and
// timing it, `tollbrae --serve` on a data folder, a kept-alive client of its
// bridge, timed calls, and percentiles.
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
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace tbbench {

namespace fs = std::filesystem;

using Clock = std::chrono::steady_clock;
inline double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

inline double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    std::size_t i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}
inline double median(std::vector<double> v) { return percentile(std::move(v), 0.5); }

// Starts a program with its output to /dev/null and waits for it; answers
// the wall time in ms, or a negative number when it failed.
inline double run_process(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    auto t = Clock::now();
    int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    double ms = ms_since(t);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

// Median wall time of `runs` starts after one untimed (warming) start.
inline double median_process(const std::vector<std::string>& argv, int runs) {
    if (run_process(argv) < 0) return -1;
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        double ms = run_process(argv);
        if (ms < 0) return -1;
        t.push_back(ms);
    }
    return median(t);
}

inline long status_kb(pid_t pid, const char* field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field) + 1);
    return -1;
}

// `tollbrae --serve` on the book's folder, as the user starts it.
struct Served {
    pid_t pid = -1;
    int port = 0;
    std::string token;
};

inline Served serve(const fs::path& program, const fs::path& data_dir) {
    Served s;
    int out[2];
    if (pipe(out) != 0) return s;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, out[0]);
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

}  // namespace tbbench

namespace tbbench {

// Median, fastest and slowest of one side's runs, in ms.
struct Spread {
    double median = 0, min = 0, max = 0;
};
inline Spread spread(const std::vector<double>& t) {
    if (t.empty()) return {};
    return {tbbench::median(t), *std::min_element(t.begin(), t.end()), *std::max_element(t.begin(), t.end())};
}

// The two sides of a comparison, run alternately: one untimed run of each
// first, then `runs` rounds, the side that goes first changing every round,
// so a machine that slows down or speeds up meanwhile weighs on both alike.
// Each side answers its time in ms, negative when it failed.
struct Paired {
    std::vector<double> ours, peer;
    bool failed = false;
};
template <class A, class B>
Paired alternate(int runs, A&& ours, B&& peer) {
    Paired p;
    p.failed = ours() < 0 || peer() < 0;
    for (int i = 0; i < runs && !p.failed; ++i) {
        double a, b;
        if (i % 2 == 0) {
            a = ours();
            b = peer();
        } else {
            b = peer();
            a = ours();
        }
        p.failed = a < 0 || b < 0;
        p.ours.push_back(a);
        p.peer.push_back(b);
    }
    return p;
}

// One goal and what was measured: "met" or "NOT met"; a negative value
// was not measured (a run failed).
struct Verdict {
    std::string what;
    double value;
    double limit;
    std::string unit;
};

inline void print_spread(const char* label, const Spread& s) {
    std::printf("    %-44s median %9.3f ms  min %9.3f  max %9.3f\n", label, s.median, s.min, s.max);
}

// Prints both sides and the ratio of their medians; adds the goal.
inline void report_ratio(std::vector<Verdict>& goals, const std::string& what, const char* ours, const char* peer,
                         const Paired& p, double limit) {
    std::printf("  %s (%zu alternating runs each)\n", what.c_str(), p.ours.size());
    if (p.failed) {
        std::printf("    a run failed; not measured\n");
        goals.push_back({what, -1, limit, "x"});
        return;
    }
    const Spread a = spread(p.ours), b = spread(p.peer);
    print_spread(ours, a);
    print_spread(peer, b);
    goals.push_back({what, b.median > 0 ? a.median / b.median : -1, limit, "x"});
}

inline void print_goals(const std::vector<Verdict>& goals) {
    std::printf("\n== goals\n");
    for (const auto& g : goals) {
        if (g.value < 0) {
            std::printf("  %-72s %9s    (goal: at most %g %s)  NOT met (not measured)\n", g.what.c_str(), "-", g.limit,
                        g.unit.c_str());
            continue;
        }
        std::printf("  %-72s %9.3f %-2s (goal: at most %g %s)  %s\n", g.what.c_str(), g.value, g.unit.c_str(), g.limit,
                    g.unit.c_str(), g.value <= g.limit ? "met" : "NOT met");
    }
}

}  // namespace tbbench
