#pragma once
// The reliefs a calculation claims, in the order the user claimed them: each
// one whose eligibility answers are all "yes" replaces the running duty with
// its own figure (so a later relief may raise what an earlier one lowered;
// the saving is then 0), and the notes that tell the user which claimed
// reliefs lack their answers or carry a scheme notice. A code listed twice is
// applied twice. Pure apart from `today`, which dates the expired scheme.
#include <chrono>
#include <vector>

#include "modules/stamp_duty/records/calculation.hpp"

namespace tb::stamp_duty {

// Whether the answers confirm every condition of the relief (partition has none).
bool relief_eligible(ReliefCode code, const ReliefAnswers& answers);

struct ReliefOutcome {
    std::vector<ReliefAdjustment> adjustments;
    double duty = 0.0;  // after every relief; may still need flooring at 0
};

ReliefOutcome apply_reliefs(const CalculationInput& input, double duty, double taxable_base,
                            const std::vector<DutyBand>& bands);

std::vector<CalculationWarning> relief_notes(const CalculationInput& input, std::chrono::year_month_day today);

}  // namespace tb::stamp_duty
