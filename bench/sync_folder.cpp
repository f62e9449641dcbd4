// The folder sync at firm scale, over the bridge of served processes
// (`tollbrae --serve`), 1,000 pending matters among 10,000, each with a
// deadline of the diary so that its file carries a tool's work:
//   - `trigger_sync` pushing the 1,000 matters into the folder, against a
//     short Python script doing the same work: reading the pending changes,
//     the matters and their tools' rows, judging each against the file
//     already there, writing the files the same safe way (a part file,
//     fsync, rename), marking the changes delivered, and reading back every
//     matter file the folder holds against the local rows (a run's import
//     half, which here finds nothing newer);
//   - another installation's `trigger_sync` importing those 1,000 files (each
//     newer than its copy), against Python reading the same files and making
//     the same SQL writes with its sqlite3 module, in one transaction;
//   - an `update_matter` sent a quarter of the way into the push, against the
//     same save alone.
// Both sides of each comparison run alternately, round by round, on the same
// work; each side's median, minimum and maximum are printed, the goals last
// with "met" or "NOT met".

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/dispatch.hpp"
#include "support/matter_book.hpp"
#include "support/served.hpp"
#include "support/set_up.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using tbbench::Paired;
using tbbench::Verdict;

constexpr int kRuns = 5;
constexpr int kPushed = 1000;

std::string& fail_text = tbbench::first_failure();
using tbbench::check;

// The push as a short Python script: argv database, folder.
constexpr const char* kPythonPush = R"PY(
import json, os, sqlite3, sys
sys.stderr = sys.stdout
db, folder = sys.argv[1], sys.argv[2]
con = sqlite3.connect(db, timeout=5)
con.row_factory = sqlite3.Row
tables = [r[0] for r in con.execute("SELECT name FROM sqlite_master WHERE type='table' AND name LIKE 'dd\\_%' ESCAPE '\\'")]
tables = [t for t in tables if any(c[1] == 'matter_id' for c in con.execute(f'PRAGMA table_info("{t}")'))]
pending = con.execute("SELECT id, entity_type, entity_id, operation FROM sync_outbox WHERE status='pending' ORDER BY created_at").fetchall()
data = os.path.join(folder, 'qbr-data', 'matter')
os.makedirs(data, exist_ok=True)
stamp = '2026-01-01T00:00:00Z'
done = []
for e in pending:
    m = con.execute("SELECT * FROM matters WHERE id=? AND deleted_at IS NULL", (e['entity_id'],)).fetchone()
    if m is None:
        continue
    payload = dict(m)
    payload['attached_tool_ids'] = [r[0] for r in con.execute("SELECT tool_id FROM matter_attached_tools WHERE matter_id=? AND detached_at IS NULL ORDER BY attached_at, rowid", (m['id'],))]
    work = {}
    for t in tables:
        rows = [dict(r) for r in con.execute(f'SELECT * FROM "{t}" WHERE matter_id=? ORDER BY rowid', (m['id'],))]
        if rows:
            work[t] = rows
    doc = {'entity_id': m['id'], 'entity_type': 'matter', 'mirrored_at': stamp, 'operation': e['operation'],
           'payload': payload, 'tools': {'deadline-diary': {'matter_id': m['id'], 'tables': work}} if work else {}}
    target = os.path.join(data, m['id'] + '.json')
    if os.path.exists(target):
        with open(target) as f:
            there = json.load(f)
        if there['payload']['sync_version'] > m['sync_version']:
            done.append(e['id'])
            continue
    with open(target + '.part', 'w') as f:
        f.write(json.dumps(doc, sort_keys=True, indent=2))
        f.flush()
        os.fsync(f.fileno())
    os.replace(target + '.part', target)
    done.append(e['id'])
with con:
    con.executemany("UPDATE sync_outbox SET status='processed', processed_at=? WHERE id=? AND status='pending'", [(stamp, i) for i in done])
for name in sorted(os.listdir(data)):
    if name.endswith('.json'):
        with open(os.path.join(data, name)) as f:
            there = json.load(f)
        local = con.execute("SELECT sync_version FROM matters WHERE id=?", (there['entity_id'],)).fetchone()
        newer = local is None or there['payload']['sync_version'] > local[0]
)PY";

// The import as a short Python script: argv database, folder (the push's).
constexpr const char* kPythonImport = R"PY(
import json, os, sqlite3, sys
sys.stderr = sys.stdout
db, folder = sys.argv[1], sys.argv[2]
con = sqlite3.connect(db, timeout=5)
data = os.path.join(folder, 'qbr-data', 'matter')
cols = ['id', 'title', 'reference', 'client_name', 'client_id', 'primary_tool_id', 'status', 'created_at', 'updated_at',
        'deleted_at', 'sync_version', 'profile_id', 'matter_type', 'stage', 'case_profile_json', 'key_dates_json',
        'internal_notes']
