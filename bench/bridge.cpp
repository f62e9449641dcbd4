// What the user waits for: the bridge and the program's start.
//
// Each figure is the median of at least five runs, and each comparison does
// the same work the same way in the same run:
//   - get_matter over one kept-alive bridge connection (what the page does),
//     against the same command called in this process;
//   - list_matters of 10,000 matters over the bridge (the served process
//     answering a request), against the sqlite3 command-line tool started to
//     print the same SELECTs as JSON (`sqlite3 -json`);
//   - a small read (get_matter) while another connection lists 10,000 matters;
//   - a warm `tollbrae call get_matter` against `sqlite3 db "SELECT ..."`
//     running the same SELECTs, both as processes started for the one answer;
//   - the served process's memory: its peak while idle, and what it holds
//     after ten lists of 10,000 matters.
// Two floors are printed beside them, so a goal that the machine itself
// cannot meet shows as such: the same client asking a bare HTTP server in
// this process for the same bytes (the loopback round trip, no work), and
// the number of libraries each program loads at its start.
// The goals are printed at the end with "met" or "NOT met".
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
using tbbench::median_process;
using tbbench::ms_since;
using tbbench::percentile;
using tbbench::run_process;
using tbbench::serve;
using tbbench::Served;
using tbbench::status_kb;
using tbbench::timed_call;
using nlohmann::json;
namespace fs = std::filesystem;

constexpr int kRuns = 5;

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

// The same client against a bare server in this process that answers
// `body` to every POST: what one kept-alive round trip costs on its own.
double loopback_floor_p50(const std::string& body, int runs) {
    httplib::Server bare;
    bare.set_tcp_nodelay(true);
    bare.Post("/invoke/get_matter", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(body, "application/json");
    });
    const int port = bare.bind_to_any_port("127.0.0.1");
    if (port <= 0) return -1;
    std::thread listener([&] { bare.listen_after_bind(); });
    Served fake;
    fake.port = port;
    auto c = client(fake);
    std::vector<double> p50s;
    bool failed = false;
    for (int run = 0; run < runs && !failed; ++run) {
        std::vector<double> t;
        for (int i = 0; i < 2000 && !failed; ++i) {
            double ms = timed_call(*c, "get_matter", "{\"id\":\"matter-4242\"}");
            failed = ms < 0;
            t.push_back(ms);
        }
        p50s.push_back(percentile(t, 0.5));
    }
    c.reset();
    bare.stop();
    listener.join();
    return failed ? -1 : median(p50s);
}

struct Goal {
    std::string what;
    double value;
    double limit;
    std::string unit;
};

}  // namespace

