#pragma once
// The engagement notice of a matter whose create has committed: made without
// the database writer (reading, converting and writing its files), then
// filed among the matter's documents in one short write transaction, so a
// save elsewhere never waits behind the office suite.
#include <string>

#include "records/matter/matter.hpp"
#include "services/app_state.hpp"

namespace tb::engagement {

// Answers false when making or filing the notice failed (written to standard
// error as "[matters] step undone: ..."; whatever the filing wrote is rolled
// back); true when it was filed or this matter gets none. Never undoes the
// create. Called without the writer held.
bool file_engagement_notice(AppState& state, const matter::Matter& created, const std::string& profile_id);

// Before the engagement notice is offered to the client: when the one filed
// newest no longer reads as the matter now makes it, a notice made afresh is
// filed as its next version, so the client reads and signs the matter as it
// is. Answers as above; called without the writer held.
bool refresh_engagement_notice(AppState& state, const std::string& matter_id, const std::string& profile_id);

// The same, and for a matter that has none filed (its filing failed, or it
// was made before the form was there), one made and filed now, so that what
// is sent to the client carries the matter's engagement notice whenever the
// matter's type has one. Answers as above; called without the writer held.
bool current_engagement_notice(AppState& state, const std::string& matter_id, const std::string& profile_id);

}  // namespace tb::engagement
