#pragma once
// The firm-wide special-conditions library. Built-in conditions can be
// copied into contracts but never archived; the firm's own can be edited and
// archived (final). Callers hold the database lock.
#include <optional>
#include <string>
#include <vector>

#include "db/sqlite.hpp"
#include "base/error.hpp"
#include "modules/contract_for_sale/records/command_results.hpp"

namespace tb::cfs {

// The live conditions: built-in first, then by category (none first), then title.
Result<std::vector<CfsSpecialCondition>> list_special_conditions(db::Connection& c);

// Inserts a firm condition, or changes the texts of the row with that id
// (keeping its kind, archive flag and creation time); answers the row as
// stored. No id: a new one.
Result<SpecialCondition> upsert_special_condition(db::Connection& c, const std::optional<std::string>& id,
                                                  const std::string& title, const std::string& body_text,
                                                  const std::optional<std::string>& category);

// Archives a firm condition; a built-in condition or an unknown id is left as it is.
Result<void> archive_special_condition(db::Connection& c, const std::string& id);

// Adds a built-in condition unless a live one has that title already.
Result<void> ensure_system_condition(db::Connection& c, const std::string& title, const std::string& body_text,
                                     const std::string& category, const std::string& now);

}  // namespace tb::cfs
