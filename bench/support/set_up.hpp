#pragma once
// What the benches' own set-up shares: the first failure it met (kept by
// `check` and `invoke`, so that a bench reports why it could not start),
// commands run in the bench's own process, and stopping a served process.
#include <signal.h>
#include <sys/wait.h>

#include <string>

#include <nlohmann/json.hpp>

#include "lib/dispatch.hpp"
#include "services/app_state.hpp"
#include "served.hpp"

namespace tbbench {

// The first failure a bench's own set-up met.
inline std::string& first_failure() {
    static std::string text;
    return text;
}
template <class R>
bool check(const R& r) {
    if (!r.ok() && first_failure().empty()) first_failure() = r.error().message();
    return r.ok();
}

// A command of the set-up, in this process; answers its parsed result, or
// null (the failure kept) when it failed.
inline nlohmann::json invoke(tb::AppState& st, const char* command, const nlohmann::json& args) {
    auto a = tb::Registry::global().invoke(&st, command, args);
    if (!a || !a->ok) {
        if (first_failure().empty()) first_failure() = std::string(command) + ": " + (a ? a->error_text() : "no command");
        return nlohmann::json();
    }
    return nlohmann::json::parse(a->json);
}

// Ends a process `serve` started, and waits for it.
inline void stop(Served& s) {
    if (s.pid <= 0) return;
    kill(s.pid, SIGTERM);
    waitpid(s.pid, nullptr, 0);
    s.pid = -1;
}

}  // namespace tbbench
