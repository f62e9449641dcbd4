// The firm-wide lists at 10,000 and 100,000 rows, and saves and tool reads
// while they and other writes run, all over the bridge of a served process
// (`tollbrae --serve`, the master signed in), as the page asks:
//   - `dd_list_diary`, `ur_list_register` and `list_matters` of every matter,
//     against the sqlite3 command-line tool started to print the same SELECTs
//     as JSON (`sqlite3 -readonly -json`), the property addresses included,
//     its output read whole through a pipe as the bridge's answer is read;
//   - an `update_matter` sent a quarter of the way into each list, against
//     the same save with nothing else running;
//   - the mixed load: 16 clients on 10,000 matters, eight reading five tools'
//     documents and lists, eight saving matters, deadlines and undertakings;
//     the tool reads' p99 against the same reads with no writes;
//   - the served process's memory after ten lists of every matter.
// Every comparison runs its two sides alternately, round by round, and
// prints each side's median, minimum and maximum; the goals are printed at
// the end with "met" or "NOT met".
#include <atomic>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/dispatch.hpp"
#include "modules/deadline_diary/db/diary_queries.hpp"
#include "modules/undertakings_register/db/store.hpp"
#include "repositories/sqlite/matters.hpp"
#include "support/matter_book.hpp"
#include "support/served.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using tbbench::Clock;
using tbbench::ms_since;
using tbbench::Paired;
using tbbench::Verdict;

// Rounds for each list and for each save measured during it. The mixed load has its own, smaller
// number.
constexpr int kRuns = 7;

// Holds the text of the first thing that went wrong while the book is filled. An empty string
// means all is well so far: fill commits or rolls back by it, and main stops on it.
std::string& fail_text = tbbench::first_failure();
using tbbench::check;

// Copies the row `id` of `table` once for every matter that has none yet,
// each copy named after its matter: one deadline and one undertaking a matter.
void copy_per_matter(tb::db::Connection& c, const std::string& table, const std::string& id) {
    // The two strings grow side by side, one entry a column in the same order, because INSERT ...
    // SELECT matches columns by position. Reading the names from the live schema means a column
    // added by a migration is copied too.
    std::string cols, select;
    // The table name is joined into the text because SQL can't bind an identifier. Callers pass
    // fixed names.
    auto r = c.query("SELECT name FROM pragma_table_info('" + table + "')", [&](const tb::db::Row& row) -> tb::Result<void> {
        const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(row.raw(), 0));
        cols += (cols.empty() ? "" : ", ") + name;
        select += select.empty() ? "" : ", ";
        // Gives ids such as "dd_deadlines-matter-17", which stay distinct as long as a matter gets
        // one copy per table.
        if (name == "id") select += "'" + table + "-' || m.id";
        else if (name == "matter_id") select += "m.id";
        else select += "t." + name;
        return {};
    });
    if (!check(r)) return;
    // t is the one row to copy, paired with each live matter that has no row in the table. The
    // matter the original belongs to is skipped by that test, and a second call after the book has
    // grown adds rows for the new matters without doubling the old ones.
    check(c.execute("INSERT INTO " + table + " (" + cols + ") SELECT " + select + " FROM " + table +
                        " t JOIN matters m ON m.deleted_at IS NULL WHERE t.id = ?1 AND NOT EXISTS (SELECT 1 FROM " +
                        table + " x WHERE x.matter_id = m.id)",
                    id));
}

// More matters, copies of matter-1 (its tools not attached), up to `total`.
void grow_matters(tb::db::Connection& c, int total) {
    // Built like copy_per_matter, from the live column names, with matter-1 as the pattern row.
    std::string cols, select;
    auto r = c.query("SELECT name FROM pragma_table_info('matters')", [&](const tb::db::Row& row) -> tb::Result<void> {
        const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(row.raw(), 0));
        cols += (cols.empty() ? "" : ", ") + name;
        select += select.empty() ? "" : ", ";
        // Id, reference and title get the counter, so they differ from row to row; the other
        // columns repeat matter-1's values. The title must keep the eight characters of "Sale of "
        // in front, because fill cuts the address out of it from the ninth on.
        if (name == "id") select += "'matter-' || n.i";
        else if (name == "reference") select += "'2026/' || n.i";
        else if (name == "title") select += "'Sale of ' || n.i || ' Quay Street'";
        else select += "m." + name;
        return {};
    });
    if (!check(r)) return;
    // The counter starts at kMatters, the first number not yet taken, and ends at total - 1. From
    // 10,000 to 100,000 it makes matter-10000 to matter-99999, 90,000 rows. The first counter row
    // comes out before any test, so total has to be greater than kMatters, which fill checks.
    check(c.execute("WITH RECURSIVE n(i) AS (SELECT " + std::to_string(tbbench::kMatters) +
                    " UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " + std::to_string(total) + ") INSERT INTO matters (" +
                    cols + ") SELECT " + select + " FROM matters m, n WHERE m.id = 'matter-1'"));
}

