#include "services/docgen/child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include "base/child_descriptors.hpp"

extern char** environ;

namespace tb::docgen {

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxCapture = 64 * 1024;

struct Pipe {
    int fd[2] = {-1, -1};
    ~Pipe() {
        for (int f : fd)
            if (f >= 0) ::close(f);
    }
};

}  // namespace

RunOutcome run_with_limit(const fs::path& program, const std::vector<std::string>& args,
                          std::chrono::milliseconds limit) {
    RunOutcome r;
    Pipe out, err;
    if (::pipe2(out.fd, O_CLOEXEC) != 0 || ::pipe2(err.fd, O_CLOEXEC) != 0) {
        r.start_error = std::strerror(errno);
        return r;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, out.fd[1], 1);
    posix_spawn_file_actions_adddup2(&fa, err.fd[1], 2);
    if (int rc = files::close_inherited_descriptors(fa); rc != 0) {
        posix_spawn_file_actions_destroy(&fa);
        r.start_error = std::strerror(rc);
        return r;
    }
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Its own process group, so a hung suite is stopped with every helper
    // process it started.
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);

    std::vector<std::string> argv_s{program.string()};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    int rc = posix_spawn(&pid, program.c_str(), &fa, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        r.start_error = std::strerror(rc);
        return r;
    }
    r.started = true;
    ::close(out.fd[1]);
    out.fd[1] = -1;
    ::close(err.fd[1]);
    err.fd[1] = -1;

    auto deadline = std::chrono::steady_clock::now() + limit;
    auto remaining_ms = [&] {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        return static_cast<int>(std::max<long long>(0, left.count()));
    };
    std::string discard;
    bool out_open = true, err_open = true;
    int status = 0;
    bool reaped = false;
    std::chrono::steady_clock::time_point drain_until{};
    while (true) {
        if (!reaped) {
            pid_t w = ::waitpid(pid, &status, WNOHANG);
            if (w == pid) reaped = true;
        }
        if (reaped && !out_open && !err_open) break;
        // The program has ended: read what it left in the pipes, but do not
        // wait long for helpers that may have kept them open.
        if (reaped && drain_until == std::chrono::steady_clock::time_point{})
            drain_until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
        if (reaped && std::chrono::steady_clock::now() >= drain_until) break;
        int left = remaining_ms();
        if (left == 0 && !reaped) {
            r.timed_out = true;
            ::kill(-pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return r;
        }
        std::vector<pollfd> fds;
        if (out_open) fds.push_back({out.fd[0], POLLIN, 0});
        if (err_open) fds.push_back({err.fd[0], POLLIN, 0});
        if (fds.empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(left, 20)));
            continue;
        }
        int pr = ::poll(fds.data(), fds.size(), std::min(left, 50));
        if (pr < 0 && errno != EINTR) break;
        for (auto& p : fds) {
            if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[4096];
            ssize_t n = ::read(p.fd, buf, sizeof buf);
            bool is_err = p.fd == err.fd[0];
            if (n <= 0) {
                (is_err ? err_open : out_open) = false;
                continue;
            }
            std::string& sink = is_err ? r.err : discard;
            if (sink.size() < kMaxCapture) sink.append(buf, static_cast<size_t>(std::min<ssize_t>(n, static_cast<ssize_t>(kMaxCapture - sink.size()))));
        }
    }
    if (!reaped) ::waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) r.exited_ok = true;
    else if (WIFEXITED(status)) r.failure = "exit status " + std::to_string(WEXITSTATUS(status));
    else if (WIFSIGNALED(status)) r.failure = "terminated by signal " + std::to_string(WTERMSIG(status));
    return r;
}

}  // namespace tb::docgen
