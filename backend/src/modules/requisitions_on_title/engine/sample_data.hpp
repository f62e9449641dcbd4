#pragma once
// The sample requisitions a user can load into an empty document to try the
// tool: a Dublin house sale with six requisitions flagged for rejoinder.
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/requisitions_on_title/records/detail.hpp"
#include "records/matter/matter.hpp"
#include "services/app_state.hpp"

namespace tb::rot {

// Fills the property, the parties, the meta and the checklist from the
// matter's case profile and key dates, with sample values where they are not
// set; the lender of the case profile brings its pack when it is a panel bank.
void fill_sample_requisitions(RotMatterDetail& d, const matter::Matter& m);

// Fills a document nobody has begun (its address blank) with the sample,
// stores it, records the change of its tool data and answers it as saved; a
// begun document is answered as it is, nothing written. The caller holds the
// writer.
Result<RotMatterDetail> load_rot_sample_data(db::Connection& c, const std::string& matter_id, SyncEventSink& sink);

// The county an address names: "Dublin" for "co. dublin" or ", dublin", else
// the first of the other 25 counties it mentions (the "meath" of "Westmeath"
// naming only Westmeath), else "Dublin".
std::string county_from_address(std::string_view address);
// Trimmed and upper-cased, a leading "DUB" (on a longer number) read as "DN".
std::string normalised_folio(std::string_view folio);

}  // namespace tb::rot