// The SELECTs behind each list, for the sqlite3 command-line tool.
std::string diary_sql() {
    // The columns and joins come from the program's own code; the conditions and the order are
    // written out here and have to follow the command's if those change. "due_date IS NULL" is 0
    // for dated rows and 1 for undated ones, so undated deadlines come last.
    return tb::diary::diary_listing_select() +
           " WHERE d.deleted_at IS NULL AND m.deleted_at IS NULL AND d.status != 'completed' ORDER BY d.due_date IS "
           "NULL, d.due_date, d.title;";
}
std::string register_sql() {
    // Two statements, so the tool prints two results: the undertakings, then each matter's
    // document, which is where a property address would be kept.
    return std::string("SELECT ") + tb::undertakings::kUndertakingColumns +
           ", m.title, m.reference, m.profile_id, m.client_name FROM ur_undertakings u JOIN matters m ON m.id = "
           "u.matter_id WHERE u.deleted_at IS NULL AND m.deleted_at IS NULL ORDER BY u.due_date IS NULL, u.due_date, "
           "u.title;\nSELECT matter_id, data_json FROM ur_matter_meta WHERE deleted_at IS NULL;";
}
std::string matters_sql() {
    // Asks for the matters of all profiles, as the body sent to the bridge does, so both sides
    // list the same rows. The second statement adds the attached tools.
    tb::matter::ListMattersQuery all;
    all.include_all_profiles = true;
    return tb::repo::matter_list_statement(all).sql +
           ";\nSELECT matter_id, tool_id FROM matter_attached_tools WHERE detached_at IS NULL AND matter_id IN "
           "(SELECT id FROM matters WHERE deleted_at IS NULL) ORDER BY attached_at ASC, rowid ASC;";
}

// One comparison: the command and JSON body sent to the bridge, and the SQL that has sqlite3 fetch
// the same data.
struct List {
    const char* command;
    std::string body;
    std::string sql;
};

// A fragment without its own braces, to be joined into a body after the filter.
const std::string kViewer = R"("viewerProfileId":"profile-master","viewerIsMaster":true)";

std::vector<List> lists() {
    // list_matters has to stay last: the memory measurement takes its body from lists().back().
    return {{"dd_list_diary", "{\"filter\":{}," + kViewer + "}", diary_sql()},
            {"ur_list_register", "{\"filter\":{}," + kViewer + "}", register_sql()},
            {"list_matters", R"({"query":{"include_all_profiles":true}})", matters_sql()}};
}

// The number changes the title from one save to the next, so a save doesn't write the value
// already there. matter-4242 exists at both sizes of the book.
std::string update_body(int n) {
    return json{{"input", {{"id", "matter-4242"}, {"title", "Sale of 4242 Main Street, take " + std::to_string(n)}}}}
        .dump();
}

