/*
 * Keeps one process-wide set of ledger callbacks behind a mutex and passes the client services'
 * money questions on to it, each on a copy taken under the lock and called after its release, so a
 * callback may call back in here.
 */
#include "services/client_services/ledger.hpp"

#include <mutex>

namespace tb::client_services {

namespace {
std::mutex ledger_mutex;
Ledger& installed() {
    static Ledger l;
    return l;
}
}  // namespace

void set_ledger(Ledger ledger) {
    std::lock_guard lk(ledger_mutex);
    installed() = std::move(ledger);
}

Ledger current_ledger() {
    std::lock_guard lk(ledger_mutex);
    return installed();
}

Result<LedgerFigures> ledger_figures(db::Connection& c, const std::string& matter_id) {
    Ledger l = current_ledger();
    // A ledger lacking one of its three callbacks tests false and counts as none.
    if (!l) return LedgerFigures{};
    return l.figures(c, matter_id);
}

Result<std::optional<ClientBankDetails>> client_bank_details(db::Connection& c) {
    Ledger l = current_ledger();
    if (!l) return std::optional<ClientBankDetails>{};
    return l.client_bank(c);
}

Result<std::string> open_expected_receipt(db::Connection& c, const ExpectedReceipt& r) {
    Ledger l = current_ledger();
    if (!l) return AppError::validation("No client bank account configured");
    return l.open_expected_receipt(c, r);
}

}  // namespace tb::client_services
