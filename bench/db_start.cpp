// Start-up cost of the database: a cold start (open, all forty migrations,
// seeding) on an empty folder and a warm start on a folder holding 10,000
// matters, against the sqlite3 command-line tool running the same schema
// scripts into a new file in the same run. The ratios are printed after the
// table.
#include "support/ratio_reporter.hpp"
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "db/app_meta.hpp"
#include "db/database.hpp"

namespace fs = std::filesystem;
using namespace tb::db;

namespace {
fs::path scratch(const char* tag) { return fs::temp_directory_path() / (std::string("tb-bench-") + tag + "-" + new_uuid_v4()); }

void DbColdStart(benchmark::State& state) {
    auto list = migration_list();
    if (!list.ok()) return state.SkipWithError(list.error().message().c_str());
    for (auto _ : state) {
        state.PauseTiming();
        fs::path dir = scratch("cold");
        state.ResumeTiming();
        auto c = setup_database(dir, *list);
        if (!c.ok()) return state.SkipWithError(c.error().message().c_str());
        state.PauseTiming();
        c->reset();
        fs::remove_all(dir);
        state.ResumeTiming();
    }
}
BENCHMARK(DbColdStart)->Unit(benchmark::kMillisecond);

void Sqlite3CliSchema(benchmark::State& state) {
    auto list = migration_list();
    if (!list.ok()) return state.SkipWithError(list.error().message().c_str());
    fs::path dir = scratch("cli");
    fs::create_directories(dir);
    {
        std::ofstream sql(dir / "schema.sql");
        sql << "PRAGMA journal_mode = WAL;\nPRAGMA synchronous = NORMAL;\nPRAGMA foreign_keys = ON;\n";
        for (const auto& m : *list) sql << "BEGIN;\n" << m.script << "\nCOMMIT;\n";
    }
    std::string cmd = "sqlite3 '" + (dir / "cli.db").string() + "' < '" + (dir / "schema.sql").string() + "' > /dev/null";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(dir / "cli.db");
        fs::remove(dir / "cli.db-wal");
        fs::remove(dir / "cli.db-shm");
        state.ResumeTiming();
        if (std::system(cmd.c_str()) != 0) return state.SkipWithError("sqlite3 command-line tool failed");
    }
    fs::remove_all(dir);
}
BENCHMARK(Sqlite3CliSchema)->Unit(benchmark::kMillisecond);

void DbWarmStart10kMatters(benchmark::State& state) {
    fs::path dir = scratch("warm");
    {
        auto c = setup_database(dir);
        if (!c.ok()) return state.SkipWithError(c.error().message().c_str());
        auto& db = **c;
        (void)db.exec_batch("BEGIN");
        for (int i = 0; i < 10000; ++i)
            (void)db.execute(
                "INSERT INTO matters (id, title, primary_tool_id, profile_id, created_at, updated_at) "
                "VALUES (?1, ?2, 'contract-for-sale', 'profile-velmor', ?3, ?3)",
                new_uuid_v4(), "Matter " + std::to_string(i), now_rfc3339());
        (void)db.exec_batch("COMMIT");
    }
    for (auto _ : state) {
        auto c = setup_database(dir);
        if (!c.ok()) return state.SkipWithError(c.error().message().c_str());
    }
    fs::remove_all(dir);
}
BENCHMARK(DbWarmStart10kMatters)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    auto times = tbbench::run_benchmarks(argc, argv);
    if (!times) return 1;
    auto base = times->find("Sqlite3CliSchema");
    if (base == times->end() || base->second <= 0) return 0;
    std::printf("\nratio to the sqlite3 command-line tool running the same forty scripts\n");
    for (const char* name : {"DbColdStart", "DbWarmStart10kMatters"}) {
        auto it = times->find(name);
        if (it != times->end()) std::printf("  %-22s %.2f\n", name, it->second / base->second);
    }
    return 0;
}
