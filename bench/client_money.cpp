// The client-money and billing paths at firm scale, over the bridge of a
// served process (`tollbrae --serve`, the master signed in), on the book of
// 10,000 matters with 100,000 ledger entries in the client account (most of
// them matched to the bank's lines of earlier statements):
//   - the firm ledger (`ca_list_ledger`, the newest 500 with their running
//     balance) against the sqlite3 command-line tool running the same
//     statements (`sqlite3 -readonly -json`), read whole through a pipe;
//   - a reconciliation of the account (`ca_start_reconciliation`) against
//     sqlite3 running its statements, the writing of the same row included
//     (the period's one draft, brought up to date);
//   - an invoice run of 100 matters (`trb_generate_invoices`, five time
//     entries and a disbursement each) against a short Python script
//     (python3 and its sqlite3 module) reading and writing the same rows;
//   - a save (`update_matter`) sent during a reconciliation, during the
//     matching of a new statement (`ca_auto_reconcile_import`), during a
//     ledger list, during an invoice run and, last, during a reconciliation
//     of the 100,000 entries with none of them matched to a statement line
//     (every one on its outstanding list), against the same saves alone;
//   - the served process's peak memory (VmHWM) after ten ledger lists.
// Every pairing runs its two sides alternately, round by round; each side's
// median, minimum and maximum are printed, the goals last with "met" or
// "NOT met".
#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "db/app_meta.hpp"
#include "support/ledger_entries.hpp"
#include "support/matter_book.hpp"
#include "support/saves_during.hpp"
#include "support/served.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using tbbench::Paired;
using tbbench::Verdict;
using tbbench::check;

constexpr int kRuns = 7;
constexpr int kEntries = 100000;
constexpr int kOutstanding = 1000;  // the newest entries, not yet on a statement
constexpr int kLinesPerStatement = 40;
constexpr int kInvoiceMatters = 100;
// The reconciliation of the whole book runs for about a second: saves sent
// one after another would number thousands a round, far more than a page
// sends, and would themselves fill the log the disk must flush; a save
// every 10 ms is still far more than a fee earner makes.
constexpr std::chrono::milliseconds kLongCommandSavePause{10};
// A page's autosave, beside a reconciliation started again and again.
constexpr std::chrono::milliseconds kRestartSavePause{50};

std::string& fail_text = tbbench::first_failure();

std::string q(const std::string& text) {  // an SQL text literal
    std::string out = "'";
    for (char ch : text) out += ch == '\'' ? std::string("''") : std::string(1, ch);
    return out + "'";
}

// The ledger: entry i on matter i % 10,000, dated over two years, each
// amount its own (a statement line finds exactly one), every third a
// payment, every 97th void; all but the newest matched to a bank line.
void fill_ledger(tb::db::Connection& c, const std::string& account) {
    const std::string n = std::to_string(kEntries);
    check(c.execute(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " + n +
        ") INSERT INTO ca_transactions (id, matter_id, bank_account_id, transaction_date, transaction_type, category, "
        "direction, amount_cents, net_amount_cents, description, reference, payee_payer, status, source_type, "
        "sort_order, created_at, updated_at) SELECT 'tx-' || i, 'matter-' || (i % " +
        std::to_string(tbbench::kMatters) +
        "), ?1, date('2024-01-01', '+' || (i * 730 / " + n +
        ") || ' days'), CASE WHEN i % 3 = 0 THEN 'payment' ELSE 'receipt' END, 'client_money', CASE WHEN i % 3 = 0 "
        "THEN 'debit' ELSE 'credit' END, 10000 + i, 10000 + i, 'Entry ' || i || ' for the matter', 'REF-' || i, "
        "'Payer ' || (i % 500), CASE WHEN i % 97 = 0 THEN 'void' ELSE 'cleared' END, 'manual', 0, "
        "'2026-01-01T09:00:00Z', '2026-01-01T09:00:00Z' FROM n",
        account));
    check(c.execute("INSERT INTO ca_bank_imports (id, bank_account_id, import_date, import_format, status, row_count, "
                    "created_at, updated_at) VALUES ('history', ?1, '2026-01-01T09:00:00Z', 'csv', 'matched', ?2, "
                    "'2026-01-01T09:00:00Z', '2026-01-01T09:00:00Z')",
                    account, static_cast<long long>(kEntries - kOutstanding)));
    check(c.execute(
        "INSERT INTO ca_bank_statement_lines (id, import_id, bank_account_id, line_date, description, reference, "
        "amount_cents, direction, match_status, matched_transaction_id, match_confidence, match_reason, created_at, "
        "updated_at) SELECT 'line-' || substr(id, 4), 'history', bank_account_id, transaction_date, description, "
        "reference, amount_cents, direction, 'matched', id, 100, 'Amount match (0c diff), date/reference', "
        "created_at, updated_at FROM ca_transactions WHERE bank_account_id = ?1 AND status <> 'void' AND "
        "CAST(substr(id, 4) AS INTEGER) < ?2",
        account, static_cast<long long>(kEntries - kOutstanding)));
    check(c.execute("UPDATE ca_transactions SET bank_statement_line_id = 'line-' || substr(id, 4), status = "
                    "'reconciled' WHERE bank_account_id = ?1 AND status <> 'void' AND CAST(substr(id, 4) AS INTEGER) "
                    "< ?2",
                    account, static_cast<long long>(kEntries - kOutstanding)));
}

