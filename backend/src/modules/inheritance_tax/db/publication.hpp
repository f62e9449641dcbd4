#pragma once
// What the inheritance tax tool offers the other tools (services/published/):
// the probate checklist's due dates, which the diary keeps as deadlines.
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "services/published/dated_facts.hpp"

namespace tb::inheritance {

Result<published::DatedFacts> probate_dated_facts_of(std::string_view stored_text);
Result<published::DatedFacts> read_probate_dated_facts(db::Connection& c, const std::string& matter_id);
Result<std::vector<std::string>> probate_changed_since(db::Connection& c, std::string_view since);

}  // namespace tb::inheritance
