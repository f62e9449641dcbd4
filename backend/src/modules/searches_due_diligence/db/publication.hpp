#pragma once
// What the searches tool offers the other tools (services/published/): the
// document's property, parties, findings and searches (its facts), and its
// completion and search dates, which the diary keeps as deadlines.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "services/published/context.hpp"
#include "services/published/dated_facts.hpp"

namespace tb::sdd {

// From a stored document's text (the row's or the shared copy); a
// Serialization error when it is not JSON.
Result<published::SearchFacts> search_facts_of(std::string_view stored_text);
// The matter's own row, else the shared copy the tool keeps beside it;
// `loads_in_tool` only for an own row the tool's load reads.
Result<std::optional<published::SearchFacts>> publish_searches(db::Connection& c, const std::string& matter_id);

Result<published::DatedFacts> search_dated_facts_of(std::string_view stored_text);
Result<published::DatedFacts> read_search_dated_facts(db::Connection& c, const std::string& matter_id);
Result<std::vector<std::string>> searches_changed_since(db::Connection& c, std::string_view since);

}  // namespace tb::sdd