int main() {
    auto& book = tbbench::book();
    if (!book.error.empty()) {
        std::fprintf(stderr, "cannot fill the book: %s\n", book.error.c_str());
        return 1;
    }
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "tollbrae";
    const std::string id = "matter-4242";
    const std::string get_body = json{{"id", id}}.dump();
    const std::string list_body = json{{"query", {{"include_all_profiles", true}}}}.dump();
    std::vector<Goal> goals;

    // --- get_matter in this process ---------------------------------------
    std::vector<double> in_process;
    std::string get_answer;
    for (int run = 0; run < kRuns; ++run) {
        std::vector<double> t;
        for (int i = 0; i < 1000; ++i) {
            auto s = Clock::now();
            auto a = tb::Registry::global().invoke(book.state.get(), "get_matter", json{{"id", id}});
            t.push_back(ms_since(s));
            if (!a || !a->ok) {
                std::fprintf(stderr, "get_matter failed in process\n");
                return 1;
            }
            if (get_answer.empty()) get_answer = a->json;
        }
        in_process.push_back(median(t));
    }
    const double get_in_process = median(in_process);
    book.state.reset();  // the served process has the database to itself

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

    // get_matter over one kept-alive connection.
    std::vector<double> p50s, p99s, rates;
    for (int run = 0; run < kRuns; ++run) {
        std::vector<double> t;
        auto start = Clock::now();
        for (int i = 0; i < 2000; ++i) {
            double ms = timed_call(*page, "get_matter", get_body);
            if (ms < 0) {
                std::fprintf(stderr, "get_matter failed over the bridge\n");
                kill(served.pid, SIGTERM);
                return 1;
            }
            t.push_back(ms);
        }
        rates.push_back(2000.0 / (ms_since(start) / 1000.0));
        p50s.push_back(percentile(t, 0.5));
        p99s.push_back(percentile(t, 0.99));
    }
    const double get_p50 = median(p50s), get_p99 = median(p99s), get_rate = median(rates);

    // Listing every profile needs the master's session in the served process.
    const std::string pin = json{{"input", {{"pin", "4321"}}}}.dump();
    (void)page->Post("/invoke/set_master_pin", pin, "application/json");
    (void)page->Post("/invoke/verify_master_pin", pin, "application/json");
    std::size_t list_bytes = 0;
    double first_list = timed_call(*page, "list_matters", list_body, &list_bytes);

    std::printf("== bridge (10,000 matters; median of %d runs)\n", kRuns);
    std::printf("  get_matter in process              p50 %8.3f ms\n", get_in_process);
    std::printf("  get_matter over a kept-alive link  p50 %8.3f ms  p99 %8.3f ms  %8.0f requests/s\n", get_p50,
                get_p99, get_rate);
    const double floor_p50 = loopback_floor_p50(get_answer, kRuns);
    std::printf("  the same bytes from a bare server     p50 %8.3f ms  (the loopback floor: %.2fx the in-process time)\n",
                floor_p50, floor_p50 / get_in_process);
    goals.push_back({"get_matter over the bridge, p50 / in-process p50", get_p50 / get_in_process, 2.0, "x"});
    goals.push_back({"get_matter over the bridge, p50", get_p50, 1.0, "ms"});

    if (first_list < 0) {
        std::printf("  list_matters over the bridge: refused; the list goals are not measured\n");
    } else {
        std::vector<double> list_t;
        for (int run = 0; run < kRuns; ++run) list_t.push_back(timed_call(*page, "list_matters", list_body));
        const double list_ms = median(list_t);

        tb::matter::ListMattersQuery all;
        all.include_all_profiles = true;
        const std::string sql = tb::repo::matter_list_statement(all).sql +
                                ";\nSELECT matter_id, tool_id FROM matter_attached_tools WHERE detached_at IS NULL AND "
                                "matter_id IN (SELECT id FROM matters WHERE deleted_at IS NULL) "
                                "ORDER BY attached_at ASC, rowid ASC;";
        const double cli_ms =
            median_process({"sqlite3", "-readonly", "-json", tbbench::database_file().string(), sql}, kRuns);
        std::printf("  list_matters over the bridge           %8.1f ms  (%zu kB answer)\n", list_ms, list_bytes / 1024);
        std::printf("  sqlite3 -json, the same SELECTs        %8.1f ms\n", cli_ms);
        goals.push_back({"list_matters of 10,000 over the bridge / sqlite3 -json", list_ms / cli_ms, 1.3, "x"});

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
        const double small_p99 = median(during_p99);
        std::printf("  get_matter while another link lists   p99 %8.3f ms\n", small_p99);
        goals.push_back({"a small read during a list of 10,000, p99", small_p99, 20.0, "ms"});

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

    // --- start-up: a process for one answer --------------------------------
    {
        const std::string db = tbbench::database_file().string();
        const std::string select = std::string("SELECT m.id, m.title, m.reference, m.client_name, m.status, m.updated_at "
                                               "FROM matters m LEFT JOIN profiles p ON p.id = m.profile_id "
                                               "WHERE m.id = '") +
                                   id + "' AND m.deleted_at IS NULL; SELECT tool_id FROM matter_attached_tools WHERE "
                                   "matter_id = '" + id + "' AND detached_at IS NULL ORDER BY attached_at, rowid;";
        const double call_ms = median_process(
            {program.string(), "call", "get_matter", get_body, "--data-dir", book.dir.string()}, 11);
        const double cli_ms = median_process({"sqlite3", db, select}, 11);
        std::printf("\n== start-up (median of 11 warm starts)\n");
        std::printf("  tollbrae call get_matter              %8.1f ms\n", call_ms);
        std::printf("  sqlite3 db \"SELECT ...\"               %8.1f ms\n", cli_ms);
        std::printf("  libraries loaded at start: tollbrae %d, sqlite3 %d\n", loaded_libraries(program.string()),
                    loaded_libraries("sqlite3"));
        goals.push_back({"warm `tollbrae call get_matter` / sqlite3 as processes", call_ms / cli_ms, 3.0, "x"});
    }

    std::printf("\n== goals\n");
    for (const auto& g : goals)
        std::printf("  %-58s %9.2f %-2s (goal: at most %.1f %s)  %s\n", g.what.c_str(), g.value, g.unit.c_str(),
                    g.limit, g.unit.c_str(), g.value > 0 && g.value <= g.limit ? "met" : "NOT met");

    std::error_code ec;
    if (!std::getenv("TB_BENCH_KEEP")) fs::remove_all(book.dir, ec);
    return 0;
}
