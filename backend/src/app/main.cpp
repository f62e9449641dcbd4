// Program entry.
//   tollbrae [--data-dir DIR] [tollbrae://...]      the desktop window
//   tollbrae --serve [--data-dir DIR] [--port N]     serve the page, print its address
//   tollbrae call <command> [json-args] [--data-dir DIR]
//
// This file builds three programs. `tollbrae` answers `call` itself, with
// neither the window's libraries (GTK and WebKitGTK) nor the bridge's (the
// HTTP library, TLS and the compressors it brings, twenty-odd libraries
// mapped and relocated, and TLS set up, at every start): a process for one
// answer needs none of them. For the served page it hands over, with the same
// arguments, to `tollbrae-serve` beside it (TB_BRIDGE_PROGRAM), and for the
// window to `tollbrae-window` (the bridge and the window, TB_WINDOW_PROGRAM).
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#ifdef TB_WINDOW_PROGRAM
#include "app/window.hpp"
#endif
#ifdef TB_BRIDGE_PROGRAM
#include "lib/bridge_server.hpp"
#endif
#include "base/allocator.hpp"
#include "base/hold_points.hpp"
#include "lib/argument_text.hpp"
#include "lib/dispatch.hpp"
#include "lib/platform.hpp"
#include "lib/startup.hpp"
#include "services/office_suite.hpp"
#include "services/read_db.hpp"

namespace {

struct Options {
    enum class Mode { Window, Serve, Call } mode = Mode::Window;
    std::optional<std::string> data_dir;
    int port = 0;
    std::string command;
    std::string command_args = "{}";
    std::vector<std::string> deep_links;
};

[[noreturn]] void fatal(const std::string& msg) {
    std::cerr << "[shell] " << msg << "\n";
    std::exit(101);
}

Options parse_options(int argc, char** argv) {
    Options o;
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--data-dir" && i + 1 < argc) o.data_dir = argv[++i];
        else if (a.rfind("--data-dir=", 0) == 0) o.data_dir = a.substr(11);
        else if (a == "--serve") o.mode = Options::Mode::Serve;
        else if (a == "--port" && i + 1 < argc) o.port = std::atoi(argv[++i]);
        else if (tb::platform::is_deep_link(a)) o.deep_links.push_back(a);
        else rest.push_back(a);
    }
    if (!rest.empty() && rest[0] == "call") {
        o.mode = Options::Mode::Call;
        if (rest.size() < 2) fatal("usage: tollbrae call <command> [json-args] [--data-dir DIR]");
        o.command = rest[1];
        if (rest.size() > 2) o.command_args = rest[2];
    } else if (!rest.empty()) {
        fatal("unknown argument: " + rest[0]);
    }
    return o;
}

int run_call(const Options& o, const std::filesystem::path& data_dir) {
    nlohmann::json args;
    std::unordered_map<std::string, std::string> repeated;
    if (!tb::parse_call_args(o.command_args, args, repeated)) {
        std::cerr << "invalid arguments: " << tb::argument_text_fault(o.command_args) << "\n";
        return 1;
    }
    if (!args.is_object()) {
        std::cerr << "invalid arguments: expected a JSON object\n";
        return 1;
    }
    auto& registry = tb::Registry::global();
    std::unique_ptr<tb::AppState> state;
    // An unknown name needs no set-up; a known one gets the whole set-up first,
    // exactly as in the window.
    if (registry.has(o.command)) {
        auto st = tb::setup_hook(data_dir, std::make_shared<tb::EventBus>());
        if (!st.ok()) {
            std::cerr << st.error().message() << "\n";
            return 1;
        }
        state = std::move(st).value();
        tb::read_through_writer(*state);
    }
    auto answer = registry.invoke(state.get(), o.command, tb::CallArgs{&args, &repeated});
    if (!answer) {
        std::cerr << "Command " << o.command << " not found\n";
        return 1;
    }
    if (!answer->ok) {
        std::cerr << answer->error_text() << "\n";
        return 1;
    }
    std::cout << answer->json << "\n";
    return 0;
}

std::filesystem::path own_program() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec);
}

#ifndef TB_WINDOW_PROGRAM
// Replaces this process with the program of that name beside this one;
// returns only on failure.
[[noreturn]] void hand_over_to(const char* name, char** argv) {
    const auto program = own_program().parent_path() / name;
    ::execv(program.c_str(), argv);
    fatal(std::string("cannot start the program ") + program.string() + ": " + std::strerror(errno));
}
#endif

}  // namespace

