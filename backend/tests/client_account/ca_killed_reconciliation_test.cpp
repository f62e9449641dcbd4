// The served program killed (SIGKILL) while a reconciliation is started
// again after a cheque booked late in the period, at each point the run
// lets the writer go between its writes: the new list's end written ahead,
// and the writer taken for its row. After the next start the period's draft
// reads as it did before the killed run, whole, and the period started again
// answers the list with the cheque on it.
#include <gtest/gtest.h>
#include <signal.h>

#include <thread>

#include <nlohmann/json.hpp>

#include "support/served_program.hpp"
#include "support/temp_dir.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

TEST(CaKilledReconciliation, ARunKilledBetweenItsWritesLeavesTheDraftAsItWas) {
    TempDir dir;
    const fs::path data = dir.path() / "data";
    const fs::path home = dir.path() / "home";
    const fs::path db = data / "tollbrae.db";
    auto started = [&](const Served::Environment& env = {}) {
        return served_signed_in(data, home, "profile-velmor", env);
    };
    std::string account, matter;
    {
        auto first = started();
        ASSERT_TRUE(first->ready());
        matter = first->ok("create_matter", {{"input",
                                              {{"title", "Sale of lands at Kilbride"},
                                               {"reference", "KB-0001"},
                                               {"profile_id", "profile-velmor"},
                                               {"matter_type", "residential_purchase"}}}})
                     .value("id", "");
        account = first->ok("ca_list_bank_accounts", json::object())[0].value("id", "");
        first->kill(SIGTERM);
    }
    ASSERT_FALSE(matter.empty());
    ASSERT_FALSE(account.empty());
    // Cheques on the account, written while the program is stopped.
    auto cheques = [&](const std::string& tag, const std::string& day, int n) {
        (void)rows(db, "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " +
                           std::to_string(n) +
                           ") INSERT INTO ca_transactions (id, matter_id, bank_account_id, transaction_date, "
                           "transaction_type, category, direction, amount_cents, net_amount_cents, description, "
                           "status, source_type, sort_order, created_at, updated_at) SELECT '" + tag +
                           "-' || i, '" + matter + "', '" + account + "', '" + day +
                           "', 'payment', 'client_money', 'debit', 100 + i, 100 + i, 'Cheque " + tag +
                           " ' || i || ' to the vendor''s solicitor', 'pending', 'manual', i, '" + day +
                           "T09:00:00Z', '" + day + "T09:00:00Z' FROM n");
    };
    cheques("early", "2024-03-10", 1000);
    const json period = {{"bankAccountId", account}, {"periodStart", "2024-03-01"}, {"periodEnd", "2024-03-31"}};
    {
        auto s = started();
        ASSERT_TRUE(s->ready());
        const json first = s->ok("ca_start_reconciliation", period);
        ASSERT_EQ(json::parse(first.value("outstanding_items_json", "[]")).size(), 1000u);
        s->kill(SIGTERM);
    }
    const std::string pieces_named =
        "SELECT COUNT(*) FROM ca_reconciliation_outstanding WHERE pieces_id = (SELECT outstanding_pieces_id FROM "
        "ca_reconciliations)";
    const std::string pieces = rows(db, pieces_named).at(0).at(0);
    ASSERT_GT(std::stoi(pieces), 2);

    struct Case {
        const char* stop_at;
        const char* day;    // of the late cheque, the last in the list
        std::size_t items;  // on the list once the period is started again
    };
    const Case cases[] = {
        {"client_account: outstanding list written ahead of its row", "2024-03-30", 1001},
        {"client_account: storing a reconciliation", "2024-03-31", 1002},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stop_at);
        json listed;
        {
            auto s = started();
            ASSERT_TRUE(s->ready());
            listed = s->ok("ca_list_reconciliations", json::object());
            s->kill(SIGTERM);
        }
        cheques(std::string("late-") + c.day, c.day, 1);
        {
            auto killed = started({{"TOLLBRAE_STOP_AT", c.stop_at}});
            ASSERT_TRUE(killed->ready());
            std::string answer;
            std::thread run([&] {
                auto r = killed->invoke("ca_start_reconciliation", period, 300);
                if (r) answer = r->body.substr(0, 300);
            });
            const bool stopped = killed->wait_stopped();
            killed->kill(SIGKILL);
            run.join();
            ASSERT_TRUE(stopped) << "the run never reached the point it was to stop at: " << answer;
        }
        auto after = started();
        ASSERT_TRUE(after->ready());
        EXPECT_EQ(after->ok("ca_list_reconciliations", json::object()), listed) << "the draft as it was, whole";
        EXPECT_EQ(rows(db, pieces_named).at(0).at(0), pieces);
        const json again = after->ok("ca_start_reconciliation", period);
        const json items = json::parse(again.value("outstanding_items_json", "[]"));
        ASSERT_EQ(items.size(), c.items);
        EXPECT_EQ(items.back().value("id", ""), std::string("late-") + c.day + "-0");
        EXPECT_EQ(again.value("id", ""), listed[0].value("id", ""));
        EXPECT_EQ(after->ok("ca_list_reconciliations", json::object()), json::array({again}));
        EXPECT_EQ(rows(db, pieces_named).at(0).at(0), pieces);
        after->kill(SIGTERM);
    }
}

}  // namespace
}  // namespace tbtest