// The firm ledger's statements as the command runs them for the master.
std::string ledger_sql() {
    return "SELECT * FROM ca_settings WHERE id = 'default';\n"
           "SELECT COALESCE(SUM(t.balance_cents), 0) FROM (SELECT NULLIF(ledger_matter, '') AS matter_id, "
           "bank_account_id, status, category, balance_cents FROM ca_ledger_balances) t WHERE 1;\n"
           "SELECT t.id, t.matter_id, t.bank_account_id, t.transaction_date, t.value_date, t.transaction_type, "
           "t.category, t.direction, t.amount_cents, t.vat_amount_cents, t.net_amount_cents, t.description, "
           "t.reference, t.payee_payer, t.status, t.source_type, t.source_tool, t.source_ref, t.source_key, "
           "t.reconciliation_id, t.bank_statement_line_id, t.matched_transaction_id, t.assigned_profile_id, t.notes, "
           "t.sort_order, t.created_at, t.updated_at, m.id IS NOT NULL, m.title, m.reference, m.profile_id, "
           "m.client_name, CASE WHEN t.status = 'void' THEN 0 WHEN t.direction = 'debit' THEN -t.amount_cents ELSE "
           "t.amount_cents END FROM ca_transactions t LEFT JOIN matters m ON m.id = t.matter_id WHERE t.deleted_at "
           "IS NULL AND t.source_type <> 'suggested' ORDER BY t.transaction_date DESC, t.sort_order DESC, "
           "t.created_at DESC, t.id DESC LIMIT 500;";
}

// A reconciliation's statements, its row as the command stored it: the
// period's draft, brought up to date, its list written whole in one statement.
std::string reconciliation_sql(const std::string& account, const std::string& end, const json& stored) {
    return "SELECT * FROM ca_bank_accounts WHERE deleted_at IS NULL ORDER BY sort_order, name;\n"
           "SELECT id, line_date, description, amount_cents, direction, match_status, matched_transaction_id FROM "
           "ca_bank_statement_lines WHERE bank_account_id = " + q(account) + " AND deleted_at IS NULL ORDER BY rowid;\n"
           "SELECT id, transaction_date, description, amount_cents, direction, bank_statement_line_id, sort_order, "
           "created_at FROM ca_transactions WHERE bank_account_id = " + q(account) +
           " AND deleted_at IS NULL AND source_type <> 'suggested' AND status <> 'void' AND transaction_date = "
           "date(transaction_date) AND transaction_date <= " + q(end) + ";\n"
           "SELECT * FROM ca_bank_accounts WHERE deleted_at IS NULL ORDER BY sort_order, name;\n"
           "INSERT INTO ca_reconciliations (id, bank_account_id, period_start, period_end, statement_balance_cents, "
           "ledger_balance_cents, difference_cents, status, outstanding_items_json, created_at, updated_at) VALUES "
           "(lower(hex(randomblob(16))), " + q(account) + ", '2025-12-01', " + q(end) + ", " +
           std::to_string(stored.value("statement_balance_cents", 0LL)) + ", " +
           std::to_string(stored.value("ledger_balance_cents", 0LL)) + ", " +
           std::to_string(stored.value("difference_cents", 0LL)) + ", 'draft', " +
           q(stored.value("outstanding_items_json", std::string("[]"))) +
           ", strftime('%Y-%m-%dT%H:%M:%fZ'), strftime('%Y-%m-%dT%H:%M:%fZ')) ON CONFLICT (bank_account_id, "
           "period_start, period_end) WHERE status = 'draft' AND deleted_at IS NULL DO UPDATE SET "
           "statement_balance_cents = excluded.statement_balance_cents, ledger_balance_cents = "
           "excluded.ledger_balance_cents, difference_cents = excluded.difference_cents, outstanding_items_json = "
           "excluded.outstanding_items_json, updated_at = excluded.updated_at;";
}

