#pragma once
// The automatic time entry that a document generation leaves on its matter:
// when time billing is switched on and one of its rules names the generating
// tool and action, the rule's minutes are priced at the rate that applies
// and stored as an entry with the source auto_log.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/time_billing/records/settings.hpp"
#include "modules/time_billing/records/time_entry.hpp"

namespace tb::billing {

// The fourteen built-in rules, a fresh list each call.
std::vector<AutoLogRule> default_auto_log_rules();
// A rule list from its JSON text: the whole list, or the first fault.
Result<std::vector<AutoLogRule>> read_auto_log_rules(std::string_view text);
// The list that applies: the built-in one for a blank text or "{}", and when
// the text does not read; otherwise the stored list ("[]": none).
std::vector<AutoLogRule> effective_auto_log_rules(std::string_view text);

// Stores an automatic entry of `minutes` for the staff member, priced at the
// rate that applies to them on the matter and dated today (UTC). A rate that
// cannot be resolved is the answer, with nothing written.
Result<TimeEntry> write_auto_time_entry(db::Connection& c, const std::string& matter_id, const std::string& staff_id,
                                        const std::string& tool_id, const std::string& action, std::int32_t minutes,
                                        const std::string& description, const std::string& category,
                                        const std::optional<std::string>& actor_profile_id,
                                        const TrbSettings& settings);

// Writes nothing (and answers none) unless the application settings switch
// "time-billing" on, the tool's own settings have the tool and auto-logging
// on, an enabled rule names exactly this tool and action, and a staff member
// is found for the actor (a lookup that fails is the error, not "none"). The
// caller holds the database lock; generating commands discard its errors.
Result<std::optional<TimeEntry>> auto_log_time_entry(db::Connection& c, const std::string& matter_id,
                                                     const std::string& tool_id, const std::string& action,
                                                     const std::optional<std::string>& actor_profile_id);

}  // namespace tb::billing
