#pragma once
// Payment requests: asking the client of a matter to pay into the firm's
// client account the search fees, the balance needed to complete, or another
// amount. A request is a letter (the firm's own "payment_instruction"
// template, else the built-in layout), the receipt the ledger now expects,
// the request row and the letter filed among the matter's documents (one
// document: the firm's letter is not filed again on its own), written
// together or not at all. Nothing is charged or collected. The readers below
// run on the caller's connection.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "records/client_services/client_services.hpp"
#include "records/matter/matter.hpp"
#include "services/app_state.hpp"

namespace tb::client_services {

// "Search fees", "Completion funds", "Payment"; none for another purpose.
std::optional<std::string> purpose_label(std::string_view purpose);
// The matter's reference, else its title: a reference cleared on the
// matter's details (stored empty) or of blanks is none, so the letter's
// "Re:" line and the payment reference the client quotes to the bank still
// name the matter.
std::string matter_name(const matter::Matter& m);
// The matter's part of a file's name: its reference with "/", "\\" and ":"
// made "_" ("2025/7" gives "2025_7"), which the client sees on the letter
// and the pack as well; a matter without one is named by its title as
// files::matter_file_stem reduces it, never by its id.
std::string matter_file_part(const matter::Matter& m);

// The fees of the searches the client pays for, less what live requests not
// cancelled have asked for already; never below 0.
Result<std::int64_t> search_money_due(db::Connection& c, const std::string& matter_id);
Result<PaymentBalanceSummary> payment_balance_summary(db::Connection& c, const std::string& matter_id);
Result<std::vector<PaymentRequest>> list_payment_requests(db::Connection& c, const std::string& matter_id);

// Made in the three steps of an export (services/export_steps.hpp), so that
// no save waits while the letter is made: what is asked for is settled in a
// short write; the letter (the firm's own, filled and converted by the
// office suite, or the built-in one) is made, written and copied ahead for
// the matter's documents with the writer free; a second short write opens
// the expected receipt, stores the request and files the letter. When what
// the letter says no longer reads the same there (another request took the
// search fees due, the matter, the firm's letter or the bank details
// changed), nothing is stored, the letter is removed and it is made again.
// A later step that fails removes the letter too.
Result<PaymentRequestCreated> create_payment_request(AppState& state, const PaymentRequestCreateInput& in);

// The built-in letter's paragraphs, as printed (for the document and its tests).
struct LetterFacts {
    std::string firm_name;
    std::string firm_address_line1;
    std::optional<std::string> client_name;
    std::string matter_name;
    std::optional<std::string> property_address;
    std::string purpose_label;
    std::int64_t amount_cents = 0;
    std::string description;
    std::string bank_name, sort_code, account_number, iban;
    std::string payment_reference;
    bool operator==(const LetterFacts&) const = default;
};
Result<std::string> payment_letter_pdf(const LetterFacts& f);

}  // namespace tb::client_services
