/*
 * Sets up a test with one matter and one bank account, then lets it post ledger rows and read the
 * results back through commands. A row is built as JSON by the free function, which the fixture's
 * own builder calls with the matter and account kept from set-up. Building a row stores nothing
 * until it is passed to the create call, so a test can change its fields first.
 */
#pragma once
// An installation with one matter, the client account's commands called
// through the dispatcher, and builders for the rows the page sends.
#include <optional>
#include <string>

#include "services/session.hpp"
#include "support/command_fixture.hpp"

namespace tbtest {

// A new ledger row of `matter` ("" for none) in `account` as the front end
// sends one (id "").
inline json new_ledger_row(const std::string& m, const std::string& account, std::int64_t cents,
                           const std::string& direction = "credit", const std::string& type = "receipt",
                           const std::string& category = "client_money", const std::string& status = "pending") {
    // The VAT and net figures are fixed and do not follow `cents`: a row of 250000 still carries
    // 999 and 1. The date is fixed too, so a test that depends on order by date must overwrite it.
    return json{{"id", ""},
                {"matter_id", m.empty() ? json(nullptr) : json(m)},
                {"bank_account_id", account},
                {"transaction_date", "2026-03-02"},
                {"value_date", nullptr},
                {"transaction_type", type},
                {"category", category},
                {"direction", direction},
                {"amount_cents", cents},
                {"vat_amount_cents", 999},
                {"net_amount_cents", 1},
                {"description", "Entry"},
                {"reference", nullptr},
                {"payee_payer", nullptr},
                {"status", status},
                {"source_type", "manual"},
                {"source_tool", "manual"},
                {"source_ref", nullptr},
                {"source_key", nullptr},
                {"reconciliation_id", nullptr},
                {"bank_statement_line_id", nullptr},
                {"matched_transaction_id", nullptr},
                {"assigned_profile_id", nullptr},
                {"notes", nullptr},
                {"sort_order", 0},
                {"created_at", "2001-01-01T00:00:00Z"},
                {"updated_at", "2001-01-01T00:00:00Z"}};
}

class CaFixture : public CommandFixture {
protected:
    void SetUp() override {
        // Must come first, as the lines below already run commands.
        CommandFixture::SetUp();
        matter_id_ = new_matter("Byrne / Walsh: Purchase");
        // Takes the first account listed; none is created here, so the list must already hold one.
        account_id_ = ok("ca_list_bank_accounts")[0]["id"].get<std::string>();
    }

    std::string new_matter(const std::string& title, const std::string& profile = "profile-master") {
        // The counter goes up before it is used: the matter from SetUp is CA-1, the next CA-2.
        json m = ok("create_matter", {{"input",
                                       {{"title", title},
                                        {"reference", "CA-" + std::to_string(++matters_)},
                                        {"profile_id", profile},
                                        {"matter_type", "residential_purchase"}}}});
        return m.value("id", "");
    }

    // A new ledger row as the front end sends one; `matter` "" for none.
    json tx(std::int64_t cents, const std::string& direction = "credit", const std::string& type = "receipt",
            const std::string& category = "client_money", const std::string& status = "pending",
            std::optional<std::string> matter = std::nullopt) {
        // Leaving `matter` out means the fixture's matter, while an empty string is kept and
        // becomes a null matter_id, an unallocated row.
        const std::string m = matter ? *matter : matter_id_;
        return new_ledger_row(m, account_id_, cents, direction, type, category, status);
    }
    json create(const json& t) { return ok("ca_create_transaction", {{"transaction", t}, {"actorProfileId", nullptr}}); }
    json detail(const std::string& id = "") { return ok("ca_get_detail", {{"matterId", id.empty() ? matter_id_ : id}}); }
    json stats(bool claims_master = false) {
        // The flag is only what the request claims; it signs nobody in, which as_master does.
        return ok("ca_get_accounts_stats", {{"viewerProfileId", nullptr}, {"viewerIsMaster", claims_master}});
    }
    json settings() { return ok("ca_get_settings"); }
    void save_settings(const json& changes) {
        json s = settings();
        // Replaces top-level keys only: a nested object in `changes` takes the place of the whole
        // stored one, and keys not named go back as read.
        s.update(changes);
        ok("ca_save_settings", {{"settings", s}});
    }
    void as_master() { tb::session::sign_in_master(*state_, "profile-master"); }

    int matters_ = 0;
    std::string matter_id_;
    std::string account_id_;
};

}  // namespace tbtest
