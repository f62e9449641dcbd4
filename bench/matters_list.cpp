// The matter list and the client search on a realistic book of business:
// `list_matters` (every profile's 10,000 matters) and `search_clients` over
// 5,000 clients, each called through the dispatcher as the page calls it,
// against the sqlite3 command-line tool running the same SELECT on the same
// database file in the same run. The ratios are printed after the table;
// the goal is under 1.5.
#include "support/matter_book.hpp"
#include "support/ratio_reporter.hpp"
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "db/app_meta.hpp"
#include "services/app_state.hpp"
#include "lib/dispatch.hpp"
#include "lib/startup.hpp"
#include "repositories/sqlite/matters.hpp"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using tbbench::Book;
using tbbench::book;
using tbbench::database_file;
using tbbench::kClients;
using tbbench::kMatters;

// The SELECT behind `list_matters` for every profile with no filter, as the
// matter store runs it.
const std::string kListSql = [] {
    tb::matter::ListMattersQuery all;
    all.include_all_profiles = true;
    return tb::repo::matter_list_statement(all).sql;
}();

// The SELECT behind `search_clients` for "Murphy".
constexpr const char* kSearchSql =
    "SELECT id, display_name, email, phone, address, created_at, updated_at FROM clients "
    "WHERE deleted_at IS NULL AND (display_name LIKE '%Murphy%' OR email LIKE '%Murphy%' OR phone LIKE '%Murphy%') "
    "ORDER BY display_name ASC LIMIT 25";

void invoke(benchmark::State& state, const char* command, const json& args, std::size_t expect) {
    Book& b = book();
    if (!b.error.empty()) return state.SkipWithError(b.error.c_str());
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto a = tb::Registry::global().invoke(b.state.get(), command, args);
        if (!a || !a->ok)
            return state.SkipWithError((std::string(command) + " failed: " + (a ? a->error_text() : "no command")).c_str());
        bytes = a->json.size();
        benchmark::DoNotOptimize(a->json.data());
    }
    // A sanity check on what was answered, outside the timed loop.
    auto a = tb::Registry::global().invoke(b.state.get(), command, args);
    if (json::parse(a->json).size() != expect) return state.SkipWithError("unexpected answer size");
    state.counters["answer_kB"] = static_cast<double>(bytes) / 1024.0;
}

void cli(benchmark::State& state, const char* sql) {
    Book& b = book();
    if (!b.error.empty()) return state.SkipWithError(b.error.c_str());
    fs::path script = b.dir / "bench.sql";
    {
        std::ofstream out(script);
        out << sql << ";\n";
    }
    std::string cmd = "sqlite3 -readonly '" + database_file().string() + "' < '" + script.string() + "' > /dev/null";
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0) return state.SkipWithError("sqlite3 command-line tool failed");
}

void ListMatters(benchmark::State& s) {
    invoke(s, "list_matters", {{"query", {{"include_all_profiles", true}}}}, kMatters);
}
void Sqlite3CliListMatters(benchmark::State& s) { cli(s, kListSql.c_str()); }
void SearchClients(benchmark::State& s) { invoke(s, "search_clients", {{"query", "Murphy"}}, 25); }
void Sqlite3CliSearchClients(benchmark::State& s) { cli(s, kSearchSql); }

// The matter store's part of ListMatters: the listing without the answer.
void StoreOnly(benchmark::State& state) {
    Book& b = book();
    for (auto _ : state) {
        auto db = b.state->lock_db();
        tb::matter::ListMattersQuery q;
        q.include_all_profiles = true;
        auto r = tb::repo::list_matters_query(db.value().conn(), q);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(StoreOnly)->Unit(benchmark::kMillisecond);

// The floor: the same SELECT stepped in this process, every column read as
// text and nothing mapped.
void RawSelect(benchmark::State& state) {
    Book& b = book();
    for (auto _ : state) {
        auto db = b.state->lock_db();
        std::size_t bytes = 0;
        auto r = db.value().conn().query(kListSql, [&](const tb::db::Row& row) -> tb::Result<void> {
            for (int i = 0; i < 18; ++i) {
                sqlite3_column_text(row.raw(), i);
                bytes += static_cast<std::size_t>(sqlite3_column_bytes(row.raw(), i));
            }
            return {};
        });
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(RawSelect)->Unit(benchmark::kMillisecond);
BENCHMARK(ListMatters)->Unit(benchmark::kMillisecond);
BENCHMARK(Sqlite3CliListMatters)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchClients)->Unit(benchmark::kMillisecond);
BENCHMARK(Sqlite3CliSearchClients)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    auto times = tbbench::run_benchmarks(argc, argv);
    if (!times) return 1;
    std::printf("\nratio to the sqlite3 command-line tool running the same SELECT (goal: under 1.5)\n");
    for (auto [ours, theirs] : {std::pair{"ListMatters", "Sqlite3CliListMatters"},
                                std::pair{"SearchClients", "Sqlite3CliSearchClients"}}) {
        auto a = times->find(ours);
        auto b = times->find(theirs);
        if (a != times->end() && b != times->end() && b->second > 0)
            std::printf("  %-14s %.2f\n", ours, a->second / b->second);
    }
    book().state.reset();
    std::error_code ec;
    // TB_BENCH_KEEP=1 keeps the filled folder for a look with sqlite3.
    if (!std::getenv("TB_BENCH_KEEP")) fs::remove_all(book().dir, ec);
    else std::printf("kept %s\n", book().dir.c_str());
    return 0;
}
