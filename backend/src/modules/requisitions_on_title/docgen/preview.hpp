#pragma once
// The on-screen preview of the requisitions letter, with the evaluation it
// was made with. For reading only: it follows none of the exported layouts.
#include "modules/requisitions_on_title/records/answers.hpp"
#include "modules/requisitions_on_title/records/detail.hpp"

namespace tb::rot {

RotPreview rot_preview_html(const RotMatterDetail& d);

}  // namespace tb::rot
