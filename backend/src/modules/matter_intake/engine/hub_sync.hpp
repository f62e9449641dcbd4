#pragma once
// Copying an intake's facts into its matter's hub later on: only where the
// matter holds nothing yet (no text or blank text, no folios, a price not
// above zero) and the intake has something to give.
#include <string>
#include <vector>

#include "modules/matter_intake/records/intake_results.hpp"
#include "records/matter/matter.hpp"

namespace tb::intake {

struct HubFill {
    matter::UpdateMatterInput update;  // what to write; unchanged parts absent
    std::vector<std::string> keys;     // the hub fields filled
};

HubFill hub_fill_from_intake(const matter::Matter& m, const IntakeDetail& d);

}  // namespace tb::intake
