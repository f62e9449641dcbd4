#pragma once
// What the closing statement offers the other tools (services/published/):
// the statement's balance, the deposit paid and the mortgages to redeem (its
// facts), and its completion date, which the diary keeps.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "services/published/context.hpp"
#include "services/published/dated_facts.hpp"

namespace tb::closing {

// From the stored document's text; a Serialization error when it is not JSON.
Result<published::StatementFacts> statement_facts_of(std::string_view stored_text);
Result<std::optional<published::StatementFacts>> publish_statement(db::Connection& c, const std::string& matter_id);

Result<published::DatedFacts> statement_dated_facts_of(std::string_view stored_text);
Result<published::DatedFacts> read_statement_dated_facts(db::Connection& c, const std::string& matter_id);
Result<std::vector<std::string>> statements_changed_since(db::Connection& c, std::string_view since);

}  // namespace tb::closing
