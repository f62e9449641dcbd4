#pragma once
// What other places of the system already know about a matter's purchase,
// for the workspace to import: the matter hub's case profile, the contract
// for sale document and the land registry builder's first property and
// application, in that order of preference, each only when it has
// something; else one "core" entry with the client and reference. Reads only
// live rows; a source that cannot be read or parsed is left out silently.
#include <string>
#include <vector>

#include "db/sqlite.hpp"
#include "base/error.hpp"
#include "modules/stamp_duty/records/answers.hpp"

namespace tb::stamp_duty {

// Fails only when the matter cannot be read (missing or deleted: not found).
Result<std::vector<StampDutyContextSource>> gather_sd_matter_context(db::Connection& c, const std::string& matter_id);

// A consideration typed as text in the land registry builder ("€450,000",
// "€ 450,000.50"): commas and euro signs dropped, spaces trimmed, then a
// plain decimal number (sign, point, exponent); none otherwise ("450k").
std::optional<double> parse_typed_consideration(std::string_view text);

}  // namespace tb::stamp_duty
