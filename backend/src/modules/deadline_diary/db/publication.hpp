#pragma once
// What the diary offers the other tools (services/published/): the matter's
// live deadlines in diary order, for letters and reports.
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "services/docgen/summary_lists.hpp"

namespace tb::diary {

Result<std::optional<std::vector<docgen::DeadlineItem>>> publish_deadlines(db::Connection& c,
                                                                            const std::string& matter_id);

}  // namespace tb::diary
