#pragma once
// The status engine: from an undertaking's status, due date and chase flag
// alone, whether it is overdue, its days until due, whether it is due this
// week, whether a chase is advised and what warnings it raises; and the
// evaluation of a matter's whole register. Pure: no database; today is
// `ur_today()`. A due date that does not read as "%Y-%m-%d" counts as none
// for the date rules (but still as "a due date" for the presence checks).
#include <optional>
#include <vector>

#include "modules/undertakings_register/records/detail.hpp"
#include "modules/undertakings_register/records/results.hpp"
#include "modules/undertakings_register/records/settings.hpp"

namespace tb::undertakings {

// draft, active, pending_fulfilment, breached: those that can fall overdue.
bool is_open_status(UndertakingStatus s);
bool is_undertaking_overdue(const Undertaking& u);
std::optional<int> days_until_due(const Undertaking& u);
// Due from today to today + 7, both included, whatever the status.
bool is_due_this_week(const Undertaking& u);
bool is_chase_recommended(const Undertaking& u);
std::vector<UrWarning> undertaking_warnings(const Undertaking& u);
// The matter-level warnings, then each undertaking's own in list order.
std::vector<UrWarning> ur_register_warnings(const UrMatterDetail& d, const UrSettings& s);

UndertakingEvaluation evaluate_undertaking(const Undertaking& u);
UrEvaluation evaluate_ur_register(const UrMatterDetail& d, const UrSettings& s);

}  // namespace tb::undertakings
