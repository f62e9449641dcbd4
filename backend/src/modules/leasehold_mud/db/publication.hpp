#pragma once
// What the leasehold tool offers the other tools (services/published/): the
// apportionment's completion date and the checklist's due dates, which the
// diary keeps as deadlines.
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "services/published/dated_facts.hpp"

namespace tb::leasehold {

Result<published::DatedFacts> leasehold_dated_facts_of(std::string_view stored_text);
Result<published::DatedFacts> read_leasehold_dated_facts(db::Connection& c, const std::string& matter_id);
Result<std::vector<std::string>> leasehold_changed_since(db::Connection& c, std::string_view since);

}  // namespace tb::leasehold