int main(int argc, char** argv) {
    Options o = parse_options(argc, argv);
    tb::hold_points::stop_at_points_named_in_environment();
    auto resolved = tb::platform::resolve_data_dir(o.data_dir);
    if (!resolved.ok()) {
        // A call answers its failure as a call does (nothing is open yet, so
        // an ordinary return); the window and the served page end as any
        // failed set-up ends them.
        if (o.mode == Options::Mode::Call) {
            std::cerr << resolved.error().message() << "\n";
            return 1;
        }
        fatal("set-up failed: " + resolved.error().message());
    }
    const auto data_dir = std::move(resolved).value();

    if (o.mode == Options::Mode::Call) {
        // The state (and with it the database, closed as usual) is gone once
        // the answer is written; what is left are the tables every start
        // builds (the commands, the tools, the record layouts), which the
        // operating system frees faster than their destructors would.
        const int rc = run_call(o, data_dir);
        std::cout.flush();
        std::fflush(nullptr);
        // _Exit runs no exit handlers: the office suite's profiles kept warm
        // for a next conversion this process will not make go first.
        tb::remove_idle_office_profiles();
        std::_Exit(rc);
    }

#ifndef TB_BRIDGE_PROGRAM
    // A deep link for a running instance is handed to it by the program
    // taking over, which has the bridge's client.
    hand_over_to(o.mode == Options::Mode::Serve ? "tollbrae-serve" : "tollbrae-window", argv);
#else
    // A second start with a deep link hands it to the running instance.
    if (!o.deep_links.empty() && tb::hand_off_to_running_instance(data_dir, o.deep_links)) return 0;

#ifndef TB_WINDOW_PROGRAM
    if (o.mode == Options::Mode::Window) hand_over_to("tollbrae-window", argv);
#endif

    auto ctx = tb::build_application_context();
    if (!ctx.ok()) fatal(ctx.error().message());

    if (o.mode == Options::Mode::Window) {
        // Links open through `tollbrae`, the program the user starts.
        auto launcher = own_program().parent_path() / "tollbrae";
        std::error_code ec;
        if (!std::filesystem::exists(launcher, ec)) launcher = own_program();
        tb::platform::register_url_scheme(launcher);
    }
    if (!o.deep_links.empty()) tb::platform::DeepLinks::instance().set_current(o.deep_links);

    // Made before the database is opened: a machine with no random source
    // stops the program there, before there is a log to leave behind.
    const std::string token = tb::platform::random_hex(32);
    auto state = tb::setup_hook(data_dir, std::make_shared<tb::EventBus>());
    if (!state.ok()) fatal("set-up failed: " + state.error().message());

    // A served process lives long, answers large lists now and then, and
    // writes in pieces after long reads: see base/allocator.hpp.
    tb::tune_allocator();

    // Ctrl-C, SIGTERM and SIGHUP (the terminal closed) are taken by the main
    // thread (served mode), so they are blocked before the server starts its
    // threads; each stops the program cleanly.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    if (o.mode == Options::Mode::Serve) pthread_sigmask(SIG_BLOCK, &set, nullptr);

    tb::BridgeServer server(state.value().get(), token);
    auto port = server.start(o.port);
    if (!port.ok()) {
        // The database is closed as at any stop, so no log is left beside it.
        tb::close_state(std::move(state).value());
        fatal(port.error().message());
    }
    (void)tb::write_instance_file(data_dir, port.value(), server.token());

    int rc = 0;
    if (o.mode == Options::Mode::Serve) {
        std::cout << server.page_url() << std::endl;
        int sig = 0;
        sigwait(&set, &sig);
    } else {
#ifdef TB_WINDOW_PROGRAM
        const char* smoke = std::getenv("TOLLBRAE_SMOKE");
        rc = tb::run_window(ctx.value(), server, smoke && *smoke == '1');
#endif
    }
    tb::remove_instance_file(data_dir);
    server.stop();
    // Every command and the work they left have finished: the database's
    // connections close, which empties the write-ahead log. What is left are
    // the tables every start builds, which the operating system frees faster
    // than their destructors would.
    tb::close_state(std::move(state).value());
    tb::remove_idle_office_profiles();
    std::quick_exit(rc);
#endif
}
