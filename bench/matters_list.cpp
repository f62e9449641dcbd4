// The matter list and the client search on a realistic book of business:
// `list_matters` (every profile's 10,000 matters) and `search_clients` over
// 5,000 clients, each called through the dispatcher as the page calls it.
// The table shows the parts (the store's records, the bare SELECT stepped);
// the ratios after it pair each command with its own SELECT stepped in this
// process, every column read as text and nothing mapped, run alternately:
// what reading the records and writing the answer add.
// The list against the sqlite3 command-line tool, both answering as
// processes do, is in firm_lists and bridge.
#include "support/matter_book.hpp"
#include "support/paired.hpp"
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

void ListMatters(benchmark::State& s) {
    invoke(s, "list_matters", {{"query", {{"include_all_profiles", true}}}}, kMatters);
}
void SearchClients(benchmark::State& s) { invoke(s, "search_clients", {{"query", "Murphy"}}, 25); }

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

// The floor: a SELECT stepped in this process, every column read as text
// and nothing mapped; the bytes read.
std::size_t step_select(const std::string& sql) {
    auto db = book().state->lock_db();
    std::size_t bytes = 0;
    auto r = db.value().conn().query(sql, [&](const tb::db::Row& row) -> tb::Result<void> {
        for (int i = 0; i < sqlite3_column_count(row.raw()); ++i) {
            sqlite3_column_text(row.raw(), i);
            bytes += static_cast<std::size_t>(sqlite3_column_bytes(row.raw(), i));
        }
        return {};
    });
    return r.ok() ? bytes : 0;
}

void RawSelect(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(step_select(kListSql));
}
BENCHMARK(RawSelect)->Unit(benchmark::kMillisecond);
BENCHMARK(ListMatters)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchClients)->Unit(benchmark::kMillisecond);

// The time in ms of one call through the dispatcher; negative on failure.
double call_ms(const char* command, const json& args) {
    auto t = tbbench::Clock::now();
    auto a = tb::Registry::global().invoke(book().state.get(), command, args);
    const double ms = tbbench::ms_since(t);
    return a && a->ok ? ms : -1;
}

double select_ms(const std::string& sql) {
    auto t = tbbench::Clock::now();
    const std::size_t bytes = step_select(sql);
    return bytes > 0 ? tbbench::ms_since(t) : -1;
}

}  // namespace

int main(int argc, char** argv) {
    auto times = tbbench::run_benchmarks(argc, argv);
    if (!times) return 1;
    if (!book().error.empty()) return 1;
    std::vector<tbbench::Verdict> goals;  // none here: these ratios show where the time goes
    std::printf("\n== each command against its own SELECT stepped in this process, alternately\n");
    const json list_args = {{"query", {{"include_all_profiles", true}}}};
    tbbench::report_ratio(goals, "list_matters of 10,000 / its SELECT stepped", "list_matters", "the SELECT stepped",
                          tbbench::alternate(
                              9, [&] { return call_ms("list_matters", list_args); },
                              [&] { return select_ms(kListSql); }),
                          0);
    tbbench::report_ratio(goals, "search_clients among 5,000 / its SELECT stepped", "search_clients",
                          "the SELECT stepped",
                          tbbench::alternate(
                              9, [&] { return call_ms("search_clients", {{"query", "Murphy"}}); },
                              [&] { return select_ms(kSearchSql); }),
                          0);
    book().state.reset();
    std::error_code ec;
    // TB_BENCH_KEEP=1 keeps the filled folder for a look with sqlite3.
    if (!std::getenv("TB_BENCH_KEEP")) fs::remove_all(book().dir, ec);
    else std::printf("kept %s\n", book().dir.c_str());
    return 0;
}
