#pragma once
// The reliefs a calculation claims, in the order the user claimed them: each
// one whose conditions all hold replaces the running duty with its own figure
// (so a later relief may raise what an earlier one lowered; the saving is
// then 0), and the notes that tell the user which claimed reliefs lack their
// answers, cannot apply to this instrument, or carry a scheme notice. A code
// listed twice is applied twice; young trained farmer relief takes off the
// running duty only up to the State aid left to the farmer, what it took off
// the first time counting as aid had the second. Every figure a
// relief sets is a duty as charged, in whole euros. A relief with an end date is decided by
// `deed_day`, the deed's execution date: after its last day it is neither
// applied nor left silent, one red notice saying it ended.
#include <chrono>
#include <string>
#include <vector>

#include "modules/stamp_duty/records/calculation.hpp"

namespace tb::stamp_duty {

// A relief's label with the section that grants it where the rules name
// one: "Farm consolidation relief (s. 81C)", "Partition relief".
std::string cited_relief_label(ReliefCode code);

// Whether the instrument is charged as a lease: relief for leases of
// farmland is claimed. A lease is charged on its average annual rent, at the
// rate of its term, never on a consideration.
bool charged_as_lease(const CalculationInput& input);

// Whether the relief applies to the input: its answers confirm every
// condition (partition has none) and the instrument is one it can apply to
// (consanguinity: land, not a dwelling) on the deed's date.
bool relief_eligible(ReliefCode code, const CalculationInput& input, std::chrono::year_month_day deed_day);

struct ReliefOutcome {
    std::vector<ReliefAdjustment> adjustments;
    double duty = 0.0;  // after every relief, whole euros
};

ReliefOutcome apply_reliefs(const CalculationInput& input, double duty, double taxable_base,
                            std::chrono::year_month_day deed_day);

std::vector<CalculationWarning> relief_notes(const CalculationInput& input, std::chrono::year_month_day deed_day);

}  // namespace tb::stamp_duty
