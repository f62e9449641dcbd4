#pragma once
// The hand-over of a drafted document's estate figures to the inheritance
// tax tool. Nothing is sent yet: that tool reads the figures itself, so the
// answer only acknowledges the user's choice.
#include "records/drafting/draft_records.hpp"

namespace tb::drafting {

PushMessageResult inheritance_tax_push(bool confirm);

}  // namespace tb::drafting
