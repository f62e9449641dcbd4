/*
 * Works out a client ledger's balance, raises compliance flags from figures the caller supplies,
 * and reduces flags and balance to one traffic light. One rule decides which transactions count,
 * and both the balance and the office money check go through it. The two evaluators gather their
 * flags in a FlagList, which builds each through new_compliance_flag. Nothing is stored here:
 * flags go back to the caller by value, with new ids on every run, so evaluating twice gives two
 * separate sets.
 */
#include "modules/client_account/engine/compliance.hpp"

#include "base/euro_text.hpp"
#include "base/text_fold.hpp"
#include "db/app_meta.hpp"

namespace tb::client_account {

// A transaction must pass both tests: a void one is out whatever its source, and a suggested one
// is out whatever its other statuses. Loosening this changes balances and the office money flag
// together.
bool counts_in_balance(const Transaction& tx) {
    return tx.status != TransactionStatus::void_ && tx.source_type != SourceType::suggested;
}

std::int64_t ledger_balance(const std::vector<Transaction>& txs) {
    // A save takes any amount 64 bits hold: the sum is held at the range's
    // end, so two huge receipts never wrap into a negative balance.
    std::int64_t b = 0;
    // The direction alone decides the sign. A credit of 10000, a debit of 2500 and a void credit
    // of 4000 give 7500; an empty list gives 0.
    for (const auto& t : txs)
        if (counts_in_balance(t))
            b = t.direction == TransactionDirection::credit ? money::add_cents(b, t.amount_cents)
                                                            : money::less_cents(b, t.amount_cents);
    return b;
}

bool has_office_money(const std::vector<Transaction>& txs) {
    for (const auto& t : txs)
        if (counts_in_balance(t) && t.category == TransactionCategory::office_money) return true;
    return false;
}

namespace {

// Collects open flags, each with a new id and the time the evaluation began.
struct FlagList {
    std::optional<std::string> matter_id;
    // Read once per collector, so flags from the same evaluation carry the same time.
    json::UtcDateTime now = db::stored_utc(db::now_rfc3339());
    std::vector<ComplianceFlag> out;
    void operator()(const char* type, FlagSeverity severity, const std::string& title, std::string description,
                    const char* action) {
        out.push_back(new_compliance_flag(matter_id, type, severity, title, std::move(description), action, now));
    }
};

}  // namespace

ComplianceFlag new_compliance_flag(const std::optional<std::string>& matter_id, std::string flag_type,
                                   FlagSeverity severity, std::string title, std::string description,
                                   std::string suggested_action, const json::UtcDateTime& at) {
    ComplianceFlag f;
    f.id = db::new_uuid_v4();
    f.matter_id = matter_id;
    f.flag_type = std::move(flag_type);
    f.severity = severity;
    f.title = std::move(title);
    f.description = std::move(description);
    f.suggested_action = std::move(suggested_action);
    // One instant fills all three times, so a new flag never looks updated after it was detected.
    f.detected_at = f.created_at = f.updated_at = at;
    return f;
}

std::vector<ComplianceFlag> evaluate_bank_account(const BankAccount& account, std::int64_t book_balance_cents,
                                                  std::optional<std::int64_t> statement_balance_cents) {
    // No matter id is set, as these flags concern a bank account and not a matter.
    FlagList add;
    if (account.account_type == AccountType::office) return {};
    // The lower of the two balances is tested, so either one below zero is enough. With books at
    // 50000 and a statement at -1200, the flag reports -1200. Without a statement the book balance
    // stands alone.
    const std::int64_t lowest = statement_balance_cents && *statement_balance_cents < book_balance_cents
                                    ? *statement_balance_cents
                                    : book_balance_cents;
    if (lowest < 0)
        add("overdrawn_account", FlagSeverity::red, "Client bank account overdrawn: " + account.name,
            "The client bank account stands at " + money::euro_cents(lowest) +
                ". The Solicitors Accounts Regulations 2023 allow no debit balance on a client account.",
            "Lodge funds to clear the debit at once and report the deficit as the Regulations require.");
    // The name is lowercased first and matched as a substring, so "CLIENT A/C" and "Clients" both
    // pass.
    if (text::lower_unicode(account.name).find("client") == std::string::npos)
        add("account_name", FlagSeverity::amber, "Client account name lacks \"client\": " + account.name,
            "The Solicitors Accounts Regulations 2023 require the name of a client bank account to include the "
            "word \"client\".",
            "Ask the bank to rename the account so that its title includes the word \"client\".");
    // The move is needed to avoid a copy, since a member of a local is not moved implicitly on
    // return.
    return std::move(add.out);
}

std::vector<ComplianceFlag> evaluate_ca_compliance(const CaFlagContext& in) {
    FlagList add{in.matter_id};
    if (in.balance_cents < 0)
        add("negative_balance", FlagSeverity::red, "Negative client balance",
            "Client ledger shows a negative balance — potential breach of Solicitors Accounts Regulations.",
            "Review receipts and payments; restore positive balance immediately.");
    // Raised only in an evaluation without a matter id; a matter's own run ignores the unallocated
    // figure.
    if (!in.matter_id && in.unallocated_cents > 0)
        add("unallocated_funds", FlagSeverity::red, "Unallocated client funds",
            money::euro_cents_plain(in.unallocated_cents) + " held without matter allocation.",
            "Allocate funds to the correct matter or return to client.");
    if (in.office_money)
        add("mixed_funds", FlagSeverity::red, "Office money on client account",
            "Office money category detected on client account ledger.",
            "Transfer office money to office account; review transaction categorisation.");
    if (in.closed_with_balance)
        add("stale_balance", FlagSeverity::amber, "Balance on closed matter",
            "Matter is closed but client account balance is not zero.",
            "Disburse remaining funds or transfer to correct matter.");
    // The limit itself is still in time: with 30 overdue days, 30 raises nothing and 31 does. An
    // unset day count raises nothing either.
    if (in.days_since_reconciliation && *in.days_since_reconciliation > in.overdue_days)
        add("recon_overdue", FlagSeverity::amber, "Reconciliation overdue",
            "No completed reconciliation in " + std::to_string(*in.days_since_reconciliation) + " days.",
            "Complete bank reconciliation for the client account.");
    return std::move(add.out);
}

// A negative balance gives red by itself, even with no flags. Red outranks amber, and green needs
// a balance of zero or more with no open red or amber flag.
TrafficLight traffic_light(const std::vector<ComplianceFlag>& flags, std::int64_t balance_cents) {
    bool red = balance_cents < 0, amber = false;
    for (const auto& f : flags) {
        if (f.status != "open") continue;
        red = red || f.severity == FlagSeverity::red;
        amber = amber || f.severity == FlagSeverity::amber;
    }
    return red ? TrafficLight::red : amber ? TrafficLight::amber : TrafficLight::green;
}

}  // namespace tb::client_account
