#pragma once
// What the court bundle offers the other tools (services/published/): the
// court's filing deadline, which the diary keeps.
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "services/published/dated_facts.hpp"

namespace tb::court_bundle {

Result<published::DatedFacts> bundle_dated_facts_of(std::string_view stored_text);
Result<published::DatedFacts> read_bundle_dated_facts(db::Connection& c, const std::string& matter_id);
Result<std::vector<std::string>> bundles_changed_since(db::Connection& c, std::string_view since);

}  // namespace tb::court_bundle
