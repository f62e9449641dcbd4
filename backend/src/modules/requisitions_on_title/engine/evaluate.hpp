#pragma once
// The checklist's subsets the letters, the preview and the evaluation work
// on, and the evaluation itself: progress, risks, completion blockers and
// whether a quick matter should move to the full list.
#include <vector>

#include "modules/requisitions_on_title/records/answers.hpp"
#include "modules/requisitions_on_title/records/detail.hpp"

namespace tb::rot {

// Each keeps checklist order; an item that is not visible is in none.
bool is_listed(const RotChecklistItem& i);     // visible and not N/A
bool is_rejoinder(const RotChecklistItem& i);  // visible and raised (flag or status)
bool is_answered(const RotChecklistItem& i);   // visible and answered

std::vector<const RotChecklistItem*> visible_items(const RotMatterDetail& d);
std::vector<const RotChecklistItem*> listed_items(const RotMatterDetail& d);
std::vector<const RotChecklistItem*> rejoinder_items(const RotMatterDetail& d);
std::vector<const RotChecklistItem*> answered_items(const RotMatterDetail& d);

RotEvaluation evaluate_rot_checklist(const RotMatterDetail& d);

// "Pending", "Answered", "N/A", "Raised".
const char* item_status_label(ItemStatus s);

}  // namespace tb::rot
