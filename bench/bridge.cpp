// What the user waits for: the bridge and the program's start.
//
// Every comparison runs its sides alternately, round by round (the side that
// goes first changing each round), does the same work the same way, and
// prints each side's median, minimum and maximum:
//   - get_matter over one kept-alive bridge connection (what the page does),
//     against the floor: the same client asking a bare HTTP server in this
//     process for the same bytes (the loopback round trip, no work), plus
//     the same command called in this process;
//   - list_matters of 10,000 matters over the bridge (the served process
//     answering a request), against the sqlite3 command-line tool started to
//     print the same SELECTs as JSON (`sqlite3 -json`), its output read
//     whole through a pipe as the bridge's answer is read;
//   - a small read (get_matter) while another connection lists 10,000 matters;
//   - a warm `tollbrae call get_matter` against `sqlite3 db "SELECT ..."`
//     running the same SELECTs, both as processes started for the one answer;
//   - the served process's memory: its peak while idle, and what it holds
//     after ten lists of 10,000 matters.
// The number of libraries each program loads at its start is printed beside
// them. The goals are printed at the end with "met" or "NOT met".
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/dispatch.hpp"
#include "repositories/sqlite/matters.hpp"
#include "support/matter_book.hpp"
#include "support/served.hpp"


namespace {

using tbbench::Clock;
using tbbench::client;
using tbbench::median;
using tbbench::Paired;
using tbbench::ms_since;
using tbbench::percentile;
using tbbench::run_process;
using tbbench::serve;
using tbbench::Served;
using tbbench::status_kb;
using tbbench::timed_call;
using tbbench::Verdict;
using nlohmann::json;
namespace fs = std::filesystem;

constexpr int kRuns = 7;

// The libraries the dynamic loader maps for `program` (itself excluded), as
// ldd counts them.
int loaded_libraries(const std::string& program) {
    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e) env_text.emplace_back(*e);
    env_text.emplace_back("LD_TRACE_LOADED_OBJECTS=1");
    std::vector<char*> env;
    for (auto& e : env_text) env.push_back(e.data());
    env.push_back(nullptr);
    std::string prog = program;
    char* argv[] = {prog.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, prog.c_str(), &fa, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&fa);
    close(out[1]);
    int lines = 0;
    char ch;
    while (rc == 0 && read(out[0], &ch, 1) == 1)
        if (ch == '\n') ++lines;
    close(out[0]);
    if (rc != 0) return -1;
    waitpid(pid, nullptr, 0);
    return lines;
}

// A bare server in this process with the same keep-alive settings as the
// bridge: what one kept-alive round trip costs on its own. With `run` it
// answers each POST with what that gives for the request's body (the command
// called in this process), else always with `body`.
struct BareServer {
    httplib::Server http;
    std::thread listener;
    Served address;
    explicit BareServer(const std::string& body, std::function<std::string(const std::string&)> run = nullptr) {
        http.set_tcp_nodelay(true);
        http.set_keep_alive_max_count(1000000);
        http.set_keep_alive_timeout(30);
        http.Post("/invoke/get_matter", [body, run](const httplib::Request& req, httplib::Response& res) {
            res.set_content(run ? run(req.body) : body, "application/json");
        });
        address.port = http.bind_to_any_port("127.0.0.1");
        if (address.port > 0) listener = std::thread([this] { http.listen_after_bind(); });
    }
    ~BareServer() {
        http.stop();
        if (listener.joinable()) listener.join();
    }
};

// The p50 of 2,000 get_matter calls over the connection, negative on failure.
double get_matter_p50(httplib::Client& c, const std::string& body, std::vector<double>* p99s = nullptr,
                      std::vector<double>* rates = nullptr) {
    std::vector<double> t;
    auto start = Clock::now();
    for (int i = 0; i < 2000; ++i) {
        double ms = timed_call(c, "get_matter", body);
        if (ms < 0) return -1;
        t.push_back(ms);
    }
    if (rates) rates->push_back(2000.0 / (ms_since(start) / 1000.0));
    if (p99s) p99s->push_back(percentile(t, 0.99));
    return percentile(t, 0.5);
}

}  // namespace