upsert = ('INSERT INTO matters (' + ', '.join(cols) + ') VALUES (' + ', '.join('?' * len(cols)) +
          ') ON CONFLICT(id) DO UPDATE SET ' + ', '.join(c + ' = excluded.' + c for c in cols[1:]))
with con:
    for name in sorted(os.listdir(data)):
        if not name.endswith('.json'):
            continue
        with open(os.path.join(data, name)) as f:
            doc = json.load(f)
        m = doc['payload']
        local = con.execute("SELECT sync_version FROM matters WHERE id=?", (m['id'],)).fetchone()
        if local is not None and local[0] >= m['sync_version']:
            continue
        row = dict(m)
        row['case_profile_json'] = json.dumps(m.get('case_profile'))
        row['key_dates_json'] = json.dumps(m.get('key_dates'))
        con.execute(upsert, [row.get(c) for c in cols])
        for tool_id, text in doc.get('tools', {}).items():
            work = json.loads(text) if isinstance(text, str) else text
            for table, rows in work.get('tables', {}).items():
                for r in rows:
                    names = list(r)
                    con.execute(f'INSERT INTO "{table}" (' + ', '.join(names) + ') VALUES (' + ', '.join('?' * len(names)) +
                                ') ON CONFLICT DO UPDATE SET ' + ', '.join(n + ' = excluded.' + n for n in names),
                                [json.dumps(v) if isinstance(v, (dict, list)) else v for v in r.values()])
            if work.get('summary_json') is not None:
                con.execute("INSERT INTO matter_tool_data (id, matter_id, tool_id, data_json, created_at, updated_at) "
                            "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT DO UPDATE SET data_json = excluded.data_json",
                            (m['id'] + tool_id, m['id'], tool_id, work['summary_json'], m['updated_at'], m['updated_at']))
)PY";

fs::path write_script(const fs::path& dir, const char* name, const char* text) {
    const fs::path p = dir / name;
    std::ofstream(p) << text;
    return p;
}

// Cloud sync on, to `folder`, behind the commands' backs.
void sync_to(tb::db::Connection& c, const fs::path& folder) {
    check(c.execute("UPDATE settings SET data_json = json_set(data_json, '$.cloud_sync_enabled', json('true'), "
                    "'$.sync.folder_path', ?1) WHERE id = 'default'",
                    folder.string()));
}

// The first `kPushed` matters, changed and waiting to go out again.
void queue_push(tb::db::Connection& c) {
    check(c.exec_batch("BEGIN"));
    check(c.execute("DELETE FROM sync_outbox"));
    check(c.execute("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?1) "
                    "INSERT INTO sync_outbox (id, entity_type, entity_id, operation, payload_json, status, created_at) "
                    "SELECT 'bench-' || i, 'matter', 'matter-' || i, 'update', NULL, 'pending', "
                    "printf('2026-01-01T00:00:%02d.%06dZ', i / 1000000, i % 1000000) FROM n",
                    kPushed));
    check(c.exec_batch(fail_text.empty() ? "COMMIT" : "ROLLBACK"));
}

// One deadline on each of the pushed matters: a copy of `id` for each.
void add_deadlines(tb::db::Connection& c, const std::string& id) {
    std::string cols, select;
    check(c.query("SELECT name FROM pragma_table_info('dd_deadlines')", [&](const tb::db::Row& row) {
        const std::string name = row.text(0);
        cols += (cols.empty() ? "" : ", ") + name;
        select += select.empty() ? "" : ", ";
        if (name == "id") select += "'dd-' || m.id";
        else if (name == "matter_id") select += "m.id";
        else select += "t." + name;
    }));
    check(c.execute("INSERT INTO dd_deadlines (" + cols + ") SELECT " + select +
                        " FROM dd_deadlines t JOIN matters m ON CAST(substr(m.id, 8) AS INTEGER) < ?2 AND m.id LIKE "
                        "'matter-%' WHERE t.id = ?1 AND NOT EXISTS (SELECT 1 FROM dd_deadlines x WHERE x.matter_id = m.id)",
                    id, kPushed));
}

std::string update_body(int n) {
    return json{{"input", {{"id", "matter-4242"}, {"title", "Sale of 4242 Main Street, take " + std::to_string(n)}}}}
        .dump();
}

}  // namespace

