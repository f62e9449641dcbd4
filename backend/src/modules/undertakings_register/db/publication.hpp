#pragma once
// What the undertakings register offers the other tools (services/published/):
// its live undertakings (for letters and reports), their due and reminder
// dates (dated facts the diary keeps), and the entry point through which
// another tool drafts an undertaking into the register.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "services/published/context.hpp"
#include "services/published/dated_facts.hpp"
#include "services/published/entry_points.hpp"

namespace tb::undertakings {

Result<std::optional<std::vector<docgen::UndertakingItem>>> publish_undertakings(db::Connection& c,
                                                                                  const std::string& matter_id);

struct DatedUndertaking {
    std::string id;
    std::string title;
    std::optional<std::string> due_date;
    std::optional<std::string> reminder_date;
};
published::DatedFacts undertaking_dated_facts_of(const std::vector<DatedUndertaking>& rows);
Result<published::DatedFacts> read_undertaking_dated_facts(db::Connection& c, const std::string& matter_id);
Result<std::vector<std::string>> undertakings_changed_since(db::Connection& c, std::string_view since);

// A draft in the register, made as the register makes any undertaking (with
// its audit entry), the matter stamped, the register announced and the diary
// told of the undertaking's dates. Answers the new undertaking's id.
Result<std::string> draft_undertaking(db::Connection& c, const std::string& matter_id,
                                      const published::DraftUndertaking& draft, SyncEventSink& sink);

}  // namespace tb::undertakings
