// The matter list and the client search on a realistic book of business:
// `list_matters` (every profile's 10,000 matters) and `search_clients` over
// 5,000 clients, each called through the dispatcher as the page calls it,
// against the sqlite3 command-line tool running the same SELECT on the same
// database file in the same run. The ratios are printed after the table;
// the goal is under 1.5.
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

constexpr int kMatters = 10000;
constexpr int kClients = 5000;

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

const char* kSurnames[] = {"Murphy", "Kelly", "O'Sullivan", "Walsh", "Smith", "O'Brien", "Byrne", "Ryan",
                           "O'Connor", "O'Neill", "Reilly", "Doyle", "McCarthy", "Gallagher", "Doherty", "Kennedy"};
const char* kTypes[] = {"residential_purchase", "residential_sale", "probate_administration", "family_law",
                        "commercial_property"};

struct Book {
    fs::path dir;
    std::unique_ptr<tb::AppState> state;
    std::string error;
};

// One installation, filled once and shared by every benchmark of the run.
Book& book() {
    static Book b = [] {
        Book out;
        out.dir = fs::temp_directory_path() / ("tb-bench-matters-" + tb::db::new_uuid_v4());
        auto st = tb::run_setup_hook(out.dir, std::make_shared<tb::EventBus>());
        if (!st.ok()) {
            out.error = st.error().message();
            return out;
        }
        out.state = std::move(st).value();
        // Listing every profile's matters is the Master's view.
        out.state->set_session(tb::Session{"profile-master", true});
        auto db = out.state->lock_db();
        if (!db.ok()) {
            out.error = db.error().message();
            return out;
        }
        auto& c = db.value().conn();
        auto fail = [&](const tb::AppError& e) { out.error = e.message(); };
        if (auto r = c.exec_batch("BEGIN"); !r.ok()) fail(r.error());
        for (int i = 0; i < kClients && out.error.empty(); ++i) {
            std::string name = std::string(i % 3 ? "Aoife " : "Seán ") + kSurnames[i % 16] + " " + std::to_string(i);
            auto r = c.execute(
                "INSERT INTO clients (id, display_name, email, phone, address, created_at, updated_at) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?6)",
                "client-" + std::to_string(i), name, "client" + std::to_string(i) + "@example.ie",
                "+353 1 555 " + std::to_string(1000 + i), std::to_string(i) + " Main Street, Dublin",
                tb::db::now_rfc3339());
            if (!r.ok()) fail(r.error());
        }
        for (int i = 0; i < kMatters && out.error.empty(); ++i) {
            std::string id = "matter-" + std::to_string(i);
            std::string profile = R"({"folios":["DN)" + std::to_string(i) + R"(F"],"purchase_price":)" +
                                  std::to_string(150000 + i * 7) + R"(,"vendor_name":"Vendor )" + std::to_string(i) +
                                  R"(","lender":"AIB","vulnerable_client":false})";
            std::string stamp = "2025-" + std::string(i % 12 < 9 ? "0" : "") + std::to_string(i % 12 + 1) + "-" +
                                std::to_string(10 + i % 18) + "T09:" + std::to_string(10 + i % 50) + ":00+00:00";
            auto r = c.execute(
                "INSERT INTO matters (id, title, reference, client_name, client_id, primary_tool_id, status, "
                "created_at, updated_at, profile_id, matter_type, stage, case_profile_json, key_dates_json, "
                "internal_notes) VALUES (?1, ?2, ?3, ?4, ?5, 'contract-for-sale', 'active', ?6, ?6, ?7, ?8, "
                "'contract', ?9, '{\"completion\":\"2025-09-30\"}', 'Call the lender')",
                id, "Sale of " + std::to_string(i) + " Main Street", "2025/" + std::to_string(10000 + i),
                std::string("Client ") + kSurnames[i % 16], i % 2 ? std::optional<std::string>("client-" + std::to_string(i % kClients)) : std::nullopt,
                stamp, i % 2 ? "profile-master" : "profile-velmor", kTypes[i % 5], profile);
            if (!r.ok()) {
                fail(r.error());
                break;
            }
            for (const char* tool : {"contract-for-sale", "deadline-diary"}) {
                auto t = c.execute(
                    "INSERT INTO matter_attached_tools (id, matter_id, tool_id, attached_at) VALUES (?1, ?2, ?3, ?4)",
                    tb::db::new_uuid_v4(), id, std::string(tool), stamp);
                if (!t.ok()) fail(t.error());
            }
        }
        if (auto r = c.exec_batch(out.error.empty() ? "COMMIT" : "ROLLBACK"); !r.ok() && out.error.empty())
            fail(r.error());
        (void)c.exec_batch("PRAGMA wal_checkpoint(TRUNCATE)");
        return out;
    }();
    return b;
}

fs::path database_file() {
    for (const auto& e : fs::directory_iterator(book().dir))
        if (e.path().extension() == ".db" || e.path().extension() == ".sqlite") return e.path();
    return book().dir / "tollbrae.db";
}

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
