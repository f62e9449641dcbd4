#pragma once
// The money other tools of a matter say the client account will see: the
// hub's fee estimate and what the closing statement, the stamp duty and the
// searches published. Pure: the caller gathers the facts.
#include <optional>
#include <vector>

#include "modules/client_account/records/results.hpp"
#include "records/matter/matter.hpp"
#include "services/published/context.hpp"

namespace tb::client_account {

struct ExpectedSources {
    std::optional<published::StatementFacts> closing;
    std::optional<published::DutyFacts> duty;
    std::optional<published::SearchFacts> searches;
};

// In this order: "hub:fee_estimate", "cs:balance_due", "cs:deposit",
// "cs:mortgage:<position>", "stamp:total_duty", "sdd:search:<key>". Only
// figures above nothing give an entry (the balance due one of more than a
// cent either way); a negative figure gives its magnitude with the opposite
// direction. An entry's date is a day written "%Y-%m-%d", or none.
std::vector<CaSuggestion> expected_entries(const matter::Matter& m, const ExpectedSources& s);

}  // namespace tb::client_account
