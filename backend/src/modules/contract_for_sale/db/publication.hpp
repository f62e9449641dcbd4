#pragma once
// What the contract for sale offers the other tools (services/published/):
// its facts (parties, property, price, proposed completion, searches), its
// proposed completion date for the diary, and the entry point through which
// another tool adds a special condition.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "services/published/context.hpp"
#include "services/published/dated_facts.hpp"
#include "services/published/entry_points.hpp"

namespace tb::cfs {

// The facts of a stored contract record's text: none when the matter has no
// contract; "The Contract for Sale data does not read as JSON" when the text
// does not.
Result<published::ContractFacts> contract_facts_of(std::string_view stored_text);
Result<std::optional<published::ContractFacts>> publish_contract(db::Connection& c, const std::string& matter_id);

// The diary's fact: the proposed completion date.
Result<published::DatedFacts> contract_dated_facts_of(std::string_view stored_text);
Result<published::DatedFacts> read_contract_dated_facts(db::Connection& c, const std::string& matter_id);
Result<std::vector<std::string>> contracts_changed_since(db::Connection& c, std::string_view since);

// A condition put among the contract's selected ones, the whole document
// written back: "Contract for Sale data not found for matter" when the matter
// has none, the reader's account of the fault when its text does not read.
Result<void> add_contract_condition(db::Connection& c, const std::string& matter_id,
                                    const published::ContractCondition& condition, SyncEventSink& sink);

}  // namespace tb::cfs