int main() {
    tbbench::Book* filled = tbbench::filled_book_as_found();
    if (!filled) return 1;
    auto& book = *filled;
    const fs::path program = tbbench::program_beside();
    // The sync folders and the other installation beside the book, not in
    // it: a sync folder inside the program's data folder is refused.
    const fs::path work = fs::temp_directory_path() / ("tb-bench-sync-" + tb::db::new_uuid_v4());
    const fs::path ours_folder = work / "ours", peer_folder = work / "python";
    fs::create_directories(ours_folder);
    fs::create_directories(peer_folder);
    const fs::path push_py = write_script(work, "push.py", kPythonPush);
    const fs::path import_py = write_script(work, "import.py", kPythonImport);

    // A deadline made through the command, copied onto each pushed matter.
    const json made = tbbench::invoke(
        *book.state, "dd_create_deadline",
        {{"deadline",
          {{"id", ""}, {"matter_id", "matter-0"}, {"title", "Completion"}, {"description", "Close the sale"},
           {"due_date", "2026-01-15"}, {"category", "general"}, {"priority", "normal"}, {"status", "pending"},
           {"source_type", "manual"}, {"source_tool", "manual"}, {"risk_level", "medium"}, {"is_critical_path", false},
           {"visibility", "internal"}, {"sort_order", 0}, {"created_at", "2026-01-01T00:00:00Z"},
           {"updated_at", "2026-01-01T00:00:00Z"}}},
         {"actorProfileId", nullptr}});
    if (!made.is_object()) {
        std::fprintf(stderr, "cannot make a deadline: %s\n", fail_text.c_str());
        return 1;
    }
    {
        auto db = book.state->lock_db();
        auto& c = db.value().conn();
        add_deadlines(c, made.value("id", ""));
        sync_to(c, ours_folder);
        queue_push(c);
        check(c.exec_batch("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    // The receiving installation, set up as the program sets one up.
    const fs::path other_dir = work / "other";
    {
        auto other = tb::setup_hook(other_dir, std::make_shared<tb::EventBus>());
        if (!check(other)) {
            std::fprintf(stderr, "cannot set up the other installation: %s\n", fail_text.c_str());
            return 1;
        }
        auto db = other.value()->lock_db();
        sync_to(db.value().conn(), ours_folder);
    }
    if (!fail_text.empty()) {
        std::fprintf(stderr, "cannot set up the push: %s\n", fail_text.c_str());
        return 1;
    }
    book.state->set_session(tb::Session{});

    std::vector<Verdict> goals;
    tbbench::Served served = tbbench::serve(program, book.dir);
    if (served.pid <= 0 || served.port == 0) {
        std::printf("  cannot start %s --serve\n", program.c_str());
        return 1;
    }
    auto page = tbbench::client(served);
    const std::string pin = json{{"input", {{"pin", "4321"}}}}.dump();
    (void)page->Post("/invoke/set_master_pin", pin, "application/json");
    (void)page->Post("/invoke/verify_master_pin", pin, "application/json");
    const std::string db_file = (book.dir / "tollbrae.db").string();
    auto requeue = [&] {
        auto db = book.state->lock_db();
        queue_push(db.value().conn());
        return fail_text.empty();
    };
    // Each call on a connection of its own: the bridge closes one left idle
    // while the other side ran.
    auto call = [&](const tbbench::Served& s, const char* command, const std::string& body) {
        return tbbench::timed_call(*tbbench::client(s), command, body);
    };
    // A Python side that fails shows why (its traceback, on its output).
    auto python = [](std::vector<std::string> args) {
        args.insert(args.begin(), "python3");
        std::string said;
        const double ms = tbbench::run_process(args, &said);
        if (ms < 0) std::fprintf(stderr, "[bench] %s failed: %.2000s\n", args[1].c_str(), said.c_str());
        return ms;
    };
    auto push_ours = [&] { return requeue() ? call(served, "trigger_sync", "{}") : -1; };

    const std::string push_goal = "trigger_sync push of 1,000 matters / Python writing the same files";
    const std::string save_goal = "update_matter during a push of 1,000 matters, slowest";
    double push_ms = 200.0;
    if (tbbench::wanted(push_goal)) {
        std::printf("\n== a push of %d matters\n", kPushed);
        Paired push = tbbench::alternate(kRuns, push_ours, [&] {
            return requeue() ? python({push_py.string(), db_file, peer_folder.string()}) : -1;
        });
        tbbench::report_ratio(goals, push_goal, "trigger_sync", "python3 + sqlite3", push, 2.0);
        if (!push.failed) push_ms = tbbench::spread(push.ours).median;
    } else {
        // The import still takes the files of a push.
        push_ms = push_ours();
        if (push_ms < 0) {
            std::fprintf(stderr, "[bench] the push failed: %s\n", fail_text.c_str());
            return 1;
        }
    }

    if (tbbench::wanted(save_goal)) {
        // A save a quarter of the way into the push, against the same save alone
        // (sent once the served process has settled after the push).
        int take = 0;
        Paired w = tbbench::alternate(
            kRuns,
            [&] {
                if (!requeue()) return -1.0;
                double pushed = 0;
                auto saver = tbbench::client(served);
                std::thread pusher([&] { pushed = call(served, "trigger_sync", "{}"); });
                std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(push_ms / 4));
                const double saved = tbbench::timed_call(*saver, "update_matter", update_body(++take));
                pusher.join();
                return pushed < 0 ? -1 : saved;
            },
            [&] {
                // On a connection of its own, as the save during.
                if (!tbbench::settle_for_saves_alone(served, *tbbench::client(served), update_body(++take))) return -1.0;
                return tbbench::timed_call(*tbbench::client(served), "update_matter", update_body(++take));
            });
        std::printf("  update_matter during the push of %d matters\n", kPushed);
        if (w.failed) {
            std::printf("    a run failed; not measured\n");
            goals.push_back({save_goal, -1, 20, "ms"});
            goals.push_back({"update_matter during a push, slowest / alone (median)", -1, 5, "x"});
        } else {
            const auto during = tbbench::spread(w.ours), alone = tbbench::spread(w.peer);
            tbbench::print_spread("during the push", during);
            tbbench::print_spread("alone", alone);
            goals.push_back({save_goal, during.max, 20, "ms"});
            goals.push_back({"update_matter during a push, slowest / alone (median)",
                             alone.median > 0 ? during.max / alone.median : -1, 5, "x"});
        }
    }
    page.reset();
    tbbench::stop(served);

    // The other installation takes the pushed files, each newer than its copy.
    std::printf("\n== an import of %d matters\n", kPushed);
    tbbench::Served other = tbbench::serve(program, other_dir);
    if (other.pid <= 0 || other.port == 0) {
        std::printf("  cannot start %s --serve\n", program.c_str());
        return 1;
    }
    const std::string other_db = (other_dir / "tollbrae.db").string();
    // Before each round, the other installation's copies are older than the
    // folder's and unchanged since they were last exchanged with it (the base
    // at the same version), as when another installation has edited every
    // one of them: both sides take all 1,000. With the local version alone
    // lowered, the base would tell a change made here, which the import
    // rightly keeps, and it would take nothing.
    auto older = [&] {
        auto c = tb::db::Connection::open(other_db);
        return check(c) && check(c.value()->execute("UPDATE matters SET sync_version = 0")) &&
               check(c.value()->execute("UPDATE sync_exchanged_matters SET sync_version = 0"));
    };
    // A round of ours counts only when it took every matter.
    auto import_ours = [&] {
        if (!older()) return -1.0;
        auto c = tbbench::client(other);
        const auto t = tbbench::Clock::now();
        auto r = c->Post("/invoke/trigger_sync", "{}", "application/json");
        const double ms = tbbench::ms_since(t);
        if (!r || r->status != 200) {
            std::fprintf(stderr, "[bench] trigger_sync: %s\n", r ? r->body.substr(0, 200).c_str() : "no answer");
            return -1.0;
        }
        const json answer = json::parse(r->body, nullptr, false);
        const json summary = answer.is_object() ? answer.value("last_import_summary", json()) : json();
        const int took = summary.is_object() ? summary.value("matters_imported", -1) : -1;
        if (took != kPushed) {
            std::fprintf(stderr, "[bench] the import took %d of %d matters: %.300s\n", took, kPushed, r->body.c_str());
            return -1.0;
        }
        return ms;
    };
    const std::string import_goal = "trigger_sync import of 1,000 matters / Python reading them (sqlite3 writes)";
    if (tbbench::wanted(import_goal)) {
        Paired imported = tbbench::alternate(kRuns, import_ours, [&] {
            return older() ? python({import_py.string(), other_db, ours_folder.string()}) : -1;
        });
        tbbench::report_ratio(goals, import_goal, "trigger_sync", "python3 + sqlite3", imported, 1.5);
        // Each round's two sides ran one after the other: the slowest round's
        // ratio holds the goal too.
        double worst = imported.failed ? -1 : 0;
        for (std::size_t i = 0; !imported.failed && i < imported.ours.size(); ++i) {
            const double r = imported.peer[i] > 0 ? imported.ours[i] / imported.peer[i] : -1;
            std::printf("    round %zu: %9.3f ms against %9.3f ms, ratio %.2f\n", i + 1, imported.ours[i],
                        imported.peer[i], r);
            worst = r < 0 || worst < 0 ? -1 : std::max(worst, r);
        }
        goals.push_back({"trigger_sync import of 1,000 matters / Python, slowest round", worst, 1.5, "x"});
    }
    tbbench::stop(other);
    if (!fail_text.empty()) std::fprintf(stderr, "[bench] %s\n", fail_text.c_str());

    tbbench::print_goals(goals);
    book.state.reset();
    std::error_code ec;
    if (!std::getenv("TB_BENCH_KEEP")) {
        fs::remove_all(book.dir, ec);
        fs::remove_all(work, ec);
    }
    return 0;
}
