#pragma once
// What the land registry application builder offers the other tools
// (services/published/): the application's first property and consideration
// (its facts) and the date the application was lodged (its dated fact).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "services/published/context.hpp"
#include "services/published/dated_facts.hpp"

namespace tb::pra {

Result<std::optional<published::RegistryFacts>> publish_registry(db::Connection& c, const std::string& matter_id);

// The lodged date as stored (a date or a timestamp); none: not lodged.
published::DatedFacts registry_dated_facts_of(const std::optional<std::string>& lodged_date);
Result<published::DatedFacts> read_registry_dated_facts(db::Connection& c, const std::string& matter_id);
Result<std::vector<std::string>> registry_changed_since(db::Connection& c, std::string_view since);

}  // namespace tb::pra
