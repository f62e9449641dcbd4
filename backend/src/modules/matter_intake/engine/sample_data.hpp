#pragma once
// A complete sample intake built from an existing matter's own facts, for
// showing the tool on a matter (ready for review).
#include "modules/matter_intake/records/detail.hpp"
#include "records/matter/matter.hpp"

namespace tb::intake {

IntakeDetail sample_intake_for_matter(const matter::Matter& m);

}  // namespace tb::intake
