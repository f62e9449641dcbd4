// Start-up cost of the database: a cold start (open, all forty migrations,
// seeding) on an empty folder and a warm start on a folder holding 10,000
// matters, in this process (the table). The ratio after it pairs whole
// processes, run alternately: `tollbrae call get_settings` on an empty
// folder (the program's whole start, the migrations, the seeding and one
// read) against the sqlite3 command-line tool running the same schema
// scripts into a new file (the scripts only: less work than ours).
#include "support/private_profile.hpp"
#include "support/ratio_reporter.hpp"
#include "support/served.hpp"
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
    auto list = migration_list();
    if (!list.ok()) return 1;
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "tollbrae";
    fs::path dir = scratch("pair");
    fs::create_directories(dir);
    // Each cold start makes the vault and its first backup.
    tbbench::keep_profile_inside(dir);
    {
        std::ofstream sql(dir / "schema.sql");
        sql << "PRAGMA journal_mode = WAL;\nPRAGMA synchronous = NORMAL;\nPRAGMA foreign_keys = ON;\n";
        for (const auto& m : *list) sql << "BEGIN;\n" << m.script << "\nCOMMIT;\n";
    }
    const fs::path data = dir / "data", cli = dir / "cli.db";
    std::vector<tbbench::Verdict> goals;
    std::printf("\n== a cold start as a process, alternately\n");
    tbbench::report_ratio(
        goals, "cold `tollbrae call get_settings` / sqlite3 running the schema", "tollbrae call get_settings",
        "sqlite3 new.db \".read\" the forty scripts",
        tbbench::alternate(
            9,
            [&] {
                fs::remove_all(data);
                return tbbench::run_process({program.string(), "call", "get_settings", "{}", "--data-dir", data.string()});
            },
            [&] {
                for (const char* end : {"", "-wal", "-shm"}) fs::remove(cli.string() + end);
                return tbbench::run_process({"sqlite3", cli.string(), ".read '" + (dir / "schema.sql").string() + "'"});
            }),
        0);  // no goal: the sides do different amounts of work
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
