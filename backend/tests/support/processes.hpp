#pragma once
// Whether processes a test started through a stand-in program are gone: read
// from /proc (a process that has exited but is not yet reaped counts as
// gone), waited for as a state, never timed.
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace tbtest {

inline bool process_gone(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    if (!in) return true;
    std::string line;
    std::getline(in, line);
    const auto close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() || line[close + 2] == 'Z' || line[close + 2] == 'X';
}

// The process ids written one a line in `file`, waited for until every one
// is gone; false when one is still running after two minutes.
inline bool processes_end(const std::string& file) {
    std::vector<pid_t> pids;
    std::ifstream in(file);
    for (long p; in >> p;) pids.push_back(static_cast<pid_t>(p));
    if (pids.empty()) return false;
    for (int i = 0; i < 1200; ++i) {
        bool all = true;
        for (pid_t p : pids) all = all && process_gone(p);
        if (all) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// A process that has ended, and one that runs until the object goes: the
// pids a working name of a killed run and of a running one carry.
class GoneAndRunning {
public:
    GoneAndRunning() {
        gone_ = ::fork();
        if (gone_ == 0) ::_exit(0);
        ::waitpid(gone_, nullptr, 0);
        running_ = ::fork();
        if (running_ == 0) {
            ::pause();
            ::_exit(0);
        }
    }
    ~GoneAndRunning() {
        ::kill(running_, SIGKILL);
        ::waitpid(running_, nullptr, 0);
    }
    GoneAndRunning(const GoneAndRunning&) = delete;
    GoneAndRunning& operator=(const GoneAndRunning&) = delete;
    std::string gone() const { return std::to_string(gone_); }
    std::string running() const { return std::to_string(running_); }

private:
    pid_t gone_ = -1, running_ = -1;
};

}  // namespace tbtest
