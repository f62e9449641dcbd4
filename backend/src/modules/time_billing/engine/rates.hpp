#pragma once
// The hourly rate a staff member's time on a matter is charged at.
#include <cstdint>
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/time_billing/records/settings.hpp"

namespace tb::billing {

// The snake_case name of the matter's type ("residential_purchase"), as the
// rate rules name it; fails as reading the matter fails.
Result<std::string> read_matter_type_name(db::Connection& c, const std::string& matter_id);

// Three passes over the live active rules (by sort order, then creation):
// the member's rule for the matter's type, the member's rule for any type,
// then the rule for the type and any member; in each pass only the first
// matching rule is looked at, and it decides only with a rate above 0 (its
// hourly rate, else its blended rate). Then the matter's blended rate when
// one is set (whatever it is; an arrangement that cannot be read has none),
// the member's own rate when above 0, and the firm's default. A rule naming neither member nor type never applies.
// Errors: a member who is not live ("Not found: Staff member"), a matter
// that is not ("Not found: Matter not found: <id>").
Result<std::int64_t> resolve_hourly_rate(db::Connection& c, const std::string& staff_id, const std::string& matter_id,
                                         const TrbSettings& settings);

}  // namespace tb::billing