// The Python side of the invoice run: per matter, the settings, the rows
// named, the totals with VAT, the invoice, the rows marked billed, the audit
// row and the matter's stamp; the counter once per ten, one transaction each.
const char* const kPythonRun = R"PY(import json, sqlite3, sys, uuid, datetime
db, plan = sys.argv[1], json.load(open(sys.argv[2]))
c = sqlite3.connect(db, isolation_level=None)
c.execute("PRAGMA journal_mode=WAL"); c.execute("PRAGMA synchronous=NORMAL"); c.execute("PRAGMA foreign_keys=ON")
now = lambda: datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%S.%fZ")
def vat(cents, rate):
    v = cents * rate / 100.0
    return int(v + 0.5) if v >= 0 else -int(-v + 0.5)
for start in range(0, len(plan), 10):
    c.execute("BEGIN IMMEDIATE")
    prefix, seq, rate = c.execute("SELECT invoice_prefix, invoice_next_sequence, default_vat_rate FROM trb_settings").fetchone()
    for p in plan[start:start + 10]:
        m, ids, ds = p["matter_id"], json.dumps(p["time_entry_ids"]), json.dumps(p["disbursement_ids"])
        c.execute("SELECT id FROM matters WHERE id = ? AND deleted_at IS NULL", (m,)).fetchone()
        rows = c.execute("SELECT id, amount_cents, description, billed FROM trb_time_entries WHERE matter_id = ? AND deleted_at IS NULL AND id IN (SELECT value FROM json_each(?)) ORDER BY entry_date, created_at, id", (m, ids)).fetchall()
        dis = c.execute("SELECT id, amount_cents, vat_applicable, billed FROM trb_disbursements WHERE matter_id = ? AND deleted_at IS NULL AND id IN (SELECT value FROM json_each(?))", (m, ds)).fetchall()
        over = c.execute("SELECT vat_rate_override FROM trb_matter_billing WHERE matter_id = ?", (m,)).fetchone()
        fees = sum(r[1] for r in rows); dsum = sum(d[1] for d in dis)
        v = vat(fees, over[0] if over and over[0] is not None else rate)
        inv, at = str(uuid.uuid4()), now()
        number = "%s-%d-%04d" % (prefix, datetime.date.today().year, seq); seq += 1
        c.execute("INSERT INTO trb_invoices (id, matter_id, invoice_number, invoice_type, status, net_fees_cents, disbursements_cents, vat_cents, gross_cents, narrative_mode, narrative_text, time_entry_ids_json, disbursement_ids_json, actor_profile_id, created_at, updated_at) VALUES (?, ?, ?, 'standard', 'draft', ?, ?, ?, ?, 'detailed', ?, ?, ?, 'profile-master', ?, ?)",
                  (inv, m, number, fees, dsum, v, fees + dsum + v, "\n".join(r[2] for r in rows), ids, ds, at, at))
        c.execute("UPDATE trb_time_entries SET billed = 1, invoice_id = ?, updated_at = ? WHERE id IN (SELECT value FROM json_each(?))", (inv, at, ids))
        c.execute("UPDATE trb_disbursements SET billed = 1, invoice_id = ?, updated_at = ? WHERE id IN (SELECT value FROM json_each(?))", (inv, at, ds))
        c.execute("SELECT * FROM trb_invoices WHERE id = ?", (inv,)).fetchone()
        c.execute("INSERT INTO trb_audit_log (id, matter_id, invoice_id, action, actor_profile_id, details_json, created_at) VALUES (?, ?, ?, 'invoice_generated', 'profile-master', ?, ?)",
                  (str(uuid.uuid4()), m, inv, json.dumps({"invoice_number": number, "status": "draft", "gross_cents": fees + dsum + v}), at))
        c.execute("UPDATE matters SET updated_at = ? WHERE id = ?", (at, m))
    c.execute("UPDATE trb_settings SET invoice_next_sequence = ?, updated_at = ?", (seq, now()))
    c.execute("COMMIT")
)PY";

