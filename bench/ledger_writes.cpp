// The client account's writes beside a large ledger, over the bridge of a
// served process (`tollbrae --serve`, the master signed in), on the book of
// 10,000 matters:
//   - an entry booked (`ca_create_transaction`) on a matter with no entries,
//     on one with 1,000 and on one with 100,000: how long each holds the
//     database writer, read from the served program's own writer trace
//     (TOLLBRAE_WRITER_TRACE), round by round, the three in turn (the one
//     that goes first changing every round); goal: the medians at 1,000 and
//     at 100,000 entries at most twice the one with none;
//   - a save (`update_matter` of a matter with no entries) every 10 ms while
//     one period of the account's 100,000 entries, none of them on a
//     statement line, is started three times in a row (the first start
//     stores the draft, the second and third bring it up to date; each
//     round a period of its own), with no payment and with a payment booked
//     before each start again, the entries all on one matter and then
//     spread over the 10,000; goals: each round's slowest save at most
//     20 ms and at most five times the slowest of the same saves alone, in
//     each of five rounds (and the medians of the rounds, as the other
//     benches hold them).
// Each side's median, minimum and maximum are printed, the goals last with
// "met" or "NOT met".
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/ledger_entries.hpp"
#include "support/matter_book.hpp"
#include "support/saves_during.hpp"
#include "support/served.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using tbbench::Verdict;
using tbbench::check;

constexpr int kHoldRounds = 7;
constexpr int kSaveRounds = 5;
constexpr int kEntries = 100000;
constexpr int kSomeEntries = 1000;
constexpr std::chrono::milliseconds kSavePause{10};
const std::string kBigMatter = "matter-0", kSomeMatter = "matter-1", kEmptyMatter = "matter-2";

std::string& fail_text = tbbench::first_failure();

// `count` entries on `matter`, dated over two years, each amount its own,
// every third a payment, cleared and on no statement line.
void book_entries(tb::db::Connection& c, const std::string& account, const std::string& matter, int count,
                  const std::string& tag) {
    const std::string n = std::to_string(count);
    check(c.execute(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " + n +
            ") INSERT INTO ca_transactions (id, matter_id, bank_account_id, transaction_date, transaction_type, "
            "category, direction, amount_cents, net_amount_cents, description, reference, payee_payer, status, "
            "source_type, sort_order, created_at, updated_at) SELECT ?3 || '-' || i, ?1, ?2, date('2024-01-01', '+' || "
            "(i * 730 / " + n +
            ") || ' days'), CASE WHEN i % 3 = 0 THEN 'payment' ELSE 'receipt' END, 'client_money', CASE WHEN i % 3 = 0 "
            "THEN 'debit' ELSE 'credit' END, 10000 + i, 10000 + i, 'Entry ' || i || ' for the matter', 'REF-' || i, "
            "'Payer ' || (i % 500), 'cleared', 'manual', 0, '2026-01-01T09:00:00Z', '2026-01-01T09:00:00Z' FROM n",
        matter, account, tag));
}

// The served program's writer trace: the time the writer was held by
// `command` in the lines written since `at` (which moves on past them), or
// a negative time when it names no hold of the command.
double held_by(const fs::path& trace, std::uintmax_t& at, const std::string& command) {
    std::ifstream in(trace, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(at));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto whole = text.rfind('\n');
    if (whole == std::string::npos) return -1;
    text.resize(whole + 1);
    at += text.size();
    const std::string held = "[writer] held ", by = " by " + command + "\n";
    double total = -1;
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t end = text.find('\n', from) + 1;
        const std::string line = text.substr(from, end - from);
        from = end;
        if (line.rfind(held, 0) != 0 || line.size() < by.size() || line.compare(line.size() - by.size(), by.size(), by))
            continue;
        total = std::max(total, 0.0) + std::atof(line.c_str() + held.size());
    }
    return total;
}

// The rounds' slowest saves during, each against the slowest of its round's
// saves alone: the highest of those ratios.
double worst_round(const tbbench::SavesDuring& d) {
    if (d.rounds.failed || d.rounds.ours.empty()) return -1;
    double worst = 0;
    for (std::size_t i = 0; i < d.rounds.ours.size(); ++i) {
        if (d.rounds.peer[i] <= 0) return -1;
        const double r = d.rounds.ours[i] / d.rounds.peer[i];
        std::printf("    round %zu: slowest during %8.3f ms, alone %8.3f ms, ratio %.2f\n", i + 1, d.rounds.ours[i],
                    d.rounds.peer[i], r);
        worst = std::max(worst, r);
    }
    return worst;
}

}  // namespace

