#pragma once
// A program run as a child process with a time limit: standard input from
// /dev/null, standard error captured (at most 64 KiB), standard output
// discarded, no other descriptor of this program (its connections, its
// database), in a process group of its own so that a run past its limit is
// stopped with everything it started.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace tb::docgen {

struct RunOutcome {
    bool started = false;
    std::string start_error;
    bool timed_out = false;
    bool exited_ok = false;
    std::string failure;  // exit status or signal, when not ok
    std::string err;      // standard error, capped
};

RunOutcome run_with_limit(const std::filesystem::path& program, const std::vector<std::string>& args,
                          std::chrono::milliseconds limit);

}  // namespace tb::docgen