// Fresh unbilled work on `count` matters from `first`: five time entries and
// a disbursement each, under `tag`; answers the run's draft inputs.
json new_billable_work(tb::db::Connection& c, const std::string& staff, int first, int count, const std::string& tag) {
    json inputs = json::array();
    check(c.exec_batch("BEGIN"));
    for (int m = first; m < first + count && fail_text.empty(); ++m) {
        const std::string matter = "matter-" + std::to_string(m);
        json entries = json::array();
        for (int k = 0; k < 5; ++k) {
            const std::string id = tag + "-" + std::to_string(m) + "-" + std::to_string(k);
            check(c.execute("INSERT INTO trb_time_entries (id, matter_id, staff_id, entry_date, duration_minutes, "
                            "description, category, billable, hourly_rate_cents, amount_cents, source, created_at, "
                            "updated_at) VALUES (?1, ?2, ?3, '2026-01-12', 30, ?4, 'general', 1, 25000, ?5, 'manual', "
                            "'2026-01-12T10:00:00Z', '2026-01-12T10:00:00Z')",
                            id, matter, staff, "Attendance on the client, item " + std::to_string(k),
                            static_cast<long long>(12500 + k * 100)));
            entries.push_back(id);
        }
        const std::string d = tag + "-" + std::to_string(m) + "-d";
        check(c.execute("INSERT INTO trb_disbursements (id, matter_id, description, amount_cents, vat_applicable, "
                        "disbursement_date, created_at, updated_at) VALUES (?1, ?2, 'Land Registry fee', 4000, 0, "
                        "'2026-01-12', '2026-01-12T10:00:00Z', '2026-01-12T10:00:00Z')",
                        d, matter));
        inputs.push_back({{"matter_id", matter}, {"invoice_type", "standard"}, {"narrative_mode", "detailed"},
                          {"billing_period_from", nullptr}, {"billing_period_to", nullptr},
                          {"time_entry_ids", entries}, {"disbursement_ids", {d}}, {"template_id", nullptr},
                          {"actor_profile_id", "profile-master"}});
    }
    check(c.exec_batch(fail_text.empty() ? "COMMIT" : "ROLLBACK"));
    return inputs;
}


// A statement of new lines for `count` of the entries not yet on one, from
// entry `first` on, as the bank's CSV gives them.
std::string statement_csv(int first, int count, int round) {
    std::string csv = "Date,Description,Amount,Reference\n";
    for (int i = first; i < first + count; ++i) {
        const int day = i * 730 / kEntries;
        const auto date = std::chrono::sys_days{std::chrono::year{2024} / 1 / 1} + std::chrono::days{day};
        const std::chrono::year_month_day ymd{date};
        char text[16];
        std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                      static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
        const long long cents = 10000 + i;
        csv += std::string(text) + ",Statement " + std::to_string(round) + " line " + std::to_string(i) + "," +
               (i % 3 == 0 ? "-" : "") + std::to_string(cents / 100) + "." + (cents % 100 < 10 ? "0" : "") +
               std::to_string(cents % 100) + ",\n";
    }
    return csv;
}

}  // namespace