// The lists, and a save during each, on a served process of the folder.
void measure_lists(const fs::path& program, const fs::path& dir, int rows, std::vector<Verdict>& goals) {
    tbbench::Served served = tbbench::serve(program, dir);
    if (served.pid <= 0 || served.port == 0) {
        std::printf("  cannot start %s --serve\n", program.c_str());
        return;
    }
    auto page = tbbench::client(served);
    // Setting and then verifying the PIN signs the master in on this served process. Each call of
    // measure_lists starts a new process and so does it again.
    const std::string pin = json{{"input", {{"pin", "4321"}}}}.dump();
    (void)page->Post("/invoke/set_master_pin", pin, "application/json");
    (void)page->Post("/invoke/verify_master_pin", pin, "application/json");
    const std::string db = (dir / "tollbrae.db").string();
    // A size other than 10,000 is labelled 100,000, so a third size would need its own text here.
    const std::string n = rows == 10000 ? "10,000" : "100,000";
    std::printf("\n== %s rows a list\n", n.c_str());
    // Shared by all the lists below, so no two saves sent in this call carry the same title.
    int take = 0;
    for (const List& l : lists()) {
        // One label covers the list and the save during it; leaving it out skips both.
        if (!tbbench::wanted(std::string(l.command) + " of " + n + " / sqlite3 -json, and update_matter during it"))
            continue;
        std::size_t bytes = 0;
        std::string peer_answer;  // read whole, as the bridge's answer is
        Paired p = tbbench::alternate(
            kRuns, [&] { return tbbench::timed_call(*page, l.command, l.body, &bytes); },
            [&] { return tbbench::run_process({"sqlite3", "-readonly", "-json", db, l.sql}, &peer_answer); });
        const std::string command = l.command;
        // The highest ratio of our time to sqlite3's that meets the goal. The diary at both sizes
        // and list_matters at 100,000 rows must be no slower (1.0); the register at both sizes and
        // list_matters at 10,000 may take a fifth longer (1.2).
        const double goal = command == "dd_list_diary" || (command == "list_matters" && rows == 100000) ? 1.0 : 1.2;
        tbbench::report_ratio(goals, std::string(l.command) + " of " + n + " / sqlite3 -json", l.command,
                              "sqlite3 -readonly -json, the same SELECTs", p, goal);
        // Milliseconds times 1,000, over the rows: a median of 50 ms for 10,000 rows prints as
        // 5.00 us a row.
        if (!p.failed)
            std::printf("    %zu kB answer (sqlite3: %zu kB), %.2f us a row\n", bytes / 1024, peer_answer.size() / 1024,
                        tbbench::spread(p.ours).median * 1000.0 / rows);
        // Sets when the save is sent: a list of 200 ms gets its save after 50 ms. If the list
        // comparison failed, 100 ms is assumed, so the save is still tried, after 25 ms.
        const double list_ms = p.failed ? 100.0 : tbbench::spread(p.ours).median;

        // A save a quarter of the way into the list, against the same save
        // alone (once the served process has settled after the list), on a
        // connection of its own (opened now: the bridge closes one left idle
        // while the lists above ran).
        auto saver = tbbench::client(served);
        Paired w = tbbench::alternate(
            kRuns,
            [&] {
                double listed = 0;
                // The list runs on its own thread and on the page's connection while this thread
                // waits and then saves on the other one. Only the save is timed for the result.
                std::thread lister([&] { listed = tbbench::timed_call(*page, l.command, l.body); });
                std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(list_ms / 4));
                const double saved = tbbench::timed_call(*saver, "update_matter", update_body(++take));
                // listed is written by the other thread, so it may be read only after the join.
                lister.join();
                // A save next to a list that failed was not measured under load, so the round
                // counts as failed.
                return listed < 0 ? -1 : saved;
            },
            [&] {
                // Settling sends a save of its own, which takes a number too, so the timed save
                // after it still changes the title.
                if (!tbbench::settle_for_saves_alone(served, *saver, update_body(++take))) return -1.0;
                return tbbench::timed_call(*saver, "update_matter", update_body(++take));
            });
        std::printf("  update_matter during %s of %s\n", l.command, n.c_str());
        // The goal is entered with -1 in place of a time, so it stays in the list at the end, and
        // the loop goes on with the next list.
        if (w.failed) {
            std::printf("    a run failed; not measured\n");
            goals.push_back({"update_matter during " + std::string(l.command) + " of " + n, -1, 20, "ms"});
            continue;
        }
        tbbench::print_spread("during the list", tbbench::spread(w.ours));
        tbbench::print_spread("alone", tbbench::spread(w.peer));
        // Judged by the slowest round, not the median: one save over 20 ms misses the goal.
        goals.push_back({"update_matter during " + std::string(l.command) + " of " + n + ", slowest",
                         tbbench::spread(w.ours).max, 20, "ms"});
    }
    // What the served process keeps after ten lists of every matter.
    const std::string all_matters = lists().back().body;
    const bool held_wanted = tbbench::wanted("--serve memory held after ten lists of " + n + " matters");
    // Also serves as the loop's condition: when this part is not wanted no list is asked for, and
    // the first failed call ends the ten.
    bool listed = held_wanted;
    for (int i = 0; i < 10 && listed; ++i) listed = tbbench::timed_call(*page, "list_matters", all_matters) >= 0;
    // Gives the process a moment to let go of what the last answer used before its memory is read.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Resident memory in kB, divided by 1,024 below for MB; -1 when the lists were not all
    // answered.
    const long held_kb = listed ? tbbench::status_kb(served.pid, "VmRSS:") : -1;
    if (held_wanted) std::printf("  memory held after ten lists of %s matters   %8.1f MB\n", n.c_str(), held_kb / 1024.0);
    // At 10,000 matters the figure is printed only; the limit of 64 MB applies to the large book.
    if (rows == 100000 && held_wanted) goals.push_back({"--serve memory held after ten lists of 100,000 matters", held_kb / 1024.0, 64, "MB"});
    page.reset();
    kill(served.pid, SIGTERM);
    // Waits until the process is really gone, so it no longer holds the database when main starts
    // the next one or writes to the folder again.
    waitpid(served.pid, nullptr, 0);
}

