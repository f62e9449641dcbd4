#pragma once
// Which ledger row a statement line records. A candidate moves money the same
// way, by an amount within the tolerance; it scores 80 when the two dates are
// under four days apart and 20 more when one reference holds the other
// (ignoring case), and counts from 60 (70, 80 or 100). A line takes at most
// one row and a row goes to one line at most: lines are served in order,
// each the best row still free (the earlier row on a tie). Suggestions still
// waiting, void rows and rows already tied to a line are never proposed;
// lines already matched or excluded propose nothing.
#include <cstdint>
#include <vector>

#include "modules/client_account/records/ledger.hpp"
#include "modules/client_account/records/statements.hpp"

namespace tb::client_account {

std::vector<CaMatchSuggestion> match_statement_lines(const std::vector<BankStatementLine>& lines,
                                                     const std::vector<Transaction>& transactions,
                                                     std::int64_t tolerance_cents);

}  // namespace tb::client_account
