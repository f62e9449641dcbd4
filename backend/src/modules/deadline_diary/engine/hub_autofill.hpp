#pragma once
// The matter hub's one fact in the diary: the property address.
#include "modules/deadline_diary/records/diary_detail.hpp"
#include "records/matter/matter.hpp"

namespace tb::diary {

// Puts the hub's property text (the property address, else the case
// subject) into a document whose address differs (trimmed, ASCII case
// ignored); answers 1 when it did.
int apply_hub_to_deadline_diary(DdMatterDetail& d, const matter::Matter& m);

}  // namespace tb::diary
