#pragma once
// Carrying a matter's intake into the matter hub: each hub field that is
// still empty takes the intake's value when the intake has one. A value the
// hub already holds is never overwritten, so running it again changes
// nothing.
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/matter_intake/records/results.hpp"
#include "records/matter/matter.hpp"
#include "services/app_state.hpp"

namespace tb::intake {

struct HubFill {
    matter::UpdateMatterInput update;  // what to write; unchanged parts absent
    std::vector<std::string> keys;     // the hub fields filled, in fill order
    matter::KeyDates taken_dates;      // the key dates taken from the intake, others none
};

HubFill hub_fill_from_intake(const matter::Matter& m, const IntakeDetail& d);

// A matter without a readable intake answers `synced` false and changes
// nothing; otherwise the filled matter is stored (and its change recorded)
// when any key was filled. A key date it would take that is no calendar day
// refuses the whole fill as a save would ("Completion date must be a date
// (YYYY-MM-DD)"), nothing written. Runs in the caller's lock; its own
// transaction.
Result<IntakeHubSyncResult> propagate_intake_to_hub(db::Connection& c, const std::string& matter_id,
                                                    SyncEventSink& sink);

}  // namespace tb::intake
