#pragma once
// A program run as a person at a terminal runs it: what it prints, its
// standard error folded in, and its exit status.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace tbtest {

struct ProgramRun {
    int exit_code = -1;
    std::string out;
};

// Runs `program` (a path) with `args` (shell words, quoted by the caller)
// and, before it, the `env` assignments ("NAME=value ...").
inline ProgramRun run_program_at(const std::string& program, const std::string& env, const std::string& args) {
    const std::string cmd = env + (env.empty() ? "" : " ") + "'" + program + "' " + args + " 2>&1";
    ProgramRun r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    while (auto n = std::fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    const int status = ::pclose(p);
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace tbtest