int main() {
    tbbench::Book* filled = tbbench::filled_book();
    if (!filled) return 1;
    auto& book = *filled;
    const fs::path program = tbbench::program_beside();
    const std::string id = "matter-4242";
    const std::string get_body = json{{"id", id}}.dump();
    const std::string list_body = json{{"query", {{"include_all_profiles", true}}}}.dump();
    std::vector<Verdict> goals;

    // get_matter in this process: the median of 1,000 calls.
    std::string get_answer;
    auto in_process = [&]() -> double {
        std::vector<double> t;
        for (int i = 0; i < 1000; ++i) {
            auto s = Clock::now();
            auto a = tb::Registry::global().invoke(book.state.get(), "get_matter", json{{"id", id}});
            t.push_back(ms_since(s));
            if (!a || !a->ok) return -1;
            if (get_answer.empty()) get_answer = a->json;
        }
        return median(t);
    };
    if (in_process() < 0) {
        std::fprintf(stderr, "get_matter failed in process\n");
        return 1;
    }

    // --- the served process --------------------------------------------------
    Served served = serve(program, book.dir);
    if (served.pid <= 0 || served.port == 0) {
        std::fprintf(stderr, "cannot start %s --serve\n", program.c_str());
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const long idle_peak_kb = status_kb(served.pid, "VmHWM:");
    auto page = client(served);
    {
        auto r = page->Post("/invoke/list_profiles", "{}", "application/json");
        if (!r || r->status != 200) {
            std::fprintf(stderr, "the served process does not answer\n");
            kill(served.pid, SIGTERM);
            return 1;
        }
    }

    // get_matter over one kept-alive connection, against the bare server and
    // the call in this process, round by round.
    BareServer bare(get_answer);
    auto floor_client = client(bare.address);
    // The floor and the command together: a bare server calling get_matter
    // in this process for each request. What the bridge adds beyond it is the
    // bridge's own cost: its checks, its worker pool and its answer path. The
    // command run this way pays what it pays in a server (caches cooled by
    // the network work between calls), which a loop of calls does not.
    BareServer bare_command(get_answer, [&](const std::string& text) {
        auto args = json::parse(text, nullptr, false);
        auto a = tb::Registry::global().invoke(book.state.get(), "get_matter", args);
        return a ? a->json : std::string();
    });
    auto command_client = client(bare_command.address);
    std::vector<double> bridge_p50, floor_p50, command_p50, local_p50, p99s, rates;
    for (int run = 0; run < kRuns; ++run) {
        auto bridge = [&] { bridge_p50.push_back(get_matter_p50(*page, get_body, &p99s, &rates)); };
        auto floor = [&] { floor_p50.push_back(get_matter_p50(*floor_client, get_body)); };
        auto with_command = [&] { command_p50.push_back(get_matter_p50(*command_client, get_body)); };
        auto local = [&] { local_p50.push_back(in_process()); };
        if (run % 2 == 0) {
            bridge();
            floor();
            with_command();
            local();
        } else {
            local();
            with_command();
            floor();
            bridge();
        }
    }
    floor_client.reset();
    command_client.reset();
    const bool get_failed = std::any_of(bridge_p50.begin(), bridge_p50.end(), [](double v) { return v < 0; }) ||
                            std::any_of(floor_p50.begin(), floor_p50.end(), [](double v) { return v < 0; }) ||
                            std::any_of(command_p50.begin(), command_p50.end(), [](double v) { return v < 0; }) ||
                            bare.address.port <= 0 || bare_command.address.port <= 0;
    std::printf("== bridge (10,000 matters; %d alternating rounds, each the p50 of 2,000 calls)\n", kRuns);
    if (get_failed) {
        std::printf("  get_matter failed over the bridge or the bare server; not measured\n");
        goals.push_back({"get_matter over the bridge, p50, above a bare server running it", -1, 0.020, "ms"});
    } else {
        const auto b = tbbench::spread(bridge_p50), f = tbbench::spread(floor_p50), c = tbbench::spread(command_p50),
                   l = tbbench::spread(local_p50);
        tbbench::print_spread("get_matter over a kept-alive link", b);
        tbbench::print_spread("the same bytes from a bare server (floor)", f);
        tbbench::print_spread("a bare server calling get_matter", c);
        tbbench::print_spread("get_matter in process, called in a loop", l);
        std::printf("    over the link: p99 %.3f ms, %.0f requests/s (medians)\n", median(p99s), median(rates));
        std::printf("    above the floor and the loop's in-process time: %.3f ms\n", b.median - f.median - l.median);
        goals.push_back({"get_matter over the bridge, p50, above a bare server running it",
                         std::max(0.0, b.median - c.median), 0.020, "ms"});
    }

    // Listing every profile needs the master's session in the served process.
    const std::string pin = json{{"input", {{"pin", "4321"}}}}.dump();
    (void)page->Post("/invoke/set_master_pin", pin, "application/json");
    (void)page->Post("/invoke/verify_master_pin", pin, "application/json");
    std::size_t list_bytes = 0;
    double first_list = timed_call(*page, "list_matters", list_body, &list_bytes);

    if (first_list < 0) {
        std::printf("  list_matters over the bridge: refused; the list goals are not measured\n");
    } else {
        tb::matter::ListMattersQuery all;
        all.include_all_profiles = true;
        const std::string sql = tb::repo::matter_list_statement(all).sql +
                                ";\nSELECT matter_id, tool_id FROM matter_attached_tools WHERE detached_at IS NULL AND "
                                "matter_id IN (SELECT id FROM matters WHERE deleted_at IS NULL) "
                                "ORDER BY attached_at ASC, rowid ASC;";
        const std::string db = tbbench::database_file().string();
        std::string peer_answer;  // read whole through a pipe, as the bridge's answer is read
        Paired p = tbbench::alternate(
            kRuns, [&] { return timed_call(*page, "list_matters", list_body); },
            [&] { return run_process({"sqlite3", "-readonly", "-json", db, sql}, &peer_answer); });
        tbbench::report_ratio(goals, "list_matters of 10,000 over the bridge / sqlite3 -json", "list_matters",
                              "sqlite3 -readonly -json, the same SELECTs", p, 1.2);
        std::printf("    %zu kB answer\n", list_bytes / 1024);

        // A small read on a second connection while the first one lists.
        std::vector<double> during_p99;
        for (int run = 0; run < kRuns; ++run) {
            std::atomic<bool> done{false};
            std::thread lister([&] {
                auto c = client(served);
                while (!done) timed_call(*c, "list_matters", list_body);
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            auto reader = client(served);
            std::vector<double> t;
            for (int i = 0; i < 200; ++i) t.push_back(timed_call(*reader, "get_matter", get_body));
            done = true;
            lister.join();
            during_p99.push_back(percentile(t, 0.99));
        }
        std::printf("  get_matter while another link lists (p99 of 200 calls a round)\n");
        tbbench::print_spread("p99", tbbench::spread(during_p99));
        goals.push_back({"a small read during a list of 10,000, p99, slowest round", tbbench::spread(during_p99).max,
                         20.0, "ms"});

        for (int i = 0; i < 10; ++i) timed_call(*page, "list_matters", list_body);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const long held_kb = status_kb(served.pid, "VmRSS:");
        std::printf("  memory held after ten lists           %8.1f MB\n", held_kb / 1024.0);
        goals.push_back({"--serve memory held after ten lists of 10,000", held_kb / 1024.0, 60.0, "MB"});
    }
    std::printf("  --serve peak memory while idle        %8.1f MB\n", idle_peak_kb / 1024.0);
    goals.push_back({"--serve idle peak memory", idle_peak_kb / 1024.0, 30.0, "MB"});
    page.reset();
    kill(served.pid, SIGTERM);
    waitpid(served.pid, nullptr, 0);
    book.state.reset();  // the processes below open the database themselves

    // --- start-up: a process for one answer --------------------------------
    {
        const std::string db = tbbench::database_file().string();
        const std::string select = std::string("SELECT m.id, m.title, m.reference, m.client_name, m.status, m.updated_at "
                                               "FROM matters m LEFT JOIN profiles p ON p.id = m.profile_id "
                                               "WHERE m.id = '") +
                                   id + "' AND m.deleted_at IS NULL; SELECT tool_id FROM matter_attached_tools WHERE "
                                   "matter_id = '" + id + "' AND detached_at IS NULL ORDER BY attached_at, rowid;";
        std::printf("\n== start-up (warm starts)\n");
        Paired p = tbbench::alternate(
            11, [&] { return run_process({program.string(), "call", "get_matter", get_body, "--data-dir", book.dir.string()}); },
            [&] { return run_process({"sqlite3", db, select}); });
        tbbench::report_ratio(goals, "warm `tollbrae call get_matter` / sqlite3, as processes", "tollbrae call get_matter",
                              "sqlite3 db \"SELECT ...\"", p, 2.0);
        std::printf("    libraries loaded at start: tollbrae %d, sqlite3 %d\n", loaded_libraries(program.string()),
                    loaded_libraries("sqlite3"));
    }

    tbbench::print_goals(goals);
    std::error_code ec;
    if (!std::getenv("TB_BENCH_KEEP")) fs::remove_all(book.dir, ec);
    return 0;
}
