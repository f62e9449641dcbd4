#pragma once
// What the matter intake offers the other tools (services/published/): the
// key dates taken at intake, which the diary keeps as deadlines.
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "services/published/context.hpp"
#include "services/published/dated_facts.hpp"

namespace tb::intake {

Result<published::DatedFacts> intake_dated_facts_of(std::string_view stored_text);
Result<published::DatedFacts> read_intake_dated_facts(db::Connection& c, const std::string& matter_id);
Result<std::vector<std::string>> intake_changed_since(db::Connection& c, std::string_view since);

// The matter's intake as context: its clients' names and its property; none
// when the matter has no intake.
Result<std::optional<published::IntakeContextFacts>> publish_intake_context(db::Connection& c,
                                                                           const std::string& matter_id);

}  // namespace tb::intake