int main() {
    tbbench::Book* filled = tbbench::filled_book_as_found();
    if (!filled) return 1;
    auto& book = *filled;
    const fs::path program = tbbench::program_beside();
    std::string account;
    {
        auto db = book.state->lock_db();
        auto& c = db.value().conn();
        auto a = c.scalar_text(tbbench::kClientBankAccountSql);
        if (!check(a) || !a.value()) {
            std::fprintf(stderr, "cannot set up: no client bank account (%s)\n", fail_text.c_str());
            return 1;
        }
        account = *a.value();
    }
    auto setup = tbbench::fill_and_let_go(book, "the ledger", [&](tb::db::Connection& c) {
        book_entries(c, account, kBigMatter, kEntries, "tx");
        book_entries(c, account, kSomeMatter, kSomeEntries, "some");
    });
    if (!setup) return 1;
    tb::db::Connection& work = *setup;

    // Served with its writer trace on, every hold of the writer a line.
    const fs::path trace = book.dir / "writer-trace.txt";
    setenv("TOLLBRAE_WRITER_TRACE", "0", 1);
    tbbench::Served served = tbbench::serve(program, book.dir, trace);
    unsetenv("TOLLBRAE_WRITER_TRACE");
    if (served.pid <= 0 || served.port == 0) {
        std::fprintf(stderr, "cannot start %s --serve\n", program.c_str());
        return 1;
    }
    auto page = tbbench::client(served);
    page->set_read_timeout(600);
    const std::string pin = json{{"input", {{"pin", "4321"}}}}.dump();
    (void)page->Post("/invoke/set_master_pin", pin, "application/json");
    (void)page->Post("/invoke/verify_master_pin", pin, "application/json");
    std::vector<Verdict> goals;
    int payments = 0;

    std::printf("== client account writes beside %d ledger entries, %d matters\n", kEntries, tbbench::kMatters);
    const std::string hold_goal = "ca_create_transaction holds the writer";
    if (tbbench::wanted(hold_goal)) {
        struct Side {
            std::string matter, label;
            std::vector<double> held;
        };
        std::vector<Side> sides = {{kEmptyMatter, "on a matter with no entries", {}},
                                   {kSomeMatter, "on a matter with 1,000 entries", {}},
                                   {kBigMatter, "on a matter with 100,000 entries", {}}};
        std::uintmax_t at = 0;
        std::error_code ec;
        at = fs::file_size(trace, ec);
        bool failed = false;
        for (int round = 0; round <= kHoldRounds && !failed; ++round) {
            for (std::size_t k = 0; k < sides.size() && !failed; ++k) {
                Side& s = sides[(static_cast<std::size_t>(round) + k) % sides.size()];
                const double ms =
                    tbbench::timed_call(*page, "ca_create_transaction", tbbench::payment(account, s.matter, ++payments));
                const double held = ms < 0 ? -1 : held_by(trace, at, "ca_create_transaction");
                failed = held < 0;
                // The first round warms up and is not kept.
                if (round > 0) s.held.push_back(held);
            }
            // The vault's copies of the round (the whole ledger, read with
            // the writer free) are written before the next round.
            failed = failed || !tbbench::settle_after_vault_copies(served, *page);
        }
        std::printf("\n  %s (%d rounds, the three in turn)\n", hold_goal.c_str(), kHoldRounds);
        if (failed) std::printf("    a run failed; not measured\n");
        for (const auto& s : sides) tbbench::print_spread(s.label.c_str(), tbbench::spread(s.held));
        const double none = failed ? -1 : tbbench::median(sides[0].held);
        for (std::size_t i = 1; i < sides.size(); ++i)
            goals.push_back({hold_goal + " " + sides[i].label + " / with none (medians)",
                             none > 0 ? tbbench::median(sides[i].held) / none : -1, 2, "x"});
    }

    // The account's 100,000 entries, one period of them started three times.
    int take = 0, period = 0;
    const auto save = [&] {
        return json{{"input", {{"id", "matter-4242"}, {"internal_notes", "Rang the bank, take " + std::to_string(++take)}}}}
            .dump();
    };
    const auto new_period = [&] {
        char first[16];
        std::snprintf(first, sizeof first, "2025-11-%02d", 1 + period++ % 28);
        return json{{"bankAccountId", account}, {"periodStart", first}, {"periodEnd", "2025-12-31"}}.dump();
    };
    std::string booked_on = kBigMatter;
    const auto started_three_times = [&](bool booked) {
        return [&, booked](httplib::Client& worker, const std::string& args) {
            double total = 0;
            for (int i = 0; i < 3; ++i) {
                if (booked && i > 0 &&
                    tbbench::timed_call(worker, "ca_create_transaction",
                                        tbbench::payment(account, booked_on, ++payments)) < 0)
                    return -1.0;
                const double one = tbbench::timed_call(worker, "ca_start_reconciliation", args);
                if (one < 0) return -1.0;
                total += one;
            }
            return total;
        };
    };
    for (const bool spread_out : {false, true}) {
        if (spread_out) {
            // The same entries, each now on one of the 10,000 matters.
            check(work.execute("UPDATE ca_transactions SET matter_id = 'matter-' || (CAST(substr(id, 4) AS INTEGER) % "
                               "?1) WHERE matter_id = ?2 AND id LIKE 'tx-%'",
                               tbbench::kMatters, kBigMatter));
            booked_on = "matter-7";
        }
        const std::string where = spread_out ? ", spread over 10,000 matters" : ", all on one matter";
        for (const bool booked : {false, true}) {
            const std::string what = "a reconciliation of 100,000 entries started three times" + where +
                                     (booked ? ", a payment booked before each start again" : ", no payment");
            if (!tbbench::wanted("slowest save during " + what)) continue;
            const tbbench::SavesDuring d =
                tbbench::saves_during(served, started_three_times(booked), new_period, save, kSaveRounds, kSavePause);
            tbbench::report_saves_during(goals, what, d);
            goals.push_back({"slowest save during " + what + ", worst round / its saves alone", worst_round(d), 5, "x"});
        }
    }
    page.reset();
    kill(served.pid, SIGTERM);
    waitpid(served.pid, nullptr, 0);
    if (!fail_text.empty()) std::printf("\n  (a set-up step failed: %s)\n", fail_text.c_str());
    tbbench::print_goals(goals);
    std::printf("  (the machine may be shared with other work while this runs; the figures are this run's)\n");
    setup.reset();
    std::error_code ec;
    if (!std::getenv("TB_BENCH_KEEP")) fs::remove_all(book.dir, ec);
    return 0;
}
