#include "modules/client_account/engine/expected.hpp"

#include <cmath>
#include <cstdint>
#include <string>

#include "base/iso_date.hpp"
#include "modules/client_account/engine/money.hpp"

namespace tb::client_account {

namespace {

struct Kind {
    const char* source_tool;
    const char* description;
    const char* reason;
    TransactionType type;
    TransactionCategory category;
    TransactionDirection direction;
};

// The ledger orders its rows, and counts them into a period, by the one
// written form of a day: a source's date is taken as the day it reads as
// ("2026-4-3" is 3 April), and a text that is no day gives none, so the
// sync dates the entry on the day it is made.
std::optional<std::string> day_of(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const auto day = dates::parse_iso_date(*text);
    if (!day) return std::nullopt;
    return dates::format_iso_date(*day);
}

// The ledger holds magnitudes: money expected the other way round is the
// same entry turned about (a balance due of -250.00 is 250.00 coming in).
void add(std::vector<CaSuggestion>& out, std::string key, std::string title, const Kind& k, std::int64_t cents,
         std::optional<std::string> date) {
    CaSuggestion s;
    s.source_key = std::move(key);
    s.source_tool = k.source_tool;
    s.title = std::move(title);
    s.description = k.description;
    s.reason = k.reason;
    s.transaction_type = k.type;
    s.category = k.category;
    s.direction = k.direction;
    if (cents < 0) {
        s.direction = k.direction == TransactionDirection::credit ? TransactionDirection::debit
                                                                  : TransactionDirection::credit;
        if (k.type == TransactionType::payment) s.transaction_type = TransactionType::receipt;
        else if (k.type == TransactionType::receipt) s.transaction_type = TransactionType::payment;
        cents = cents == INT64_MIN ? INT64_MAX : -cents;
    }
    s.amount_cents = cents;
    s.transaction_date = day_of(date);
    out.push_back(std::move(s));
}

// A figure above nothing is money expected, even one that rounds to no
// cent: the hub's drift check expects the fee estimate's entry by the same
// test.
std::optional<std::int64_t> positive_cents(const std::optional<double>& euros) {
    if (!euros || !(*euros > 0.0)) return std::nullopt;
    return cents_from_euros(*euros);
}

const Kind kFee{"case_hub", "Fee estimate from case hub", "Case hub fee estimate", TransactionType::receipt,
                TransactionCategory::professional_fee, TransactionDirection::credit};
const Kind kBalance{"closing-statement", "From closing statement", "Closing statement balance",
                    TransactionType::payment, TransactionCategory::client_money, TransactionDirection::debit};
const Kind kDeposit{"closing-statement", "Deposit from closing statement", "Closing statement deposit",
                    TransactionType::receipt, TransactionCategory::client_money, TransactionDirection::credit};
const Kind kMortgage{"closing-statement", "Mortgage redemption from closing statement", "Closing statement mortgage",
                     TransactionType::disbursement, TransactionCategory::disbursement, TransactionDirection::debit};
const Kind kDuty{"stamp-duty", "Stamp duty liability", "Stamp duty calculation", TransactionType::disbursement,
                 TransactionCategory::stamp_duty, TransactionDirection::debit};
const Kind kSearch{"searches-due-diligence", "", "Search item cost", TransactionType::disbursement,
                   TransactionCategory::search_fee, TransactionDirection::debit};

}  // namespace

std::vector<CaSuggestion> expected_entries(const matter::Matter& m, const ExpectedSources& s) {
    std::vector<CaSuggestion> out;
    if (auto fee = positive_cents(m.case_profile.fee_estimate_eur))
        add(out, "hub:fee_estimate", "Professional fee estimate", kFee, *fee, m.key_dates.instruction_date);

    if (s.closing) {
        const auto& cs = *s.closing;
        // A balance of a cent or less either way is settled; past it the
        // figure is taken in cents as it stands (0.014 is a cent due).
        if (cs.balance_due && std::fabs(*cs.balance_due) > 0.01)
            if (auto due = cents_from_euros(*cs.balance_due))
                add(out, "cs:balance_due", "Completion balance due", kBalance, *due, cs.completion_date);
        if (auto deposit = positive_cents(cs.deposit_paid))
            add(out, "cs:deposit", "Deposit paid", kDeposit, *deposit, std::nullopt);
        for (std::size_t i = 0; i < cs.mortgages.size(); ++i) {
            const auto& mortgage = cs.mortgages[i];
            auto figure = positive_cents(mortgage.redemption_figure);
            if (!figure) continue;
            add(out, "cs:mortgage:" + std::to_string(i), "Mortgage redemption — " + mortgage.lender.value_or(""),
                kMortgage, *figure, cs.completion_date);
        }
    }

    if (s.duty)
        if (auto duty = positive_cents(s.duty->total_duty))
            add(out, "stamp:total_duty", "Stamp duty", kDuty, *duty, s.duty->payment_deadline);

    if (s.searches)
        for (const auto& item : s.searches->searches) {
            if (!item.key || item.key->empty()) continue;  // no stable key, no entry
            auto cost = positive_cents(item.cost);
            if (!cost) continue;
            const std::string title = item.title.value_or(*item.key);
            Kind k = kSearch;
            k.description = title.c_str();
            add(out, "sdd:search:" + *item.key, "Search — " + title, k, *cost, item.ordered_date);
        }
    return out;
}

}  // namespace tb::client_account