int main() {
    tbbench::Book* filled = tbbench::filled_book_as_found();
    if (!filled) return 1;
    auto& book = *filled;
    const fs::path program = tbbench::program_beside();
    const fs::path db_file = tbbench::database_file();
    std::string account, staff;
    {
        auto db = book.state->lock_db();
        auto& c = db.value().conn();
        auto a = c.scalar_text(tbbench::kClientBankAccountSql);
        auto s = c.scalar_text("SELECT id FROM trb_staff_members WHERE profile_id = 'profile-master' LIMIT 1");
        if (!check(a) || !check(s) || !a.value() || !s.value()) {
            std::fprintf(stderr, "cannot set up: no client bank account or fee earner (%s)\n", fail_text.c_str());
            return 1;
        }
        account = *a.value();
        staff = *s.value();
    }
    // The bench's own connection for the work each round sets up; the
    // served process has the database otherwise.
    auto setup = tbbench::fill_and_let_go(book, "the ledger", [&](tb::db::Connection& c) { fill_ledger(c, account); });
    if (!setup) return 1;
    tb::db::Connection& work = *setup;
    const fs::path python_script = book.dir / "invoice_run.py";
    std::ofstream(python_script) << kPythonRun;

    std::vector<Verdict> goals;
    tbbench::Served served = tbbench::serve(program, book.dir);
    if (served.pid <= 0 || served.port == 0) {
        std::fprintf(stderr, "cannot start %s --serve\n", program.c_str());
        return 1;
    }
    auto page = tbbench::client(served);
    page->set_read_timeout(600);
    const std::string pin = json{{"input", {{"pin", "4321"}}}}.dump();
    (void)page->Post("/invoke/set_master_pin", pin, "application/json");
    (void)page->Post("/invoke/verify_master_pin", pin, "application/json");
    int take = 0;
    const auto save = [&] {
        return json{{"input", {{"id", "matter-4242"}, {"internal_notes", "Rang the bank, take " + std::to_string(++take)}}}}
            .dump();
    };

    std::printf("== client money at %d ledger entries, %d matters\n", kEntries, tbbench::kMatters);
    // The firm ledger against sqlite3 of its statements.
    const std::string ledger_body =
        R"({"filter":{"matter_id":null,"bank_account_id":null,"status":null,"category":null,"date_from":null,)"
        R"("date_to":null,"search":null,"unallocated_only":false},"viewerProfileId":"profile-master","viewerIsMaster":true})";
    if (tbbench::wanted("ca_list_ledger at 100,000 entries")) {
        std::string peer;
        std::size_t bytes = 0;
        Paired p = tbbench::alternate(
            kRuns, [&] { return tbbench::timed_call(*page, "ca_list_ledger", ledger_body, &bytes); },
            [&] { return tbbench::run_process({"sqlite3", "-readonly", "-json", db_file.string(), ledger_sql()}, &peer); });
        tbbench::report_ratio(goals, "ca_list_ledger at 100,000 entries / sqlite3 of its statements", "ca_list_ledger",
                              "sqlite3 -readonly -json, the same statements", p, 1.0);
        if (!p.failed) std::printf("    %zu kB answer (sqlite3: %zu kB)\n", bytes / 1024, peer.size() / 1024);
    }
    // A reconciliation to the end of the ledger's last month.
    const std::string period_end = "2025-12-31";
    const std::string recon_body =
        json{{"bankAccountId", account}, {"periodStart", "2025-12-01"}, {"periodEnd", period_end}}.dump();
    if (tbbench::wanted("ca_start_reconciliation at 100,000 entries")) {
        json stored;
        {
            auto r = page->Post("/invoke/ca_start_reconciliation", recon_body, "application/json");
            if (r && r->status == 200) stored = json::parse(r->body, nullptr, false);
        }
        // Read from a file, as one argument could not hold the stored items.
        const fs::path sql = book.dir / "reconciliation.sql";
        std::ofstream(sql) << reconciliation_sql(account, period_end, stored.is_object() ? stored : json::object());
        std::string peer;
        Paired p = tbbench::alternate(
            kRuns, [&] { return tbbench::timed_call(*page, "ca_start_reconciliation", recon_body); },
            [&] { return tbbench::run_process({"sqlite3", "-cmd", ".timeout 5000", "-json", db_file.string(), ".read " + sql.string()}, &peer); });
        std::printf("\n");
        tbbench::report_ratio(goals, "ca_start_reconciliation at 100,000 entries / sqlite3 of its statements",
                              "ca_start_reconciliation", "sqlite3 -json, the same statements and insert", p, 1.0);
        if (stored.is_object())
            std::printf("    ledger %lld, statement %lld, %zu kB of outstanding items\n",
                        stored.value("ledger_balance_cents", 0LL), stored.value("statement_balance_cents", 0LL),
                        stored.value("outstanding_items_json", std::string()).size() / 1024);
    }
    // The invoice run against Python writing the same rows: with the
    // data-safety vault off, the program writes just those rows too; as
    // installed, each matter's billing document is also mirrored into the
    // vault's files (printed for information).
    int round = 0;
    const auto invoice_run = [&](const char* vault, double goal) {
        check(work.execute("UPDATE settings SET data_json = json_set(data_json, '$.data_safety.enabled', json(?1))",
                           std::string(vault)));
        Paired p = tbbench::alternate(
            kRuns,
            [&] {
                const json inputs = new_billable_work(work, staff, 0, kInvoiceMatters, "ours" + std::to_string(++round));
                return fail_text.empty() ? tbbench::timed_call(*page, "trb_generate_invoices", json{{"inputs", inputs}}.dump())
                                         : -1;
            },
            [&] {
                const json inputs =
                    new_billable_work(work, staff, 200, kInvoiceMatters, "python" + std::to_string(++round));
                const fs::path plan = book.dir / "invoice_plan.json";
                std::ofstream(plan) << inputs.dump();
                return fail_text.empty() ? tbbench::run_process({"python3", python_script.string(), db_file.string(),
                                                                 plan.string()})
                                         : -1;
            });
        std::printf("\n");
        const std::string what = std::string("trb_generate_invoices of 100 matters / Python writing the same rows") +
                                 (goal > 0 ? "" : " (vault on)");
        std::vector<Verdict> info;
        tbbench::report_ratio(goal > 0 ? goals : info, what,
                              goal > 0 ? "trb_generate_invoices, the vault off" : "trb_generate_invoices, the vault on",
                              "python3 + sqlite3, the same rows", p, goal > 0 ? goal : 2.0);
        if (goal <= 0) std::printf("    (for information: the vault's files are work Python does not do)\n");
    };
    if (tbbench::wanted("trb_generate_invoices of 100 matters")) {
        invoice_run("false", 2.0);
        invoice_run("true", 0);
    }

    // Saves during each long command.
    if (tbbench::wanted("slowest save during a reconciliation of 100,000 entries"))
        tbbench::report_saves_during(
            goals, "a reconciliation of 100,000 entries",
            tbbench::saves_during_command(served, "ca_start_reconciliation", [&] { return recon_body; }, save, kRuns));
    int statements = 0;
    if (tbbench::wanted("slowest save during the matching of a statement against 100,000 entries"))
        tbbench::report_saves_during(
            goals, "the matching of a statement against 100,000 entries",
            tbbench::saves_during_command(
                served, "ca_auto_reconcile_import",
                [&] {
                    const int round = statements++;
                    const std::string body =
                        json{{"bankAccountId", account},
                             {"content", statement_csv(kEntries - kOutstanding + round * kLinesPerStatement,
                                                       kLinesPerStatement, round)},
                             {"columnMap", {{"date_col", nullptr}, {"description_col", nullptr}, {"amount_col", nullptr},
                                            {"reference_col", nullptr}, {"debit_col", nullptr}, {"credit_col", nullptr}}}}
                            .dump();
                    // A connection of its own: the bridge closes one left idle.
                    auto importer = tbbench::client(served);
                    auto r = importer->Post("/invoke/ca_import_csv", body, "application/json");
                    json imp = r && r->status == 200 ? json::parse(r->body, nullptr, false) : json();
                    if (!imp.is_object() && fail_text.empty())
                        fail_text = "ca_import_csv: " + (r ? r->body : httplib::to_string(r.error()));
                    return json{{"importId", imp.is_object() ? imp.value("id", "") : ""}, {"minConfidence", nullptr}}
                        .dump();
                },
                save, kRuns));
    if (tbbench::wanted("slowest save during a ledger list of 100,000 entries"))
        tbbench::report_saves_during(
            goals, "a ledger list of 100,000 entries",
            tbbench::saves_during_command(served, "ca_list_ledger", [&] { return ledger_body; }, save, kRuns));
    int runs = 0;
    if (tbbench::wanted("slowest save during an invoice run of 100 matters"))
        tbbench::report_saves_during(
            goals, "an invoice run of 100 matters",
            tbbench::saves_during_command(
                served, "trb_generate_invoices",
                [&] {
                    return json{{"inputs", new_billable_work(work, staff, 400, kInvoiceMatters,
                                                             "during" + std::to_string(++runs))}}
                        .dump();
                },
                save, kRuns));
    // Last, as it leaves the book changed: the bank's lines of the earlier
    // statements are put back as imported and never matched, so none of the
    // 100,000 entries is reconciled and every one stands on the
    // reconciliation's outstanding list (paired with its line, still to be
    // matched), the longest list the account can give. A period is then
    // also started three times in a row, as a user starts it again to see it
    // again or after booking an entry: the first start stores its draft, the
    // second and third bring that draft up to date (with a payment booked
    // before each, their lists replace the one before). Each round a period
    // of its own (its first day moves), so that its first start is one; a
    // save every 50 ms beside it, as a page autosaves.
    const bool unmatched = tbbench::wanted("slowest save during a reconciliation of 100,000 unmatched entries");
    const std::string restarted = "a reconciliation of 100,000 unmatched entries started three times for one period";
    const std::string restarted_booked = restarted + ", a payment booked before each start again";
    const bool restarts = tbbench::wanted("slowest save during " + restarted);
    const bool restarts_booked = tbbench::wanted("slowest save during " + restarted_booked);
    if (unmatched || restarts || restarts_booked) {
        check(work.execute("UPDATE ca_bank_statement_lines SET match_status = 'unmatched', matched_transaction_id = "
                           "NULL, match_confidence = 0, match_reason = NULL WHERE bank_account_id = ?1",
                           account));
        check(work.execute("UPDATE ca_transactions SET bank_statement_line_id = NULL, status = 'cleared' WHERE "
                           "bank_account_id = ?1 AND status = 'reconciled'",
                           account));
        auto left = work.scalar_int(
            "SELECT COUNT(*) FROM ca_transactions WHERE bank_account_id = ?1 AND bank_statement_line_id IS NULL",
            account);
        if (check(left))
            std::printf("\n  %lld ledger entries matched to no statement line\n",
                        static_cast<long long>(left.value()));
    }
    if (unmatched)
        tbbench::report_saves_during(
            goals, "a reconciliation of 100,000 unmatched entries",
            tbbench::saves_during_command(served, "ca_start_reconciliation", [&] { return recon_body; }, save, kRuns,
                                          kLongCommandSavePause));
    int period = 0, payments = 0;
    const auto new_period = [&] {
        char first[16];
        std::snprintf(first, sizeof first, "2025-11-%02d", 1 + period++ % 28);
        return json{{"bankAccountId", account}, {"periodStart", first}, {"periodEnd", period_end}}.dump();
    };
    const auto started_three_times = [&](bool booked) {
        return [&, booked](httplib::Client& worker, const std::string& args) {
            double total = 0;
            for (int i = 0; i < 3; ++i) {
                if (booked && i > 0 &&
                    tbbench::timed_call(worker, "ca_create_transaction", tbbench::payment(account, "matter-7", ++payments)) < 0)
                    return -1.0;
                const double one = tbbench::timed_call(worker, "ca_start_reconciliation", args);
                if (one < 0) return -1.0;
                total += one;
            }
            return total;
        };
    };
    if (restarts)
        tbbench::report_saves_during(
            goals, restarted,
            tbbench::saves_during(served, started_three_times(false), new_period, save, kRuns, kRestartSavePause));
    if (restarts_booked)
        tbbench::report_saves_during(
            goals, restarted_booked,
            tbbench::saves_during(served, started_three_times(true), new_period, save, kRuns, kRestartSavePause));
    page.reset();
    kill(served.pid, SIGTERM);
    waitpid(served.pid, nullptr, 0);

    // Peak memory of a fresh served process after ten ledger lists.
    if (tbbench::wanted("--serve peak memory after ten ledger lists of 100,000 entries")) {
        tbbench::Served fresh = tbbench::serve(program, book.dir);
        auto c = tbbench::client(fresh);
        (void)c->Post("/invoke/verify_master_pin", pin, "application/json");
        bool listed = fresh.pid > 0;
        for (int i = 0; i < 10 && listed; ++i) listed = tbbench::timed_call(*c, "ca_list_ledger", ledger_body) >= 0;
        const long peak_kb = listed ? tbbench::status_kb(fresh.pid, "VmHWM:") : -1;
        std::printf("\n== the served process\n  peak memory after ten ledger lists of 100,000 entries %8.1f MB\n",
                    peak_kb / 1024.0);
        goals.push_back({"--serve peak memory after ten ledger lists of 100,000 entries",
                         peak_kb < 0 ? -1 : peak_kb / 1024.0, 64, "MB"});
        c.reset();
        if (fresh.pid > 0) {
            kill(fresh.pid, SIGTERM);
            waitpid(fresh.pid, nullptr, 0);
        }
    }
    if (!fail_text.empty()) std::printf("\n  (a set-up step failed: %s)\n", fail_text.c_str());
    tbbench::print_goals(goals);
    std::printf("  (the machine may be shared with other work while this runs; the figures are this run's)\n");
    setup.reset();
    std::error_code ec;
    if (!std::getenv("TB_BENCH_KEEP")) fs::remove_all(book.dir, ec);
    return 0;
}
