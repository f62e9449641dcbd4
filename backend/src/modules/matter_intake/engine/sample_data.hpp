#pragma once
// A complete sample intake built from an existing matter's own facts, for
// showing the tool on a matter (ready for review).
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/matter_intake/records/detail.hpp"
#include "records/matter/matter.hpp"
#include "services/app_state.hpp"

namespace tb::intake {

IntakeDetail sample_intake_for_matter(const matter::Matter& m);

// Replaces the matter's intake with the sample built from it, records the
// change of its tool data and answers the intake as saved. The caller holds
// the writer; "Not found: Matter not found: <id>" for a matter that is gone.
Result<IntakeDetail> load_intake_sample_data(db::Connection& c, const std::string& matter_id, SyncEventSink& sink);

}  // namespace tb::intake
