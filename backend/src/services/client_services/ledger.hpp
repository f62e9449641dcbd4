#pragma once
// The ledger of client money as the client services see it: the matter's
// balance and the money received and cleared, the bank details a payment
// letter prints, and opening the receipt a payment request expects. The
// tool that keeps the ledger registers it from its plugin; while none is
// built in, a matter holds nothing and the firm has no client bank account.
//
// The expected receipt is money not yet received: the ledger keeps it as it
// keeps its own suggestions, counting it in no balance, flag, firm figure or
// readiness until the money is recorded as received.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"

namespace tb::client_services {

struct LedgerFigures {
    std::int64_t balance_cents = 0;          // the matter's balance of money the ledger counts
    std::int64_t cleared_credits_cents = 0;  // money received for the matter whose funds have cleared
};

struct ClientBankDetails {
    std::string bank_name;
    std::string sort_code;
    std::string account_number;
    std::string iban;
};

struct ExpectedReceipt {
    std::string matter_id;
    std::int64_t amount_cents = 0;
    std::string description;
    std::string reference;
    std::string payer;
    std::string source_tool;
    std::string source_ref;
    std::string source_key;
    std::string notes;
};

struct Ledger {
    // Reads the matter's figures (NotFound for a matter that is not live).
    std::function<Result<LedgerFigures>(db::Connection&, const std::string& matter_id)> figures;
    // The account clients pay into: the default client account, else the
    // first live one; none when the firm has no live bank account.
    std::function<Result<std::optional<ClientBankDetails>>(db::Connection&)> client_bank;
    // Opens the expected receipt in the caller's transaction; answers its id.
    std::function<Result<std::string>(db::Connection&, const ExpectedReceipt&)> open_expected_receipt;

    explicit operator bool() const { return figures && client_bank && open_expected_receipt; }
};

// Called once, by the client account's plugin, before main.
void set_ledger(Ledger ledger);
// The one installed (empty while none is), so a test can put it back.
Ledger current_ledger();

// Through the installed ledger; without one, nothing held and no bank.
Result<LedgerFigures> ledger_figures(db::Connection& c, const std::string& matter_id);
Result<std::optional<ClientBankDetails>> client_bank_details(db::Connection& c);
// Validation "No client bank account configured" without a ledger.
Result<std::string> open_expected_receipt(db::Connection& c, const ExpectedReceipt& r);

}  // namespace tb::client_services
