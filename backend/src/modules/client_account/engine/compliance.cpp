#include "modules/client_account/engine/compliance.hpp"

#include <cstdio>

#include "db/app_meta.hpp"

namespace tb::client_account {

bool counts_in_balance(const Transaction& tx) {
    return tx.status != TransactionStatus::void_ && tx.source_type != SourceType::suggested;
}

std::int64_t ledger_balance(const std::vector<Transaction>& txs) {
    std::int64_t b = 0;
    for (const auto& t : txs)
        if (counts_in_balance(t)) b += t.direction == TransactionDirection::credit ? t.amount_cents : -t.amount_cents;
    return b;
}

bool has_office_money(const std::vector<Transaction>& txs) {
    for (const auto& t : txs)
        if (counts_in_balance(t) && t.category == TransactionCategory::office_money) return true;
    return false;
}

namespace {

std::string euro_text(std::int64_t cents) {
    char buf[48];
    const bool neg = cents < 0;
    const unsigned long long mag = neg ? 0ULL - static_cast<unsigned long long>(cents) : static_cast<unsigned long long>(cents);
    std::snprintf(buf, sizeof buf, "€%s%llu.%02llu", neg ? "-" : "", mag / 100, mag % 100);
    return buf;
}

}  // namespace

std::vector<ComplianceFlag> evaluate_compliance(const ComplianceInput& in) {
    const json::UtcDateTime now = db::stored_utc(db::now_rfc3339());
    std::vector<ComplianceFlag> out;
    auto add = [&](const char* type, FlagSeverity severity, const char* title, std::string description,
                   const char* action) {
        ComplianceFlag f;
        f.id = db::new_uuid_v4();
        f.matter_id = in.matter_id;
        f.flag_type = type;
        f.severity = severity;
        f.title = title;
        f.description = std::move(description);
        f.suggested_action = action;
        f.detected_at = f.created_at = f.updated_at = now;
        out.push_back(std::move(f));
    };
    // A debit client ledger is a breach of the 2023 Regulations; one not put
    // right within 7 days is reported to the Law Society.
    if (in.balance_cents < 0)
        add("negative_balance", FlagSeverity::red, "Negative client balance",
            "Client ledger shows a negative balance — a breach of the Solicitors Accounts Regulations 2023.",
            "Restore the balance immediately; a deficit not rectified within 7 days must be reported to the Law "
            "Society.");
    if (!in.matter_id && in.unallocated_cents > 0)
        add("unallocated_funds", FlagSeverity::red, "Unallocated client funds",
            euro_text(in.unallocated_cents) + " held without matter allocation.",
            "Allocate funds to the correct matter or return to client.");
    if (in.office_money)
        add("mixed_funds", FlagSeverity::red, "Office money on client account",
            "Office money category detected on client account ledger.",
            "Transfer office money to office account; review transaction categorisation.");
    if (in.closed_with_balance)
        add("stale_balance", FlagSeverity::amber, "Balance on closed matter",
            "Matter is closed but client account balance is not zero.",
            "Disburse remaining funds or transfer to correct matter.");
    return out;
}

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