// 16 clients for `seconds`: eight read five tools, eight write (or idle).
struct Load {
    std::vector<double> reads;
    int errors = 0;
};
Load mixed_load(const tbbench::Served& served, bool with_writes, double seconds) {
    std::atomic<bool> stop{false};
    // One slot per client, sized before the threads start, so each thread writes to its own
    // element without a lock and the vector doesn't move under them.
    std::vector<Load> each(16);
    std::vector<std::thread> clients;
    for (int k = 0; k < 16; ++k) {
        // k is copied because the loop changes it while the threads run. The rest is held by
        // reference, which is sound because all the threads are joined before this function
        // returns.
        clients.emplace_back([&, k] {
            auto c = tbbench::client(served);
            // A fixed seed makes each client's choice of matters repeatable. Client 2 gets 15838
            // without writes and 15839 with them, so the two kinds of round draw different
            // sequences.
            std::mt19937 rng(static_cast<unsigned>(k) * 7919u + (with_writes ? 1u : 0u));
            std::uniform_int_distribution<int> matter(0, tbbench::kMatters - 1);
            const bool reader = k < 8;
            // In a round without writes the eight writers leave at once; the readers are the same
            // eight in both kinds of round.
            if (!reader && !with_writes) return;
            // The flag is looked at between calls, so a call under way when time runs out is
            // finished and counted.
            for (int i = 0; !stop; ++i) {
                const std::string id = "matter-" + std::to_string(matter(rng));
                const std::string on = json{{"matterId", id}}.dump();
                if (reader) {
                    static const char* const reads[] = {"dd_list_for_matter", "ur_list_for_matter", "sdd_list_versions",
                                                        "rot_list_versions", "cs_list_versions"};
                    // Each reader goes round the five tools in turn, so they have nearly equal
                    // shares in the percentile.
                    const double ms = tbbench::timed_call(*c, reads[i % 5], on);
                    // A failed read is counted but its time is left out, so it can't pull the p99
                    // either way.
                    if (ms < 0) ++each[k].errors;
                    else each[k].reads.push_back(ms);
                    continue;
                }
                double ms = 0;
                // Writers take turns between changing a matter, adding a deadline and adding an
                // undertaking. Their times are dropped; only a failure is kept.
                switch (i % 3) {
                    case 0:
                        ms = tbbench::timed_call(
                            *c, "update_matter",
                            json{{"input", {{"id", id}, {"internal_notes", "Rang the lender, take " + std::to_string(i)}}}}
                                .dump());
                        break;
                    case 1:
                        ms = tbbench::timed_call(
                            *c, "dd_create_deadline",
                            json{{"deadline",
                                  {{"id", ""}, {"matter_id", id}, {"title", "Chase the searches"}, {"description", ""},
                                   {"due_date", "2026-02-02"}, {"category", "general"}, {"priority", "normal"},
                                   {"status", "pending"}, {"source_type", "manual"}, {"source_tool", "manual"},
                                   {"risk_level", "medium"}, {"is_critical_path", false}, {"visibility", "internal"},
                                   {"sort_order", 0}, {"created_at", "2026-01-01T00:00:00Z"},
                                   {"updated_at", "2026-01-01T00:00:00Z"}}},
                                 {"actorProfileId", nullptr}}
                                .dump());
                        break;
                    default:
                        ms = tbbench::timed_call(
                            *c, "ur_create_undertaking",
                            json{{"undertaking",
                                  {{"id", ""}, {"matter_id", id}, {"reference_code", nullptr},
                                   {"title", "Discharge the mortgage"}, {"description", ""}, {"category", "general"},
                                   {"direction", "given"}, {"counterparty", nullptr}, {"status", "active"},
                                   {"priority", "normal"}, {"risk_level", "medium"}, {"due_date", "2026-03-01"},
                                   {"reminder_date", nullptr}, {"fulfilled_date", nullptr}, {"breach_date", nullptr},
                                   {"template_key", nullptr}, {"source_tool", "manual"}, {"source_ref", nullptr},
                                   {"notes", nullptr}, {"chase_required", false}, {"sort_order", 0},
                                   {"created_at", "2026-01-01T10:00:00Z"}, {"updated_at", "2026-01-01T10:00:00Z"}}}}
                                .dump());
                        break;
                }
                if (ms < 0) ++each[k].errors;
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    stop = true;
    // The slots may be read only once the threads that fill them have ended.
    for (auto& t : clients) t.join();
    Load all;
    for (auto& l : each) {
        all.reads.insert(all.reads.end(), l.reads.begin(), l.reads.end());
        all.errors += l.errors;
    }
    return all;
}

void measure_mixed_load(const fs::path& program, const fs::path& dir, std::vector<Verdict>& goals) {
    // A new process, so nothing the list measurements left in memory counts here.
    tbbench::Served served = tbbench::serve(program, dir);
    if (served.pid <= 0 || served.port == 0) return;
    // Adds up over both sides and all rounds, so failures in the rounds without writes count too.
    int errors = 0;
    Paired p = tbbench::alternate(
        4,
        [&] {
            Load l = mixed_load(served, true, 2.0);
            errors += l.errors;
            // Taken over the pooled reads of all the clients in the round, not averaged from one
            // figure per client.
            return tbbench::percentile(l.reads, 0.99);
        },
        [&] {
            Load l = mixed_load(served, false, 2.0);
            errors += l.errors;
            return tbbench::percentile(l.reads, 0.99);
        });
    // Stopped before the results are looked at, so the early return below leaves no process
    // running.
    kill(served.pid, SIGTERM);
    waitpid(served.pid, nullptr, 0);
    std::printf("\n== mixed load: 16 clients on 10,000 matters, five tools, 2 s a round (p99 of the tool reads)\n");
    if (p.failed) {
        std::printf("    a round failed; not measured\n");
        goals.push_back({"tool reads' p99 while 8 clients write", -1, 50, "ms"});
        return;
    }
    tbbench::print_spread("p99 while eight clients write", tbbench::spread(p.ours));
    tbbench::print_spread("p99 with no writes", tbbench::spread(p.peer));
    std::printf("    %d calls failed\n", errors);
    // The highest p99 of the four rounds is held against 50 ms, so a single bad round is enough to
    // miss the goal.
    goals.push_back({"tool reads' p99 while 8 clients write, worst round", tbbench::spread(p.ours).max, 50, "ms"});
    // With a limit of 0, one failed call misses this goal.
    goals.push_back({"calls that failed under the mixed load", static_cast<double>(errors), 0, ""});
}

}  // namespace

int main() {
    tbbench::Book* filled = tbbench::filled_book_as_found();
    if (!filled) return 1;
    auto& book = *filled;
    const fs::path program = tbbench::program_beside();
    // One deadline and one undertaking on every matter, copies of one each
    // made through the commands, and every matter's diary document.
    auto invoke = [&](const char* command, const json& args) -> std::string {
        auto a = tb::Registry::global().invoke(book.state.get(), command, args);
        if (!a || !a->ok) {
            if (fail_text.empty()) fail_text = std::string(command) + ": " + (a ? a->error_text() : "no command");
            return {};
        }
        return json::parse(a->json).value("id", "");
    };
    // The pattern row for copy_per_matter. Its id is sent empty, and the one in the answer is used
    // to find the row again.
    const std::string deadline = invoke(
        "dd_create_deadline",
        {{"deadline",
          {{"id", ""}, {"matter_id", "matter-0"}, {"title", "Completion"}, {"description", "Close the sale"},
           {"due_date", "2026-01-15"}, {"category", "general"}, {"priority", "normal"}, {"status", "pending"},
           {"source_type", "manual"}, {"source_tool", "manual"}, {"risk_level", "medium"}, {"is_critical_path", false},
           {"visibility", "internal"}, {"sort_order", 0}, {"created_at", "2026-01-01T00:00:00Z"},
           {"updated_at", "2026-01-01T00:00:00Z"}}},
         {"actorProfileId", nullptr}});
    const std::string undertaking = invoke(
        "ur_create_undertaking",
        {{"undertaking",
          {{"id", ""}, {"matter_id", "matter-0"}, {"reference_code", nullptr}, {"title", "Discharge the mortgage"},
           {"description", "On completion"}, {"category", "general"}, {"direction", "given"},
           {"counterparty", "Bank"}, {"status", "active"}, {"priority", "normal"}, {"risk_level", "medium"},
           {"due_date", "2026-03-01"}, {"reminder_date", nullptr}, {"fulfilled_date", nullptr},
           {"breach_date", nullptr}, {"template_key", nullptr}, {"source_tool", "manual"}, {"source_ref", nullptr},
           {"notes", nullptr}, {"chase_required", false}, {"sort_order", 0},
           {"created_at", "2026-01-01T10:00:00Z"}, {"updated_at", "2026-01-01T10:00:00Z"}}}});
    // Called once for the book as found and once to grow it. New matters have to be added first,
    // since the deadlines, undertakings and documents are made for the matters present at that
    // point. The document's address is cut from the title: "Sale of 12345 Quay Street" gives
    // "12345 Quay Street, Dublin 2".
    auto fill = [&](int total) {
        auto db = book.state->lock_db();
        auto& c = db.value().conn();
        // One transaction for all the rows: a commit for each would be far slower, and a failure
        // midway can be undone as a whole.
        check(c.exec_batch("BEGIN"));
        if (total > tbbench::kMatters) grow_matters(c, total);
        copy_per_matter(c, "dd_deadlines", deadline);
        copy_per_matter(c, "ur_undertakings", undertaking);
        // Every matter's diary document, with its property address.
        check(c.execute("INSERT INTO dd_matter_meta (matter_id, data_json, created_at, updated_at) SELECT m.id, "
                        "json_object('schema_version', 1, 'property', json_object('address', substr(m.title, 9) || "
                        "', Dublin 2')), m.created_at, m.updated_at FROM matters m WHERE m.deleted_at IS NULL AND NOT "
                        "EXISTS (SELECT 1 FROM dd_matter_meta x WHERE x.matter_id = m.id)"));
        check(c.exec_batch(fail_text.empty() ? "COMMIT" : "ROLLBACK"));
        // Moves the write-ahead log into the database file and empties it, so the measured process
        // doesn't start with a long log to read through. It has to follow the COMMIT, as a
        // checkpoint can't run inside the transaction.
        check(c.exec_batch("PRAGMA wal_checkpoint(TRUNCATE)"));
    };
    // Skipped when either command above failed, since there would be no row to copy.
    if (fail_text.empty()) fill(tbbench::kMatters);
    if (!fail_text.empty()) {
        std::fprintf(stderr, "cannot fill the book: %s\n", fail_text.c_str());
        return 1;
    }
    std::vector<Verdict> goals;
    // The served process has the database to itself while it is measured.
    book.state->set_session(tb::Session{});
    measure_lists(program, book.dir, tbbench::kMatters, goals);
    // Has to come before the book grows, as its figures are for 10,000 matters. The deadlines and
    // undertakings it adds stay in the folder, so the larger lists hold somewhat more than one row
    // a matter.
    if (tbbench::wanted("tool reads' p99 while 8 clients write")) measure_mixed_load(program, book.dir, goals);
    fill(100000);
    if (!fail_text.empty()) {
        std::fprintf(stderr, "cannot grow the book: %s\n", fail_text.c_str());
        return 1;
    }
    measure_lists(program, book.dir, 100000, goals);
    // The goals are only printed: a missed one doesn't change the exit status.
    tbbench::print_goals(goals);
    // Lets go of this process's hold on the book before its folder is deleted.
    book.state.reset();
    std::error_code ec;
    // Setting TB_BENCH_KEEP, to any value, leaves the filled folder in place for a closer look.
    if (!std::getenv("TB_BENCH_KEEP")) fs::remove_all(book.dir, ec);
    return 0;
}
