#pragma once
// What time and billing offers the other tools (services/published/): each
// issued, unpaid invoice's payment date (issue date plus the firm's payment
// terms), which the diary keeps as a deadline.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "services/published/dated_facts.hpp"

namespace tb::billing {

struct OpenInvoice {
    std::string id;
    std::string invoice_number;
    std::string issued_at;  // as stored, quoted in the deadline's words
    // The day it was issued as the billing reports count it
    // (invoice_issue_day_sql): none when the stored time gives no day.
    std::optional<std::string> issue_day;
};
// Each invoice falls due its payment terms after its issue day.
// `terms_days` none: the settings could not be read (30 days).
published::DatedFacts invoice_dated_facts_of(std::optional<std::int32_t> terms_days,
                                             const std::vector<OpenInvoice>& invoices);
Result<published::DatedFacts> read_invoice_dated_facts(db::Connection& c, const std::string& matter_id);
Result<std::vector<std::string>> invoices_changed_since(db::Connection& c, std::string_view since);

}  // namespace tb::billing
