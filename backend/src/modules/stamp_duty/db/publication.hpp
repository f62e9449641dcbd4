#pragma once
// What the stamp duty tool offers the other tools (services/published/): the
// main scenario's duty and consideration, the deed's execution date and the
// first property (its facts), and the filing and payment deadlines of the
// calculation (its dated facts, which the diary keeps).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "services/published/context.hpp"
#include "services/published/dated_facts.hpp"

namespace tb::stamp_duty {

// From the stored document's text; a Serialization error when it is not JSON.
Result<published::DutyFacts> duty_facts_of(std::string_view stored_text);
Result<published::DatedFacts> duty_dated_facts_of(std::string_view stored_text);

Result<std::optional<published::DutyFacts>> publish_duty(db::Connection& c, const std::string& matter_id);
Result<published::DatedFacts> read_duty_dated_facts(db::Connection& c, const std::string& matter_id);
Result<std::vector<std::string>> duty_changed_since(db::Connection& c, std::string_view since);

}  // namespace tb::stamp_duty
