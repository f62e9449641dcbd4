#pragma once
// One filler per conveyancing tool: copies the matter hub's shared facts into
// the tool's per-matter document and answers how many fields it changed.
// Pure: no database, never fails.
#include "modules/closing_statement/records/cs_detail.hpp"
#include "modules/requisitions_on_title/records/rot_detail.hpp"
#include "modules/searches_due_diligence/records/sdd_detail.hpp"
#include "modules/stamp_duty/records/sd_detail.hpp"
#include "records/matter/matter.hpp"

namespace tb::autofill {

int apply_hub_to_searches_due_diligence(sdd::SddDetail& doc, const matter::Matter& m);
int apply_hub_to_requisitions_on_title(rot::RotMatterDetail& doc, const matter::Matter& m);
int apply_hub_to_stamp_duty(stamp_duty::StampDutyDetail& doc, const matter::Matter& m);
int apply_hub_to_closing_statement(closing::CsDetail& doc, const matter::Matter& m);

}  // namespace tb::autofill
